#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "datastore/core/row.h"

namespace sorel {

// The next-number rule of a table: highest number of the scope plus one, 1 when empty.
struct NumberingRule {
  QString numberColumn;
  QString companyColumn;   // empty: the scope is the whole table
  QString exerciseColumn;  // empty: the scope is the whole table
};

// Before post, a null (or missing) column becomes the value. Declared rather than coded so that
// set-based writes apply the same rule in SQL.
struct NullDefault {
  QString column;
  QVariant value;
};

// Everything a table's rows obey, in one place; every path that writes the table (entry
// windows, verification, copies, imports, creation from bookkeeping) goes through it.
struct TableRules {
  QString table;
  QStringList key;
  std::optional<NumberingRule> numbering;
  // After insert: defaults of a new row (the scope and the number are already set).
  std::function<void(Row&, const Scope&)> afterInsert;
  // Before post: replacement of nulls and the like. RuleBook::add makes it apply nullDefaults
  // first, so every caller of beforePost gets both.
  std::function<void(Row&)> beforePost;
  QList<NullDefault> nullDefaults = {};
};

// The catalogue of table rules. Each subsystem registers the tables it owns.
class RuleBook {
 public:
  static void add(TableRules rules);
  // Throws Error for a table nobody registered.
  static const TableRules& forTable(const QString& table);
  static bool has(const QString& table);
};

// Registers the rules of the tables the data store owns (companies, reference data, summary,
// page footers). The annexes and the daily withholdings register their own tables. Idempotent.
void registerDatastoreRules();

// Helper for before-post rules: a null or missing column becomes the value.
void defaultIfNull(Row& row, const QString& column, const QVariant& value);

}  // namespace sorel
