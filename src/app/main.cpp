// Sorel Déclaration d'Employeur: the desktop application.
#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cstdlib>

#include "annexes/ui/annexlistwindow.h"
#include "building/ui/buildingwindows.h"
#include "datastore/core/configuration.h"
#include "datastore/core/error.h"
#include "datastore/core/interruption.h"
#include "datastore/core/tdatadeclaration.h"
#include "declaration/ui/declarationwindows.h"
#include "exchange/ui/exchangewindows.h"
#include "forms/core/shellcontext.h"
#include "forms/ui/application.h"
#include "forms/ui/focusmark.h"
#include "forms/ui/messages.h"
#include "reference/ui/referencewindows.h"
#include "report/ui/reportpreview.h"
#include "review/ui/reviewwindows.h"
#include "shell/ui/tfrmmain.h"
#include "startup/coreinit.h"
#include "tej/ui/tejwindows.h"
#include "withholdings/ui/withholdingwindows.h"

int main(int argc, char* argv[]) {
  sorel::ui::Application application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("sorel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Sorel Déclaration d'Employeur"));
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

  // The data module first: a connection failure is shown and the start-up goes on.
  sorel::TDatadeclaration data(sorel::Configuration::load());
  try {
    data.open();
  } catch (const sorel::Error& error) {
    sorel::ui::showError(nullptr, error.message());
  }
  sorel::ShellContext context;
  context.data = &data;
  sorel::ui::registerReportPrints(context);  // before any window that prints opens

  sorel::ui::TFrmmain frmmain(context);
  sorel::ui::registerReferenceCommands(frmmain);
  sorel::ui::registerAnnexCommands(frmmain);
  sorel::ui::registerDeclarationCommands(frmmain);
  sorel::ui::registerWithholdingCommands(frmmain);
  sorel::ui::registerBuildingCommands(frmmain);
  sorel::ui::registerTejCommands(frmmain);
  sorel::ui::registerExchangeCommands(frmmain);
  sorel::ui::registerReviewCommands(frmmain);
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
