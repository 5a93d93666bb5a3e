// sorel-cli: the core, headless, for scripts, tests and power users.
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include "cli/commands.h"
#include "datastore/core/interruption.h"
#include "startup/coreinit.h"
#include "startup/workingfolder.h"

int main(int argc, char* argv[]) {
  sorel::interruption::install();  // first: a signal during start-up ends the program as later
  sorel::usePrivateLockFolder();   // from the environment as given, as the application does
  // Printing needs fonts and a painter, hence a GUI application; without a display it runs on
  // the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform wants a runtime folder; a private one under the temporary folder.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = QDir::tempPath() + QStringLiteral("/runtime-%1").arg(getuid());
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  }
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("sorel-cli"));
  QCoreApplication::setApplicationVersion(QStringLiteral(SOREL_VERSION));
  sorel::initialiseCore();
  return sorel::cli::run(QCoreApplication::arguments().mid(1));
}
