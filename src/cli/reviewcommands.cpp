/*
 * Implements two command-line commands over the opened data store and hands them out through
 * reviewCommands as name, usage text and function. The reconcile command prints a header, one
 * semicolon record for each beneficiary line whose sources differ, and then a count line. The
 * status command prints one deadline record for each deadline as of a chosen day. Each command
 * opens the configured TDatadeclaration before it reads its database.
 */
#include "cli/commands.h"
#include "datastore/core/error.h"
#include "review/core/deadlines.h"
#include "review/core/reconciliation.h"

// The year reconciled before it is filed, and every company's deadlines.
namespace sorel::cli {
namespace {

// 0 when the three sources agree for every beneficiary, 2 when some differ.
int reconcile(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  const QList<review::BeneficiaryLine> differences =
      review::reconcile(data.database(), companyOf(args, data)).differences();
  // The header names the columns that review::differenceRecord writes for each line below it.
  out << QStringLiteral("BENEFICIAIRE;NOM;QUOTIDIEN;ANNEXES;TEJ;ECART\n");
  for (const review::BeneficiaryLine& line : differences)
    out << review::differenceRecord(line) << '\n';
  // The count line comes after the records, so a reader can check it against the lines above.
  out << QStringLiteral("ECARTS;%1\n").arg(differences.size());
  return differences.isEmpty() ? 0 : 2;
}

int status(const Arguments& args, QTextStream& out) {
  // The day defaults to the machine's current date; --date overrides it only when the option is
  // present.
  QDate today = QDate::currentDate();
  if (args.options.contains(QStringLiteral("date"))) {
    const QString text = args.option(QStringLiteral("date"));
    // A text not in yyyy-MM-dd form, or one that names no real day, gives an invalid date, so the
    // command throws before it opens the data store.
    today = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!today.isValid())
      throw Error(QStringLiteral("--date attend une date AAAA-MM-JJ, pas « %1 ».").arg(text));
  }
  TDatadeclaration data(args.configuration());
  data.open();
  // Whatever --company holds is passed on as it is, so review::deadlines decides how to treat an
  // absent or empty company.
  for (const review::Deadline& deadline :
       review::deadlines(data.database(), today, args.option(QStringLiteral("company"))))
    out << review::deadlineRecord(deadline) << '\n';
  return 0;
}

}  // namespace

QList<Command> reviewCommands() {
  return {
      {QStringLiteral("reconcile"),
       QStringLiteral("reconcile --company CODE12 [--exercise AAAA]\n"
                      "rapprochement quotidien / annexes / TEJ ; état 0 sans écart, 2 avec écarts"),
       reconcile},
      {QStringLiteral("status"),
       QStringLiteral("status [--company CODE12] [--date AAAA-MM-JJ]\n"
                      "échéances : CODE12;OBLIGATION;PERIODE;ECHEANCE;ETAT"),
       status},
  };
}

}  // namespace sorel::cli
