// Sorel Déclaration d'Employeur: the desktop application.
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "datastore/core/configuration.h"
#include "datastore/core/error.h"
#include "datastore/core/interruption.h"
#include "datastore/core/tdatadeclaration.h"
#include "declaration/core/fileset.h"
#include "forms/core/shellcontext.h"
#include "forms/ui/application.h"
#include "forms/ui/focusmark.h"
#include "forms/ui/messages.h"
#include "report/ui/reportpreview.h"
#include "review/ui/reviewwindows.h"
#include "shell/ui/everycommand.h"
#include "shell/ui/tfrmmain.h"
#include "startup/coreinit.h"
#include "startup/workingfolder.h"

namespace {

// Installed, the first start makes the user's working folder, its base and our spreadsheet
// models, and says where they are.
void createWorkingFolderOnFirstStart() {
  try {
    const auto made = sorel::setUpWorkingFolder();
    if (!made) return;
    sorel::ui::showInformation(
        nullptr, QStringLiteral("Premier lancement : votre dossier de travail a été créé.\n\n"
                                "Dossier : %1\nBase : %2\nModèles de tableur : %3")
                     .arg(QFileInfo(made->iniPath).absolutePath(), made->databasePath(),
                          made->modelesExcel));
  } catch (const sorel::Error& error) {
    sorel::ui::showError(nullptr, error.message());
  }
}

// "?" › "À propos" names the program and its version, as --version does.
void addAboutBox(QMainWindow& window) {
  QMenu* help = window.menuBar()->addMenu(QStringLiteral("?"));
  QAction* about = help->addAction(QStringLiteral("À propos"));
  about->setObjectName(QStringLiteral("APropos"));
  QObject::connect(about, &QAction::triggered, &window, [&window] {
    QMessageBox::about(
        &window, QStringLiteral("À propos"),
        QStringLiteral("<b>%1</b><br>Version %2")
            .arg(QApplication::applicationDisplayName(), QApplication::applicationVersion()));
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before the application object, which needs a display.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("sorel %s\n", SOREL_VERSION);
    return 0;
  }
  sorel::usePrivateLockFolder();
  sorel::ui::Application application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("sorel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Sorel Déclaration d'Employeur"));
  QApplication::setApplicationVersion(QStringLiteral(SOREL_VERSION));
  QApplication::setDesktopFileName(
      QStringLiteral("tn.sorel.DeclarationEmployeur"));  // the menu entry's icon and name
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Tunisia));
  QTranslator qtTexts;  // the standard dialogs in French when Qt's translations are installed
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QStringLiteral("/usr/share/qt6/translations")))
    QApplication::installTranslator(&qtTexts);
  sorel::initialiseCore();
  sorel::ui::installFocusMark();  // a focused button shows it
  // SIGINT and SIGTERM end the application: the event loops stop, the command under way fails
  // at its next database call and rolls back, and the data module closes the connection.
  sorel::interruption::install();
  sorel::interruption::onSignal([] {
    QMetaObject::invokeMethod(
        qApp, [] { QApplication::exit(128 + sorel::interruption::received()); },
        Qt::QueuedConnection);
  });

  createWorkingFolderOnFirstStart();
  // The data module first: a connection failure is shown and the start-up goes on.
  const sorel::Configuration configuration = sorel::Configuration::load();
  sorel::TDatadeclaration data(configuration);
  try {
    data.open();
  } catch (const sorel::Error& error) {
    sorel::ui::showError(nullptr, error.message());
  }
  // A generation stopped during the swap of its files is finished or undone, and said.
  sorel::declaration::FileSet::setJournal(sorel::declaration::FileSet::journalOf(configuration));
  if (const QStringList done = sorel::declaration::FileSet::finishInterrupted(); !done.isEmpty())
    sorel::ui::showInformation(nullptr, done.join(u'\n'));
  sorel::ShellContext context;
  context.data = &data;
  sorel::ui::registerReportPrints(context);  // before any window that prints opens

  sorel::ui::TFrmmain frmmain(context);
  sorel::ui::registerEveryCommand(frmmain);
  addAboutBox(frmmain);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    frmmain.setGeometry(screen->availableGeometry());  // also without a window manager
  frmmain.showMaximized();
  frmmain.openCompanies();
  sorel::ui::openDeadlinesAtStart(frmmain);
  // A signal that came during the start-up (a message box was showing) ends it here.
  if (const int signal = sorel::interruption::received()) return 128 + signal;
  const int status = QApplication::exec();
  // After a signal the engine does not return from closing the attachment (measured: it waits
  // on the database file for ever). Between two events no transaction is open, every post being
  // committed when made, so the process ends here and the engine drops the attachment.
  if (const int signal = sorel::interruption::received()) std::_Exit(128 + signal);
  return status;
}
