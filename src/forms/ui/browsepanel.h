#pragma once

#include <QWidget>

#include "forms/core/listsession.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace sorel::ui {

// The banner, the search strip and the grid of a list window or a picker, bound to a
// ListSession: a title click re-sorts, a change of the search box searches.
class BrowsePanel : public QWidget {
  Q_OBJECT

 public:
  BrowsePanel(ListSession& session, bool withSearch, QWidget* parent = nullptr);
  ~BrowsePanel() override;

  QTableView* grid() const { return grid_; }
  ListSession& session() const { return session_; }
  // The grid row under the cursor, -1 when the list is empty.
  int currentRow() const;
  void selectRow(int row);
  // Lists the session's rows again (after a write), keeping the cursor near where it was.
  void showRows(int row);

 signals:
  // A double-click or Enter on a row.
  void rowActivated(int row);
  void currentRowChanged(int row);

 private:
  void titleClicked(int column);
  void searchTextChanged(const QString& text);
  void fitColumns();
  bool eventFilter(QObject* watched, QEvent* event) override;

  ListSession& session_;
  bool widthsChanged_ = false;  // by the user's hand: kept for the next opening
  // Where the widths are kept (the list's title), held here: the window owning the session may
  // free it before its children.
  const QString widthsKey_;
  QLabel* caption_ = nullptr;
  QLineEdit* searchBox_ = nullptr;
  QTableView* grid_ = nullptr;
};

// Makes the mouse wheel over a grid move its cursor one row (down when the wheel turns towards
// the user) instead of scrolling the view, as the annex lists and the summary table do.
void moveRowWithWheel(QTableView* grid);

// A banner panel captioned "<<<  ... >>>".
QLabel* makeBanner(const QString& text, QWidget* parent);

}  // namespace sorel::ui
