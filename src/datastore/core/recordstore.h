#pragma once

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include <vector>

#include "datastore/core/error.h"
#include "datastore/core/tablecolumns.h"
#include "datastore/core/tablerules.h"

namespace sorel {

namespace client {
class PreparedWrite;
}

// Writes rows through their table's rules. Each post and each delete is durable when it returns,
// unless it runs inside a Transaction that a larger command opened, which then commits it all.
class RecordStore {
 public:
  explicit RecordStore(QSqlDatabase db) : db_(db) {}

  // The next number of the table's scope: highest committed (or own) number plus one, 1 if none.
  int nextNumber(const QString& table, const Scope& scope) const;

  // A new row with its scope columns, its next number and its defaults (the after-insert rules).
  Row newRow(const QString& table, const Scope& scope) const;

  // Applies the before-post rules and writes the row: an insert when originalKey is empty,
  // otherwise an update of the row that had that key. originalKey may hold the whole row as the
  // window or command read it: the update is then refused when another desk changed one of those
  // values since (the row is to be reloaded and the change made again). A row of a company
  // deleted meanwhile is refused too. Throws Error in French naming the table and the column or
  // key on refusal; the database is left as it was.
  void post(const QString& table, Row& row, const Row& originalKey = {});

  // Inserts a new row of a numbered table. A row still holding its provisional number (the one
  // newRow gave it while another desk may post first) takes the next free number of its scope
  // now, desks adding rows to the same scope taking turns; should a number still be taken at the
  // same moment, the following one, a bounded number of times. A number typed over the
  // provisional one is kept and a clash refused as by post. The row comes back with the number
  // given.
  void postNew(const QString& table, Row& row, const QVariant& provisionalNumber);
  // The number newRow put in a row of the table (null for a table without numbering).
  static QVariant numberOf(const QString& table, const Row& row);

  // Deletes the row with this key.
  void remove(const QString& table, const Row& key);

  // The row with this key, or an empty Row.
  Row fetch(const QString& table, const Row& key) const;

  const QSqlDatabase& database() const { return db_; }

 private:
  // Runs the insert or update of an already checked row; throws the engine's words, or the
  // store's own refusal (row changed or gone since read, company deleted).
  void write(const TableRules& rules, const Row& row, const Row& originalKey);
  // The new numbered row inserted in its own transaction under its scope's numbering lock: desks
  // adding rows to the same scope queue there and each reads the highest number committed
  // before its turn. False, nothing written, inside a caller's longer transaction or when a
  // number held by a longer writer (an import) could not be had within the turn.
  bool postInTurn(const TableRules& rules, Row& row, const Scope& scope);
  // The fallback: the next number tried at once, and the one after it when another desk has just
  // taken or is writing it, a bounded number of times.
  void postRacing(const TableRules& rules, Row& row, const Scope& scope);

  QSqlDatabase db_;
};

// A column set to an SQL expression over the row's own columns by a set-based write.
struct Assignment {
  QString column;
  QString sql;
  // False when the expression is never null: the column's null default then adds nothing to it.
  bool nullable = true;
  // An SQL condition over the stored row, true exactly when the value differs from the column
  // (a text by its length too), cheaper to test than the comparison; empty: compared.
  QString changes{};
};

// The one write path of the commands that write many rows of one table at once (verification,
// copy of last year's rows, deletions, summaries, imports, creation of annexes). Each statement
// is prepared once and reused; the table's rules apply to every row: per row for insert(), folded
// into the SQL (its null defaults as COALESCE) for the set-based writes. Runs inside the caller's
// Transaction, which commits or drops everything. Refusals throw Error in French naming the
// table, column or key.
class BulkWriter {
 public:
  BulkWriter(QSqlDatabase db, const QString& table);
  ~BulkWriter();
  BulkWriter(const BulkWriter&) = delete;
  BulkWriter& operator=(const BulkWriter&) = delete;

  // One row: before-post rules, value checks, INSERT.
  void insert(Row& row);

