// sorel-cli: the core, headless, for scripts, tests and power users.
#include <QCoreApplication>
#include <QTextStream>

#include "cli/commands.h"
#include "startup/coreinit.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("sorel-cli"));
  sorel::initialiseCore();
  return sorel::cli::run(QCoreApplication::arguments().mid(1));
}
