#include "shell/ui/companywindows.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "forms/ui/messages.h"
#include "shell/core/companies.h"

namespace sorel::ui {
namespace {

ListButtons companyButtons() {
  ListButtons buttons;
  buttons.print.clear();
  buttons.import = QStringLiteral("Importation");
  return buttons;
}

QLineEdit* passwordEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QStringLiteral("MotDePasse"));
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

}  // namespace

Tfrmsocietes::Tfrmsocietes(ShellContext& context, QWidget* parent)
    : ListWindow(context, companyList(), companyEntry(), companyButtons(), parent) {
  QTableView* grid = panel()->grid();
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Ajouter"), this, &Tfrmsocietes::addRow);
    menu.addAction(QStringLiteral("Modifier"), this, &Tfrmsocietes::modifyRow);
    menu.addAction(QStringLiteral("Supprimer"), this, &Tfrmsocietes::removeRow);
    menu.addAction(QStringLiteral("Fermer"));  // does nothing, as it always has
    menu.exec(grid->viewport()->mapToGlobal(at));
  });
}

void Tfrmsocietes::showEvent(QShowEvent* event) {
  ListWindow::showEvent(event);
  try {
    session().model()->refresh();
  } catch (const Error& error) {
    showError(error.message());
  }
}

void Tfrmsocietes::closeCommand() {
  context_.company = activeCompanyFromRow(session().row(panel()->currentRow()));
  emit companyOpened();
  ListWindow::closeCommand();
}

void Tfrmsocietes::removeRow() {
  TFrmMotPasse password(this);
  if (password.exec() != QDialog::Accepted) return;
  try {
    const int at = panel()->currentRow();
    if (deleteCompany(session(), at, password.text())) panel()->showRows(at);
  } catch (const Error& error) {
    showError(error.message());
  }
}

EntryWindow* Tfrmsocietes::openEntry(Row row, Row originalKey) {
  EntryWindow* window = makeEntry(std::move(row), std::move(originalKey), nullptr);
  showInFrame(window, this);
  return window;
}

TFrmsocieteselect::TFrmsocieteselect(ShellContext& context, QWidget* parent)
    : PickerWindow(context, companyPicker(), std::nullopt, false, std::nullopt, parent) {}

void TFrmsocieteselect::choose(int row) {
  panel()->selectRow(row);
  done(QDialog::Accepted);
}

void TFrmsocieteselect::done(int result) {
  context_.data->SelectedCompanyCode = declarantCode(currentRow());
  PickerWindow::done(result);
}

TFrmMotPasse::TFrmMotPasse(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Mot de Passe"), this));
  edit_ = passwordEdit(this);
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setFixedSize(280, 120);
  edit_->setFocus();
}

QString TFrmMotPasse::text() const {
  return edit_->text();
}

TFrminitialisation::TFrminitialisation(ShellContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
  setWindowTitle(QStringLiteral("Initialisation"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* warning = new QLabel(QStringLiteral("Cette Procedure efface toutes les données saisie, \n"
                                            "les données ne seront plus récupérables."),
                             this);
  warning->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
  layout->addWidget(warning);
  layout->addWidget(new QLabel(QStringLiteral("Mot de Passe"), this));
  edit_ = passwordEdit(this);
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);  // does nothing
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &TFrminitialisation::confirm);
  resize(420, 170);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TFrminitialisation::confirm() {
  try {
    if (!initialiseData(context_.database(), edit_->text())) {
      showInformation(this, QStringLiteral("Mot de Passe Incorrect"));
      return;
    }
  } catch (const Error& error) {
    showError(this, error.message());
    return;
  }
  showInformation(this, QStringLiteral("Initialisation efféctuée"));
  close();
}

}  // namespace sorel::ui
