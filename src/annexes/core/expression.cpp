#include "annexes/core/expression.h"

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
  switch (node_->kind) {
    case Kind::Column:
      return row.value(node_->name);
    case Kind::Constant:
      return node_->value;
    case Kind::Coalesce: {
      const QVariant value = Expr(node_->left).evaluate(row);
      return isNull(value) ? node_->value : value;
    }
    case Kind::Pad: {
      return paddedText(Expr(node_->left).evaluate(row), node_->width);
    }
    case Kind::Add:
    case Kind::Subtract: {
      const QVariant a = Expr(node_->left).evaluate(row);
      const QVariant b = Expr(node_->right).evaluate(row);
      if (isNull(a) || isNull(b)) return {};
      return node_->kind == Kind::Add ? a.toDouble() + b.toDouble() : a.toDouble() - b.toDouble();
    }
  }
  return {};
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
  for (const Computation& step : steps) row.insert(step.column, step.value.evaluate(row));
}

QHash<QString, Expr> composed(const QList<Computation>& steps) {
  QHash<QString, Expr> values;
  for (const Computation& step : steps) values.insert(step.column, step.value.substituted(values));
  return values;
}

}  // namespace sorel::annexes
