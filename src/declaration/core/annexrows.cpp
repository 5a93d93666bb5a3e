/*
 * Reads one annex's rows, either stored or as verification leaves them, and exposes the current
 * row by column name or by position. The constructor runs the query and builds two tables: a map
 * from upper-cased column name to position, and a pad width per position. next() then loads each
 * value of a row by position and pads it where a width is set. valueAt() and value() serve that
 * row.
 */
#include "declaration/core/annexrows.h"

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
    : annex_(annex), reading_(db) {
  const annexes::AnnexDescriptor& descriptor = annexes::annex(annex);
  annexes::VerifiedRows rows;
  // Verified takes both the query and the pad widths from verifiedRows. Stored only builds a
  // scoped query ordered by NUMEROORDRE.
  if (state == RowState::Verified)
    rows = annexes::verifiedRows(db, descriptor);
  else
    rows.select = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY NUMEROORDRE")
                      .arg(descriptor.table, scopeCondition(descriptor.companyColumn));
  read_ = std::make_unique<client::PreparedRead>(db, rows.select);
  read_->execute(scopeParameters(scope));
  const qsizetype count = read_->columns();
  padWidths_.assign(size_t(count), -1);
  for (qsizetype i = 0; i < count; ++i)
    columns_.emplace(read_->columnName(i).toUpper().toStdString(), int(i));
  // A padded column that the read does not return is ignored, because indexOf gives -1 for it.
  for (auto it = rows.padded.cbegin(); it != rows.padded.cend(); ++it)
    if (const int i = indexOf(it.key().toStdString()); i >= 0) padWidths_[size_t(i)] = it.value();
  orderIndex_ = indexOf("NUMEROORDRE");
}

bool AnnexRowCursor::next() {
  if (!read_->next()) return false;
  // values_ is sized on the first row, so valueAt() with a position is only meaningful after
  // next() has returned true.
  values_.resize(padWidths_.size());
  for (size_t i = 0; i < values_.size(); ++i) {
    values_[i] = read_->value(qsizetype(i));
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
  // The static null lets value() return a reference even for a missing column.
  return index < 0 ? null : values_[size_t(index)];
}

}  // namespace sorel::declaration
