/*
 * Parses the command line into Arguments and runs the handler whose name matches the first free
 * word. Every command in the table shares one exit-status scheme: 0 on success, 1 with a message
 * on stderr for an Error or a std::exception, 2 with the help for a missing or unknown command,
 * and 128 plus the signal number when a signal was received. commands() builds that table a single
 * time, from init-db, sql, add-rows and each subsystem's list, and --help is assembled from the
 * same usage strings. Before any named command runs, the FileSet journal is set and any
 * interrupted generation is finished or undone.
 */
#include "cli/commands.h"

#include <QCoreApplication>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/interruption.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/schema.h"
#include "datastore/core/tdatadeclaration.h"
#include "declaration/core/fileset.h"
#include "shell/core/scriptrunner.h"
#include "startup/workingfolder.h"

namespace sorel::cli {
namespace {

// setUpWorkingFolder is only tried when no --ini was given. When it creates a folder, that folder
// comes with its base, so createDatabase is skipped. When it returns nothing, or --ini was given,
// createDatabase runs on the configured path.
int initDb(const Arguments& args, QTextStream& out) {
  // A working folder without its CheminBase.ini (a user's first day) gets it, its base and models.
  const std::optional<Configuration> made =
      args.iniPath.isEmpty() ? setUpWorkingFolder() : std::nullopt;
  // The configuration comes from the newly made folder when there is one, so the path printed
  // below is that of the new base.
  const Configuration config = made ? *made : args.configuration();
  if (made)
    out << QStringLiteral("Dossier de travail créé : %1\n").arg(made->iniPath);
  else
    schema::createDatabase(config.databasePath());
  out << QStringLiteral("Base créée : %1 (version %2 du schéma)\n")
             .arg(config.databasePath())
             .arg(schema::latestVersion());
  return 0;
}

int sql(const Arguments& args, QTextStream& out) {
  // The statement must arrive as a single shell argument, so it has to be quoted. Any extra free
  // word is refused before the database is opened.
  if (args.positional.size() != 1)
    throw Error(QStringLiteral("Usage : sorel-cli sql \"INSTRUCTION\" (une seule instruction)."));
  TDatadeclaration data(args.configuration());
  data.open();
  const ScriptResult result = runScript(data.database(), args.positional.first());
  if (result.isSelect) {
    // A SELECT prints a header line of column names and then one line per row, all separated by
    // ';'. A truncated result ends with truncationNote.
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
  // toInt reports failure for text that is not a number. The error message quotes the raw option
  // text, so "--count abc" is reported as « abc ».
  const int count = args.required(QStringLiteral("count")).toInt(&isNumber);
  if (!isNumber || count < 1)
    throw Error(QStringLiteral("--count attend un nombre de lignes d'au moins 1, pas « %1 ».")
                    .arg(args.option(QStringLiteral("count"))));
  TDatadeclaration data(args.configuration());
  data.open();
  const ActiveCompany company = companyOf(args, data);
  const Scope scope{company.CodeSociete, company.Exercice};
  // The table name is upper-cased before use, so "annexe1" and "ANNEXE1" name the same table.
  const QString table = args.positional.first().toUpper();
  RecordStore store(data.database());
  for (int i = 0; i < count; ++i) {
    Row row = store.newRow(table, scope);
    // A null provisional number means the table is not numbered. This throws on the first pass,
    // before postNew has written anything.
    const QVariant provisional = RecordStore::numberOf(table, row);
    if (provisional.isNull())
      throw Error(QStringLiteral("La table %1 n'est pas numérotée.").arg(table));
    store.postNew(table, row, provisional);
    // The number printed is read from the row after postNew, so it is the number written rather
    // than the provisional one.
    out << RecordStore::numberOf(table, row).toString() << '\n';
  }
  return 0;
}

// The commands of every subsystem, in the order the usage lists them.
const QList<Command>& commands() {
  // A function-local static initialised by a lambda, so the list is built once, on the first call,
  // and shared afterwards. The order of the appends below is the order of the help's Commands
  // section.
  static const QList<Command> list = [] {
    QList<Command> all{
        {QStringLiteral("init-db"),
         QStringLiteral(
             "init-db\ncrée DONNEESBASE.gdb dans Rep (refuse une base existante) ; un dossier de "
             "travail sans CheminBase.ini reçoit celui-ci, sa base et nos modèles"),
         initDb},
        {QStringLiteral("sql"),
         QStringLiteral("sql \"INSTRUCTION\"\nune instruction, validée si elle réussit"), sql},
        {QStringLiteral("add-rows"),
         QStringLiteral("add-rows TABLE --company CODE12 [--exercise AAAA] --count N\n"
                        "N lignes nouvelles d'une table numérotée, numérotées à l'écriture ; "
                        "affiche les numéros"),
         addRows},
    };
    all += declarationCommands();
    all += withholdingCommands();
    all += reportCommands();
    all += buildingCommands();
    all += tejCommands();
    all += exchangeCommands();
    all += reviewCommands();
    return all;
  }();
  return list;
}

// Words in lines of at most 100 characters: the first indented by `first`, the others by `next`.
QString wrapped(const QString& text, int first, int next) {
  // Words are split on single spaces with empty parts dropped, so runs of spaces collapse into
  // one. Empty text yields only the indentation and a newline.
  constexpr int kWidth = 100;
  QString result;
  QString line(first, u' ');
  bool empty = true;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    // A break happens only when the line already holds a word and adding a space plus the word
    // would pass 100. Example: a 95-character line plus a 5-letter word gives 95+1+5 = 101, so the
    // word starts a new line indented by `next`. A word longer than the width still lands alone on
    // a line rather than looping.
    if (!empty && line.size() + 1 + word.size() > kWidth) {
      result += line + u'\n';
      line = QString(next, u' ');
      empty = true;
    }
    line += (empty ? QString() : QStringLiteral(" ")) + word;
    empty = false;
  }
  return result + line + u'\n';
}

// One entry of the help: its first line indented by two spaces (four when it goes on), the lines
// that describe it by six.
QString helpEntry(const QString& entry) {
  const QStringList lines = entry.split(u'\n');
  // The first line of an entry is its synopsis, indented 2 and continued at 4. Each description
  // line is indented 6, continuations included.
  QString text = wrapped(lines.first(), 2, 4);
  for (const QString& line : lines.mid(1)) text += wrapped(line, 6, 6);
  return text;
}

const QStringList kOptionsHelp{
    QStringLiteral(
        "--ini FICHIER\nle CheminBase.ini à lire : Rep (dossier de la base) et Modelessexcel "
        "(dossier des modèles de tableur)"),
    QStringLiteral("--help\naffiche cette aide"),
    QStringLiteral("--version\naffiche la version du programme"),
};

const QStringList kEnvironmentHelp{
    QStringLiteral("SOREL_INI\nle CheminBase.ini à lire quand --ini n'est pas donné"),
    QStringLiteral(
        "SOREL_HOME\nle dossier de travail (CheminBase.ini, base/, modeles/) quand ni --ini ni "
        "SOREL_INI ne sont donnés"),
    QStringLiteral("SOREL_DB_PASSWORD\nle mot de passe de la base (mode serveur seulement)"),
    QStringLiteral(
        "SOREL_SETTINGS\nle fichier de réglages (par défaut ~/.config/sorel/sorel-secrets.ini)"),
    QStringLiteral("FIREBIRD_LOCK\nle dossier des verrous du moteur embarqué (par défaut "
                   "$XDG_RUNTIME_DIR/firebird, sinon /tmp/firebird-UID : un par utilisateur)"),
};

const QStringList kFilesHelp{
    QStringLiteral(
        "$XDG_DATA_HOME/sorel/CheminBase.ini\nprogramme installé : le dossier de travail de "
        "l'utilisateur (~/.local/share/sorel), créé avec sa base par le premier lancement "
        "de sorel ou par init-db"),
    QStringLiteral(
        "../CheminBase.ini\nprogramme lancé depuis ses sources (./run.sh) : le fichier un "
        "niveau au-dessus du dossier courant"),
};

QString helpSection(const QString& title, const QStringList& entries) {
  // Every section starts with a blank line, then its title followed by " :".
  QString text = u'\n' + title + QStringLiteral(" :\n");
  for (const QString& entry : entries) text += helpEntry(entry);
  return text;
}

// What --help prints: the name and what it is, the usage, then sections of entries (a line
// indented by two spaces, going on indented by four, its description by six);
// packaging/clihelp.py reads this form.
QString helpText() {
  QStringList usages;
  // The usages follow the order of commands(). The three "print" entries each contribute their own
  // usage line, so the help lists all three.
  for (const Command& command : commands()) usages << command.usage;
  return QStringLiteral(
             "sorel-cli : Sorel Déclaration d'Employeur en ligne de commande\n\n"
             "Usage : sorel-cli [--ini FICHIER] COMMANDE [ARGUMENTS]\n"
             "        sorel-cli --help | --version\n") +
         helpSection(QStringLiteral("Commandes"), usages) +
         helpSection(QStringLiteral("Options"), kOptionsHelp) +
         helpSection(QStringLiteral("Environnement"), kEnvironmentHelp) +
         helpSection(QStringLiteral("Fichiers"), kFilesHelp);
}

// Options that take no value.
const QStringList kFlags{QStringLiteral("--dry-run"), QStringLiteral("--yes")};

Arguments parse(const QStringList& arguments) {
  Arguments args;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    // Flags are tested first so that "--dry-run" does not swallow the next word as its value. Any
    // other "--" word always takes the next word, even one beginning with "--". Example: ["--ini",
    // "a.ini", "print", "annexe", "3", "--company", "X"] gives iniPath "a.ini", command "print",
    // positional ["annexe", "3"] and options {company: X}.
    if (kFlags.contains(word)) {
      args.options.insert(word.mid(2), QStringLiteral("1"));
    } else if (word.startsWith(QStringLiteral("--"))) {
      if (i + 1 >= arguments.size())
        throw Error(QStringLiteral("L'option %1 attend une valeur.").arg(word));
      const QString name = word.mid(2);
      const QString& value = arguments[++i];
      // --ini is kept apart from the command's options so that configuration() can read it. A
      // repeated option replaces its earlier value, because QMap::insert overwrites.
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
  // The fallback is used only when the option is absent or empty. In every other case required()
  // throws for a missing value, and fromString rejects any other layout, such as "01/02/2024".
  if (given.isEmpty() && fallback.isValid()) return fallback;
  const QString text = args.required(name);
  const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid())
    throw Error(QStringLiteral("--%1 attend une date AAAA-MM-JJ, pas « %2 ».").arg(name, text));
  return date;
}

ActiveCompany companyOf(const Arguments& args, const TDatadeclaration& data) {
  // An absent --exercise is passed on as empty text, and openCompany receives it in that form.
  return openCompany(data.database(), args.required(QStringLiteral("company")),
                     args.option(QStringLiteral("exercise")));
}

Configuration Arguments::configuration() const {
  // Without --ini, Configuration::load() chooses the CheminBase.ini itself.
  return iniPath.isEmpty() ? Configuration::load() : Configuration::load(iniPath);
}

QString Arguments::required(const QString& name) const {
  const QString value = options.value(name);
  // An option given with empty text counts as missing, just like an absent one.
  if (value.isEmpty()) throw Error(QStringLiteral("L'option --%1 est obligatoire.").arg(name));
  return value;
}

namespace {

int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  // --help and --version are recognised only as the sole argument. In any other position they
  // reach parse like an ordinary option.
  if (arguments == QStringList{QStringLiteral("--help")}) {
    out << helpText();
    return 0;
  }
  if (arguments == QStringList{QStringLiteral("--version")}) {
    out << QCoreApplication::applicationName() << u' ' << QCoreApplication::applicationVersion()
        << '\n';
    return 0;
  }
  try {
    const Arguments args = parse(arguments);
    // The interrupted-generation check runs only when a command word is present, and it runs
    // before the word is looked up, so even an unknown command triggers it.
    if (!args.command.isEmpty()) {
      // A generation stopped during the swap of its files is finished or undone first.
      declaration::FileSet::setJournal(declaration::FileSet::journalOf(args.configuration()));
      for (const QString& message : declaration::FileSet::finishInterrupted())
        err << message << '\n';
    }
    for (const Command& command : commands()) {
      // The first command with a matching name wins. The three "print" entries share one handler,
      // so whichever matches gives the same result.
      if (command.name == args.command) return command.run(args, out);
    }
    // With no command, only the help is printed. With an unknown one, a line naming it comes
    // first. Both cases return 2.
    err << (args.command.isEmpty() ? QString()
                                   : QStringLiteral("Commande inconnue : %1\n").arg(args.command))
        << helpText();
    return 2;
  } catch (const Error& error) {
    // stdout is flushed before the message goes to stderr, so output the command already produced
    // comes ahead of the error.
    out.flush();
    err << error.message() << '\n';
    return 1;
  } catch (const std::exception& failure) {
    out.flush();
    // Exceptions other than Error are labelled "Erreur interne", and what() is decoded from the
    // local 8-bit encoding.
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
