/*
 * Finds a list's grid column by field name and its search column by caption, and builds a list
 * definition from UTF-8 literals and pairs of strings.
 */
#include "forms/core/listdefinition.h"

namespace sorel {

const GridColumn* ListDefinition::column(const QString& field) const {
  for (const GridColumn& c : columns)
    if (c.field.compare(field, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

QString ListDefinition::searchColumn(const QString& caption) const {
  // A fixed search column is returned for every caption, even an unknown one; otherwise an unknown
  // caption gives an empty column.
  if (!fixedSearchColumn.isEmpty()) return fixedSearchColumn;
  for (const SearchCaption& s : searches)
    if (s.caption == caption) return s.column;
  return {};
}

ListDefinition makeList(const char* table, const char* title, const char* banner,
                        const char* baseOrder, TextPairs columns, TextPairs searches) {
  ListDefinition list;
  list.table = QString::fromUtf8(table);
  list.title = QString::fromUtf8(title);
  list.banner = QString::fromUtf8(banner);
  list.baseOrder = QString::fromUtf8(baseOrder);
  // Columns and searches keep the order of their pairs.
  for (const auto& [field, heading] : columns)
    list.columns << GridColumn{QString::fromUtf8(field), QString::fromUtf8(heading)};
  for (const auto& [caption, column] : searches)
    list.searches << SearchCaption{QString::fromUtf8(caption), QString::fromUtf8(column)};
  return list;
}

}  // namespace sorel
