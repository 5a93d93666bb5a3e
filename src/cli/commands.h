#pragma once

#include <QDate>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

#include "datastore/core/activecompany.h"
#include "datastore/core/configuration.h"
#include "datastore/core/tdatadeclaration.h"

namespace sorel::cli {

// The parsed command line: global --ini, the command, its --options and its free arguments.
struct Arguments {
  QString iniPath;
  QString command;
  QMap<QString, QString> options;  // "--company X" -> {"company", "X"}
  QStringList positional;

  Configuration configuration() const;
  QString option(const QString& name) const { return options.value(name); }
  // Throws Error naming the option when it is missing.
  QString required(const QString& name) const;
};

struct Command {
  QString name;
  // The synopsis, then on further lines (optional) what the command does. --help shows it, and
  // the manual page and the README's command list are made from --help: written here only.
  QString usage;
  std::function<int(const Arguments&, QTextStream& out)> run;
};

// The company named by --company, with --exercise when given, else its own exercise.
ActiveCompany companyOf(const Arguments& args, const TDatadeclaration& data);

// The date an option gives as AAAA-MM-JJ; `fallback` when the option is absent and a fallback
// is given, else the option is required. A text that is no such date throws Error naming it.
QDate dateOption(const Arguments& args, const QString& name, const QDate& fallback = {});

// Each subsystem's commands, in a file of their own (cli/<subsystem>commands.cpp).
QList<Command> declarationCommands();
QList<Command> withholdingCommands();
QList<Command> buildingCommands();
QList<Command> tejCommands();
QList<Command> reportCommands();
QList<Command> exchangeCommands();
QList<Command> reviewCommands();

// Parses the arguments and runs the command; French message on stderr and non-zero on failure.
int run(const QStringList& arguments);

}  // namespace sorel::cli
