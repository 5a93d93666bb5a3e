#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "datastore/core/problem.h"
#include "datastore/core/tablerules.h"
#include "exchange/core/importtargets.h"
#include "exchange/core/spreadsheet.h"

namespace sorel::exchange {

// Which source column (0 for A) fills which table column.
using ColumnMapping = QMap<QString, int>;

struct ImportOptions {
  Scope scope;            // company and exercise of rows whose file does not give them
  ColumnMapping mapping;  // empty: the target's default mapping over the file
  int sheet = 0;
  int firstRow = 2;  // row 1 holds the headings
  // Told every few hundred rows (rows read, and whether they are still being written: not after
  // a problem); false cancels: nothing is written.
  std::function<bool(int rows, bool writing)> progress;
};

struct ImportResult {
  int written = 0;
  int emptyRows = 0;
  bool cancelled = false;
  // The first problems in row order (kListedProblems at most), then how many others there are:
  // a file of a million bad rows takes no more memory than one of a few hundred. Each names its
  // row ("Ligne 4", Problem::row), its column letter and table column.
  QList<Problem> problems;
  int unlisted = 0;

  bool ok() const { return problems.isEmpty() && !cancelled; }
};

// The default mapping of a file: every column whose heading (row 1) is the name of a table column
// is read by that name; the model's fixed letters (A, B, C, … in the target's order) fill the
// places whose heading names no column. Throws Error when no column is mapped (naming what row 1
// should hold), when a name is given twice, or when a heading names a column that the model's
// letters read elsewhere.
ColumnMapping defaultMapping(const ImportTarget& target, const QList<Cell>& headings,
                             const QStringList& tableColumns);

// Reads the file once, mapping, converting and validating every row against the table's rules
// and catalogue (required columns, widths, numbers, dates, codes, keys present or numbered,
// keys repeated in the file or already in the table), and writes the rows through the table's
// record rules in one transaction, committed only when no row has a problem (the writing stops
// at the first one). A file that cannot be read, or a mapping naming an unknown column, throws
// Error; problems of rows are returned.
ImportResult importFile(const QSqlDatabase& db, const QString& path, const ImportTarget& target,
                        const ImportOptions& options = {});

// The problems an import lists, at most; the others are counted.
inline constexpr int kListedProblems = 200;

// Every problem listed, one line each, then the count of the others and the total: what the
// problem window shows and what error.log holds.
QString problemsReport(const QString& path, const QList<Problem>& problems, int unlisted = 0);

// A text of a message with every quoted value (« … ») longer than a readable length cut with
// "…", and the whole text bounded: a 5 MB cell gives a line, not 5 MB.
QString cutValues(const QString& text);
// Writes the report into error.log of folder (the working folder); returns the log's path.
QString writeErrorLog(const QString& folder, const QString& report);

// The first rows of a sheet (row 1 first), for a preview and a mapping.
QList<QList<Cell>> previewRows(const QString& path, int sheet, int count);

// The import window's "Effacer les Données de l'Annexe": how many rows the table holds (every
// company and exercise), the question asked before, and the deletion in one transaction.
int tableRowCount(const QSqlDatabase& db, const QString& table);
QString deleteQuestion(const ImportTarget& target, int rows);
int deleteTableRows(const QSqlDatabase& db, const ImportTarget& target);

// Every row of the table (every company), every column, for the import window's grid.
ListDefinition tableRowsList(const QSqlDatabase& db, const ImportTarget& target);

// The message shown after an import that wrote its rows.
QString importDoneMessage(int rows);

// Mapping savedMappings, our own small text format ("COLONNE=LETTRE" lines under a heading
// naming the table). SMImport.SMI is the default name.
inline const QString kDefaultMappingFile = QStringLiteral("SMImport.SMI");
struct SavedMapping {
  QString table;
  ColumnMapping mapping;
  int firstRow = 2;
  int sheet = 0;
};
void saveMapping(const QString& path, const SavedMapping& saved);
// Throws Error naming the file and the line that cannot be read.
SavedMapping loadSavedMapping(const QString& path);
void deleteSavedMapping(const QString& path);

}  // namespace sorel::exchange
