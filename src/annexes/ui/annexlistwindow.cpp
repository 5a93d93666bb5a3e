/*
 * Builds the list window shared by the seven annexes and registers one command per annex that
 * opens it. The constructor assembles buttons, a totals strip, an optional certificate group and a
 * pop-up menu. It then ties the totals to the list model, so any reset, insertion or removal
 * counts them again. Commands that rewrite the whole annex go through rewriting(), which runs them
 * under a busy cursor, reloads the grid at the same row and recounts before reporting any failure.
 * Printing and certificates depend on context_.print; without it their controls are disabled.
 */
#include "annexes/ui/annexlistwindow.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "annexes/core/annexcommands.h"
#include "annexes/core/annexlist.h"
#include "annexes/core/verification.h"
#include "annexes/ui/annexentry.h"
#include "datastore/core/error.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/listexchange.h"
#include "forms/ui/messages.h"

namespace sorel::ui {

void registerAnnexCommands(CommandHost& main) {
  ShellContext& context = main.context();
  for (const annexes::AnnexDescriptor* annex : annexes::allAnnexes())
    main.setCommand(annex->listWindowClass, [&main, &context, annex] {
      main.openChild([&] { return new AnnexListWindow(context, *annex); });
    });
}

namespace {

ListButtons annexButtons() {
  ListButtons buttons;
  buttons.print = QStringLiteral("Imprimer etat Global des Retenues");
  buttons.import = QStringLiteral("Importation des Données à partir d'Excel et Autres");
  return buttons;
}

const QString kVerify = QStringLiteral("Vérifier");
const QString kDeleteAll = QStringLiteral("Effacer Toutes  les données de l'annexe");
const QString kCopy = QStringLiteral("Importation des Données de l'année N-1");
const QString kExport = QStringLiteral("Export Excel");

}  // namespace

AnnexListWindow::AnnexListWindow(ShellContext& context, const annexes::AnnexDescriptor& annex,
                                 QWidget* parent)
    : ListWindow(context, annexes::annexList(annex), annexes::annexEntry(annex, context.database()),
                 annexButtons(), parent),
      annex_(annex) {
  setObjectName(annex_.listWindowClass);
  // The flag lives on the data module the context points to. showEvent sets it again each time the
  // window shows.
  context_.data->AfficherFinVerification = 1;
  moveRowWithWheel(panel()->grid());
  // The listing is printed by the report subsystem, when it offers it.
  if (context_.print)
    connect(button(annexButtons().print), &QAbstractButton::clicked, this,
            [this] { printCommand(); });
  else
    button(annexButtons().print)->setEnabled(false);

  addButton(kVerify, [this] { verifyCommand(); });
  if (annex_.certificates) {
    QPushButton* certificates =
        addButton(QStringLiteral("Imprimer Certificat de Retenue à la source"), [this] {
          certificateGroup_->show();
          certificateFrom_->setFocus();
        });
    certificates->setEnabled(bool(context_.print));
  }
  addButton(kDeleteAll, [this] { deleteAllCommand(); });
  addButton(kCopy, [this] { copyPreviousYearCommand(); });
  const auto exportRows = [this] {
    listExchange().exportList(this, context_, annex_.table, session().model()->statement());
  };
  // Without an export handler, the export button is still added, with nullptr as its action.
  if (listExchange().exportList)
    addButton(kExport, exportRows);
  else
    addButton(kExport, nullptr);

  // Index 1 places the totals strip after the page's first widget, and index 2 places the
  // certificate group after the strip.
  auto* page = qobject_cast<QVBoxLayout*>(listPage()->layout());
  page->insertWidget(1, buildTotals());
  if (annex_.certificates) page->insertWidget(2, buildCertificateGroup());
  buildMenu();
  // The totals are counted once here; the connections below count them again on every later change
  // to the listed rows.
  refreshTotals();
  // Whatever changes the listed rows (a deletion, a search, a refresh after a write) counts the
  // annex again.
  const QAbstractItemModel* rows = session().model();
  connect(rows, &QAbstractItemModel::modelReset, this, &AnnexListWindow::refreshTotals);
  connect(rows, &QAbstractItemModel::rowsRemoved, this, &AnnexListWindow::refreshTotals);
  connect(rows, &QAbstractItemModel::rowsInserted, this, &AnnexListWindow::refreshTotals);
}

QWidget* AnnexListWindow::buildTotals() {
  auto* strip = new QGroupBox(annex_.totalsHeading, this);
  strip->setObjectName(QStringLiteral("Totaux"));
  auto* grid = new QGridLayout(strip);
  grid->setContentsMargins(6, 2, 6, 2);
  // Each descriptor total gets a caption above a value in grid column i. The first value is
  // narrower, 50 pixels against 100. The value labels go into totals_ in the same order, which
  // refreshTotals and totalsShown rely on.
  for (int i = 0; i < annex_.totals.size(); ++i) {
    auto* caption = new QLabel(annex_.totals[i].caption, strip);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color: #1f4e79;"));
    auto* value = new QLabel(strip);
    value->setObjectName(QStringLiteral("Total%1").arg(i));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    value->setMinimumWidth(i == 0 ? 50 : 100);
    value->setStyleSheet(QStringLiteral("background: white; font-weight: bold; padding: 1px 4px;"));
    grid->addWidget(caption, 0, i);
    grid->addWidget(value, 1, i);
    totals_ << value;
  }
  // A stretch in the column after the last total keeps the totals packed to the left; with three
  // totals, the stretch goes in column 3.
  grid->setColumnStretch(int(annex_.totals.size()), 1);
  return strip;
}

QWidget* AnnexListWindow::buildCertificateGroup() {
  certificateGroup_ = new QGroupBox(QStringLiteral("Impression Certificats"), this);
  certificateGroup_->setObjectName(QStringLiteral("ImpressionCertificats"));
  auto* row = new QHBoxLayout(certificateGroup_);
  certificateFrom_ = new QLineEdit(certificateGroup_);
  certificateFrom_->setObjectName(QStringLiteral("DuNumero"));
  certificateTo_ = new QLineEdit(certificateGroup_);
  certificateTo_->setObjectName(QStringLiteral("AuNumero"));
  auto* validate = new QPushButton(QStringLiteral("Valider"), certificateGroup_);
  validate->setObjectName(QStringLiteral("Valider"));
  auto* close = new QPushButton(QStringLiteral("Fermer"), certificateGroup_);
  close->setObjectName(QStringLiteral("FermerCertificats"));
  row->addWidget(new QLabel(QStringLiteral("Du N°:"), certificateGroup_));
  row->addWidget(certificateFrom_);
  row->addWidget(new QLabel(QStringLiteral("Au N°:"), certificateGroup_));
  row->addWidget(certificateTo_);
  row->addWidget(validate);
  row->addWidget(close);
  row->addStretch();
  for (QLineEdit* box : {certificateFrom_, certificateTo_}) box->setMaximumWidth(80);
  connect(validate, &QPushButton::clicked, this, &AnnexListWindow::certificatesCommand);
  // Enter in the "to" box validates just as the button does. The group starts hidden and is shown
  // by the certificates button.
  connect(certificateTo_, &QLineEdit::returnPressed, this, &AnnexListWindow::certificatesCommand);
  connect(close, &QPushButton::clicked, certificateGroup_, &QWidget::hide);
  certificateGroup_->hide();
  return certificateGroup_;
}

void AnnexListWindow::certificatesCommand() {
  // The report side checks the numbers; the group stays open with them when it refuses.
  if (!context_.print) return;
  // The request carries the listed session's scope and both numbers exactly as typed; nothing
  // checks them on this side.
  if (context_.print({{QStringLiteral("salary-certificates"),
                       session().scope(),
                       {{QStringLiteral("from-number"), certificateFrom_->text()},
                        {QStringLiteral("to-number"), certificateTo_->text()}}}}))
    certificateGroup_->hide();
}

void AnnexListWindow::buildMenu() {
  auto* menu = new QMenu(this);
  // A null action adds the entry disabled, so the menu lists every command even when printing is
  // unavailable.
  const auto item = [&](const QString& caption, const std::function<void()>& action) {
    QAction* entry = menu->addAction(caption);
    if (action)
      connect(entry, &QAction::triggered, this, action);
    else
      entry->setEnabled(false);
  };
  item(QStringLiteral("Ajouter"), [this] { addRow(); });
  item(QStringLiteral("Modifier"), [this] { modifyRow(); });
  item(QStringLiteral("Supprimer"), [this] { removeRow(); });
  item(QStringLiteral("Vérification"), [this] { verifyCommand(); });
  item(QStringLiteral("Imprimer"),
       context_.print ? std::function<void()>([this] { printCommand(); }) : nullptr);
  item(QStringLiteral("Fermer"), [this] { closeCommand(); });
  QTableView* grid = panel()->grid();
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this,
          [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

QStringList AnnexListWindow::totalsShown() const {
  QStringList texts;
  for (const QLabel* value : totals_) texts << value->text();
  return texts;
}

void AnnexListWindow::refreshTotals() {
  try {
    const QStringList texts = annexes::totalsTexts(session().database(), annex_, session().scope());
    // Only as many labels are set as both lists cover. With four labels and three texts, the
    // fourth label keeps its old text.
    for (int i = 0; i < totals_.size() && i < texts.size(); ++i) totals_[i]->setText(texts[i]);
  } catch (const Error& error) {
    // A counting failure is shown rather than thrown, because this slot runs from model signals
    // and show events.
    showError(error.message());
  }
}

void AnnexListWindow::showEvent(QShowEvent* event) {
  ListWindow::showEvent(event);
  // Set again on every show, as well as at construction, so a verification started from this list
  // ends with the message whatever changed the shared flag in the meantime.
  context_.data->AfficherFinVerification = 1;
  refreshTotals();
}

EntryWindow* AnnexListWindow::openEntry(Row row, Row originalKey) {
  EntryWindow* window = makeEntry(std::move(row), std::move(originalKey), this);
  bindAnnexEntry(*window, annex_, context_);
  // Closing the entry window counts the totals again, since the entry may have saved a row.
  connect(window, &EntryWindow::closed, this, &AnnexListWindow::refreshTotals);
  showEntryInFrame(window, this);
  return window;
}

void AnnexListWindow::rewriting(const std::function<void()>& command) {
  // One statement over the whole annex: a busy cursor while it runs (seconds on 100,000 rows).
  QString failure;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    command();
  } catch (const Error& error) {
    // The command's failure is held back, so the grid is still reloaded and the cursor restored
    // before any message appears.
    failure = error.message();
  }
  try {
    // The current row index is kept and shown again after the model reloads. A reload error is
    // reported only when the command itself succeeded.
    const int at = panel()->currentRow();
    session().model()->refresh();
    panel()->showRows(at);
  } catch (const Error& error) {
    if (failure.isEmpty()) failure = error.message();
  }
  // The cursor is restored before refreshTotals and showError, so no message box opens under the
  // busy cursor.
  QApplication::restoreOverrideCursor();
  refreshTotals();
  if (!failure.isEmpty()) showError(failure);
}

void AnnexListWindow::importCommand() {
  ListWindow::importCommand();
  // Counted again after an import.
  refreshTotals();
}

void AnnexListWindow::verifyCommand() {
  bool done = false;
  rewriting([&] {
    annexes::verify(session().database(), annex_, session().scope());
    // done is set only when verify() returns without throwing, so the end message never follows a
    // failure that rewriting() reports.
    done = true;
  });
  if (done && annexes::showsEndMessage(context_.data->AfficherFinVerification))
    showInformation(this, annexes::endMessage());
}

void AnnexListWindow::printCommand() {
  // The global listing uses the company's scope from the context rather than the list session's
  // scope, with the annex number as its parameter.
  if (context_.print)
    context_.print({{QStringLiteral("annexe"),
                     context_.company.scope(),
                     {{QStringLiteral("annex"), annex_.number}}}});
}

void AnnexListWindow::deleteAllCommand() {
  if (!confirm(this,
               QStringLiteral("Voulez-vous la suppression de toutes les données de l'annexe ?")))
    return;
  rewriting([&] {
    // deleteListed is given the listing model's current statement along with the session's scope
    // and database.
    annexes::deleteListed(session().database(), annex_, session().scope(),
                          session().model()->statement());
  });
}

void AnnexListWindow::copyPreviousYearCommand() {
  bool done = false;
  rewriting([&] {
    annexes::copyPreviousYear(session().database(), annex_, session().scope());
    done = true;
  });
  // An annex with an empty copyEndMessage copies without any message.
  if (done && !annex_.copyEndMessage.isEmpty()) showInformation(this, annex_.copyEndMessage);
}

}  // namespace sorel::ui
