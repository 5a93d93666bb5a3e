#pragma once

namespace sorel::ui {

class CommandHost;

// Gives every command of the ribbon and the menus its action: each subsystem's windows.
void registerEveryCommand(CommandHost& main);

}  // namespace sorel::ui
