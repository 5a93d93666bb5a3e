#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "datastore/core/tablerules.h"
#include "forms/core/listdefinition.h"

namespace sorel {

// A statement with its bound parameters.
struct Statement {
  QString sql;
  QVariantMap parameters;
};

// Builds the statements a browse window runs: the opening one, a search, a re-sort. Column names
// come only from the window's definition; what the user types is always a bound parameter.
// Every order ends with the table's key so that rows read page by page keep a stable order.
class ListQuery {
 public:
  explicit ListQuery(ListDefinition definition, Scope scope = {});

  // Every row (of the scope), in the definition's base order.
  Statement base() const;
  // Rows whose column starts with text, ordered by that column; every row ordered by it when
  // text is empty. Nothing (no statement) when the caption is not searchable.
  std::optional<Statement> search(const QString& caption, const QString& text) const;
  // Every row ordered by the grid column field; throws Error for a field not in the grid.
  Statement sortBy(const QString& field) const;
  // The rows of a caller's statement (a picker of one annex's types), ordered by the grid
  // column field instead of the statement's own order: its filter stays.
  Statement sortBy(const Statement& statement, const QString& field) const;

  const ListDefinition& definition() const { return definition_; }
  const Scope& scope() const { return scope_; }

  // The LIKE pattern of a prefix match: LIKE's wildcards and escape character in the text are
  // escaped so that they match themselves, then "%" is appended.
  static QString prefixPattern(const QString& text);

 private:
  Statement select(const QString& condition, const QString& order,
                   const QVariantMap& parameters) const;

  ListDefinition definition_;
  Scope scope_;
};

}  // namespace sorel
