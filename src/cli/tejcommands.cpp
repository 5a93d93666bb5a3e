/*
 * Implements the tej and tej-check commands for one company and one month. Both open the data
 * store, take the company code, year and month from --company and --month through monthOf, and
 * print the month's problem lines. The tej-check command adds the filing state's description. The
 * tej command writes files only when the month checks ok, and then prints the filing messages. A
 * month with errors ends either command by throwing kRefused, after its problems have been
 * printed.
 */
#include "cli/commands.h"
#include "datastore/core/error.h"
#include "tej/core/certificates.h"
#include "tej/core/tejfiling.h"
#include "tej/core/tejformat.h"

// The monthly certificate file of the TEJ platform and its check.
namespace sorel::cli {
namespace {

// Holds the company code and the year and month taken from the month text; the zeros stay only if
// tej::parseMonth does not set them.
struct MonthArguments {
  QString company;
  int year = 0;
  int month = 0;
};

MonthArguments monthOf(const Arguments& args, const TDatadeclaration& data) {
  MonthArguments m;
  m.company = companyOf(args, data).CodeSociete;
  // The --month text is required and is split into year and month by tej::parseMonth, which
  // handles a malformed text itself.
  tej::parseMonth(args.required(QStringLiteral("month")), &m.year, &m.month);
  return m;
}

// Every problem, errors first, then the count; the same lines as the window's list.
void printProblems(const tej::MonthCertificates& month, QTextStream& out) {
  for (const QString& line : tej::problemLines(month)) out << line << '\n';
}

// Both commands share this one refusal text, so the message is the same whichever command found
// the errors.
const QString kRefused =
    QStringLiteral("Le fichier TEJ serait refusé : corrigez les erreurs listées.");

int tejCheck(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  const MonthArguments m = monthOf(args, data);
  tej::MonthCertificates month;
  // monthState also fills month with the checked certificates, so one call gives both the state
  // and the problem list.
  const tej::MonthState state =
      tej::monthState(data.database(), m.company, m.year, m.month, &month);
  printProblems(month, out);
  // The state is printed before the refusal, so it still reaches the output when the month has
  // errors.
  out << state.description() << '\n';
  if (!month.ok()) throw Error(kRefused);
  return 0;
}

int tejFile(const Arguments& args, QTextStream& out) {
  const QString directory = args.required(QStringLiteral("out"));
  // A value of -1 means --act was not given; it is passed to tej::fileMonth unchanged, and that
  // function chooses the act.
  int act = -1;
  if (args.options.contains(QStringLiteral("act"))) {
    const QString text = args.option(QStringLiteral("act"));
    // Only the exact texts "0" and "1" pass, so "01" or " 1" is refused before toInt is called.
    if (text != QLatin1String("0") && text != QLatin1String("1"))
      throw Error(
          QStringLiteral("--act attend 0 (initial) ou 1 (rectificatif), pas « %1 ».").arg(text));
    act = text.toInt();
  }
  // The output directory and --act are checked before the data store is opened, so a bad argument
  // fails without reading anything.
  TDatadeclaration data(args.configuration());
  data.open();
  const MonthArguments m = monthOf(args, data);
  const tej::MonthCertificates month = tej::checkMonth(data.database(), m.company, m.year, m.month);
  printProblems(month, out);
  // The check comes before tej::fileMonth, so nothing is written for a month that has errors.
  if (!month.ok()) throw Error(kRefused);
  const tej::FilingResult result =
      tej::fileMonth(data.database(), m.company, m.year, m.month, act, directory);
  for (const QString& line : result.messages) out << line << '\n';
  return 0;
}

}  // namespace

QList<Command> tejCommands() {
  return {
      {QStringLiteral("tej"),
       QStringLiteral("tej --company CODE12 --month AAAA-MM [--act 0|1] --out DOSSIER\n"
                      "fichier(s) XML du mois pour la plateforme TEJ"),
       tejFile},
      {QStringLiteral("tej-check"),
       QStringLiteral("tej-check --company CODE12 --month AAAA-MM\n"
                      "contrôle du mois, état du dépôt"),
       tejCheck},
  };
}

}  // namespace sorel::cli
