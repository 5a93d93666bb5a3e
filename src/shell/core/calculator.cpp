#include "shell/core/calculator.h"

#include <QProcess>
#include <QSettings>

#include "datastore/core/secrets.h"

namespace sorel {

ExternalCommand calculatorCommand() {
  const QSettings settings(Secrets::settingsPath(), QSettings::IniFormat);
  const QString line =
      settings.value(QStringLiteral("Outils/Calculatrice"), QStringLiteral("../Calc.exe"))
          .toString();
  QStringList parts = QProcess::splitCommand(line);
  if (parts.isEmpty()) return {};
  const QString program = parts.takeFirst();
  return {program, parts};
}

}  // namespace sorel
