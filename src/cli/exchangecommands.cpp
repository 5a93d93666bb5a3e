/*
 * Moves spreadsheets in and out with the import, export and models commands. import resolves TABLE
 * to an ImportTarget and adds a company scope when --company is given. It also applies a saved
 * mapping, which must belong to the same table. When the import finds problems, the report goes to
 * an error log in the current folder and is then thrown as the message. export asks for the
 * company only when the list filters on a company column. models only writes files.
 */
#include <QDir>

#include "cli/commands.h"
#include "datastore/core/error.h"
#include "exchange/core/exporter.h"
#include "exchange/core/importengine.h"

// Spreadsheets in and out: import of a file into a table, export of a list, our own models.
namespace sorel::cli {
namespace {

int importCommand(const Arguments& args, QTextStream& out) {
  if (args.positional.size() != 2)
    throw Error(
        QStringLiteral("Usage : sorel-cli import TABLE FICHIER [--company CODE12 "
                       "--exercise AAAA] [--mapping FICHIER.SMI]"));
  // The first free word names the target and the second the file. Exactly two are accepted, so a
  // path containing spaces must be quoted.
  const exchange::ImportTarget& target = exchange::importTarget(args.positional[0]);
  const QString path = args.positional[1];
  TDatadeclaration data(args.configuration());
  data.open();
  exchange::ImportOptions options;
  // companyOf is called only when --company is given. Without it the scope stays
  // default-constructed, and an --exercise given alone is not read.
  if (!args.option(QStringLiteral("company")).isEmpty())
    options.scope = companyOf(args, data).scope();
  if (const QString mappingFile = args.option(QStringLiteral("mapping")); !mappingFile.isEmpty()) {
    const exchange::SavedMapping mapping = exchange::loadSavedMapping(mappingFile);
    // A mapping saved for another table is refused before any row is read.
    if (mapping.table != target.table)
      throw Error(QStringLiteral("La spécification « %1 » est celle de la table %2, pas de %3.")
                      .arg(mappingFile, mapping.table, target.table));
    // A saved mapping supplies more than the column mapping: it also sets the first data row and
    // the sheet.
    options.mapping = mapping.mapping;
    options.firstRow = mapping.firstRow;
    options.sheet = mapping.sheet;
  }
  const exchange::ImportResult result =
      exchange::importFile(data.database(), path, target, options);
  if (!result.ok()) {
    const QString report = exchange::problemsReport(path, result.problems, result.unlisted);
    // The error log is written in the current folder before the throw, so it remains available
    // after the command fails with status 1.
    exchange::writeErrorLog(QDir::currentPath(), report);
    throw Error(report.trimmed());
  }
  out << exchange::importDoneMessage(result.written) << '\n';
  return 0;
}

int exportCommand(const Arguments& args, QTextStream& out) {
  if (args.positional.size() != 1)
    throw Error(QStringLiteral(
        "Usage : sorel-cli export LISTE --company CODE12 [--exercise AAAA] --out FICHIER.xlsx"));
  const exchange::ImportTarget& target = exchange::importTarget(args.positional[0]);
  const QString path = args.required(QStringLiteral("out"));
  TDatadeclaration data(args.configuration());
  data.open();
  Scope scope;
  // The company is resolved only when the target has a list with a company column. For any other
  // list, --company is neither required nor read.
  if (target.list && !target.list->companyColumn.isEmpty()) scope = companyOf(args, data).scope();
  const int rows =
      exchange::exportList(data.database(), target, exchange::listStatement(target, scope), path);
  out << exchange::exportDoneMessage(rows, path) << '\n';
  return 0;
}

int modelsCommand(const Arguments& args, QTextStream& out) {
  // Each path written by writeModels is printed on a line of its own. Only --out is required.
  for (const QString& path : exchange::writeModels(args.required(QStringLiteral("out"))))
    out << path << '\n';
  return 0;
}

}  // namespace

QList<Command> exchangeCommands() {
  return {
      {QStringLiteral("import"),
       QStringLiteral(
           "import TABLE FICHIER [--company CODE12 --exercise AAAA] [--mapping FICHIER.SMI]"),
       importCommand},
      {QStringLiteral("export"),
       QStringLiteral("export LISTE --company CODE12 [--exercise AAAA] --out FICHIER.xlsx"),
       exportCommand},
      {QStringLiteral("models"),
       QStringLiteral("models --out DOSSIER\n"
                      "nos modèles annexe1.xlsx … annexe7.xlsx, Retenuesalaires.xlsx"),
       modelsCommand},
  };
}

}  // namespace sorel::cli
