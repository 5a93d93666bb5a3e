#pragma once

#include <QSqlDatabase>
#include <QString>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/row.h"

namespace sorel::building {

// A new row of the annex with its company, exercise and the annex's after-insert defaults; the
// caller gives its NUMEROORDRE.
Row newAnnexRow(const annexes::AnnexDescriptor& annex, const Scope& scope);

// Writes new rows of one annex through its record rules, inside the caller's Transaction.
class AnnexWriter {
 public:
  AnnexWriter(const QSqlDatabase& db, const annexes::AnnexDescriptor& annex);
  // On refusal throws Error with `context` (who and what the row is), the annex's name and the
  // store's own message.
  void insert(Row& row, const QString& context);
  // A row of many given as its values in the order of columns() (see BulkWriter::add).
  void add(QVariantList values, const QString& context);
  const QList<ColumnInfo>& columns() { return inserter_.columns(); }

 private:
  const annexes::AnnexDescriptor& annex_;
  BulkWriter inserter_;
};

// The order numbers of the scope's rows of the annex, ascending.
QList<int> existingNumbers(const QSqlDatabase& db, const annexes::AnnexDescriptor& annex,
                           const Scope& scope);

}  // namespace sorel::building
