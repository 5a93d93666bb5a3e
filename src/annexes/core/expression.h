#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

#include "datastore/core/sql.h"
#include "datastore/core/tablerules.h"

namespace sorel::annexes {

// A value computed from the columns of one annex row. The same expression is rendered as SQL for
// the set-based verification and evaluated in C++ when the user leaves a field, so each rule
// (a net amount, a padding, a default) is written once.
class Expr {
 public:
  Expr();  // the null constant
  static Expr column(const QString& name);
  static Expr constant(const QVariant& value);

  // COALESCE(this, fallback); the expression itself when it can never be null.
  Expr orElse(const QVariant& fallback) const;
  // The text right-padded with spaces and cut to width; null reads as empty.
  Expr padded(int width) const;
  Expr operator+(const Expr& other) const;
  Expr operator-(const Expr& other) const;

  bool nullable() const;
  // An SQL condition over the stored row, true exactly when setting `column` to this value
  // changes it: for a column padded or defaulted in place, a test of the column alone, cheaper
  // than comparing it with the value. Empty when only that comparison tells.
  QString changesSql(const QString& column) const;
  // The width `column` is padded to when this value is that column padded in place, else 0.
  int paddedWidth(const QString& column) const;
  // Columns replaced by the expressions they were given (columns not in the map stay).
  Expr substituted(const QHash<QString, Expr>& values) const;
  QString sql() const;
  // SQL semantics: a null operand makes a null sum.
  QVariant evaluate(const Row& row) const;

 private:
  enum class Kind { Column, Constant, Coalesce, Pad, Add, Subtract };
  struct Node {
    Kind kind;
    QString name;    // Column
    QVariant value;  // Constant, Coalesce fallback
    int width = 0;   // Pad
    std::shared_ptr<const Node> left, right;
  };
  friend class StepProgram;
  explicit Expr(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  static Expr make(Kind kind, const Expr& left, const Expr& right);
  std::shared_ptr<const Node> node_;
};

// A text padded as the verification stores it: right-padded with spaces to `width` characters
// (a pair of surrogates is one, as the engine counts), cut to them when longer; null reads as
// empty.
QString paddedText(const QVariant& value, int width);

// The column, a null counting as 0.
Expr amount(const QString& column);
// Sum of the columns, each null counting as 0, added in the order given.
Expr sumOf(const QStringList& columns);

// column := value, one step of a verification or of an entry computation.
struct Computation {
  QString column;
  Expr value;
};

// A null column becomes value; the same rule serves rows in C++ and statements in SQL.
using Default = NullDefault;

QList<Computation> asComputations(const QList<Default>& defaults);
// Sets the column of each computation, in order, each seeing the row as the ones before left it.
void applyTo(Row& row, const QList<Computation>& steps);
// Steps prepared once for rows by the thousand: each column they read or set resolved to a
// place, a row read and written back in one walk of its columns. Applies as applyTo() does.
class StepProgram {
 public:
  explicit StepProgram(const QList<Computation>& steps);
  void applyTo(Row& row) const;
  // The places of the columns the steps read or set among `columns`, the order of a row given as
  // its values; throws Error naming a column not among them.
  std::vector<qsizetype> placesIn(const QStringList& columns) const;
  // Applies as applyTo(Row&) does to a row given as its values in the order `places` was made
  // for, a column the row lacks being null.
  void applyTo(QVariantList& values, const std::vector<qsizetype>& places) const;

 private:
  struct Node {
    Expr::Kind kind;
    qsizetype place = -1;  // Column: the column's place in columns_
    QVariant value;        // Constant, Coalesce fallback
    int width = 0;         // Pad
    qsizetype left = -1, right = -1;
  };
  qsizetype compile(const std::shared_ptr<const Expr::Node>& node);
  qsizetype place(const QString& column) const;
  QVariant evaluate(qsizetype node, const QVariantList& values) const;
  // Runs the steps over the values of the program's columns; `set` tells which changed.
  void run(QVariantList& values, const std::vector<bool>& held, std::vector<bool>& set) const;
  // Whether the node works on the value of the column itself (its default, its padding).
  bool ownColumn(const Node& node, qsizetype column) const;

  QStringList columns_;  // in the order of their names, as a Row holds them
  std::vector<Node> nodes_;
  std::vector<std::pair<qsizetype, qsizetype>> steps_;  // column's place, node of its value
};

// The final value of each column the steps touch, as an expression over the stored row.
QHash<QString, Expr> composed(const QList<Computation>& steps);

}  // namespace sorel::annexes
