// sorel-cli: the core, headless, for scripts, tests and power users.
#include <QCoreApplication>
#include <QTextStream>
#include <functional>

#include "cli/commands.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("sorel-cli"));
  return sorel::cli::run(QCoreApplication::arguments().mid(1));
}
