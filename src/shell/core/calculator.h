#pragma once

#include <QString>
#include <QStringList>

namespace sorel {

// A program and its arguments, started without a shell.
struct ExternalCommand {
  QString program;
  QStringList arguments;
};

// The calculator of the quick-access bar: key Outils/Calculatrice of the settings file (a
// command line, split like a shell would but never run through one), by default "../Calc.exe"
// beside the working folder.
ExternalCommand calculatorCommand();

}  // namespace sorel
