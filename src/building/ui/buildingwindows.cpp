#include "building/ui/buildingwindows.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "building/core/creation.h"
#include "building/core/payroll.h"
#include "building/core/salaries.h"
#include "datastore/core/error.h"
#include "datastore/core/values.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/frame.h"
#include "forms/ui/keyboard.h"
#include "forms/ui/messages.h"
#include "withholdings/core/printchoices.h"

namespace sorel::ui {
namespace {

// The wait cursor while a command reads or writes, restored however it ends.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

QPushButton* button(const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(caption);
  b->setMinimumWidth(100);
  return b;
}

QLabel* shown(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
  return label;
}

QDateEdit* dateBox(const QString& name, QWidget* parent) {
  auto* box = new QDateEdit(QDate::currentDate(), parent);
  box->setObjectName(name);
  box->setCalendarPopup(true);
  box->setDisplayFormat(QString::fromLatin1(values::kDateFormat));
  box->setToolTip(QStringLiteral("Veuillez selectioner le date"));
  return box;
}

bool companyOpen(QWidget* parent, const ShellContext& context) {
  if (context.company.isOpen()) return true;
  showError(parent, QStringLiteral("Ouvrez d'abord une société."));
  return false;
}

}  // namespace

void registerBuildingCommands(CommandHost& main) {
  ShellContext& context = main.context();
  main.setCommand(QStringLiteral("TFrmcreationannexes"), [&main, &context] {
    main.openChild([&] { return new TFrmcreationannexes(context); });
  });
  main.setCommand(QStringLiteral("TFrmimportationpaie"), [&main, &context] {
    main.openChild([&] { return new TFrmimportationpaie(context); });
  });
  main.setCommand(QStringLiteral("AnnexeIDepuisSalaires"),
                  [&context] { annexeIFromSalaries(QApplication::activeWindow(), context); });
}

void annexeIFromSalaries(QWidget* parent, ShellContext& context) {
  if (!companyOpen(parent, context) || !confirm(parent, building::kSalariesQuestion)) return;
  QString report;
  try {
    BusyCursor busy;
    report = building::salariesReport(
        building::annexeIFromSalaries(context.database(), context.company));
  } catch (const Error& error) {
    showError(parent, error.message());
    return;
  }
  showInformation(parent, report);
}

TFrmcreationannexes::TFrmcreationannexes(ShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("TFrmcreationannexes"));
  setWindowTitle(QStringLiteral("Création des Annexes"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* company = new QFormLayout;
  company->addRow(QStringLiteral("Société:"),
                  shown(context_.company.CodeSociete, QStringLiteral("Societe"), this));
  company->addRow(QStringLiteral("Exercice:"),
                  shown(context_.company.Exercice, QStringLiteral("Exercice"), this));
  layout->addLayout(company);
  auto* heading =
      new QLabel(QStringLiteral("Retenues effectuées aucours\n de la période allant"), this);
  heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
  layout->addWidget(heading);
  auto* dates = new QFormLayout;
  dateDu_ = dateBox(QStringLiteral("AsDateDu"), this);
  dateAu_ = dateBox(QStringLiteral("AsDateAu"), this);
  dates->addRow(QStringLiteral("Du:"), dateDu_);
  dates->addRow(QStringLiteral("Au:"), dateAu_);
  layout->addLayout(dates);
  auto* buttons = new QHBoxLayout;
  QPushButton* ok = button(QStringLiteral("OK"), this);
  QPushButton* cancel = button(QStringLiteral("Annuler"), this);
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  layout->addStretch();
  connect(ok, &QPushButton::clicked, this, &TFrmcreationannexes::create);
  connect(cancel, &QPushButton::clicked, this, [this] { closeInFrame(this); });
  // Enter goes from "Du" to "Au", then to OK.
  moveWithEnter({dateDu_, dateAu_, ok});
}

void TFrmcreationannexes::create() {
  if (!companyOpen(this, context_)) return;
  QString report;
  try {
    withholdings::checkPeriodDays(dateDu_->date(), dateAu_->date());
    withholdings::checkPeriodInExercise(dateDu_->date(), dateAu_->date(),
                                        context_.company.Exercice);
    std::optional<BusyCursor> busy(std::in_place);
    const building::CreationPlan plan = building::planCreation(
        context_.database(), context_.company, dateDu_->date(), dateAu_->date());
    if (const QString warning = building::previousTransferWarning(plan); !warning.isEmpty()) {
      busy.reset();
      if (!confirm(this, warning + QStringLiteral("\nVoulez-vous continuer ?"))) return;
      busy.emplace();
    }
    report = building::creationReport(plan, building::applyCreation(context_.database(), plan));
  } catch (const Error& error) {
    showError(this, error.message());
    return;
  }
  showInformation(this, report);
  closeInFrame(this);
}

TFrmimportationpaie::TFrmimportationpaie(ShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("TFrmimportationpaie"));
  setWindowTitle(QStringLiteral("Importation des Données de la Paie"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* company = new QFormLayout;
  company->addRow(QStringLiteral("Société"),
                  shown(context_.company.RaisonSociale.trimmed(), QStringLiteral("Societe"), this));
  company->addRow(QStringLiteral("Identifiant Fiscal"),
                  shown(context_.company.CodeSociete, QStringLiteral("IdentifiantFiscal"), this));
  company->addRow(QStringLiteral("Exercice"),
                  shown(context_.company.Exercice, QStringLiteral("Exercice"), this));
  layout->addLayout(company);
  layout->addWidget(new QLabel(QStringLiteral("Base de Données de la Paie du Personnel"), this));
  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("BaseDeLaPaie"));
  path_->setMinimumWidth(420);
  try {
    if (context_.company.isOpen())
      path_->setText(building::payrollPath(context_.database(), context_.company));
  } catch (const Error&) {
    // No connection: the box stays empty and the import says why when it runs.
  }
  layout->addWidget(path_);
  auto* note = new QLabel(QStringLiteral("L'importation concerne uniquement les mois déclarés\n "
                                         "à la CNSS dont la zone mois de déclaration est >0"),
                          this);
  note->setStyleSheet(QStringLiteral("color: red;"));
  layout->addWidget(note);
  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName(QStringLiteral("Apercu"));
  preview_->setReadOnly(true);
  preview_->setMinimumHeight(160);
  layout->addWidget(preview_, 1);
  auto* buttons = new QHBoxLayout;
  QPushButton* ok = button(QStringLiteral("OK"), this);
  QPushButton* close = button(QStringLiteral("fermer"), this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TFrmimportationpaie::import);
  connect(close, &QPushButton::clicked, this, [this] { closeInFrame(this); });
}

void TFrmimportationpaie::import() {
  if (!companyOpen(this, context_)) return;
  try {
    building::PayrollPreview payroll;
    {
      BusyCursor busy;
      payroll = building::readPayroll(path_->text(), context_.company);
    }
    preview_->setPlainText(building::previewText(payroll));
    if (!confirm(this, QStringLiteral("Remplacer les lignes de l'Annexe I de l'exercice %1 par "
                                      "ces %2 employé(s) ?")
                           .arg(context_.company.Exercice)
                           .arg(payroll.employees.size())))
      return;
    BusyCursor busy;
    building::replaceAnnexeI(context_.database(), context_.company, payroll);
  } catch (const Error& error) {
    preview_->appendPlainText(error.message());
    showError(this, error.message());
    return;
  }
  showInformation(this, building::kPayrollDone);
}

}  // namespace sorel::ui
