#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "datastore/core/tablerules.h"

namespace sorel {

// A column as the database declares it.
struct ColumnInfo {
  QString name;
  QString type;   // VARCHAR, CHAR, INTEGER, SMALLINT, DOUBLE PRECISION, NUMERIC, DATE, BLOB
  int width = 0;  // characters for text, precision for NUMERIC, 0 otherwise
  int scale = 0;  // digits after the point for NUMERIC
  bool required = false;
};

// The columns of a table in declaration order, read from the database's catalogue once.
QList<ColumnInfo> tableColumns(const QSqlDatabase& db, const QString& table);

// Throws Error naming the first value of the row its column cannot hold faithfully: a text
// longer than the column, a number column given something that is not a number, a bad date.
void checkValues(const QSqlDatabase& db, const QString& table, const Row& row);
// Its two parts, for a writer that reads the row's values once: the row's number (at least 1)
// and one value of one column of the table (upper-case name), `present` when the row names it.
void checkNumber(const QString& table, const Row& row);
void checkValue(const QString& table, const ColumnInfo& column, const QVariant& value,
                bool present);

}  // namespace sorel
