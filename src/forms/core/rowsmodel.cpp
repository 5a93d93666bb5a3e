#include "forms/core/rowsmodel.h"

#include <QColor>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"

namespace sorel {

QString gridText(const QVariant& value, ColumnFormat format) {
  if (value.isNull()) return {};
  const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
  if (number && format == ColumnFormat::Amount) return values::amountText(value.toDouble());
  if (number && format == ColumnFormat::Rate) return values::rateText(value.toDouble());
  return values::maskedText(value, {});
}

namespace {

// A key typed as text ("7", "000") and the stored value (7, "000" of a CHAR) are the same key.
bool sameValue(const QVariant& stored, const QVariant& wanted) {
  return stored == wanted || stored.toString().trimmed() == wanted.toString().trimmed();
}

}  // namespace

RowsModel::RowsModel(QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

QVector<QVector<QVariant>> RowsModel::readPage(int offset) {
  QVariantMap parameters = statement_.parameters;
  parameters.insert(QStringLiteral("page_skip"), offset);
  parameters.insert(QStringLiteral("page_take"), kPageSize);
  QVector<QVector<QVariant>> page;
  QSqlQuery query = runQuery(
      db_,
      statement_.sql + QStringLiteral(" OFFSET :page_skip ROWS FETCH NEXT :page_take ROWS ONLY"),
      parameters);
  const QSqlRecord record = query.record();
  const int count = record.count();
  if (offset == 0) {
    fields_.clear();
    for (int i = 0; i < count; ++i) fields_ << record.fieldName(i).toUpper();
    shownField_.clear();
    for (const GridColumn& c : columns_) shownField_ << int(fields_.indexOf(c.field.toUpper()));
  }
  while (nextRecord(query)) {
    QVector<QVariant> values(count);
    for (int i = 0; i < count; ++i) values[i] = fieldValue(query, record, i);
    page << values;
  }
  return page;
}

void RowsModel::setStatement(const QSqlDatabase& db, const Statement& statement) {
  beginResetModel();
  db_ = db;
  statement_ = statement;
  rows_.clear();
  complete_ = true;
  lastError_.clear();
  try {
    rows_ = readPage(0);
    complete_ = rows_.size() < kPageSize;
  } catch (const Error& error) {
    rows_.clear();
    lastError_ = error.message();
    endResetModel();
    throw;
  }
  endResetModel();
}

void RowsModel::refresh() {
  if (!statement_.sql.isEmpty()) setStatement(db_, statement_);
}

Row RowsModel::row(int index) const {
  Row row;
  if (index < 0 || index >= rows_.size()) return row;
  for (int i = 0; i < fields_.size(); ++i) row.insert(fields_[i], rows_[index][i]);
  return row;
}

int RowsModel::find(const Row& key) {
  if (key.isEmpty()) return -1;
  for (int i = 0;; ++i) {
    if (i == rows_.size()) {
      if (!canFetchMore()) return -1;
      fetchMore();
      if (i == rows_.size()) return -1;
    }
    bool same = true;
    for (auto it = key.cbegin(); same && it != key.cend(); ++it) {
      const int f = fields_.indexOf(it.key());
      same = f >= 0 && sameValue(rows_[i][f], it.value());
    }
    if (same) return i;
  }
}

void RowsModel::markSorted(int column, int resetColumns) {
  const int reset = resetColumns < 0 ? columnCount() : resetColumns;
  for (int c = 0; c < reset; ++c) marked_.remove(c);
  marked_.insert(column);
  // An empty grid has no cell to repaint; a dataChanged over invalid indexes would be wrong.
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int RowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const int column = index.column();
  if (role == Qt::BackgroundRole)
    return marked_.contains(column) ? QColor(192, 192, 192) : QColor(244, 255, 255);
  if (role == Qt::TextAlignmentRole && columns_[column].format == ColumnFormat::Amount)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  // The tooltip shows the whole text of a cell too narrow for it.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (columns_[column].value)
    return gridText(columns_[column].value(row(index.row())), columns_[column].format);
  const int field = shownField_.value(column, -1);
  if (field < 0) return {};
  return gridText(rows_[index.row()][field], columns_[column].format);
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
  if (role == Qt::DisplayRole) return columns_[section].title;
  if (role == Qt::ForegroundRole && !columns_[section].titleColor.isEmpty())
    return QColor(columns_[section].titleColor);
  return {};
}

bool RowsModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !complete_;
}

void RowsModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || complete_) return;
  QVector<QVector<QVariant>> page;
  try {
    page = readPage(int(rows_.size()));
  } catch (const Error& error) {
    lastError_ = error.message();
    complete_ = true;
    return;
  }
  complete_ = page.size() < kPageSize;
  if (page.isEmpty()) return;
  beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size() - 1));
  rows_ += page;
  endInsertRows();
}

}  // namespace sorel
