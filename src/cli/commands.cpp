#include "cli/commands.h"

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/interruption.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/schema.h"
#include "datastore/core/tdatadeclaration.h"
#include "shell/core/scriptrunner.h"

namespace sorel::cli {
namespace {

int initDb(const Arguments& args, QTextStream& out) {
  const Configuration config = args.configuration();
  schema::createDatabase(config.databasePath());
  out << QStringLiteral("Base créée : %1 (version %2 du schéma)\n")
             .arg(config.databasePath())
             .arg(schema::latestVersion());
  return 0;
}

int sql(const Arguments& args, QTextStream& out) {
  if (args.positional.size() != 1)
    throw Error(QStringLiteral("Usage : sorel-cli sql \"INSTRUCTION\" (une seule instruction)."));
  TDatadeclaration data(args.configuration());
  data.open();
  const ScriptResult result = runScript(data.database(), args.positional.first());
  if (result.isSelect) {
    out << result.columns.join(QLatin1Char(';')) << '\n';
    for (const QStringList& row : result.rows) out << row.join(QLatin1Char(';')) << '\n';
    if (result.truncated) out << truncationNote() << '\n';
  } else {
    out << result.message << '\n';
  }
  return 0;
}

// New rows of a numbered table for the company, each numbered when it is written as an "Ajouter"
// window's row is, one transaction each; prints the numbers given. Several desks at once.
int addRows(const Arguments& args, QTextStream& out) {
  if (args.positional.size() != 1)
    throw Error(QStringLiteral(
        "Usage : sorel-cli add-rows TABLE --company CODE12 [--exercise AAAA] --count N"));
  bool isNumber = false;
  const int count = args.required(QStringLiteral("count")).toInt(&isNumber);
  if (!isNumber || count < 1)
    throw Error(QStringLiteral("--count attend un nombre de lignes d'au moins 1, pas « %1 ».")
                    .arg(args.option(QStringLiteral("count"))));
  TDatadeclaration data(args.configuration());
  data.open();
  const ActiveCompany company = companyOf(args, data);
  const Scope scope{company.CodeSociete, company.Exercice};
  const QString table = args.positional.first().toUpper();
  RecordStore store(data.database());
  for (int i = 0; i < count; ++i) {
    Row row = store.newRow(table, scope);
    const QVariant provisional = RecordStore::numberOf(table, row);
    if (provisional.isNull())
      throw Error(QStringLiteral("La table %1 n'est pas numérotée.").arg(table));
    store.postNew(table, row, provisional);
    out << RecordStore::numberOf(table, row).toString() << '\n';
  }
  return 0;
}

// The commands of every subsystem, in the order the usage lists them.
const QList<Command>& commands() {
  static const QList<Command> list = [] {
    QList<Command> all{
        {QStringLiteral("init-db"), QStringLiteral("init-db"), initDb},
        {QStringLiteral("sql"), QStringLiteral("sql \"INSTRUCTION\""), sql},
        {QStringLiteral("add-rows"),
         QStringLiteral("add-rows TABLE --company CODE12 [--exercise AAAA] --count N"), addRows},
    };
    all += declarationCommands();
    all += withholdingCommands();
    all += reportCommands();
    all += buildingCommands();
    all += tejCommands();
    all += exchangeCommands();
    return all;
  }();
  return list;
}

QString usage() {
  QString text = QStringLiteral("Usage : sorel-cli [--ini FICHIER] COMMANDE\nCommandes :\n");
  for (const Command& command : commands()) text += QStringLiteral("  ") + command.usage + u'\n';
  return text;
}

// Options that take no value.
const QStringList kFlags{QStringLiteral("--dry-run")};

Arguments parse(const QStringList& arguments) {
  Arguments args;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    if (kFlags.contains(word)) {
      args.options.insert(word.mid(2), QStringLiteral("1"));
    } else if (word.startsWith(QStringLiteral("--"))) {
      if (i + 1 >= arguments.size())
        throw Error(QStringLiteral("L'option %1 attend une valeur.").arg(word));
      const QString name = word.mid(2);
      const QString& value = arguments[++i];
      if (name == QStringLiteral("ini"))
        args.iniPath = value;
      else
        args.options.insert(name, value);
    } else if (args.command.isEmpty()) {
      args.command = word;
    } else {
      args.positional << word;
    }
  }
  return args;
}

}  // namespace

QDate dateOption(const Arguments& args, const QString& name, const QDate& fallback) {
  const QString given = args.option(name);
  if (given.isEmpty() && fallback.isValid()) return fallback;
  const QString text = args.required(name);
  const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid())
    throw Error(QStringLiteral("--%1 attend une date AAAA-MM-JJ, pas « %2 ».").arg(name, text));
  return date;
}

ActiveCompany companyOf(const Arguments& args, const TDatadeclaration& data) {
  return openCompany(data.database(), args.required(QStringLiteral("company")),
                     args.option(QStringLiteral("exercise")));
}

Configuration Arguments::configuration() const {
  return iniPath.isEmpty() ? Configuration::load() : Configuration::load(iniPath);
}

QString Arguments::required(const QString& name) const {
  const QString value = options.value(name);
  if (value.isEmpty()) throw Error(QStringLiteral("L'option --%1 est obligatoire.").arg(name));
  return value;
}

namespace {

int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  try {
    const Arguments args = parse(arguments);
    for (const Command& command : commands()) {
      if (command.name == args.command) return command.run(args, out);
    }
    err << (args.command.isEmpty() ? QString()
                                   : QStringLiteral("Commande inconnue : %1\n").arg(args.command))
        << usage();
    return 2;
  } catch (const Error& error) {
    out.flush();
    err << error.message() << '\n';
    return 1;
  } catch (const std::exception& failure) {
    out.flush();
    err << QStringLiteral("Erreur interne : %1").arg(QString::fromLocal8Bit(failure.what()))
        << '\n';
    return 1;
  }
}

}  // namespace

int run(const QStringList& arguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  const int status = runCommand(arguments, out, err);
  // A signal ends the command at its next database call, which rolls back what it had begun.
  if (const int signal = interruption::received()) return 128 + signal;
  return status;
}

}  // namespace sorel::cli
