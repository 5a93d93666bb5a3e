#include "forms/ui/frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace sorel::ui {

void showInFrame(QWidget* window, QWidget* near) {
  for (QWidget* w = near; w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QMdiArea*>(w)) {
      window->setAttribute(Qt::WA_DeleteOnClose);
      QMdiSubWindow* sub = area->addSubWindow(window);
      sub->setAttribute(Qt::WA_DeleteOnClose);
      sub->showMaximized();
      return;
    }
  }
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void closeInFrame(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    sub->close();
  else
    window->close();
}

}  // namespace sorel::ui
