#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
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

  void companyDeletionTrimsThePasswordAndInitialisationDoesNot() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    runQuery(base.db(), QStringLiteral("INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, "
                                       "ETABSECONDAIRE) VALUES ('1234567', 'A', 'M', '000')"));
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (1)"));
    const auto count = [&](const char* table) {
      return scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
          .toInt();
    };

    test::BoxCloser boxes;
    ui::TFrminitialisation initialisation(context);
    initialisation.show();
    auto* password = initialisation.findChild<QLineEdit*>(QStringLiteral("MotDePasse"));
    QTest::keyClicks(password, QStringLiteral("plumgrove "));
    initialisation.findChild<QPushButton*>()->click();
    QCOMPARE(boxes.texts.value(0), QStringLiteral("Mot de Passe Incorrect"));
    QCOMPARE(count("TIERS"), 1);

    ui::Tfrmsocietes list(context);
    list.show();
    QTimer::singleShot(50, [] {
      auto* dialog = qobject_cast<ui::TFrmMotPasse*>(QApplication::activeModalWidget());
      QTest::keyClicks(dialog->findChild<QLineEdit*>(), QStringLiteral(" plumgrove "));
      dialog->accept();
    });
    list.button(QStringLiteral("Supprimer"))->click();
    QCOMPARE(count("SOCIETE"), 0);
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
