#include "forms/ui/frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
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

}  // namespace

void showInFrame(QWidget* window, QWidget* near) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  inheritCompany(window, near);
  pressWithEnter(window);
  if (QMdiArea* area = frameOf(near)) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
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
  QMdiSubWindow* sub = area->addSubWindow(window);  // the frame's now, no longer near's
  sub->setAttribute(Qt::WA_DeleteOnClose);
  const QSize room = area->viewport()->size();
  sub->resize(sub->sizeHint().expandedTo(wanted).boundedTo(room));
  // Each new entry window a step lower and to the right of the centre, so none hides another.
  const int step = 24 * int(area->subWindowList().size() % 6);
  const QPoint centre((room.width() - sub->width()) / 2, (room.height() - sub->height()) / 3);
  sub->move(QPoint(qMax(0, centre.x() + step), qMax(0, centre.y() + step)));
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
