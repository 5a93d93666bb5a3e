#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "forms/core/listdefinition.h"
#include "forms/core/listquery.h"

namespace sorel::exchange {

// What the import engine and the export need to know of one table, beyond the database's
// catalogue and the table's record rules. One description per table: the engine is the same
// for every table, every button and the import window.
struct ImportTarget {
  QString table;    // ANNEXEI, TIERS, …
  QString caption;  // the import window's name for it ("Annexe I", "Tiers", "Sociétés")
  // Columns read from A, B, C, … of the table's model; empty: read by the headings of row 1.
  QStringList fixedColumns;
  QString modelFile;         // "annexe1.xls"; empty: no model
  QStringList padded;        // texts filled with spaces to their width, as the entry windows do
  QMap<QString, int> codes;  // code columns: how many leading characters are kept
  QStringList checks;        // yes/no columns: "O" or "N" ("True"/"False" read as such)
  QString companyColumn;     // per-company tables: where the declarant code goes
  QString exerciseColumn;
  // The list whose rows an export writes (scope: the company and exercise); none: no export.
  std::optional<ListDefinition> list;
  // Export only: computed columns appended to the list's ("A-B AS NETSERVI").
  QStringList computedExport;
  // Export only, for a table without a model: the columns written first, in this order.
  QStringList exportFirst;
  // Offered by the import window (the daily withholdings are imported from their lists only).
  bool inImportWindow = true;
  // Rows that lean on other tables' rows: for one import, what completes a row from them and
  // says why it cannot be taken (empty: it can).
  std::function<std::function<QString(Row&)>(const QSqlDatabase&)> completer;
  // Called in the writing transaction, after the last row, with the keys of the rows written.
  std::function<void(const QSqlDatabase&, const QList<Row>& keys)> afterWrite;

  // The columns an export writes, in order: the model's letters first, then the table's others.
  QStringList exportColumns(const QStringList& tableColumns) const;
};

// Every table the engine fills, in the order of the import window's choice.
const QList<ImportTarget>& importTargets();
// The description of a table (upper or lower case, or its caption); throws Error naming the
// tables that can be imported.
const ImportTarget& importTarget(const QString& tableOrCaption);

// The model files: one heading row with the column names in letter order.
// Returns the files written (full paths), in the order of importTargets().
QStringList writeModels(const QString& directory);
// The model of a target in a folder: the file under its own name when there, else our .xlsx.
QString modelPath(const QString& directory, const ImportTarget& target);
// The .xlsx file name of a target's model ("annexe1.xlsx").
QString modelXlsxName(const ImportTarget& target);

}  // namespace sorel::exchange
