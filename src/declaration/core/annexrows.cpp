#include "declaration/core/annexrows.h"

#include <QSqlRecord>

#include "annexes/core/annexdescriptor.h"
#include "annexes/core/expression.h"
#include "annexes/core/verification.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"

namespace sorel::declaration {

QString annexName(int number) {
  return annexes::annex(number).name;
}

AnnexRowCursor::AnnexRowCursor(const QSqlDatabase& db, int annex, const Scope& scope,
                               RowState state)
    : annex_(annex) {
  const annexes::AnnexDescriptor& descriptor = annexes::annex(annex);
  annexes::VerifiedRows rows;
  if (state == RowState::Verified)
    rows = annexes::verifiedRows(db, descriptor);
  else
    rows.select = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY NUMEROORDRE")
                      .arg(descriptor.table, scopeCondition(descriptor.companyColumn));
  query_ = runQuery(db, rows.select, scopeParameters(scope));
  const QSqlRecord record = query_.record();
  charWidths_.assign(record.count(), -1);
  padWidths_.assign(record.count(), -1);
  for (int i = 0; i < record.count(); ++i)
    columns_.emplace(record.fieldName(i).toUpper().toStdString(), i);
  for (const annexes::AnnexColumn& column : descriptor.columns) {
    const int i = indexOf(column.name.toStdString());
    if (column.sqlType.startsWith(QLatin1String("CHAR(")) && i >= 0) charWidths_[i] = column.width;
    if (rows.padded.contains(column.name) && i >= 0) padWidths_[i] = rows.padded.value(column.name);
  }
  orderIndex_ = indexOf("NUMEROORDRE");
}

bool AnnexRowCursor::next() {
  if (!nextRecord(query_)) return false;
  values_.resize(charWidths_.size());
  for (size_t i = 0; i < values_.size(); ++i) {
    values_[i] = query_.value(int(i));
    // The driver pads a CHAR value to four bytes a character; the declared width is the value.
    if (charWidths_[i] >= 0 && !values_[i].isNull())
      values_[i] = values_[i].toString().left(charWidths_[i]);
    if (padWidths_[i] >= 0) values_[i] = annexes::paddedText(values_[i], padWidths_[i]);
  }
  return true;
}

int AnnexRowCursor::indexOf(std::string_view column) const {
  const auto it = columns_.find(column);
  return it == columns_.end() ? -1 : it->second;
}

const QVariant& AnnexRowCursor::valueAt(int index) const {
  static const QVariant null;
  return index < 0 ? null : values_[size_t(index)];
}

}  // namespace sorel::declaration
