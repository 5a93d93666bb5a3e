#include "cli/commands.h"

#include "annexes/core/verification.h"
#include "datastore/core/error.h"
#include "datastore/core/schema.h"
#include "datastore/core/tdatadeclaration.h"
#include "declaration/core/generation.h"
#include "declaration/core/preflight.h"
#include "datastore/core/activecompany.h"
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
  } else {
    out << result.message << '\n';
  }
  return 0;
}

// The company named by --company, with --exercise when given, else its own exercise.
ActiveCompany companyOf(const Arguments& args, const TDatadeclaration& data) {
  return openCompany(data.database(), args.required(QStringLiteral("company")),
                     args.option(QStringLiteral("exercise")));
}

int verify(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  declaration::verifyBeforeGeneration(data.database(), companyOf(args, data).scope());
  out << annexes::endMessage() << '\n';
  return 0;
}

int summary(const Arguments& args, QTextStream& out) {
  const QString variant = args.options.value(QStringLiteral("variant"), QStringLiteral("window"));
  if (variant != QLatin1String("window") && variant != QLatin1String("generation"))
    throw Error(QStringLiteral("--variant attend window ou generation, pas « %1 ».").arg(variant));
  TDatadeclaration data(args.configuration());
  data.open();
  declaration::computeSummary(data.database(), companyOf(args, data),
                              variant == QLatin1String("window")
                                  ? declaration::SummaryVariant::Window
                                  : declaration::SummaryVariant::Generation);
  for (const declaration::SummaryRow& row : declaration::readSummary(data.database()))
    out << row.ordre << ';' << row.zone1 << ';' << row.zone2 << ';' << row.zone3 << ';' << row.zone4
        << '\n';
  return 0;
}

int generate(const Arguments& args, QTextStream& out) {
  const int kind = declaration::declarationKind(args.required(QStringLiteral("kind")));
  const QString directory = args.required(QStringLiteral("out"));
  TDatadeclaration data(args.configuration());
  data.open();
  declaration::generateDeclaration(data.database(), companyOf(args, data), kind, directory);
  out << declaration::kGenerationDone << '\n';
  return 0;
}

int check(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  const declaration::CheckReport report =
      declaration::check(data.database(), companyOf(args, data));
  for (const declaration::Problem& problem : report.errors)
    out << QStringLiteral("Erreur : ") << problem.text() << '\n';
  for (const declaration::Problem& problem : report.warnings)
    out << QStringLiteral("Avertissement : ") << problem.text() << '\n';
  out << QStringLiteral("%1 erreur(s), %2 avertissement(s)\n")
             .arg(report.errors.size())
             .arg(report.warnings.size());
  if (!report.ok())
    throw Error(QStringLiteral("La génération serait refusée : corrigez les erreurs listées."));
  return 0;
}

const QList<Command>& commands() {
  static const QList<Command> list = {
      {QStringLiteral("init-db"), QStringLiteral("init-db"), initDb},
      {QStringLiteral("sql"), QStringLiteral("sql \"INSTRUCTION\""), sql},
      {QStringLiteral("verify"), QStringLiteral("verify --company CODE12 [--exercise AAAA]"),
       verify},
      {QStringLiteral("summary"),
       QStringLiteral("summary --company CODE12 [--exercise AAAA] [--variant window|generation]"),
       summary},
      {QStringLiteral("generate"),
       QStringLiteral("generate --company CODE12 [--exercise AAAA] --kind 0|1|2 --out DOSSIER"),
       generate},
      {QStringLiteral("check"), QStringLiteral("check --company CODE12 [--exercise AAAA]"), check},
  };
  return list;
}

QString usage() {
  QString text = QStringLiteral("Usage : sorel-cli [--ini FICHIER] COMMANDE\nCommandes :\n");
  for (const Command& command : commands()) text += QStringLiteral("  ") + command.usage + u'\n';
  return text;
}

Arguments parse(const QStringList& arguments) {
  Arguments args;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    if (word.startsWith(QStringLiteral("--"))) {
      if (i + 1 >= arguments.size())
        throw Error(QStringLiteral("L'option %1 attend une valeur.").arg(word));
      const QString name = word.mid(2);
      const QString value = arguments[++i];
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

Configuration Arguments::configuration() const {
  return iniPath.isEmpty() ? Configuration::load() : Configuration::load(iniPath);
}

QString Arguments::required(const QString& name) const {
  const QString value = options.value(name);
  if (value.isEmpty()) throw Error(QStringLiteral("L'option --%1 est obligatoire.").arg(name));
  return value;
}

int run(const QStringList& arguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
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
  }
}

}  // namespace sorel::cli
