#include "shell/ui/companywindows.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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

QLineEdit* passwordEdit(QWidget* parent, const QString& name = QStringLiteral("MotDePasse")) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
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
    // On the open company, so that "Fermer" keeps it: the first row otherwise.
    const int open = session().model()->find(companyKey(context_.company));
    if (open >= 0) panel()->showRows(open);
  } catch (const Error& error) {
    showError(error.message());
  }
}

bool Tfrmsocietes::open(const ActiveCompany& company) {
  if (opener_) {
    if (!opener_(company)) return false;
  } else {
    context_.company = company;
  }
  emit companyOpened();
  return true;
}

void Tfrmsocietes::closeCommand() {
  if (open(activeCompanyFromRow(session().row(panel()->currentRow())))) ListWindow::closeCommand();
}

void Tfrmsocietes::removeRow() {
  const int at = panel()->currentRow();
  if (at < 0 || at >= session().model()->rowCount()) return;
  const Row company = session().row(at);
  if (!confirm(this, deletionQuestion(company))) return;
  TFrmMotPasse password(this);
  if (password.exec() != QDialog::Accepted) return;
  try {
    requireAdministratorPassword(password.text());
  } catch (const Error& error) {
    showError(error.message());
    return;
  }
  // The open company is closed first, with its windows: "Annuler" keeps them and the company.
  if (context_.company.CodeSociete == declarantCode(company) && !open(ActiveCompany())) return;
  try {
    deleteCompany(context_.database(), company, password.text());
  } catch (const Error& error) {
    showError(error.message());
    return;
  }
  try {
    session().model()->refresh();
    panel()->showRows(at);
  } catch (const Error& error) {
    showError(error.message());
  }
}

EntryWindow* Tfrmsocietes::openEntry(Row row, Row originalKey) {
  EntryWindow* window = makeEntry(std::move(row), std::move(originalKey), this);
  // Once the company is saved (or left), the list comes back to the front.
  connect(window, &EntryWindow::closed, this, [this] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->mdiArea()->setActiveSubWindow(sub);
    activateWindow();
  });
  showInFrame(window, this);
  return window;
}

TFrmsocieteselect::TFrmsocieteselect(ShellContext& context, QWidget* parent)
    : PickerWindow(context, companyPicker(), false, std::nullopt, parent) {}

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
  QPushButton* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &TFrminitialisation::confirm);
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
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

TFrmMotPasseAdmin::TFrmMotPasseAdmin(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Mot de Passe d'administration"));
  auto* form = new QFormLayout;
  current_ = passwordEdit(this, QStringLiteral("Ancien"));
  typed_ = passwordEdit(this, QStringLiteral("Nouveau"));
  again_ = passwordEdit(this, QStringLiteral("Confirmation"));
  form->addRow(QStringLiteral("Mot de passe actuel"), current_);
  form->addRow(QStringLiteral("Nouveau mot de passe"), typed_);
  form->addRow(QStringLiteral("Nouveau mot de passe (encore)"), again_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TFrmMotPasseAdmin::confirm);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  current_->setFocus();
}

void TFrmMotPasseAdmin::confirm() {
  try {
    changeAdministratorPassword(current_->text(), typed_->text(), again_->text());
  } catch (const Error& error) {
    showError(this, error.message());
    return;
  }
  showInformation(this, QStringLiteral("Mot de passe d'administration changé."));
  accept();
}

}  // namespace sorel::ui
