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
  const int lines = withholdings::changeType(data.database(), companyOf(args, data).scope(),
                                             args.required(QStringLiteral("old")),
                                             args.required(QStringLiteral("new")));
  out << withholdings::changeTypeMessage(lines) << '\n';
  return 0;
}

int correctExercise(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  const auto done = withholdings::correctExercise(data.database(), companyOf(args, data).scope());
  out << withholdings::correctionMessage(done) << '\n';
  return 0;
}

int clean(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  for (const withholdings::TableCount& count :
       withholdings::cleanOtherExercises(data.database(), companyOf(args, data).scope()))
    out << count.table << ';' << count.rows << '\n';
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
       QStringLiteral("clean-other-exercises --company CODE12 [--exercise AAAA]"), clean},
  };
}

}  // namespace sorel::cli
