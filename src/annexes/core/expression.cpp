#include "annexes/core/expression.h"

#include <algorithm>

#include "datastore/core/error.h"

namespace sorel::annexes {
namespace {

bool isNull(const QVariant& value) {
  return !value.isValid() || value.isNull();
}

}  // namespace

Expr::Expr() : node_(std::make_shared<const Node>(Node{Kind::Constant, {}, {}, 0, {}, {}})) {}

Expr Expr::column(const QString& name) {
  return Expr(std::make_shared<const Node>(Node{Kind::Column, name, {}, 0, {}, {}}));
}

Expr Expr::constant(const QVariant& value) {
  return Expr(std::make_shared<const Node>(Node{Kind::Constant, {}, value, 0, {}, {}}));
}

Expr Expr::make(Kind kind, const Expr& left, const Expr& right) {
  return Expr(std::make_shared<const Node>(Node{kind, {}, {}, 0, left.node_, right.node_}));
}

Expr Expr::orElse(const QVariant& fallback) const {
  if (!nullable()) return *this;
  return Expr(std::make_shared<const Node>(Node{Kind::Coalesce, {}, fallback, 0, node_, {}}));
}

Expr Expr::padded(int width) const {
  return Expr(std::make_shared<const Node>(Node{Kind::Pad, {}, {}, width, node_, {}}));
}

Expr Expr::operator+(const Expr& other) const {
  return make(Kind::Add, *this, other);
}
Expr Expr::operator-(const Expr& other) const {
  return make(Kind::Subtract, *this, other);
}

bool Expr::nullable() const {
  switch (node_->kind) {
    case Kind::Column:
      return true;
    case Kind::Constant:
    case Kind::Coalesce:
      return isNull(node_->value);
    case Kind::Pad:
      return false;
    case Kind::Add:
    case Kind::Subtract:
      return Expr(node_->left).nullable() || Expr(node_->right).nullable();
  }
  return true;
}

QString Expr::changesSql(const QString& column) const {
  if (const int width = paddedWidth(column); width > 0)
    return QStringLiteral("%1 IS NULL OR CHAR_LENGTH(%1) <> %2").arg(column).arg(width);
  const Node* inner = node_->left.get();
  if (node_->kind == Kind::Coalesce && !nullable() && inner->kind == Kind::Column &&
      inner->name == column)
    return QStringLiteral("%1 IS NULL").arg(column);
  return {};
}

int Expr::paddedWidth(const QString& column) const {
  const Node* inner = node_->left.get();
  const bool inPlace = node_->kind == Kind::Pad && inner->kind == Kind::Column &&
                       inner->name == column && node_->width > 0;
  return inPlace ? node_->width : 0;
}

Expr Expr::substituted(const QHash<QString, Expr>& values) const {
  const Expr left = node_->left ? Expr(node_->left).substituted(values) : *this;
  switch (node_->kind) {
    case Kind::Column:
      return values.value(node_->name, *this);
    case Kind::Constant:
      return *this;
    case Kind::Coalesce:
      return left.orElse(node_->value);
    case Kind::Pad:
      return left.padded(node_->width);
    case Kind::Add:
    case Kind::Subtract:
      return make(node_->kind, left, Expr(node_->right).substituted(values));
  }
  return *this;
}

QString Expr::sql() const {
  const auto side = [](const std::shared_ptr<const Node>& node) { return Expr(node).sql(); };
  switch (node_->kind) {
    case Kind::Column:
      return node_->name;
    case Kind::Constant:
      return sqlLiteral(node_->value);
    case Kind::Coalesce:
      return QStringLiteral("COALESCE(%1, %2)").arg(side(node_->left), sqlLiteral(node_->value));
    case Kind::Pad: {
      const Expr text(node_->left);
      const QString source =
          text.nullable() ? QStringLiteral("COALESCE(%1, '')").arg(text.sql()) : text.sql();
      return QStringLiteral("RPAD(%1, %2)").arg(source).arg(node_->width);
    }
    case Kind::Add:
      return QStringLiteral("(%1 + %2)").arg(side(node_->left), side(node_->right));
    case Kind::Subtract:
      return QStringLiteral("(%1 - %2)").arg(side(node_->left), side(node_->right));
  }
  return {};
}

QVariant Expr::evaluate(const Row& row) const {
  // Evaluated as the one step of a program, into a column no table has.
  const QString result = QStringLiteral(" ");
  Row scratch = row;
  StepProgram({{result, *this}}).applyTo(scratch);
  return scratch.value(result);
}

QString paddedText(const QVariant& value, int width) {
  QString text = isNull(value) ? QString() : value.toString();
  qsizetype characters = 0;
  qsizetype end = text.size();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).isLowSurrogate()) continue;
    if (characters == width) {
      end = i;
      break;
    }
    ++characters;
  }
  text.truncate(end);
  if (characters < width) text.append(QString(width - characters, QLatin1Char(' ')));
  return text;
}

Expr amount(const QString& column) {
  return Expr::column(column).orElse(0.0);
}

Expr sumOf(const QStringList& columns) {
  Expr total = amount(columns.first());
  for (qsizetype i = 1; i < columns.size(); ++i) total = total + amount(columns.at(i));
  return total;
}

QList<Computation> asComputations(const QList<Default>& defaults) {
  QList<Computation> steps;
  for (const Default& d : defaults)
    steps.append({d.column, Expr::column(d.column).orElse(d.value)});
  return steps;
}

