#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "datastore/core/activecompany.h"
#include "declaration/ui/declarationwindows.h"
#include "review/core/reviewfixture.h"
#include "review/ui/reviewwindows.h"
#include "shell/ui/tfrmmain.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"
#include "tej/ui/tejwindows.h"

using namespace sorel;

// The fixture with its annexes agreeing, March filed and April not, and a second company.
class ReviewWindowsTest : public QObject {
  Q_OBJECT

 private:
  static void prepare(test::TestDatabase& base) {
    tej::test::addFixture(base.db());
    review::test::addAgreeingAnnexes(base.db());
    review::test::fileMonth(base.db(), 3);
    review::test::addSecondCompany(base.db());
  }

 private slots:
  // Differences only at first; every beneficiary when unticked; a line's detail opens on the
  // source that differs; the export writes the lines shown.
  void reconciliationWindowShowsTheDifferences() {
    test::TestDatabase base;
    prepare(base);
    ShellContext context{&base.data()};
    context.company = openCompany(base.db(), tej::test::kCompany);
    ui::TFrmrapprochement window(context);
    auto* grid = window.findChild<QTableView*>(QStringLiteral("Grille"));
    auto* only = window.findChild<QCheckBox*>(QStringLiteral("EcartsSeulement"));
    QVERIFY(grid && only);
    QVERIFY(only->isChecked());
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("7654321B"));
    QCOMPARE(grid->model()->index(0, 6).data().toString(), QStringLiteral("04"));

    QDialog* detail = window.openDetail(0);
    QVERIFY(detail);
    auto* tabs = detail->findChild<QTabWidget*>(QStringLiteral("Sources"));
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("TEJ (1)"));
    detail->close();

    only->setChecked(false);
    QCOMPARE(grid->model()->rowCount(), 4);

    test::BoxCloser boxes;
    const QString path = base.folder() + QStringLiteral("/rapprochement.xlsx");
    window.exportTo(path);
    QVERIFY(QFileInfo::exists(path));
    QTRY_COMPARE(boxes.texts.size(), 1);
  }

  // Opens at start when the base holds several companies; late lines first; a double-click
  // makes the line's company active and opens the TEJ window on the month, or the generation
  // window for the declaration.
  void deadlinesWindowResolvesALine() {
    test::TestDatabase base;
    prepare(base);
    ShellContext context{&base.data()};
    ui::TFrmmain main(context);
    // Several companies: the window opens at start.
    ui::openDeadlinesAtStart(main);
    auto* window = main.findChild<ui::TFrmecheances*>();
    QVERIFY(window);
    auto* date = window->findChild<QDateEdit*>(QStringLiteral("Date"));
    QVERIFY(date);
    date->setDate(QDate(2026, 6, 1));
    const review::DeadlinesModel& model = window->model();
    QCOMPARE(model.line(0).period(), QStringLiteral("2026-04"));
    QVERIFY(model.line(0).late());

    window->resolve(0);
    QCOMPARE(context.company.CodeSociete, tej::test::kCompany);
    auto* tej = main.findChild<ui::TFrmcertificatstej*>();
    QVERIFY(tej);
    QCOMPARE(tej->findChild<QLineEdit*>(QStringLiteral("Mois"))->text(), QStringLiteral("2026-04"));

    int declaration = -1;
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.line(row).obligation == QLatin1String("DECLARATION") &&
          model.line(row).codeSociete == QLatin1String("7654321BM000"))
        declaration = row;
    QVERIFY(declaration >= 0);
    window->resolve(declaration);
    QCOMPARE(context.company.CodeSociete, QStringLiteral("7654321BM000"));
    QVERIFY(main.findChild<ui::TFrmgenerationdeclaration*>());
  }
};

QTEST_MAIN(ReviewWindowsTest)
#include "reviewwindows_test.moc"
