/*
 * Runs the three annex-building commands from the command line. Each handler opens its own
 * TDatadeclaration, resolves the company from --company and --exercise, calls the building core
 * and prints that core's report. Each handler returns 0 when it finishes, and any failure reaches
 * the dispatcher as a thrown Error. buildingCommands hands the three handlers to the command table
 * together with their usage text, which --help prints.
 */
#include "building/core/creation.h"
#include "building/core/payroll.h"
#include "building/core/salaries.h"
#include "cli/commands.h"
#include "datastore/core/error.h"

// Building annexes from the bookkeeping: creation from the daily withholdings, Annexe I from the
// salary withholdings, payroll import.
namespace sorel::cli {
namespace {

// Works in two steps: planCreation reads and checks the period before anything is written, then
// applyCreation writes that plan. The report is built from both, so it can say what was created
// and what was left out.
int createAnnexes(const Arguments& args, QTextStream& out) {
  // dateOption is given no fallback here, so both --from and --to are required and must be in
  // AAAA-MM-JJ form. A missing date or a malformed one throws before the database is opened.
  const QDate from = dateOption(args, QStringLiteral("from"));
  const QDate to = dateOption(args, QStringLiteral("to"));
  TDatadeclaration data(args.configuration());
  data.open();
  const building::CreationPlan plan =
      building::planCreation(data.database(), companyOf(args, data), from, to);
  // Unlike the window, the command asks no Oui/Non question. A warning about a period already
  // transferred is printed, and applyCreation then runs all the same.
  if (const QString warning = building::previousTransferWarning(plan); !warning.isEmpty())
    out << warning << '\n';
  const building::CreationResult result = building::applyCreation(data.database(), plan);
  out << building::creationReport(plan, result) << '\n';
  return 0;
}

int annexe1FromSalaries(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  const building::SalariesResult result =
      building::annexeIFromSalaries(data.database(), companyOf(args, data));
  out << building::salariesReport(result) << '\n';
  return 0;
}

int importPayroll(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  const ActiveCompany company = companyOf(args, data);
  // A --db option takes precedence over everything else. Without it, the payroll database path is
  // looked up in the declaration database for this company.
  const QString path = args.options.contains(QStringLiteral("db"))
                           ? args.option(QStringLiteral("db"))
                           : building::payrollPath(data.database(), company);
  const building::PayrollPreview preview = building::readPayroll(path, company);
  out << building::previewText(preview) << '\n';
  // --dry-run is one of kFlags, so it is stored with the value "1" and the test only needs to
  // check that it is present. The preview has already been printed at this point, so a dry run
  // still shows what would be imported.
  if (args.options.contains(QStringLiteral("dry-run"))) {
    out << QStringLiteral("Aperçu seulement (--dry-run) : l'Annexe I n'a pas été modifiée.\n");
    return 0;
  }
  building::replaceAnnexeI(data.database(), company, preview);
  out << building::kPayrollDone << '\n';
  return 0;
}

}  // namespace

// Each entry's usage is written as a synopsis line followed by a description line. helpEntry
// splits the usage on '\n' and indents the two kinds of line differently.
QList<Command> buildingCommands() {
  return {
      {QStringLiteral("create-annexes"),
       QStringLiteral("create-annexes --company CODE12 [--exercise AAAA] --from AAAA-MM-JJ "
                      "--to AAAA-MM-JJ\n"
                      "annexes créées à partir des retenues quotidiennes, avec leur compte rendu"),
       createAnnexes},
      {QStringLiteral("annexe1-from-salaries"),
       QStringLiteral("annexe1-from-salaries --company CODE12 [--exercise AAAA]\n"
                      "annexe I à partir des retenues sur salaires"),
       annexe1FromSalaries},
      {QStringLiteral("import-payroll"),
       QStringLiteral(
           "import-payroll --company CODE12 [--exercise AAAA] [--db CHEMIN] [--dry-run]\n"
           "annexe I importée de la base de la paie (aperçu ; --dry-run n'écrit rien)"),
       importPayroll},
  };
}

}  // namespace sorel::cli
