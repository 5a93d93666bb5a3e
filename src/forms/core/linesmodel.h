#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <functional>

#include "datastore/core/tablecolumns.h"
#include "forms/core/listdefinition.h"

namespace sorel {

// A column of an editable grid of lines.
struct LineColumn {
  QString field;  // upper-case column name
  QString title;
  ColumnFormat format = ColumnFormat::Plain;
  QStringList choices{};  // a fixed pick list; the rules may give one that depends on the line
  bool editable = true;
};

// What the lines of one grid obey: their columns, the values of a new line, what leaving a
// column computes, and how a line is written and deleted. Everything that touches the database
// is in the functions, which the owner (an operation, a document) gives.
struct LineRules {
  QList<LineColumn> columns;
  // A line whose column is empty is blank: never written, dropped when the cursor leaves it.
  QString blankColumn;
  std::function<Row()> newLine;
  // Leaving a column: the computations it triggers (a wording and a rate copied, an amount).
  std::function<void(Row& line, const QString& field)> leave;
  // The pick list of a column for this line; empty: the column's fixed one.
  std::function<QStringList(const Row& line, const QString& field)> choices;
  // Writes a line (an insert when originalKey is empty); may complete the line (its key, its
  // computed amounts). Throws Error in French; nothing is written then.
  std::function<void(Row& line, const Row& originalKey)> post;
  std::function<void(const Row& key)> remove;
  std::function<Row(const Row& line)> keyOf;
};

// The lines of a grid being edited: values typed into cells, computations when a cell is left,
// a line written when posted, cancelled, or deleted. Holds no database handle of its own.
class LinesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  LinesModel(LineRules rules, QList<ColumnInfo> tableColumns, QObject* parent = nullptr);

  // The stored lines, as read.
  void setLines(const QList<Row>& lines);
  const LineRules& rules() const { return rules_; }
  const Row& line(int row) const { return lines_[row].values; }
  int lineCount() const { return int(lines_.size()); }
  int columnOf(const QString& field) const;

  // A new line at the end, with the rules' values; returns its row.
  int appendLine();
  // A cell typed: the text converted to the column's type (an unreadable number stays text, so
  // that posting names it).
  void setText(int row, int column, const QString& text);
  void setValue(int row, const QString& field, const QVariant& value);
  // The cell at column is left: the rules' computations.
  void leave(int row, int column);
  // Writes the line through the rules; throws Error (the line stays as typed).
  void post(int row);
  // A line never written is removed; a changed one goes back to what was written. Returns true
  // when the row was removed.
  bool cancel(int row);
  // Deletes the line (from the database when it was written).
  void remove(int row);

  bool isBlank(int row) const;
  bool isNew(int row) const { return lines_[row].originalKey.isEmpty(); }
  bool isChanged(int row) const { return lines_[row].changed; }
  // Some line holds typed values not yet written (blank lines aside).
  bool hasPending() const;
  // The first row with values not yet written, -1 when none.
  int firstPending() const;
  // The pick list of a cell.
  QStringList choicesAt(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 signals:
  // A line was written or deleted: what depends on the written lines (totals) is read again.
  void written();

 private:
  struct Line {
    Row values;
    Row stored;       // as last written (empty for a new line)
    Row originalKey;  // empty until written
    bool changed = false;
  };
  void rowChanged(int row);

  LineRules rules_;
  QList<ColumnInfo> tableColumns_;
  QList<Line> lines_;
};

}  // namespace sorel
