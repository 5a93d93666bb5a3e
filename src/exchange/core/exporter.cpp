/*
 * Turns a list's rows into a spreadsheet export. listStatement gives the base query of a target's
 * list for a scope. exportList runs a statement, widened with the target's computed columns when
 * it selects the whole table. It matches each wanted column to its field in the result and streams
 * the rows through an XlsxWriter, trimming texts and rounding doubles on the way. The progress
 * callback can abandon the writer part-way, and exportDoneMessage words the outcome.
 */
#include "exchange/core/exporter.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "datastore/core/values.h"
#include "exchange/core/xlsxwriter.h"

namespace sorel::exchange {
namespace {

// A cell as the list shows it: texts without the padding they are stored with, amounts in
// millimes rounded as everywhere else.
QVariant exported(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) {
    QString text = value.toString();
    // Only trailing spaces go, so "AB  " becomes "AB"; leading spaces and other whitespace are
    // kept.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    text.truncate(end);
    return text;
  }
  // Doubles are rounded to three decimals. Integers, dates and nulls pass through unchanged.
  if (value.typeId() == QMetaType::Double) return values::rounded(value.toDouble(), 3);
  return value;
}

}  // namespace

Statement listStatement(const ImportTarget& target, const Scope& scope) {
  // A target without a list definition has nothing to export and throws.
  if (!target.list)
    throw Error(QStringLiteral("La liste de la table %1 ne s'exporte pas.").arg(target.table));
  return ListQuery(*target.list, scope).base();
}

int exportList(const QSqlDatabase& db, const ImportTarget& target, const Statement& listed,
               const QString& path, const std::function<bool(int rows)>& progress) {
  if (path.isEmpty()) throw Error(QStringLiteral("Aucun fichier d'export n'est donné."));
  QStringList tableNames;
  for (const ColumnInfo& column : tableColumns(db, target.table)) tableNames << column.name;
  QStringList columns = target.exportColumns(tableNames);

  QString sql = listed.sql;
  const QString star = QStringLiteral("SELECT * FROM ") + target.table;
  // The computed expressions are added only to a statement that starts "SELECT * FROM table", in
  // any case: "SELECT * FROM T WHERE X" becomes "SELECT T.*, expr AS NAME FROM T WHERE X". The
  // heading name is the text after " AS ", uppercased.
  if (!target.computedExport.isEmpty() && sql.startsWith(star, Qt::CaseInsensitive)) {
    sql = QStringLiteral("SELECT %1.*, %2 FROM %1")
              .arg(target.table, target.computedExport.join(QStringLiteral(", "))) +
          sql.mid(star.size());
    for (const QString& computed : target.computedExport)
      columns << computed.section(QStringLiteral(" AS "), 1).trimmed().toUpper();
  }

  QSqlQuery query = runQuery(db, sql, listed.parameters);
  const QSqlRecord record = query.record();
  QList<int> fields;
  // A column missing from the result gets index -1 and is written as an empty cell on every row.
  for (const QString& column : columns) fields << record.indexOf(column);

  XlsxWriter writer(path);
  writer.addHeading(columns);
  int rows = 0;
  QVariantList values;
  while (nextRecord(query)) {
    values.clear();
    for (const int field : fields)
      values << exported(field < 0 ? QVariant() : fieldValue(query, record, field));
    writer.addRow(values);
    ++rows;
    // Progress is asked every 500 rows; a false answer discards the writer and returns -1.
    if (progress && rows % 500 == 0 && !progress(rows)) {
      writer.discard();
      return -1;
    }
  }
  writer.close();
  return rows;
}

QString exportDoneMessage(int rows, const QString& path) {
  return QStringLiteral("Export terminé : %1 ligne(s) dans « %2 ».")
      .arg(rows)
      .arg(QFileInfo(path).fileName());
}

}  // namespace sorel::exchange
