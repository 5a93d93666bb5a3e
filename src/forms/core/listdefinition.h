#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <utility>

namespace sorel {

// How a grid shows a column's values.
enum class ColumnFormat { Plain, Amount, Rate };

struct GridColumn {
  QString field;  // upper-case column name
  QString title;
  ColumnFormat format = ColumnFormat::Plain;
  QString titleColor{};  // a colour name for the title; empty: the grid's default
  // A calculated column (not stored): its value from the whole row.
  std::function<QVariant(const QVariantMap& row)> value{};
};

// A caption of the search label and the column it searches and orders by.
struct SearchCaption {
  QString caption;
  QString column;
};

// Everything that makes one browse window differ from another: its table, grid columns, search
// captions and order. List windows, pickers and their queries are built from it.
struct ListDefinition {
  QString table;
  QString title;   // the window's title
  QString banner;  // the panel above the grid, "<<<  ... >>>"
  QList<GridColumn> columns;
  QList<SearchCaption> searches;
  // Non-empty: every search, whatever the caption, matches and orders by this column.
  QString fixedSearchColumn;
  QString baseOrder;
  // Leading grid columns whose colour a title click resets; -1: all of them.
  int resetColumns = -1;
  // Per-company tables: only the rows of the active company and exercise are listed.
  QString companyColumn;
  QString exerciseColumn;

  const GridColumn* column(const QString& field) const;
  // The column searched under this caption, empty when the caption is not searchable.
  QString searchColumn(const QString& caption) const;
};

// Pairs of C strings (UTF-8) as written in the definitions: (field, title), (caption, column).
using TextPairs = std::initializer_list<std::pair<const char*, const char*>>;

// A list over table, ordered at opening by baseOrder, with its grid columns and search captions.
ListDefinition makeList(const char* table, const char* title, const char* banner,
                        const char* baseOrder, TextPairs columns, TextPairs searches = {});

}  // namespace sorel
