#include "reference/ui/referencewindows.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/messages.h"
#include "reference/core/referencelists.h"
#include "reference/core/typeimport.h"

namespace sorel::ui {

void registerReferenceCommands(CommandHost& main) {
  ShellContext& context = main.context();
  main.setCommand(QStringLiteral("TFrmtyperetenue"), [&main, &context] {
    main.openChild([&] { return new TFrmtyperetenue(context); });
  });
  main.setCommand(QStringLiteral("TFrmtiersgrille"), [&main, &context] {
    main.openChild([&] { return new TFrmtiersgrille(context); });
  });
  main.setCommand(QStringLiteral("TFrmpersonnel"), [&main, &context] {
    main.openChild([&] { return new TFrmpersonnel(context); });
  });
}

TFrmtiersgrille::TFrmtiersgrille(ShellContext& context, QWidget* parent)
    : ListWindow(context, thirdPartyList(), thirdPartyEntry(), {}, parent) {}

namespace {

ListButtons withoutImport() {
  ListButtons buttons;
  buttons.import.clear();
  return buttons;
}

ListButtons typeButtons() {
  ListButtons buttons;
  buttons.import = QStringLiteral("Importer");
  return buttons;
}

}  // namespace

TFrmpersonnel::TFrmpersonnel(ShellContext& context, QWidget* parent)
    : ListWindow(context, personnelList(), personnelEntry(), withoutImport(), parent) {}

FooterPage::FooterPage(ShellContext& context, QWidget* parent) : QWidget(parent) {
  session_ = std::make_unique<ListSession>(context.database(), pageFooterList());
  session_->open();
  editor_ = std::make_unique<InPlaceEditor>(*session_, pageFooterEntry());
  auto* layout = new QHBoxLayout(this);
  panel_ = new BrowsePanel(*session_, false, this);
  panel_->setMaximumWidth(320);
  layout->addWidget(panel_);

  auto* side = new QVBoxLayout;
  auto* form = new QFormLayout;
  page_ = new QLineEdit(this);
  page_->setObjectName(QStringLiteral("NUMEROPAGE"));
  lines_ = new QLineEdit(this);
  lines_->setObjectName(QStringLiteral("NBRLIGNE"));
  page_->setMaximumWidth(120);
  lines_->setMaximumWidth(120);
  form->addRow(QStringLiteral("N°Page"), page_);
  form->addRow(QStringLiteral("Nbr Ligne"), lines_);
  side->addLayout(form);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("TEXTE"));
  side->addWidget(text_, 1);
  auto* buttons = new QHBoxLayout;
  for (const QString& caption :
       {QStringLiteral("Ajouter"), QStringLiteral("Modifier"), QStringLiteral("Supprimer")}) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    button->setMinimumWidth(100);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  side->addLayout(buttons);
  layout->addLayout(side, 1);

  connect(findChild<QPushButton*>(QStringLiteral("Ajouter")), &QPushButton::clicked, this,
          &FooterPage::add);
  connect(findChild<QPushButton*>(QStringLiteral("Modifier")), &QPushButton::clicked, page_,
          qOverload<>(&QWidget::setFocus));
  connect(findChild<QPushButton*>(QStringLiteral("Supprimer")), &QPushButton::clicked, this,
          &FooterPage::remove);
  connect(panel_, &BrowsePanel::currentRowChanged, this, &FooterPage::rowChanged);
  for (QLineEdit* edit : {page_, lines_})
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit](const QString& text) { editor_->setText(edit->objectName(), text); });
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (!busy_) editor_->setText(QStringLiteral("TEXTE"), text_->toPlainText());
  });
  guarded([this] { editor_->moveTo(panel_->currentRow()); });
}

void FooterPage::guarded(const std::function<void()>& step) {
  if (busy_) return;
  busy_ = true;
  try {
    step();
  } catch (const Error& error) {
    showError(this, error.message());
  }
  busy_ = false;
  load();
}

void FooterPage::load() {
  busy_ = true;
  const EntryRecord* record = editor_->current();
  page_->setText(record ? record->text(QStringLiteral("NUMEROPAGE")) : QString());
  lines_->setText(record ? record->text(QStringLiteral("NBRLIGNE")) : QString());
  text_->setPlainText(record ? record->text(QStringLiteral("TEXTE")) : QString());
  for (QWidget* w : std::initializer_list<QWidget*>{page_, lines_, text_})
    w->setEnabled(record != nullptr);
  busy_ = false;
}

