#include "tej/ui/tejwindows.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "datastore/core/tablecolumns.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/entrywindow.h"
#include "forms/ui/frame.h"
#include "forms/ui/messages.h"
#include "tej/core/certificates.h"
#include "tej/core/tejfiling.h"
#include "tej/core/tejformat.h"
#include "tej/core/tejtables.h"

namespace sorel::ui {

void registerTejGroups(ShellContext& context) {
  // The groups are registered once; they read the context given last (the main window's, or
  // the one a test made).
  static ShellContext* current = nullptr;
  const bool first = current == nullptr;
  current = &context;
  if (!first) return;
  for (const tej::ExtrasGroup& group : tej::extrasGroups())
    EntryWindow::addExtension(group.entryTable, [&group](EntryWindow& window) {
      try {
        window.addSection(new TejGroup(*current, group, window));
      } catch (const Error& error) {
        showError(&window, error.message());  // the window opens without its TEJ group
      }
    });
}

void registerTejCommands(CommandHost& main) {
  ShellContext& context = main.context();
  registerTejGroups(context);
  main.setCommand(QStringLiteral("TFrmcertificatstej"), [&main, &context] {
    main.openChild([&] { return new TFrmcertificatstej(context); });
  });
}

TejGroup::TejGroup(ShellContext& context, const tej::ExtrasGroup& group, EntryWindow& window)
    : QGroupBox(group.definition.title), context_(context), group_(group) {
  setObjectName(QStringLiteral("TEJ"));
  const QSqlDatabase db = context_.database();
  const Row opened = window.record().originalKey().isEmpty() ? Row() : window.record().row();
  previousKey_ = opened.isEmpty() ? Row() : group_.keyOf(opened);
  const Row stored =
      previousKey_.isEmpty() ? Row() : tej::readExtras(db, group_.definition.table, previousKey_);
  record_ = std::make_unique<EntryRecord>(group_.definition,
                                          tableColumns(db, group_.definition.table), stored);
  auto* form = new QFormLayout(this);
  form->setLabelAlignment(Qt::AlignRight);
  for (const EntryField& f : group_.definition.fields) {
    QWidget* editor = nullptr;
    if (f.kind == FieldKind::Choice) {
      auto* box = new QComboBox(this);
      box->addItems(f.choices);
      box->setCurrentIndex(
          qMax(0, choiceIndex(f.choices, record_->row().value(f.column), f.codeWidth)));
      connect(box, &QComboBox::textActivated, this, [this, f](const QString& entry) {
        record_->setValue(f.column, choiceCode(entry, f.codeWidth).trimmed());
      });
      editor = box;
    } else {
      auto* edit = new QLineEdit(record_->text(f.column), this);
      if (const int max = record_->maxLength(f.column); max > 0) edit->setMaxLength(max);
      if (f.kind == FieldKind::Date) edit->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
      connect(edit, &QLineEdit::textEdited, this,
              [this, f](const QString& text) { record_->setText(f.column, text); });
      editor = edit;
    }
    editor->setObjectName(f.column);
    fields_.insert(f.column, editor);
    form->addRow(f.label, editor);
  }
  window.addSaveSteps(
      [this](const Row& row) {
        const Row key = group_.keyOf(row);
        if (!key.isEmpty()) try {
            checkValues(context_.database(), group_.definition.table, values(row));
          } catch (const Error& error) {
            throw Error(QStringLiteral("Groupe TEJ : ") + error.message());
          }
      },
      [this](const Row& row) {
        if (group_.keyOf(row).isEmpty()) return;
        tej::saveExtras(context_.database(), group_.definition.table, values(row), previousKey_);
        previousKey_ = group_.keyOf(row);
      });
}

QWidget* TejGroup::field(const QString& column) const {
  return fields_.value(column);
}

Row TejGroup::values(const Row& entryRow) const {
  Row row = record_->row();
  const Row key = group_.keyOf(entryRow);
  for (auto it = key.cbegin(); it != key.cend(); ++it) row.insert(it.key(), it.value());
  return row;
}

TFrmcertificatstej::TFrmcertificatstej(ShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  if (!context_.company.isOpen()) throw Error(QStringLiteral("Ouvrez d'abord une société."));
  setWindowTitle(QStringLiteral("Certificats TEJ"));
  setObjectName(QStringLiteral("TFrmcertificatstej"));
  auto* layout = new QVBoxLayout(this);
  auto* banner =
      new QLabel(QStringLiteral("Certificats de retenue du mois pour la plateforme TEJ — %1")
                     .arg(context_.company.label()),
                 this);
  banner->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79;"));
  layout->addWidget(banner);

  auto* form = new QFormLayout;
  month_ = new QLineEdit(tej::proposedMonth(QDate::currentDate()), this);
  month_->setObjectName(QStringLiteral("Mois"));
  month_->setInputMask(QStringLiteral("9999-99"));
  month_->setMaximumWidth(120);
  form->addRow(QStringLiteral("Mois (AAAA-MM)"), month_);
  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("Etat"));
  state_->setWordWrap(true);
  form->addRow(QStringLiteral("État"), state_);
  act_ = new QComboBox(this);
  act_->setObjectName(QStringLiteral("Acte"));
  act_->addItems({QStringLiteral("0: Dépôt initial (certificats nouveaux)"),
                  QStringLiteral("1: Dépôt rectificatif (modifiés et annulés)")});
  act_->setMaximumWidth(360);
  form->addRow(QStringLiteral("Acte"), act_);
  auto* folderLine = new QHBoxLayout;
  folder_ = new QLineEdit(this);
  folder_->setObjectName(QStringLiteral("Dossier"));
  auto* choose = new QToolButton(this);
  choose->setText(QStringLiteral("…"));
  choose->setFocusPolicy(Qt::ClickFocus);
  folderLine->addWidget(folder_, 1);
  folderLine->addWidget(choose);
  form->addRow(QStringLiteral("Dossier"), folderLine);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  auto* check = new QPushButton(QStringLiteral("Contrôler"), this);
  auto* make = new QPushButton(QStringLiteral("Générer"), this);
  auto* close = new QPushButton(QStringLiteral("Fermer"), this);
  for (QPushButton* b : {check, make, close}) {
    b->setObjectName(b->text());
    b->setMinimumWidth(100);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  list_ = new QPlainTextEdit(this);
  list_->setObjectName(QStringLiteral("Messages"));
  list_->setReadOnly(true);
  layout->addWidget(list_, 1);

  connect(choose, &QToolButton::clicked, this, [this] {
    const QString dir = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Dossier du fichier TEJ"), folder_->text());
    if (!dir.isEmpty()) folder_->setText(dir);
  });
  connect(month_, &QLineEdit::editingFinished, this, [this] { refresh(); });
  connect(check, &QPushButton::clicked, this, &TFrmcertificatstej::control);
  connect(make, &QPushButton::clicked, this, &TFrmcertificatstej::generate);
  connect(close, &QPushButton::clicked, this, [this] { closeInFrame(this); });
  refresh();
  month_->setFocus();
}

bool TFrmcertificatstej::refresh() {
  try {
    int year = 0, month = 0;
    tej::parseMonth(month_->text(), &year, &month);
    const QSqlDatabase db = context_.database();
    const tej::MonthState state =
        tej::monthState(db, tej::readMonth(db, context_.company.CodeSociete, year, month));
    state_->setText(state.description());
    act_->setCurrentIndex(state.proposedAct());
    return true;
  } catch (const Error& error) {
    state_->setText(QString());
    list_->setPlainText(error.message());
    return false;
  }
}

void TFrmcertificatstej::control() {
  if (!refresh()) return;
  int year = 0, month = 0;
  tej::parseMonth(month_->text(), &year, &month);
  list_->setPlainText(tej::problemLines(tej::readMonth(context_.database(),
                                                       context_.company.CodeSociete, year, month))
                          .join(u'\n'));
}

void TFrmcertificatstej::generate() {
  if (!refresh()) return;
  try {
    int year = 0, month = 0;
    tej::parseMonth(month_->text(), &year, &month);
    const QSqlDatabase db = context_.database();
    const tej::MonthCertificates certificates =
        tej::readMonth(db, context_.company.CodeSociete, year, month);
    QStringList lines = tej::problemLines(certificates);
    list_->setPlainText(lines.join(u'\n'));
    if (!certificates.ok()) {
      showError(this,
                QStringLiteral("Le fichier TEJ serait refusé : corrigez les erreurs listées."));
      return;
    }
    const tej::FilingResult result = tej::fileMonth(db, context_.company.CodeSociete, year, month,
                                                    act_->currentIndex(), folder_->text());
    lines += result.messages;
    list_->setPlainText(lines.join(u'\n'));
    refresh();
  } catch (const Error& error) {
    list_->appendPlainText(error.message());
    showError(this, error.message());
  }
}

}  // namespace sorel::ui
