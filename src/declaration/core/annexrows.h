#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/core/clientread.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablerules.h"

namespace sorel::declaration {

// "Annexe IV"
QString annexName(int number);

// Which rows a walk reads: as they are stored, or as the annex verification leaves them.
enum class RowState { Stored, Verified };

// Walks the rows of one annex for the company and exercise, in ascending order number, one row
// at a time (nothing but the current row is held in memory). Each value of the row is read once,
// by position through the client library, when the row is reached; the walk joins the open
// Transaction, or reads in one of its own that it rolls back.
class AnnexRowCursor {
 public:
  AnnexRowCursor(const QSqlDatabase& db, int annex, const Scope& scope, RowState state);

  bool next();
  // The position of a column in the rows, -1 when there is no such column.
  int indexOf(std::string_view column) const;
  int columnCount() const { return int(padWidths_.size()); }
  // The value at a position of the current row (null for -1).
  const QVariant& valueAt(int index) const;
  // The value of a column of the current row (null when the column does not exist).
  const QVariant& value(std::string_view column) const { return valueAt(indexOf(column)); }
  const QVariant& value(const QString& column) const { return value(column.toStdString()); }
  int orderNumber() const { return valueAt(orderIndex_).toInt(); }
  int annex() const { return annex_; }

 private:
  int annex_;
  Transaction reading_;
  std::unique_ptr<client::PreparedRead> read_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> columns_;
  std::vector<int> padWidths_;    // per position: the width a text read as stored is padded to
  std::vector<QVariant> values_;  // the current row
  int orderIndex_ = -1;
};

}  // namespace sorel::declaration
