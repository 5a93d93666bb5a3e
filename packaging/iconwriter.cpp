// sorel-icon DOSSIER: the "S DE" mark of the main window, as the menu entry's icon in the usual
// sizes (DOSSIER/NxN/apps/sorel.png, the layout of an icon theme).
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QTextStream>

#include "shell/ui/ribbon.h"

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() != 2) {
    QTextStream(stderr) << "Usage : sorel-icon DOSSIER\n";
    return 2;
  }
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments[1]).arg(size);
    const QString file = folder + QStringLiteral("/sorel.png");
    if (!QDir().mkpath(folder) || !sorel::ui::productLogo(size).save(file)) {
      QTextStream(stderr) << QStringLiteral("Impossible d'écrire %1\n").arg(file);
      return 1;
    }
  }
  return 0;
}
