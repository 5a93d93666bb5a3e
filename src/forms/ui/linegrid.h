#pragma once

#include <QSet>
#include <QTableView>

#include "forms/core/linesmodel.h"

namespace sorel::ui {

// The view of an editable grid of lines (LinesModel), driven from the keyboard:
//   Enter: the cell is left (its computations run) and the cursor goes to the next column; in a
//     posting column the line is written instead, and the cursor goes to the next line (a new
//     one after the last).
//   Up / Down: a blank line is cancelled (a new one disappears); a changed line is written
//     before the cursor leaves it; Down on the last line starts a new one.
// Columns with a pick list are edited with a drop-down. A refused write is reported through
// refused() and the cursor stays on the line.
class LineGrid : public QTableView {
  Q_OBJECT

 public:
  LineGrid(LinesModel* lines, QSet<int> postColumns, QWidget* parent = nullptr);

  LinesModel* lines() const { return lines_; }
  // Writes the line under the cursor when it holds typed values; false (refused() emitted) when
  // the write is refused.
  bool postCurrent();
  // Starts a new line at the end, in the first column.
  void appendLine();
  // What a key does in the grid, with or without an editor open (also called by the editors).
  void handleKey(int key);

 signals:
  // The cursor is in this column (the help page follows it).
  void columnEntered(int column);
  void refused(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void moveTo(int row, int column);
  bool postRow(int row);

  LinesModel* lines_;
  QSet<int> postColumns_;
  bool moving_ = false;
};

}  // namespace sorel::ui
