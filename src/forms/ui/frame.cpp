#include "forms/ui/frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "forms/ui/companywindow.h"

namespace sorel::ui {
namespace {

QMdiArea* frameOf(QWidget* near) {
  for (QWidget* w = near; w; w = w->parentWidget())
    if (auto* area = qobject_cast<QMdiArea*>(w)) return area;
  return nullptr;
}

// Enter on a focused button presses it, in every window of the frame.
void pressWithEnter(QWidget* window) {
  for (QPushButton* button : window->findChildren<QPushButton*>()) button->setAutoDefault(true);
}

// A window that closes itself rather than its sub-window would leave the sub-window empty in the
// frame: once the window is gone, its sub-window closes too.
QMdiSubWindow* framed(QMdiArea* area, QWidget* window) {
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(window, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
  return sub;
}

}  // namespace

void showInFrame(QWidget* window, QWidget* near) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  inheritCompany(window, near);
  pressWithEnter(window);
  if (QMdiArea* area = frameOf(near)) {
    QMdiSubWindow* sub = framed(area, window);
    sub->showMaximized();
    return;
  }
  window->show();
}

void showEntryInFrame(QWidget* window, QWidget* near) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  inheritCompany(window, near);
  QMdiArea* area = frameOf(near);
  if (!area) {
    window->show();
    window->activateWindow();
    return;
  }
  // Activating a window at its own size keeps it so, above the maximized lists.
  area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  const QSize wanted = window->size();
  // The list that opened the entry window comes back to the front when it closes.
  QPointer<QMdiSubWindow> list;
  for (QWidget* w = near; w && !list; w = w->parentWidget()) list = qobject_cast<QMdiSubWindow*>(w);
  QMdiSubWindow* sub = framed(area, window);  // the frame's now, no longer near's
  QObject::connect(
      window, &QObject::destroyed, area,
      [area, list] {
        if (list && area->subWindowList().contains(list)) area->setActiveSubWindow(list);
      },
      Qt::QueuedConnection);
  const QSize room = area->viewport()->size();
  sub->resize(sub->sizeHint().expandedTo(wanted).boundedTo(room));
  // Each new entry window a step lower and to the right of the centre, so none hides another.
  const int step = 24 * int(area->subWindowList().size() % 6);
  const QPoint centre((room.width() - sub->width()) / 2, (room.height() - sub->height()) / 3);
  // Never past the frame's edges, so that the buttons stay in view.
  sub->move(QPoint(qBound(0, centre.x() + step, qMax(0, room.width() - sub->width())),
                   qBound(0, centre.y() + step, qMax(0, room.height() - sub->height()))));
  sub->show();
  area->setActiveSubWindow(sub);
}

void closeInFrame(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    sub->close();
  else
    window->close();
}

}  // namespace sorel::ui