void applyTo(Row& row, const QList<Computation>& steps) {
  StepProgram(steps).applyTo(row);
}

StepProgram::StepProgram(const QList<Computation>& steps) {
  std::vector<const Expr::Node*> pending;
  for (const Computation& step : steps) {
    columns_ << step.column;
    pending.push_back(step.value.node_.get());
  }
  while (!pending.empty()) {
    const Expr::Node* node = pending.back();
    pending.pop_back();
    if (node->kind == Expr::Kind::Column) columns_ << node->name;
    for (const auto& side : {node->left, node->right})
      if (side) pending.push_back(side.get());
  }
  columns_.sort();
  columns_.removeDuplicates();
  for (const Computation& step : steps)
    steps_.emplace_back(place(step.column), compile(step.value.node_));
}

qsizetype StepProgram::place(const QString& column) const {
  return std::lower_bound(columns_.cbegin(), columns_.cend(), column) - columns_.cbegin();
}

qsizetype StepProgram::compile(const std::shared_ptr<const Expr::Node>& node) {
  Node compiled{node->kind, -1, node->value, node->width, -1, -1};
  if (node->kind == Expr::Kind::Column) compiled.place = place(node->name);
  if (node->left) compiled.left = compile(node->left);
  if (node->right) compiled.right = compile(node->right);
  nodes_.push_back(compiled);
  return qsizetype(nodes_.size()) - 1;
}

QVariant StepProgram::evaluate(qsizetype index, const QVariantList& values) const {
  const Node& node = nodes_[size_t(index)];
  switch (node.kind) {
    case Expr::Kind::Column:
      return values[node.place];
    case Expr::Kind::Constant:
      return node.value;
    case Expr::Kind::Coalesce: {
      const QVariant value = evaluate(node.left, values);
      return isNull(value) ? node.value : value;
    }
    case Expr::Kind::Pad:
      return paddedText(evaluate(node.left, values), node.width);
    case Expr::Kind::Add:
    case Expr::Kind::Subtract: {
      const QVariant a = evaluate(node.left, values);
      const QVariant b = evaluate(node.right, values);
      if (isNull(a) || isNull(b)) return {};
      return node.kind == Expr::Kind::Add ? a.toDouble() + b.toDouble()
                                          : a.toDouble() - b.toDouble();
    }
  }
  return {};
}

bool StepProgram::ownColumn(const Node& node, qsizetype column) const {
  return node.left >= 0 && nodes_[size_t(node.left)].kind == Expr::Kind::Column &&
         nodes_[size_t(node.left)].place == column;
}

void StepProgram::applyTo(Row& row) const {
  // The row's values of the program's columns, read in one walk of both in name order; each
  // column's place in the row kept, or where it goes when the row lacks it.
  QVariantList values(columns_.size());
  std::vector<Row::iterator> places(size_t(columns_.size()));
  std::vector<bool> held(size_t(columns_.size()), false);
  auto it = row.begin();
  for (qsizetype i = 0; i < columns_.size(); ++i) {
    while (it != row.end() && it.key() < columns_[i]) ++it;
    places[size_t(i)] = it;
    if (it != row.end() && it.key() == columns_[i]) {
      values[i] = it.value();
      held[size_t(i)] = true;
    }
  }
  std::vector<bool> set;
  run(values, held, set);
  for (qsizetype i = 0; i < columns_.size(); ++i) {
    if (!set[size_t(i)]) continue;
    if (held[size_t(i)])
      places[size_t(i)].value() = values[i];
    else
      row.insert(places[size_t(i)], columns_[i], values[i]);
  }
}

void StepProgram::run(QVariantList& values, const std::vector<bool>& held,
                      std::vector<bool>& set) const {
  set.assign(size_t(columns_.size()), false);
  for (const auto& [column, value] : steps_) {
    QVariant& target = values[column];
    const Node& node = nodes_[size_t(value)];
    // Most steps are a column's own default, which leaves a value already there as it is: only
    // what changes, and every column the row lacks, is set.
    if (held[size_t(column)] && node.kind == Expr::Kind::Coalesce && ownColumn(node, column) &&
        !isNull(target))
      continue;
    target = evaluate(value, values);
    set[size_t(column)] = true;
  }
}

std::vector<qsizetype> StepProgram::placesIn(const QStringList& columns) const {
  std::vector<qsizetype> places;
  for (const QString& column : columns_) {
    const qsizetype place = columns.indexOf(column);
    if (place < 0) throw Error(QStringLiteral("Colonne inconnue : %1").arg(column));
    places.push_back(place);
  }
  return places;
}

void StepProgram::applyTo(QVariantList& values, const std::vector<qsizetype>& places) const {
  // Every column is there, a null one as a null value: a default applies to it as to one absent.
  QVariantList own(columns_.size());
  for (qsizetype i = 0; i < columns_.size(); ++i) own[i] = values[places[size_t(i)]];
  std::vector<bool> set;
  run(own, std::vector<bool>(size_t(columns_.size()), true), set);
  for (qsizetype i = 0; i < columns_.size(); ++i)
    if (set[size_t(i)]) values[places[size_t(i)]] = own[i];
}

QHash<QString, Expr> composed(const QList<Computation>& steps) {
  QHash<QString, Expr> values;
  for (const Computation& step : steps) values.insert(step.column, step.value.substituted(values));
  return values;
}

}  // namespace sorel::annexes
