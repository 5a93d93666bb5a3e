/*
 * Makes a table view of LinesModel rows that the keyboard drives. Enter, Up and Down, typed into
 * an open editor or into the grid itself, all end in handleKey, which leaves the cell through the
 * model, posts changed lines and moves the cursor with moveTo. Moves made by the program set
 * moving_ so that currentChanged does not leave and post a second time. Moves made by the mouse or
 * Tab go through currentChanged instead.
 */
#include "forms/ui/linegrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "datastore/core/error.h"

namespace sorel::ui {
namespace {

// Edits a cell with a drop-down when its column has a pick list, a line edit otherwise; Enter,
// Up and Down end the edit and go to the grid's own rules.
class LineDelegate : public QStyledItemDelegate {
 public:
  explicit LineDelegate(LineGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const QStringList choices = grid_->lines()->choicesAt(index.row(), index.column());
    // An empty choice list means a plain editor from the base delegate.
    if (choices.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(choices);
    // Text not in the list is never added to it; setModelData stores the current text as typed,
    // trimmed.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      box->setCurrentText(index.data(Qt::EditRole).toString());
      if (box->lineEdit()) box->lineEdit()->selectAll();
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, box->currentText().trimmed());
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Committing and closing first puts the typed text in the model, so handleKey leaves the
      // cell and posts with the new value.
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up ||
          key == Qt::Key_Down) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        grid_->handleKey(key);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  LineGrid* grid_;
};

}  // namespace

LineGrid::LineGrid(LinesModel* lines, QSet<int> postColumns, QWidget* parent)
    : QTableView(parent), lines_(lines), postColumns_(std::move(postColumns)) {
  setModel(lines_);
  setItemDelegate(new LineDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(false);  // Tab leaves the grid for the next control, as in every window
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setHighlightSections(false);
}

void LineGrid::moveTo(int row, int column) {
  // moving_ makes currentChanged skip its leave-and-post for this program move; columnEntered is
  // emitted here instead.
  moving_ = true;
  setCurrentIndex(lines_->index(row, column));
  moving_ = false;
  emit columnEntered(column);
}

bool LineGrid::postRow(int row) {
  if (row < 0 || row >= lines_->lineCount()) return true;
  // An unchanged line, or a new line left blank, needs no write and counts as success, as does a
  // row outside the lines.
  if (!lines_->isChanged(row) || (lines_->isNew(row) && lines_->isBlank(row))) return true;
  try {
    lines_->post(row);
    return true;
  } catch (const Error& error) {
    // A refused post is reported rather than rethrown; callers stop and keep the cursor on the
    // line.
    emit refused(error.message());
    return false;
  }
}

bool LineGrid::postCurrent() {
  const QModelIndex at = currentIndex();
  if (!at.isValid()) return true;
  // An editor still open gives its text to the line first.
  if (state() == QAbstractItemView::EditingState) {
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport()) editor = editor->parentWidget();
    if (editor) {
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
  // The cell is left before posting so its computations have run on the row being written.
  lines_->leave(at.row(), at.column());
  return postRow(at.row());
}

void LineGrid::appendLine() {
  const int row = lines_->appendLine();
  moveTo(row, 0);
  setFocus();
}

void LineGrid::handleKey(int key) {
  const QModelIndex at = currentIndex();
  if (!at.isValid()) {
    // With no current cell, only the forward keys start a line; Up does nothing.
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) appendLine();
    return;
  }
  const int row = at.row();
  const int column = at.column();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    lines_->leave(row, column);
    if (!postColumns_.contains(column)) {
      // The column is capped at the last one. Example: with 4 columns, Enter in column 3 gives
      // qMin(4, 3) and stays in column 3.
      moveTo(row, qMin(column + 1, lines_->columnCount() - 1));
      return;
    }
    if (!postRow(row)) return;
    if (row + 1 < lines_->lineCount())
      moveTo(row + 1, 0);
    else
      appendLine();
    return;
  }
  if (key != Qt::Key_Up && key != Qt::Key_Down) return;
  lines_->leave(row, column);
  if (lines_->isBlank(row)) {
    const bool removed = lines_->cancel(row);
    const int count = lines_->lineCount();
    if (count == 0) return;
    // Example: Down on blank row 2 that cancel removed stays at row 2, now the following line; if
    // the row was not removed, Down goes to row 3. Up goes to row 1, and qBound keeps the target
    // within the remaining lines.
    int target = key == Qt::Key_Up ? row - 1 : (removed ? row : row + 1);
    target = qBound(0, target, count - 1);
    moveTo(target, column);
    return;
  }
  if (!postRow(row)) return;
  if (key == Qt::Key_Up) {
    // Up on the first line posts it and stays on row 0.
    moveTo(qMax(0, row - 1), column);
  } else if (row + 1 < lines_->lineCount()) {
    moveTo(row + 1, column);
  } else {
    appendLine();
  }
}

void LineGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
      handleKey(event->key());
      event->accept();
      return;
    default:
      QTableView::keyPressEvent(event);
  }
}

void LineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (moving_) return;
  // Moved with the mouse or Tab: the cell left runs its computations, and a changed line left
  // for another one is written, as the keys do.
  if (previous.isValid() && previous.row() < lines_->lineCount()) {
    lines_->leave(previous.row(), previous.column());
    // Only a move to another row posts; a move within the row only leaves the cell.
    if (current.isValid() && current.row() != previous.row()) postRow(previous.row());
  }
  if (current.isValid()) emit columnEntered(current.column());
}

void LineGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // Entering the grid: the first column of the current line, a new line when there is none.
  if (lines_->lineCount() == 0) {
    appendLine();
  } else if (!currentIndex().isValid()) {
    moveTo(0, 0);
  } else {
    emit columnEntered(currentIndex().column());
  }
}

}  // namespace sorel::ui
