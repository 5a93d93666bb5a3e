#pragma once

#include <QList>

class QWidget;

namespace sorel::ui {

// Enter in each control of the chain moves the focus to the next one; Enter on a button at the
// end presses it. For the few boxes of a dialog typed from the keyboard (the dates of a period):
//   moveWithEnter({from, to, ok});
void moveWithEnter(const QList<QWidget*>& chain);

}  // namespace sorel::ui
