#pragma once

class QWidget;

namespace sorel::ui {

// Shows a window inside the frame that holds near, maximized, or on its own when there is none
// (a window tested alone). The window is freed when closed.
void showInFrame(QWidget* window, QWidget* near);
// Shows an entry window in the frame that holds near, at its own size above the lists, or on its
// own when there is none. In the frame it is no longer near's child: closing the list that
// opened it leaves it open.
void showEntryInFrame(QWidget* window, QWidget* near);
// Closes a window, through its frame's sub-window when it is in one.
void closeInFrame(QWidget* window);

}  // namespace sorel::ui
