#pragma once

class QWidget;

namespace sorel::ui {

// Shows a window inside the frame that holds near, maximized, or on its own when there is none
// (a window tested alone). The window is freed when closed.
void showInFrame(QWidget* window, QWidget* near);
// Closes a window, through its frame's sub-window when it is in one.
void closeInFrame(QWidget* window);

}  // namespace sorel::ui
