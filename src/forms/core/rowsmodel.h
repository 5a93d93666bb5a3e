#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

#include "datastore/core/tablerules.h"
#include "forms/core/listdefinition.h"
#include "forms/core/listquery.h"

namespace sorel {

// A grid's rows, read page by page. Each page is one short read (its own statement and
// transaction, finished before the page is shown), so the first rows show at once on a large
// table and no snapshot stays open while the window does. The order of the statement must be
// total (ListQuery appends the key) so that the pages follow on.
class RowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 200;

  explicit RowsModel(QList<GridColumn> columns, QObject* parent = nullptr);

  // Runs the statement and reads its first page. A statement the engine rejects throws Error and
  // leaves the grid empty.
  void setStatement(const QSqlDatabase& db, const Statement& statement);
  // Reads the current statement again from its first page.
  void refresh();
  const Statement& statement() const { return statement_; }

  // The whole record behind a grid row (every column of the table, upper-case names).
  Row row(int index) const;
  // The first loaded row whose key columns equal those of key, reading further pages while
  // needed; -1 when none.
  int find(const Row& key);

  // The columns that a title click greys, until a later click on a leading column resets them.
  void markSorted(int column, int resetColumns);
  bool isMarked(int column) const { return marked_.contains(column); }
  QString lastError() const { return lastError_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent = {}) const override;
  void fetchMore(const QModelIndex& parent = {}) override;

 private:
  // Reads the page at offset; the first page also reads the record's layout.
  QVector<QVector<QVariant>> readPage(int offset);

  QList<GridColumn> columns_;
  QSqlDatabase db_;
  Statement statement_;
  QStringList fields_;       // every column of the records, in the statement's order
  QVector<int> shownField_;  // grid column -> index in fields_
  QVector<QVector<QVariant>> rows_;
  bool complete_ = true;
  QSet<int> marked_;
  QString lastError_;
};

// A value as a grid shows it: dates dd/MM/yyyy, amounts "# ##0.000" and rates "##0.00" (the
// filing's rounding), other numbers in their shortest form with a comma, text blobs as text.
QString gridText(const QVariant& value, ColumnFormat format = ColumnFormat::Plain);

}  // namespace sorel
