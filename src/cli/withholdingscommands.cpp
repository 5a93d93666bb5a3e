/*
 * Implements three commands over the daily withholdings of one company's exercise. Each opens the
 * configured store, takes the company's scope through companyOf, calls a withholdings core
 * function with the database and that scope, and prints its message or counts. The clean command
 * is a dry run by default: without --yes it only counts the rows of earlier exercises, and with
 * --yes it deletes them and prints what was removed. The later exercises are listed as kept in
 * both cases.
 */
#include "cli/commands.h"
#include "datastore/core/error.h"
#include "withholdings/core/commands.h"

// The daily withholdings: the commands of the supplier-withholding list that work on a whole
// exercise of one company.
namespace sorel::cli {
namespace {

int changeType(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  // Both --old and --new are required; the function returns the number of lines changed, which
  // changeTypeMessage turns into the printed sentence.
  const int lines = withholdings::changeType(data.database(), companyOf(args, data).scope(),
                                             args.required(QStringLiteral("old")),
                                             args.required(QStringLiteral("new")));
  out << withholdings::changeTypeMessage(lines) << '\n';
  return 0;
}

int correctExercise(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  // Whatever correctExercise reports is passed straight to correctionMessage, which writes the
  // only line of output.
  const auto done = withholdings::correctExercise(data.database(), companyOf(args, data).scope());
  out << withholdings::correctionMessage(done) << '\n';
  return 0;
}

// Lists what the cleaning would remove, table by table, and the later exercises it keeps; removes
// it only with --yes, then lists what was removed.
int clean(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  const Scope scope = companyOf(args, data).scope();
  // The later exercises are read before any deletion, so the list shows the state the user asked
  // about.
  const QStringList later = withholdings::laterExercises(data.database(), scope);
  const bool confirmed = args.options.contains(QStringLiteral("yes"));
  // Both branches return the same TableCount list, so the dry run and the real cleaning print the
  // same TABLE;ROWS lines.
  const QList<withholdings::TableCount> counts =
      confirmed ? withholdings::cleanEarlierExercises(data.database(), scope)
                : withholdings::earlierExerciseCounts(data.database(), scope);
  for (const withholdings::TableCount& count : counts)
    out << count.table << ';' << count.rows << '\n';
  // The line naming kept exercises appears only when at least one later exercise exists.
  if (!later.isEmpty())
    out << QStringLiteral("Exercices postérieurs à %1 conservés : %2\n")
               .arg(scope.exercice, later.join(QStringLiteral(", ")));
  // The reminder to pass --yes appears only on a dry run, after the counts it refers to.
  if (!confirmed)
    out << QStringLiteral(
               "Rien n'a été effacé : relancez avec --yes pour effacer ces lignes des "
               "exercices antérieurs à %1.\n")
               .arg(scope.exercice);
  return 0;
}

}  // namespace

QList<Command> withholdingCommands() {
  return {
      {QStringLiteral("change-type"),
       QStringLiteral("change-type --company CODE12 [--exercise AAAA] --old N --new N"),
       changeType},
      {QStringLiteral("correct-exercise"),
       QStringLiteral("correct-exercise --company CODE12 [--exercise AAAA]"), correctExercise},
      {QStringLiteral("clean-other-exercises"),
       QStringLiteral("clean-other-exercises --company CODE12 [--exercise AAAA] [--yes]\n"
                      "liste par table (TABLE;LIGNES) les retenues quotidiennes des exercices "
                      "antérieurs et nomme les exercices postérieurs conservés ; --yes les efface"),
       clean},
  };
}

}  // namespace sorel::cli