void FooterPage::rowChanged(int row) {
  guarded([this, row] {
    editor_->moveTo(row);
    panel_->selectRow(row);
  });
}

void FooterPage::add() {
  guarded([this] { editor_->add(); });
  page_->setFocus();
}

void FooterPage::remove() {
  if (!confirmDeletion(this)) return;
  guarded([this] {
    const int at = panel_->currentRow();
    editor_->remove(at);
    editor_->moveTo(qMin(at, session_->model()->rowCount() - 1));
  });
}

bool FooterPage::postPending() {
  try {
    busy_ = true;
    editor_->post();
    busy_ = false;
    return true;
  } catch (const Error& error) {
    busy_ = false;
    showError(this, error.message());
    return false;
  }
}

TFrmtyperetenue::TFrmtyperetenue(ShellContext& context, QWidget* parent)
    : ListWindow(context, withholdingTypeList(), withholdingTypeEntry(), typeButtons(), parent) {
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("Pages"));
  body()->removeWidget(listPage());
  pages->addTab(listPage(), QStringLiteral("Type Retenues"));
  footers_ = new FooterPage(context, pages);
  pages->addTab(footers_, QStringLiteral("Pied des Pages de la déclaration"));
  body()->addWidget(pages, 1);

  importGroup_ = new QGroupBox(QStringLiteral("Importation Types et mise à jour  retenues"), this);
  importGroup_->setObjectName(QStringLiteral("ImportationTypes"));
  auto* row = new QHBoxLayout(importGroup_);
  importPath_ = new QLineEdit(QStringLiteral("Base d'Origine de la mise a jour"), importGroup_);
  importPath_->setObjectName(QStringLiteral("BaseOrigine"));
  auto* choose = new QToolButton(importGroup_);
  choose->setText(QStringLiteral("…"));
  auto* hide = new QPushButton(QStringLiteral("Fermer"), importGroup_);
  auto* run = new QPushButton(QStringLiteral("Valider"), importGroup_);
  run->setObjectName(QStringLiteral("Valider"));
  row->addWidget(importPath_, 1);
  row->addWidget(choose);
  row->addWidget(run);
  row->addWidget(hide);
  qobject_cast<QVBoxLayout*>(listPage()->layout())->insertWidget(1, importGroup_);
  importGroup_->hide();
  if (QPushButton* import = button(QStringLiteral("Importer"))) {
    import->setEnabled(true);
    import->setToolTip(QString());
  }
  connect(choose, &QToolButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(
        this, importGroup_->title(), {}, QStringLiteral("Fichiers de base de donnee (*.gdb)"));
    if (!path.isEmpty()) importPath_->setText(path);
  });
  connect(hide, &QPushButton::clicked, importGroup_, &QWidget::hide);
  connect(run, &QPushButton::clicked, this, &TFrmtyperetenue::runImport);
}

void TFrmtyperetenue::importCommand() {
  importGroup_->show();
}

void TFrmtyperetenue::runImport() {
  try {
    const TypeImport result = importWithholdingTypes(session().database(), importPath_->text());
    session().model()->refresh();
    if (!result.ignoredColumns.isEmpty()) showInformation(this, result.summary());
  } catch (const Error& error) {
    showError(error.message());
  }
}

void TFrmtyperetenue::closeEvent(QCloseEvent* event) {
  if (footers_->postPending())
    ListWindow::closeEvent(event);
  else
    event->ignore();
}

TFrmtiersselect::TFrmtiersselect(ShellContext& context, QWidget* parent)
    : PickerWindow(context, thirdPartyPicker(), true, std::nullopt, parent) {}

TFrmPERSONNELselect::TFrmPERSONNELselect(ShellContext& context, QWidget* parent)
    : PickerWindow(context, personnelPicker(), false, std::nullopt, parent) {}

TFrmtyperetenueselect::TFrmtyperetenueselect(ShellContext& context, const Statement& types,
                                             QWidget* parent)
    : PickerWindow(context, withholdingTypePicker(), false, types, parent) {}

}  // namespace sorel::ui
