#pragma once

#include <QString>
#include <functional>

#include "forms/core/shellcontext.h"

class QWidget;

namespace sorel::ui {

// What a subsystem's windows need from the main window: the shared context, a place to give a
// command of the ribbon and menus its action, and the frame that shows child windows. The main
// window implements it; the subsystems never see the main window itself.
class CommandHost {
 public:
  virtual ~CommandHost() = default;

  virtual ShellContext& context() const = 0;
  // Gives a command (the key is the class name of the window it opens) its action and enables it.
  virtual void setCommand(const QString& key, std::function<void()> run) = 0;
  // Shows a child window in the frame; make throws Error when the window cannot open.
  virtual void openChild(const std::function<QWidget*()>& make) = 0;
  // Shows the active company again after a window other than the company list changed it.
  virtual void showActiveCompany() = 0;
};

}  // namespace sorel::ui