  // One row of many: the same rules and checks as by insert(), then written at once with every
  // column of the table, those the row lacks as NULL (for tables without column defaults): inside
  // the caller's Transaction through the client library, its values filled in place rather than
  // bound by name by the driver. A row the base refuses throws RefusedRow: the Error insert()
  // would, its message after "`context` : ".
  void add(Row& row, const QString& context);
  // The same for a row given as its values in the order of columns() (a column the row lacks,
  // null), for a table whose only rule before a post is its null defaults: the row is never
  // made a map of names.
  void add(QVariantList values, const QString& context);
  // The table's columns, in order.
  const QList<ColumnInfo>& columns();

  // The values a set-based write gives the table's columns: each assignment with the table's
  // null default of its column applied (unless it is never null), and every other column that
  // has a null default given COALESCE(column, default). In the order of the table's columns.
  QList<Assignment> withRules(const QList<Assignment>& assignments) const;

  // Sets the columns in the rows matching condition (parameters bound by name), the table's
  // rules applied (withRules). Only rows in which some value changes are written, so running
  // the same update again writes nothing. Returns the number of rows written.
  int update(const QList<Assignment>& assignments, const QString& condition,
             const QVariantMap& parameters);

  // Inserts one row per row of the table matching condition, each column given its expression
  // over that row (a column without one is copied), the table's rules applied. Returns the
  // number of rows inserted.
  int insertSelected(const QList<Assignment>& assignments, const QString& condition,
                     const QVariantMap& parameters);

  // Deletes the rows matching condition; returns their number.
  int remove(const QString& condition, const QVariantMap& parameters);

 private:
  QSqlQuery& prepared(const QString& statement);
  int run(const QString& statement, const QVariantMap& parameters);
  void execute(QSqlQuery& query);
  // The before-post rules and the checks of a row about to be inserted; the row's values in the
  // order of the table's columns.
  QVariantList checkedValues(Row& row);
  // The null defaults and the checks of a row given as its values, in place.
  void checkValues(QVariantList& values);
  // The checks both share: the company, the number (read by name in `named`), each value in the
  // table's order (`present`: whether the row gives the column), the company not deleted.
  void checkPlaced(const TableRules& rules, const Row& named, const QVariantList& values,
                   const std::vector<bool>& present);
  void refuseDeletedCompanyOnce(const TableRules& rules, const Row& row);
  // Writes the row; when the base refuses it, again by insert() so that the refusal is named.
  void write(const QVariantList& values, const QString& context);
  // Runs the row's INSERT; false when the base refused it (and wrote nothing).
  bool writeRow(const QVariantList& values);
  // The row's INSERT prepared through the client library, null when it cannot be.
  client::PreparedWrite* clientWrite(unsigned int transaction);
  // INSERT of every column of the table, "?" placeholders in the table's order.
  QString rowStatement() const;

  QSqlDatabase db_;
  QString table_;
  QHash<QString, QSqlQuery*> prepared_;
  QSet<QString> liveCompanies_;  // companies found not deleted in this writer's transaction
  QList<ColumnInfo> columns_;    // of the table, in order: those of the values added
  std::vector<std::pair<qsizetype, QVariant>> nullDefaults_;  // by place in columns_
  std::vector<qsizetype> identity_;  // places of the key and company columns in columns_
  std::vector<qsizetype> byName_;    // indexes of columns_ in the order of their names
  std::unique_ptr<client::PreparedWrite> clientWrite_;
  bool clientTried_ = false;
};

// A refusal of one row of many, after what the row is (the context its writer was given).
class RefusedRow : public Error {
 public:
  RefusedRow(const QString& context, const Error& error)
      : Error(QStringLiteral("%1 : %2").arg(context, error.message()), error.facts()),
        context_(context),
        reason_(error.message()) {}
  const QString& context() const { return context_; }
  const QString& reason() const { return reason_; }  // the refusal alone

 private:
  QString context_;
  QString reason_;
};

// Whether the engine refused a write because its key is already taken.
bool isDuplicateKey(const QString& engineText);

// Turns an engine refusal of a write into a French message naming the table, column or key,
// with those facts beside it.
Error rejectedWrite(const QString& table, const QString& engineText);

// The key columns of a row, taken from the row itself.
Row keyOf(const QString& table, const Row& row);

}  // namespace sorel
