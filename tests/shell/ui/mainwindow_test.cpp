/*
 * Drives the main shell window TFrmmain through Qt Test, one slot per behaviour, each on a fresh
 * test database wrapped in a ShellContext. Each slot registers the command groups it needs,
 * triggers actions or clicks buttons, then checks the MDI frame, the company label and the
 * database. The context's company is the shared state: opening, switching or deleting a company
 * rewrites it, and the windows that work on it follow. Message boxes are recorded by BoxCloser or
 * answered by Answer, and one password dialog is filled by a polling QTimer.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "annexes/core/annexdescriptor.h"
#include "annexes/ui/annexlistwindow.h"
#include "building/ui/buildingwindows.h"
#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/secrets.h"
#include "datastore/core/sql.h"
#include "declaration/ui/declarationwindows.h"
#include "exchange/ui/exchangewindows.h"
#include "forms/ui/companywindow.h"
#include "forms/ui/entrywindow.h"
#include "reference/ui/referencewindows.h"
#include "shell/ui/companywindows.h"
#include "shell/ui/everycommand.h"
#include "shell/ui/tfrmmain.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"
#include "tej/ui/tejwindows.h"
#include "withholdings/ui/withholdingwindows.h"

using namespace sorel;

namespace {

// Builds an open company from the code and exercise the test database was set up with, so company
// commands can run without going through the company list.
ActiveCompany testCompany() {
  ActiveCompany c;
  c.CodeSociete = test::TestDatabase::scope().codeSociete;
  c.Exercice = test::TestDatabase::scope().exercice;
  c.RaisonSociale = QStringLiteral("STE ALPHA");
  return c;
}

// A company of the list, name padded as the entry window stores it.
Row companyRow(const char* identifiant, const char* cle, const char* etab, const char* name) {
  // The name is padded to 40 characters as stored, e.g. "STE ALPHA" (9 characters) gets 31
  // trailing spaces; the company code is later read back as IDENTIFIANT, CLE, CATEGORIE and
  // ETABSECONDAIRE joined, e.g. "1234567AM000".
  return {{QStringLiteral("IDENTIFIANT"), QString::fromLatin1(identifiant)},
          {QStringLiteral("CLE"), QString::fromLatin1(cle)},
          {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
          {QStringLiteral("ETABSECONDAIRE"), QString::fromLatin1(etab)},
          {QStringLiteral("RAISON_SOCIALE"), QString::fromLatin1(name).leftJustified(40)},
          {QStringLiteral("EXERCICE"), 2023}};
}

// Collects the entry windows among the frame's sub-windows, in the frame's order and skipping
// every other kind, so `.value(0)` gives null when none is open.
QList<ui::EntryWindow*> entriesIn(ui::TFrmmain& main) {
  QList<ui::EntryWindow*> entries;
  for (QMdiSubWindow* sub : main.frame()->subWindowList())
    if (auto* entry = qobject_cast<ui::EntryWindow*>(sub->widget())) entries << entry;
  return entries;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // First action registered under the key, or null when none is, since QList::value falls back to
  // a default-constructed pointer.
  QAction* action(ui::TFrmmain& main, const char* key) {
    return main.actions(QString::fromLatin1(key)).value(0);
  }
  // subWindowList() is in creation order, so value(0) is the new list only when the frame held no
  // other window; callers rely on an empty frame.
  QMdiSubWindow* openCompanyList(ui::TFrmmain& main) {
    main.openCompanies();
    return main.frame()->subWindowList().value(0);
  }

 private slots:
  // Checks the start state: placeholder label, hidden script box, a company command disabled with
  // no company open, a reference command enabled.
  void framesListsAndCyclesThroughThem() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    ui::registerReferenceCommands(main);
    main.show();
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("societeactive"))->text(),
             QStringLiteral("Societeactive"));
    QVERIFY(!main.findChild<QWidget*>(QStringLiteral("ScriptBox"))->isVisible());
    QVERIFY(!action(main, "TFrmAnnexeI")->isEnabled());
    QVERIFY(action(main, "TFrmtiersgrille")->isEnabled());

    // The same command twice opens two separate windows, so "EcranSuivant" has two windows to
    // cycle through and gets back to the first after two steps.
    action(main, "TFrmtiersgrille")->trigger();
    action(main, "TFrmtiersgrille")->trigger();
    const QList<QMdiSubWindow*> windows = main.frame()->subWindowList();
    QCOMPARE(windows.size(), 2);
    QMdiSubWindow* first = main.frame()->activeSubWindow();
    main.findChild<QAction*>(QStringLiteral("EcranSuivant"))->trigger();
    QMdiSubWindow* second = main.frame()->activeSubWindow();
    QVERIFY(second != first);
    main.findChild<QAction*>(QStringLiteral("EcranSuivant"))->trigger();
    QCOMPARE(main.frame()->activeSubWindow(), first);

    // "Quitter Application" does nothing; "Quitter" closes the window.
    for (QAction* item : main.menuBar()->findChildren<QAction*>())
      if (item->text() == QStringLiteral("Quitter Application")) item->trigger();
    QVERIFY(main.isVisible());
    QCOMPARE(main.frame()->subWindowList().size(), 2);
    // Unlike the menu item, this button closes the main window, even with two sub-windows still
    // open.
    main.findChild<QPushButton*>(QStringLiteral("Quitter"))->click();
    QVERIFY(!main.isVisible());
  }

  void openingACompanyFillsTheContextAndTheLine() {
    test::TestDatabase base;
    RecordStore store(base.db());
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    main.show();

    // From an empty list: empty texts and the exercise "0".
    QMdiSubWindow* list = openCompanyList(main);
    // Closing the list with no row chosen still writes the context: an empty code and the exercise
    // "0".
    list->widget()->findChild<QPushButton*>(QStringLiteral("Fermer"))->click();
    QCOMPARE(context.company.CodeSociete, QString());
    QCOMPARE(context.company.Exercice, QStringLiteral("0"));

    Row company{{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567")},
                {QStringLiteral("CLE"), QStringLiteral("A")},
                {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
                {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")},
                {QStringLiteral("RAISON_SOCIALE"), QStringLiteral("STE ALPHA").leftJustified(40)},
                {QStringLiteral("EXERCICE"), 2023}};
    // The row is written before the list opens, so the grid loads it on creation.
    store.post(QStringLiteral("SOCIETE"), company);
    list = openCompanyList(main);
    auto* grid = list->widget()->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    QTRY_VERIFY(!main.frame()->subWindowList().isEmpty());
    // The window must be exposed before the double click, or the synthesised mouse event would not
    // reach the grid.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Double-clicking row 0 opens that company: the code joins "1234567", "A", "M" and "000" into
    // "1234567AM000", and the label shows the name without its padding.
    test::doubleClick(grid, 0);
    QCOMPARE(context.company.CodeSociete, QStringLiteral("1234567AM000"));
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("societeactive"))->text(),
             QStringLiteral("STE ALPHA   1234567AM000  Exercice: 2023"));
    // Opening a company closes the list that chose it; QTRY waits for the deferred close.
    QTRY_VERIFY(main.frame()->subWindowList().isEmpty());
  }

  // Deleting a company asks a confirmation naming it, refuses a wrong password in words, then
  // deletes the company with its rows of every table in one go; the open company is closed.
  void companyDeletionConfirmsChecksThePasswordAndTakesEveryRow() {
    // The company row is inserted unpadded here; TIERS gets a row tied to no company, which
    // deletion must leave alone.
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    main.show();
    runQuery(base.db(), QStringLiteral("INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, "
                                       "ETABSECONDAIRE, RAISON_SOCIALE, EXERCICE) VALUES "
                                       "('1234567', 'A', 'M', '000', 'STE ALPHA', 2023)"));
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (1)"));
    // Rows of three company tables, one under the exercise '2022', so the counts at the end show
    // that deletion removes the company's rows whatever their exercise.
    for (const char* statement :
         {"INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE) VALUES ('1234567AM000', "
          "'2023', 1)",
          "INSERT INTO RECAPSOCIETE VALUES ('1234567AM000', 2023, 1, '001', '0', '0', '0')",
          "INSERT INTO RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS) VALUES "
          "('1234567AM000', '2022', 'M1', 1)"})
      runQuery(base.db(), QString::fromLatin1(statement));
    // Counts every row of a table, with no filter on the company.
    const auto count = [&](const char* table) {
      return scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
          .toInt();
    };
    // The password dialog gets `typed` each time it shows.
    QString typed;
    // Every 20 ms, types `typed` into the visible modal password dialog and accepts it; it fires
    // inside the dialog's own event loop, and returns at once when no such dialog is shown.
    QTimer password;
    password.callOnTimeout([&] {
      auto* dialog = qobject_cast<ui::TFrmMotPasse*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      QTest::keyClicks(dialog->findChild<QLineEdit*>(), typed);
      dialog->accept();
    });
    password.start(20);

    // The boxes are recorded in order: index 0 from the initialisation window, then the deletion
    // confirmation, then the password refusal.
    test::BoxCloser boxes;
    ui::TFrminitialisation initialisation(context);
    initialisation.show();
    // The initialisation window refuses this text and changes no table, as the unchanged TIERS
    // count shows.
    QTest::keyClicks(initialisation.findChild<QLineEdit*>(QStringLiteral("MotDePasse")),
                     QStringLiteral("plumgrove "));
    initialisation.findChild<QPushButton*>()->click();
    QCOMPARE(boxes.texts.value(0), QStringLiteral("Mot de Passe Incorrect"));
    QCOMPARE(count("TIERS"), 1);
    initialisation.close();

    // The company is opened first so that deleting it must also close it in the context and the
    // label.
    QMdiSubWindow* frame = openCompanyList(main);
    auto* grid = frame->widget()->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    test::doubleClick(grid, 0);
    QCOMPARE(context.company.CodeSociete, QStringLiteral("1234567AM000"));
    // The frame is empty again after the double click, so the list just opened is its first
    // window.
    auto* list = qobject_cast<ui::Tfrmsocietes*>(openCompanyList(main)->widget());
    QVERIFY(list);

    // With a wrong password the confirmation names the company and its code, the refusal follows,
    // and every row stays.
    typed = QStringLiteral("faux");
    list->button(QStringLiteral("Supprimer"))->click();
    QCOMPARE(boxes.texts.size(), 3);
    QVERIFY(boxes.texts[1].contains(QStringLiteral("« STE ALPHA » (1234567AM000)")));
    QCOMPARE(boxes.texts[2], QStringLiteral("Mot de passe incorrect"));
    QCOMPARE(count("SOCIETE"), 1);
    QCOMPARE(count("ANNEXEII"), 1);

    // Surrounded by spaces, this password is still accepted here: the four company tables are
    // emptied in one go while TIERS keeps its row.
    typed = QStringLiteral(" plumgrove ");
    list->button(QStringLiteral("Supprimer"))->click();
    for (const char* table : {"SOCIETE", "ANNEXEII", "RECAPSOCIETE", "RETENUEPERSONNEL"})
      QCOMPARE(count(table), 0);
    QCOMPARE(count("TIERS"), 1);
    QVERIFY(!context.company.isOpen());
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("societeactive"))->text(),
             QStringLiteral("Societeactive"));
  }

  // The statement runs on an attachment of its own: once it commits, the open lists show what it
  // changed.
  void scriptBoxRunsOneStatementAndKeepsItsTextOnFailure() {
    // The row is inserted before the list opens, so the grid starts with one row and can be seen
    // to drop to zero.
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    ui::registerReferenceCommands(main);
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (1)"));
    main.show();
    action(main, "TFrmtiersgrille")->trigger();
    auto* grid = main.frame()->activeSubWindow()->widget()->findChild<QTableView*>(
        QStringLiteral("DBGrid1"));
    QCOMPARE(grid->model()->rowCount(), 1);
    // The script box starts hidden; this action shows it.
    action(main, "ExecuterScript")->trigger();
    QVERIFY(main.findChild<QWidget*>(QStringLiteral("ScriptBox"))->isVisible());
    auto* script = main.findChild<QPlainTextEdit*>(QStringLiteral("Script"));
    test::BoxCloser boxes;
    script->setPlainText(QStringLiteral("delete from TIERS"));
    // After a committed statement the grid already open shows 0 rows without being reopened.
    main.runScript();
    QCOMPARE(boxes.texts.value(0), QStringLiteral("Sql Exécuté"));
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
    QCOMPARE(grid->model()->rowCount(), 0);
    // A failing statement reports an error naming the table, keeps its text in the editor for
    // correcting, and leaves the box visible.
    script->setPlainText(QStringLiteral("delete from NULLEPART"));
    main.runScript();
    QVERIFY(boxes.texts.value(1).contains(QStringLiteral("NULLEPART")));
    QCOMPARE(script->toPlainText(), QStringLiteral("delete from NULLEPART"));
    QVERIFY(main.findChild<QWidget*>(QStringLiteral("ScriptBox"))->isVisible());
  }

  // Without an opened company, what works on one refuses to open and says why; the reference
  // lists open. A company list closed empty opens no company.
  void commandsOnACompanyWaitForOne() {
    // The annex commands are registered so their action exists; what is checked is that it refuses
    // to open without a company.
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    ui::registerReferenceCommands(main);
    ui::registerAnnexCommands(main);
    main.show();
    // The list is closed with no row, so no company gets opened.
    openCompanyList(main)->widget()->findChild<QPushButton*>(QStringLiteral("Fermer"))->click();
    QTRY_VERIFY(main.frame()->subWindowList().isEmpty());
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("societeactive"))->text(),
             QStringLiteral("Societeactive"));
    {
      // The refusal is one message box, answered "OK", whose text starts with the reason; no
      // window is opened.
      test::Answer ok(QStringLiteral("OK"));
      action(main, "TFrmAnnexeI")->trigger();
      QCOMPARE(ok.texts.size(), 1);
      QVERIFY2(ok.texts[0].startsWith(QStringLiteral("Aucune société n'est ouverte")),
               qPrintable(ok.texts[0]));
    }
    QVERIFY(main.frame()->subWindowList().isEmpty());
    // Building the annex window directly, bypassing the action, also refuses by throwing Error.
    QVERIFY_THROWS_EXCEPTION(Error, ui::AnnexListWindow(context, annexes::annex(1)));
    action(main, "TFrmtiersgrille")->trigger();
    QCOMPARE(main.frame()->subWindowList().size(), 1);
    // Setting the context's company is enough: the same action now opens its window beside the
    // reference list.
    context.company = testCompany();
    action(main, "TFrmAnnexeI")->trigger();
    QCOMPARE(main.frame()->subWindowList().size(), 2);
  }

  // An entry window is a window of the frame at its own size: closing its list leaves it open,
  // and what it saves shows in the list of that table opened since.
  void entryWindowsOutliveTheirList() {
    // The reference list's "Ajouter" opens an entry window as its own frame window, not inside the
    // list.
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    ui::registerReferenceCommands(main);
    main.show();
    action(main, "TFrmtiersgrille")->trigger();
    QMdiSubWindow* list = main.frame()->activeSubWindow();
    list->widget()->findChild<QPushButton*>(QStringLiteral("Ajouter"))->click();
    QPointer<ui::EntryWindow> entry = entriesIn(main).value(0);
    QVERIFY(entry);
    // The entry keeps its own size rather than being maximised in the frame.
    QVERIFY(!qobject_cast<QMdiSubWindow*>(entry->parentWidget())->isMaximized());
    QTest::keyClicks(qobject_cast<QLineEdit*>(entry->field(QStringLiteral("CODE"))),
                     QStringLiteral("5"));
    // Closing the list is deferred, hence QTRY; the entry window outlives it.
    list->close();
    QTRY_COMPARE(main.frame()->subWindowList().size(), 1);
    QVERIFY(entry && entry->isVisible());

    // A new list on the same table shows nothing yet, since the entry has not been saved.
    action(main, "TFrmtiersgrille")->trigger();
    auto* again = main.frame()->activeSubWindow()->widget()->findChild<QTableView*>(
        QStringLiteral("DBGrid1"));
    QCOMPARE(again->model()->rowCount(), 0);
    // "OK" saves and deletes the entry, which nulls the QPointer; the list opened after it then
    // holds the new row without being reopened.
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QTRY_VERIFY(!entry);
    QCOMPARE(again->model()->rowCount(), 1);
  }

  // The list that opened an entry window comes back to the front when it closes, whichever
  // window the user looked at meanwhile; Ctrl+Tab and Ctrl+F6 go from window to window; a
  // window closed by its own button leaves no empty frame window behind.
  void framedWindowsComeBackAndLeaveNothingBehind() {
    test::TestDatabase base;
    // The context starts with a company open, so company commands such as the staff list can open.
    ShellContext context{&base.data(), testCompany(), {}};
    ui::TFrmmain main(context);
    ui::registerEveryCommand(main);
    main.show();
    // The window must be active for Ctrl+Tab and Ctrl+F6 to reach the frame.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    action(main, "TFrmpersonnel")->trigger();
    QMdiSubWindow* personnel = main.frame()->activeSubWindow();
    action(main, "TFrmtiersgrille")->trigger();
    QMdiSubWindow* thirdParties = main.frame()->activeSubWindow();
    personnel->widget()->findChild<QPushButton*>(QStringLiteral("Ajouter"))->click();
    QPointer<ui::EntryWindow> entry = entriesIn(main).value(0);
    QVERIFY(entry);
    QTest::keyClicks(qobject_cast<QLineEdit*>(entry->field(QStringLiteral("MATRICULE"))),
                     QStringLiteral("000009"));
    // Another window is brought forward before saving, so the check below shows that the list that
    // opened the entry comes back, not the window last looked at.
    main.frame()->setActiveSubWindow(thirdParties);
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QTRY_VERIFY(!entry);
    QTRY_COMPARE(main.frame()->activeSubWindow(), personnel);

    // With two windows left, each shortcut moves to the other one.
    QTest::keyClick(main.frame()->activeSubWindow()->widget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(main.frame()->activeSubWindow(), thirdParties);
    QTest::keyClick(main.frame()->activeSubWindow()->widget(), Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(main.frame()->activeSubWindow(), personnel);

    main.frame()->closeAllSubWindows();
    // Each window is closed by its own "Annuler" or "fermer" button; its frame window must go too,
    // which QTRY waits for since closing is deferred.
    for (const char* command : {"TFrmcreationannexes", "TFrmimportationpaie"}) {
      action(main, command)->trigger();
      QCOMPARE(main.frame()->subWindowList().size(), 1);
      QWidget* window = main.frame()->activeSubWindow()->widget();
      for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Annuler") ||
            button->text() == QStringLiteral("fermer"))
          button->click();
      QTRY_VERIFY2(main.frame()->subWindowList().isEmpty(), command);
    }
  }

  // Quitting with changed entry windows asks once for all of them: "Annuler" keeps
  // everything, "Oui" saves each one and quits.
  void quittingAsksOnceForEveryChangedEntry() {
    // Three entry windows are opened on TIERS: two get a code typed and the third gets no
    // keystrokes.
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    ui::registerReferenceCommands(main);
    main.show();
    action(main, "TFrmtiersgrille")->trigger();
    QWidget* list = main.frame()->activeSubWindow()->widget();
    for (const char* code : {"1", "2", ""}) {
      list->findChild<QPushButton*>(QStringLiteral("Ajouter"))->click();
      QTest::keyClicks(
          qobject_cast<QLineEdit*>(entriesIn(main).last()->field(QStringLiteral("CODE"))),
          QString::fromLatin1(code));
    }
    QCOMPARE(entriesIn(main).size(), 3);
    {
      // One question for all the entries; "Annuler" keeps the main window and all three entries
      // open.
      test::Answer cancel(QStringLiteral("Annuler"));
      main.close();
      QCOMPARE(cancel.texts, QStringList{QStringLiteral("Enregistrer les modifications ?")});
    }
    QVERIFY(main.isVisible());
    QCOMPARE(entriesIn(main).size(), 3);
    {
      // "Oui" is asked once more and then the window closes; only the two typed codes reach TIERS.
      test::Answer yes(QStringLiteral("Oui"));
      main.close();
      QCOMPARE(yes.texts.size(), 1);
    }
    QVERIFY(!main.isVisible());
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 2);
  }

  // The administrator password changes from "Paramètres": the current one first, the new one
  // twice alike. The initialisation window's "Annuler" closes it.
  void administratorPasswordChangesAndInitialisationCancels() {
    // The settings file is redirected to a temporary directory so the password change stays within
    // it; the variable is cleared before the initialisation window is built.
    QTemporaryDir settings;
    qputenv("SOREL_SETTINGS", QFile::encodeName(settings.filePath(QStringLiteral("s.ini"))));
    test::TestDatabase base;
    ShellContext context{&base.data()};
    // Each attempt gives the current password, the new one, its confirmation, and a fragment the
    // answer must contain: wrong current, mismatch, blank, success.
    const struct {
      const char* current;
      const char* typed;
      const char* again;
      const char* said;
    } attempts[] = {{"autre", "neuf", "neuf", "Mot de Passe Incorrect"},
                    {"plumgrove", "neuf", "nef", "diffèrent"},
                    {"plumgrove", " ", " ", "vide"},
                    {"plumgrove", "neuf", "neuf", "changé"}};
    // Attempts run in order and share the settings file, so only the last one changes the
    // password, which the two checks after the loop confirm.
    for (const auto& a : attempts) {
      test::Answer ok(QStringLiteral("OK"));
      ui::TFrmMotPasseAdmin dialog;
      dialog.show();
      dialog.findChild<QLineEdit*>(QStringLiteral("Ancien"))->setText(QString::fromUtf8(a.current));
      dialog.findChild<QLineEdit*>(QStringLiteral("Nouveau"))->setText(QString::fromUtf8(a.typed));
      dialog.findChild<QLineEdit*>(QStringLiteral("Confirmation"))
          ->setText(QString::fromUtf8(a.again));
      dialog.findChild<QPushButton*>()->click();
      QCOMPARE(ok.texts.size(), 1);
      QVERIFY2(ok.texts[0].contains(QString::fromUtf8(a.said)), qPrintable(ok.texts[0]));
    }
    QVERIFY(Secrets::checkAdministratorPassword(QStringLiteral("neuf")));
    QVERIFY(!Secrets::checkAdministratorPassword(QStringLiteral("plumgrove")));
    qunsetenv("SOREL_SETTINGS");

    // "Annuler" hides the initialisation window without any question.
    ui::TFrminitialisation initialisation(context);
    initialisation.show();
    for (QPushButton* button : initialisation.findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("Annuler")) button->click();
    QVERIFY(!initialisation.isVisible());
  }

  // A saved company brings its own list back to the front (not the window opened last); an
  // unticked box stores "N".
  void savedCompanyBringsTheListBackAndStoresN() {
    // Two company lists are opened, so the first one is no longer in front when its "Ajouter" is
    // clicked.
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    main.show();
    QMdiSubWindow* list = openCompanyList(main);
    main.openCompanies();
    QVERIFY(main.frame()->activeSubWindow() != list);
    // The new entry window becomes the active window.
    list->widget()->findChild<QPushButton*>(QStringLiteral("Ajouter"))->click();
    QPointer<ui::EntryWindow> entry = entriesIn(main).value(0);
    QVERIFY(entry);
    QCOMPARE(main.frame()->activeSubWindow()->widget(), entry.data());
    QTest::keyClicks(qobject_cast<QLineEdit*>(entry->field(QStringLiteral("IDENTIFIANT"))),
                     QStringLiteral("1234567"));
    QTest::keyClicks(qobject_cast<QLineEdit*>(entry->field(QStringLiteral("ETABSECONDAIRE"))),
                     QStringLiteral("000"));
    // CLE and CATEGORIE are set on the record directly, with no field typed into.
    entry->record().setValue(QStringLiteral("CLE"), QStringLiteral("A"));
    entry->record().setValue(QStringLiteral("CATEGORIE"), QStringLiteral("M"));
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QTRY_VERIFY(!entry);
    // After saving, the list that opened the entry comes back in front, not the second list opened
    // last.
    QCOMPARE(main.frame()->activeSubWindow(), list);
    // The two flags, never ticked, are joined into one string, "N" and "N" giving "NN".
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT ACTIVEON || AJOUTERANNEXEVII FROM SOCIETE"))
                 .toString(),
             QStringLiteral("NN"));
  }

  // Ribbon captions are read whole; a command not installed says so in its tooltip; a select in
  // the script box shows its rows.
  void ribbonCaptionsTooltipsAndScriptRows() {
    // No command group is registered here, so only the shell's own commands are available.
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    main.show();
    // For each visible captioned ribbon button, the size hint must be at least as wide as its
    // widest caption line, so multi-line captions are not cut.
    for (QToolButton* button :
         main.findChild<QWidget*>(QStringLiteral("Ribbon"))->findChildren<QToolButton*>()) {
      if (button->text().isEmpty() || !button->isVisibleTo(&main)) continue;
      int widest = 0;
      for (const QString& line : button->text().split(QLatin1Char('\n')))
        widest = qMax(widest, button->fontMetrics().horizontalAdvance(line));
      QVERIFY2(button->sizeHint().width() >= widest, qPrintable(button->text()));
    }
    // Annex commands are not registered here, so their tooltip says so, while the initialisation
    // command does not.
    QVERIFY(action(main, "TFrmAnnexeI")->toolTip().contains(QStringLiteral("Indisponible")));
    QVERIFY(
        !action(main, "TFrminitialisation")->toolTip().contains(QStringLiteral("Indisponible")));

    // A select fills the result table: one inserted row gives one row reading "4".
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (4)"));
    action(main, "ExecuterScript")->trigger();
    main.findChild<QPlainTextEdit*>(QStringLiteral("Script"))
        ->setPlainText(QStringLiteral("select CODE from TIERS"));
    main.runScript();
    auto* rows = main.findChild<QTableWidget*>(QStringLiteral("ResultatScript"));
    QVERIFY(rows->isVisible());
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("4"));
  }

  // Procedure calls run once and a read that fails part-way is reported, not called a success.
  // Every window working on the company names it in its title; opening another company closes
  // them all after one question ("Annuler" keeps them and the company), leaves the windows of
  // shared data open, and nothing written since reaches the company closed.
  void switchingCompanyClosesEveryWindowOfTheCompany() {
    // Both companies share identifier, key and category and differ only in establishment, so their
    // codes are "1234567AM000" and "1234567AM001".
    test::TestDatabase base;
    RecordStore store(base.db());
    Row alpha = companyRow("1234567", "A", "000", "STE ALPHA");
    Row alphaSfax = companyRow("1234567", "A", "001", "STE ALPHA SFAX");
    store.post(QStringLiteral("SOCIETE"), alpha);
    store.post(QStringLiteral("SOCIETE"), alphaSfax);
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    ui::registerReferenceCommands(main);
    ui::registerAnnexCommands(main);
    ui::registerDeclarationCommands(main);
    ui::registerWithholdingCommands(main);
    ui::registerBuildingCommands(main);
    ui::registerTejCommands(main);
    ui::registerExchangeCommands(main);
    main.show();
    // The company is opened directly, without the list, and every company window's title must end
    // with the suffix below.
    QVERIFY(main.openCompany(activeCompanyFromRow(alpha)));
    const QString alphaTitle = QStringLiteral("STE ALPHA (1234567AM000), exercice 2023");

    // Every command on the company, one entry window with a change, and the third parties.
    const QStringList commands = main.companyCommands();
    QVERIFY(commands.contains(QStringLiteral("TFrmgenerationdeclaration")));
    {
      // The commands that ask before acting are answered No (Qt's own caption) and do nothing.
      test::Answer no(QStringLiteral("&No"));
      // Every command on the company is triggered once; the ones that ask first get "&No", the
      // text of Qt's standard No button.
      for (const QString& key : commands) main.actions(key).value(0)->trigger();
    }
    // An annex entry is opened and typed into so a switch has an unsaved change to ask about.
    action(main, "TFrmAnnexeII")->trigger();
    main.frame()
        ->activeSubWindow()
        ->widget()
        ->findChild<QPushButton*>(QStringLiteral("Ajouter"))
        ->click();
    QPointer<ui::EntryWindow> entry = entriesIn(main).value(0);
    QVERIFY(entry);
    QTest::keyClicks(qobject_cast<QLineEdit*>(entry->field(QStringLiteral("RAISONSOCIALE"))),
                     QStringLiteral("X"));
    QVERIFY(entry->hasUnsavedChanges());
    // The third-party list works on shared data, not on the company, so it must survive the
    // switch.
    action(main, "TFrmtiersgrille")->trigger();
    QWidget* thirdParties = main.frame()->activeSubWindow()->widget();
    QVERIFY(!ui::worksOnCompany(thirdParties));
    QList<QPointer<QWidget>> opened;
    // Every other window must work on the company and carry its title; QPointer lets the checks
    // below see which ones were deleted.
    for (QMdiSubWindow* sub : main.frame()->subWindowList()) {
      if (sub->widget() == thirdParties) continue;
      QVERIFY2(ui::worksOnCompany(sub->widget()), qPrintable(sub->windowTitle()));
      QVERIFY2(sub->windowTitle().endsWith(alphaTitle), qPrintable(sub->windowTitle()));
      opened << sub->widget();
    }
    QVERIFY(opened.contains(entry.data()));

    // The company list shows on the open company, with the establishment in its code.
    main.openCompanies();
    auto* list = qobject_cast<ui::Tfrmsocietes*>(main.frame()->activeSubWindow()->widget());
    QVERIFY(list);
    auto* grid = list->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    // The list opens with its current row on the open company; `sfax` takes the other of the two
    // rows, 1 when the current row is 0, else 0.
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 0).data().toString(),
             QStringLiteral("1234567AM000"));
    const int sfax = grid->currentIndex().row() == 0 ? 1 : 0;
    QCOMPARE(grid->model()->index(sfax, 0).data().toString(), QStringLiteral("1234567AM001"));

    // "Annuler": the switch does not happen, every window stays.
    grid->selectRow(sfax);
    {
      // Closing the list on the other company asks to save first; "Annuler" keeps the open company
      // and every window.
      test::Answer cancel(QStringLiteral("Annuler"));
      list->findChild<QPushButton*>(QStringLiteral("Fermer"))->click();
      QCOMPARE(cancel.texts, QStringList{QStringLiteral("Enregistrer les modifications ?")});
    }
    QCOMPARE(context.company.CodeSociete, QStringLiteral("1234567AM000"));
    for (const QPointer<QWidget>& window : opened) QVERIFY(window && window->isVisible());

    // "Non": the changes are dropped, every window of the company closes, the others stay.
    {
      // "Non" drops the change and switches: the label shows the new company and every company
      // window is deleted.
      test::Answer discard(QStringLiteral("Non"));
      list->findChild<QPushButton*>(QStringLiteral("Fermer"))->click();
      QCOMPARE(discard.texts.size(), 1);
    }
    QCOMPARE(context.company.CodeSociete, QStringLiteral("1234567AM001"));
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("societeactive"))->text(),
             QStringLiteral("STE ALPHA SFAX   1234567AM001  Exercice: 2023"));
    QTRY_VERIFY(std::none_of(opened.cbegin(), opened.cend(),
                             [](const QPointer<QWidget>& window) { return bool(window); }));
    // Only the third-party list is left, and the dropped annex entry wrote nothing to ANNEXEII.
    QTRY_COMPARE(main.frame()->subWindowList().size(), 1);
    QCOMPARE(main.frame()->subWindowList().value(0)->widget(), thirdParties);
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 0);

    // A row added now belongs to the open company.
    action(main, "TFrmAnnexeII")->trigger();
    // A window opened after the switch is titled with the new company, and a new entry starts with
    // its code as IDENTIFIANT.
    QVERIFY(main.frame()->activeSubWindow()->windowTitle().endsWith(
        QStringLiteral("STE ALPHA SFAX (1234567AM001), exercice 2023")));
    main.frame()
        ->activeSubWindow()
        ->widget()
        ->findChild<QPushButton*>(QStringLiteral("Ajouter"))
        ->click();
    QCOMPARE(entriesIn(main).value(0)->record().row().value(QStringLiteral("IDENTIFIANT")),
             QVariant(QStringLiteral("1234567AM001")));

    // Opening the list and closing it on the company it shows changes nothing.
    main.openCompanies();
    // The count includes the list itself, so closing it on the company already open leaves one
    // window fewer and the code unchanged.
    QWidget* again = main.frame()->activeSubWindow()->widget();
    const int windows = int(main.frame()->subWindowList().size());
    again->findChild<QPushButton*>(QStringLiteral("Fermer"))->click();
    QCOMPARE(context.company.CodeSociete, QStringLiteral("1234567AM001"));
    QTRY_COMPARE(int(main.frame()->subWindowList().size()), windows - 1);
  }

  // Script box commands: procedure calls are checked to report success once each, and a failing
  // read to report its error.
  void scriptBoxRunsProceduresAndReportsAFailedRead() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    // A row is inserted so the procedure's effect shows as an empty table.
    runQuery(base.db(),
             QStringLiteral("INSERT INTO TABLEAURECAPITULATIF VALUES (1, '001', '0', '0', '0')"));
    main.show();
    auto* script = main.findChild<QPlainTextEdit*>(QStringLiteral("Script"));
    test::BoxCloser boxes;
    // Each statement reports "Sql Exécuté" once, two messages in all, and the table ends empty.
    for (const char* statement : {"EXECUTE PROCEDURE EFFACERRECAP", "EXECUTE BLOCK AS BEGIN END"}) {
      script->setPlainText(QString::fromLatin1(statement));
      main.runScript();
    }
    QCOMPARE(boxes.texts, QStringList(2, QStringLiteral("Sql Exécuté")));
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TABLEAURECAPITULATIF")).toInt(),
             0);
    // The row whose NUMEROTYPE is 48 casts 'x' to an integer, so the read fails once rows are
    // already being fetched; the report must carry the conversion error, as a third message.
    script->setPlainText(
        QStringLiteral("SELECT CAST(CASE WHEN NUMEROTYPE = 48 THEN 'x' ELSE '1' "
                       "END AS INTEGER) FROM TYPERETENUE"));
    main.runScript();
    QCOMPARE(boxes.texts.size(), 3);
    QVERIFY2(boxes.texts.last().contains(QStringLiteral("conversion")),
             qPrintable(boxes.texts.last()));
  }
};

// Creates the application object the widgets need and runs the private slots in declaration order.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
