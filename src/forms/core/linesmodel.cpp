/*
 * Holds the lines of an editable grid as a Qt table model; each line keeps its current values, the
 * values last written and the key it was read or written under. A cell typed through setData goes
 * through setText, which converts the text using the table column of the same name and marks the
 * line changed. leave, post and remove pass the line to the LineRules functions, which do all the
 * database work. written is emitted after a line is posted or a stored line is deleted, so that
 * totals can be read again.
 */
#include "forms/core/linesmodel.h"

#include "datastore/core/error.h"
#include "forms/core/entrydefinition.h"
#include "forms/core/rowsmodel.h"

namespace sorel {

LinesModel::LinesModel(LineRules rules, QList<ColumnInfo> tableColumns, QObject* parent)
    : QAbstractTableModel(parent),
      rules_(std::move(rules)),
      tableColumns_(std::move(tableColumns)) {}

void LinesModel::setLines(const QList<Row>& lines) {
  beginResetModel();
  lines_.clear();
  // Each line's values read are its original key: a save after another desk changed them is
  // refused.
  for (const Row& row : lines) lines_ << Line{row, row, row, false};
  endResetModel();
}

int LinesModel::columnOf(const QString& field) const {
  for (int i = 0; i < rules_.columns.size(); ++i)
    if (rules_.columns[i].field == field) return i;
  return -1;
}

int LinesModel::appendLine() {
  const int row = int(lines_.size());
  beginInsertRows({}, row, row);
  // A new line has an empty stored row and key, which is what isNew tests; when newLine is unset
  // the line starts empty.
  lines_ << Line{rules_.newLine ? rules_.newLine() : Row{}, {}, {}, false};
  endInsertRows();
  return row;
}

void LinesModel::rowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void LinesModel::setText(int row, int column, const QString& text) {
  if (row < 0 || row >= lines_.size() || column < 0 || column >= rules_.columns.size()) return;
  const QString& field = rules_.columns[column].field;
  // A field with no matching table column keeps the raw text, with an empty text as null.
  QVariant value = text.isEmpty() ? QVariant() : QVariant(text);
  for (const ColumnInfo& info : tableColumns_)
    if (info.name == field) value = valueFromText(info, text);
  setValue(row, field, value);
}

void LinesModel::setValue(int row, const QString& field, const QVariant& value) {
  Line& line = lines_[row];
  // The contains test lets a null be recorded for a field not yet present, because value() of a
  // missing field is also null; setting an existing field to the same value changes nothing and
  // emits nothing.
  if (line.values.value(field) == value && line.values.contains(field)) return;
  line.values.insert(field, value);
  line.changed = true;
  rowChanged(row);
}

void LinesModel::leave(int row, int column) {
  if (row < 0 || row >= lines_.size() || column < 0 || column >= rules_.columns.size()) return;
  if (!rules_.leave) return;
  Line& line = lines_[row];
  // The line is marked changed only when the rules' computation alters its values, so just leaving
  // a cell does not make a line pending.
  const Row before = line.values;
  rules_.leave(line.values, rules_.columns[column].field);
  if (line.values != before) {
    line.changed = true;
    rowChanged(row);
  }
}

void LinesModel::post(int row) {
  if (row < 0 || row >= lines_.size()) return;
  Line& line = lines_[row];
  // Posting works on a copy: if rules_.post throws, the line keeps its typed values, its key and
  // its changed flag, and written is not emitted.
  Row values = line.values;
  rules_.post(values, line.originalKey);
  line.values = values;
  line.stored = values;
  // Later saves of this line use the key taken from the values as written.
  line.originalKey = rules_.keyOf(values);
  line.changed = false;
  rowChanged(row);
  emit written();
}

bool LinesModel::cancel(int row) {
  if (row < 0 || row >= lines_.size()) return false;
  // Cancelling a line that was never written removes the row; otherwise its last written values
  // come back.
  if (isNew(row)) {
    beginRemoveRows({}, row, row);
    lines_.removeAt(row);
    endRemoveRows();
    return true;
  }
  lines_[row].values = lines_[row].stored;
  lines_[row].changed = false;
  rowChanged(row);
  return false;
}

void LinesModel::remove(int row) {
  if (row < 0 || row >= lines_.size()) return;
  // Only a written line is deleted through the rules and signalled; a new line just leaves the
  // grid. If rules_.remove throws, the row stays.
  const bool written = !isNew(row);
  if (written) rules_.remove(lines_[row].originalKey);
  beginRemoveRows({}, row, row);
  lines_.removeAt(row);
  endRemoveRows();
  if (written) emit this->written();
}

bool LinesModel::isBlank(int row) const {
  if (rules_.blankColumn.isEmpty()) return false;
  // Without a blankColumn no line is blank, so every changed line counts as pending.
  return lines_[row].values.value(rules_.blankColumn).toString().trimmed().isEmpty();
}

int LinesModel::firstPending() const {
  for (int row = 0; row < lines_.size(); ++row) {
    if (!lines_[row].changed) continue;
    // A new line whose blank column is empty is skipped even when other cells were typed in.
    if (isNew(row) && isBlank(row)) continue;
    return row;
  }
  return -1;
}

bool LinesModel::hasPending() const {
  return firstPending() >= 0;
}

QStringList LinesModel::choicesAt(int row, int column) const {
  if (row < 0 || row >= lines_.size() || column < 0 || column >= rules_.columns.size()) return {};
  const LineColumn& c = rules_.columns[column];
  if (rules_.choices) {
    // A non-empty list from the rules takes precedence over the column's fixed choices.
    const QStringList own = rules_.choices(lines_[row].values, c.field);
    if (!own.isEmpty()) return own;
  }
  return c.choices;
}

int LinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(lines_.size());
}

int LinesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rules_.columns.size());
}

QVariant LinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= lines_.size()) return {};
  const LineColumn& column = rules_.columns[index.column()];
  const QVariant value = lines_[index.row()].values.value(column.field);
  // The display uses the column's format, while the editor gets the plain grid text to edit.
  if (role == Qt::DisplayRole) return gridText(value, column.format);
  if (role == Qt::EditRole) return gridText(value);
  if (role == Qt::TextAlignmentRole && column.format == ColumnFormat::Amount)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

bool LinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // Always reports success for EditRole, even when setText ignores an out-of-range cell.
  setText(index.row(), index.column(), value.toString());
  return true;
}

Qt::ItemFlags LinesModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && rules_.columns[index.column()].editable) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= rules_.columns.size())
    return {};
  return rules_.columns[section].title;
}

}  // namespace sorel
