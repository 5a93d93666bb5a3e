#include "forms/core/listquery.h"

#include <QRegularExpression>

#include "datastore/core/error.h"

namespace sorel {

ListQuery::ListQuery(ListDefinition definition, Scope scope)
    : definition_(std::move(definition)), scope_(std::move(scope)) {}

QString ListQuery::prefixPattern(const QString& text) {
  QString escaped;
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      escaped += QLatin1Char('\\');
    escaped += c;
  }
  return escaped + QLatin1Char('%');
}

Statement ListQuery::select(const QString& condition, const QString& order,
                            const QVariantMap& parameters) const {
  QStringList conditions;
  Statement statement;
  statement.parameters = parameters;
  if (!definition_.companyColumn.isEmpty()) {
    conditions << definition_.companyColumn + QStringLiteral(" = :scope_company");
    statement.parameters.insert(QStringLiteral("scope_company"), scope_.codeSociete);
  }
  if (!definition_.exerciseColumn.isEmpty()) {
    conditions << definition_.exerciseColumn + QStringLiteral(" = :scope_exercise");
    statement.parameters.insert(QStringLiteral("scope_exercise"), scope_.exercice);
  }
  if (!condition.isEmpty()) conditions << condition;
  // The scope's columns lead the order: they are fixed, so the order is the same, and an order
  // on the key's last column is then the key's index, read without sorting the whole scope.
  QStringList orderBy;
  for (const QString& column : {definition_.companyColumn, definition_.exerciseColumn})
    if (!column.isEmpty()) orderBy << column;
  orderBy << order;
  for (const QString& key : RuleBook::forTable(definition_.table).key)
    if (!orderBy.contains(key, Qt::CaseInsensitive)) orderBy << key;
  statement.sql = QStringLiteral("SELECT * FROM ") + definition_.table;
  if (!conditions.isEmpty())
    statement.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  statement.sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
  return statement;
}

Statement ListQuery::base() const {
  return select({}, definition_.baseOrder, {});
}

std::optional<Statement> ListQuery::search(const QString& caption, const QString& text) const {
  const QString column = definition_.searchColumn(caption);
  if (column.isEmpty()) return std::nullopt;
  if (text.isEmpty()) return select({}, column, {});
  // UPPER reads a number as its text form, so numbers are matched as LIKE always matched them.
  return select(QStringLiteral("UPPER(%1) LIKE :pattern ESCAPE '\\'").arg(column), column,
                {{QStringLiteral("pattern"), prefixPattern(text.toUpper())}});
}

namespace {

const GridColumn& gridColumn(const ListDefinition& definition, const QString& field) {
  const GridColumn* column = definition.column(field);
  if (!column)
    throw Error(QStringLiteral("La colonne %1 n'est pas une colonne de la liste %2.")
                    .arg(field, definition.table));
  return *column;
}

}  // namespace

Statement ListQuery::sortBy(const QString& field) const {
  return select({}, gridColumn(definition_, field).field, {});
}

Statement ListQuery::sortBy(const Statement& statement, const QString& field) const {
  QStringList orderBy{gridColumn(definition_, field).field};
  for (const QString& key : RuleBook::forTable(definition_.table).key)
    if (!orderBy.contains(key, Qt::CaseInsensitive)) orderBy << key;
  // The statement's own trailing order, if any, gives way to the new one.
  static const QRegularExpression trailingOrder(QStringLiteral("\\s+ORDER\\s+BY\\s+[^()']*$"),
                                                QRegularExpression::CaseInsensitiveOption);
  Statement sorted = statement;
  sorted.sql.remove(trailingOrder);
  sorted.sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
  return sorted;
}

}  // namespace sorel
