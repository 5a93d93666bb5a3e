#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "reference/ui/referencewindows.h"
#include "shell/ui/companywindows.h"
#include "shell/ui/tfrmmain.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"

using namespace sorel;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QAction* action(ui::TFrmmain& main, const char* key) {
    return main.actions(QString::fromLatin1(key)).value(0);
  }
  QMdiSubWindow* openCompanyList(ui::TFrmmain& main) {
    main.openCompanies();
    return main.frame()->subWindowList().value(0);
  }

 private slots:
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
    list->widget()->findChild<QPushButton*>(QStringLiteral("Fermer"))->click();
    QCOMPARE(context.company.CodeSociete, QString());
    QCOMPARE(context.company.Exercice, QStringLiteral("0"));

    Row company{{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567")},
                {QStringLiteral("CLE"), QStringLiteral("A")},
                {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
                {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")},
                {QStringLiteral("RAISON_SOCIALE"), QStringLiteral("STE ALPHA").leftJustified(40)},
                {QStringLiteral("EXERCICE"), 2023}};
    store.post(QStringLiteral("SOCIETE"), company);
    list = openCompanyList(main);
    auto* grid = list->widget()->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    QTRY_VERIFY(!main.frame()->subWindowList().isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    test::doubleClick(grid, 0);
    QCOMPARE(context.company.CodeSociete, QStringLiteral("1234567AM000"));
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("societeactive"))->text(),
             QStringLiteral("STE ALPHA   1234567AM000  Exercice: 2023"));
    QTRY_VERIFY(main.frame()->subWindowList().isEmpty());
  }

  // Deleting a company asks a confirmation naming it, refuses a wrong password in words, then
  // deletes the company with its rows of every table in one go; the open company is closed.
  void companyDeletionConfirmsChecksThePasswordAndTakesEveryRow() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    main.show();
    runQuery(base.db(), QStringLiteral("INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, "
                                       "ETABSECONDAIRE, RAISON_SOCIALE, EXERCICE) VALUES "
                                       "('1234567', 'A', 'M', '000', 'STE ALPHA', 2023)"));
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (1)"));
    for (const char* statement :
         {"INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE) VALUES ('1234567AM000', "
          "'2023', 1)",
          "INSERT INTO RECAPSOCIETE VALUES ('1234567AM000', 2023, 1, '001', '0', '0', '0')",
          "INSERT INTO RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS) VALUES "
          "('1234567AM000', '2022', 'M1', 1)"})
      runQuery(base.db(), QString::fromLatin1(statement));
    const auto count = [&](const char* table) {
      return scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
          .toInt();
    };
    // The password dialog gets `typed` each time it shows.
    QString typed;
    QTimer password;
    password.callOnTimeout([&] {
      auto* dialog = qobject_cast<ui::TFrmMotPasse*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      QTest::keyClicks(dialog->findChild<QLineEdit*>(), typed);
      dialog->accept();
    });
    password.start(20);

    test::BoxCloser boxes;
    ui::TFrminitialisation initialisation(context);
    initialisation.show();
    QTest::keyClicks(initialisation.findChild<QLineEdit*>(QStringLiteral("MotDePasse")),
                     QStringLiteral("plumgrove "));
    initialisation.findChild<QPushButton*>()->click();
    QCOMPARE(boxes.texts.value(0), QStringLiteral("Mot de Passe Incorrect"));
    QCOMPARE(count("TIERS"), 1);
    initialisation.close();

    QMdiSubWindow* frame = openCompanyList(main);
    auto* grid = frame->widget()->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    test::doubleClick(grid, 0);
    QCOMPARE(context.company.CodeSociete, QStringLiteral("1234567AM000"));
    auto* list = qobject_cast<ui::Tfrmsocietes*>(openCompanyList(main)->widget());
    QVERIFY(list);

    typed = QStringLiteral("faux");
    list->button(QStringLiteral("Supprimer"))->click();
    QCOMPARE(boxes.texts.size(), 3);
    QVERIFY(boxes.texts[1].contains(QStringLiteral("« STE ALPHA » (1234567AM000)")));
    QCOMPARE(boxes.texts[2], QStringLiteral("Mot de passe incorrect"));
    QCOMPARE(count("SOCIETE"), 1);
    QCOMPARE(count("ANNEXEII"), 1);

    typed = QStringLiteral(" plumgrove ");
    list->button(QStringLiteral("Supprimer"))->click();
    for (const char* table : {"SOCIETE", "ANNEXEII", "RECAPSOCIETE", "RETENUEPERSONNEL"})
      QCOMPARE(count(table), 0);
    QCOMPARE(count("TIERS"), 1);
    QVERIFY(!context.company.isOpen());
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("societeactive"))->text(),
             QStringLiteral("Societeactive"));
  }

  void scriptBoxRunsOneStatementAndKeepsItsTextOnFailure() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (1)"));
    main.show();
    action(main, "ExecuterScript")->trigger();
    QVERIFY(main.findChild<QWidget*>(QStringLiteral("ScriptBox"))->isVisible());
    auto* script = main.findChild<QPlainTextEdit*>(QStringLiteral("Script"));
    test::BoxCloser boxes;
    script->setPlainText(QStringLiteral("delete from TIERS"));
    main.runScript();
    QCOMPARE(boxes.texts.value(0), QStringLiteral("Sql Exécuté"));
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
    script->setPlainText(QStringLiteral("delete from NULLEPART"));
    main.runScript();
    QVERIFY(boxes.texts.value(1).contains(QStringLiteral("NULLEPART")));
    QCOMPARE(script->toPlainText(), QStringLiteral("delete from NULLEPART"));
    QVERIFY(main.findChild<QWidget*>(QStringLiteral("ScriptBox"))->isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
