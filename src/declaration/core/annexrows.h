#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "datastore/core/tablerules.h"

namespace sorel::declaration {

// Where the seven annexes live.
struct AnnexTable {
  int number;             // 1 to 7
  QString table;          // ANNEXEI…
  QString companyColumn;  // CODESOCIETE for Annexe I, IDENTIFIANT for the others
  QString roman;          // "I"… "VII"
};

const QList<AnnexTable>& annexTables();
const AnnexTable& annexTable(int number);
// "Annexe IV"
QString annexName(int number);

// Which rows a walk reads: as they are stored, or as the annex verification leaves them.
enum class RowState { Stored, Verified };

// The number of rows of an annex for the company and exercise.
int annexRowCount(const QSqlDatabase& db, int annex, const Scope& scope);

// Walks the rows of one annex for the company and exercise, in ascending order number, one row
// at a time (nothing but the current row is held in memory).
class AnnexRowCursor {
 public:
  AnnexRowCursor(const QSqlDatabase& db, int annex, const Scope& scope, RowState state);

  bool next();
  // The value of a column of the current row (null when the column does not exist).
  QVariant value(const QString& column) const;
  int orderNumber() const { return value(QStringLiteral("NUMEROORDRE")).toInt(); }
  int annex() const { return annex_; }

 private:
  int annex_;
  QSqlQuery query_;
  QHash<QString, int> columns_;
  QHash<int, int> charWidths_;  // CHAR columns: index -> declared width
};

}  // namespace sorel::declaration
