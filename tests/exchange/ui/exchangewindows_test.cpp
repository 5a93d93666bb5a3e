/*
 * QtTest widget tests for the data-exchange windows: the import dialog, the annex list's import
 * and export buttons, and the withholding lists. Modal dialogs are answered by answerDialog, which
 * polls with timers from inside the dialog's own event loop. It must be set up before the click
 * that opens the dialog. The list-exchange hook is global: each test that installs one puts back
 * an empty one before it ends. Several checks depend on two ANNEXEIII rows in different company
 * scopes, so one company's view shows one row while the whole table holds two.
 */
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "annexes/core/annexdescriptor.h"
#include "annexes/ui/annexlistwindow.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "exchange/core/importengine.h"
#include "exchange/core/xlsxwriter.h"
#include "exchange/ui/exchangewindows.h"
#include "exchange/ui/tfmimpdlgibx.h"
#include "forms/core/rowsmodel.h"
#include "forms/ui/browsepanel.h"
#include "forms/ui/listexchange.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"
#include "support/withholdingsfixture.h"
#include "withholdings/ui/withholdingwindows.h"

using namespace sorel;

namespace {

// Builds a shell context on the base's data, with the active company and year taken from the test
// scope and an empty third member.
ShellContext contextOf(test::TestDatabase& base) {
  ActiveCompany company;
  company.CodeSociete = test::TestDatabase::scope().codeSociete;
  company.Exercice = test::TestDatabase::scope().exercice;
  return {&base.data(), company, {}};
}

// Counts rows over the whole table, every company included.
int count(const QSqlDatabase& db, const char* table) {
  return scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)))
      .toInt();
}

// One row in the test scope and one in another company and year, so the table holds two rows but
// the test company sees one.
void addAnnexIIIRows(const QSqlDatabase& db) {
  RecordStore store(db);
  for (const Scope& scope : {test::TestDatabase::scope(),
                             Scope{QStringLiteral("7654321BP000"), QStringLiteral("2022")}}) {
    Row row = store.newRow(QStringLiteral("ANNEXEIII"), scope);
    store.post(QStringLiteral("ANNEXEIII"), row);
  }
}

// Presses a button of the first visible dialog of the given type, once it shows.
template <typename Dialog>
void answerDialog(const std::function<void(Dialog*)>& answer) {
  // Runs 50 ms later, inside the event loop of whatever modal call is blocking; with no visible
  // dialog of that type yet, it schedules itself again and keeps doing so until one shows.
  QTimer::singleShot(50, [answer] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<Dialog*>(w); dialog && dialog->isVisible()) {
        answer(dialog);
        return;
      }
    answerDialog<Dialog>(answer);
  });
}

}  // namespace

class ExchangeWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void importWindowDeleteAsksNamingTableAndCount() {
    test::TestDatabase base;
    ShellContext context = contextOf(base);
    addAnnexIIIRows(base.db());
    ui::TfmImpDlgIBX window(context);
    window.show();
    // The import window lists rows of the chosen table for all companies, so both ANNEXEIII rows
    // show.
    QCOMPARE(window.windowTitle(), QStringLiteral("Importation de données"));
    QCOMPARE(window.choice()->count(), 10);
    QCOMPARE(window.choice()->currentText(), QStringLiteral("Annexe I"));
    window.choice()->setCurrentText(QStringLiteral("Annexe III"));
    QCOMPARE(window.table(), QStringLiteral("ANNEXEIII"));
    QCOMPARE(window.rows()->session().model()->rowCount(), 2);

    QString asked;
    // Answering No must leave both rows, after the question has named the table, the count and
    // every company.
    answerDialog<QMessageBox>([&asked](QMessageBox* box) {
      asked = box->text();
      box->button(QMessageBox::No)->click();
    });
    window.findChild<QPushButton*>(QStringLiteral("EffacerDonnees"))->click();
    QVERIFY(asked.contains(QStringLiteral("2 ligne(s) de la table ANNEXEIII")));
    QVERIFY(asked.contains(QStringLiteral("toutes les sociétés")));
    QCOMPARE(count(base.db(), "ANNEXEIII"), 2);

    test::BoxCloser closer;
    // The second press is made while a test::BoxCloser is alive, and this time the table is
    // emptied and the window's rows follow.
    window.findChild<QPushButton*>(QStringLiteral("EffacerDonnees"))->click();
    QCOMPARE(count(base.db(), "ANNEXEIII"), 0);
    QCOMPARE(window.rows()->session().model()->rowCount(), 0);
  }

  void importWindowImportsThroughTheMappingAndShowsProblems() {
    test::TestDatabase base;
    ShellContext context = contextOf(base);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());  // error.log goes to the working folder
    const QString path = dir.filePath(QStringLiteral("tiers.xlsx"));
    {
      // Scoped so the writer is closed and released before the import reads the file.
      exchange::XlsxWriter writer(path);
      writer.addHeading({QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("CODE")});
      writer.addRow({QStringLiteral("Ali"), 1});
      // Text in the CODE column on sheet row 3 makes the problem checked below.
      writer.addRow({QStringLiteral("Salah"), QStringLiteral("deux")});
      writer.close();
    }
    ui::TfmImpDlgIBX window(context);
    window.show();
    window.choice()->setCurrentText(QStringLiteral("Tiers"));

    // The mapping dialog proposes the headings; the bad code is then reported, nothing written.
    exchange::ColumnMapping proposed;
    // Both answers are queued before importFile, which opens the mapping dialog and then the
    // problems dialog, each blocking in turn.
    answerDialog<ui::ImportMappingDialog>([&proposed](ui::ImportMappingDialog* dialog) {
      proposed = dialog->mapping();
      dialog->accept();
    });
    QString problems;
    answerDialog<ui::ImportProblemsDialog>([&problems](ui::ImportProblemsDialog* dialog) {
      problems = dialog->text();
      dialog->reject();
    });
    window.importFile(path);
    // The mapping proposes zero-based column indexes taken from the headings: NOMBENEFICIAIRE in
    // column 0 (A), CODE in column 1 (B).
    QCOMPARE(proposed.value(QStringLiteral("CODE")), 1);
    QCOMPARE(proposed.value(QStringLiteral("NOMBENEFICIAIRE")), 0);
    QVERIFY2(problems.contains(QStringLiteral("Ligne 3, colonne B (CODE), valeur « deux »")),
             qPrintable(problems));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("error.log"))));
    // The valid Ali row is not written either: one bad row stops the whole import.
    QCOMPARE(count(base.db(), "TIERS"), 0);
    // The preview shows the heading and both data rows: 3.
    QCOMPARE(window.findChild<QTableWidget*>(QStringLiteral("Apercu"))->rowCount(), 3);

    // The user maps the code to nothing but the first row: Ali alone, numbered by hand.
    {
      // The file is rewritten with only the valid row, so the second import meets no problem.
      exchange::XlsxWriter writer(path);
      writer.addHeading({QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("CODE")});
      writer.addRow({QStringLiteral("Ali"), 1});
      writer.close();
    }
    answerDialog<ui::ImportMappingDialog>(
        [](ui::ImportMappingDialog* dialog) { dialog->accept(); });
    test::BoxCloser closer;
    window.importFile(path);
    QCOMPARE(count(base.db(), "TIERS"), 1);
    // The BoxCloser saw the completion message for one row, and the window's list was refreshed to
    // show it.
    QVERIFY(closer.texts.contains(exchange::importDoneMessage(1)));
    QCOMPARE(window.rows()->session().model()->rowCount(), 1);
  }

  void annexListButtonsServedByTheHook() {
    test::TestDatabase base;
    ShellContext context = contextOf(base);
    // An empty hook leaves both exchange buttons of a list built while it is installed disabled.
    ui::ListExchange none;
    ui::setListExchange(none);
    {
      // Scoped so this list is gone before the hook is replaced and a second list is built with
      // it.
      ui::AnnexListWindow list(context, annexes::annex(3));
      QVERIFY(!list.button(QStringLiteral("Importation des Données à partir d'Excel et Autres"))
                   ->isEnabled());
      QVERIFY(!list.findChild<QPushButton*>(QStringLiteral("Export Excel"))->isEnabled());
    }
    ui::setListExchange(
        {[](QWidget* parent, ShellContext& c, const QString& table) {
           return ui::importIntoTable(parent, c, table);
         },
         [](QWidget* parent, ShellContext& c, const QString& table, const Statement& listed) {
           ui::exportListed(parent, c, table, listed);
         }});
    addAnnexIIIRows(base.db());
    ui::AnnexListWindow list(context, annexes::annex(3));
    list.show();
    QVERIFY(list.button(QStringLiteral("Importation des Données à partir d'Excel et Autres"))
                ->isEnabled());
    QVERIFY(list.findChild<QPushButton*>(QStringLiteral("Export Excel"))->isEnabled());

    // The export writes the rows the list shows: the company's one row, not the other's.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a3.xlsx"));
    test::BoxCloser closer;
    // Exports with the list's own statement, limited to the test company: the heading plus that
    // company's one row makes 2.
    ui::exportListed(&list, context, QStringLiteral("ANNEXEIII"),
                     list.session().model()->statement(), path);
    QCOMPARE(exchange::previewRows(path, 0, 10).size(), 2);
    QVERIFY(list.isEnabled());
    // Resets the global hook for the tests that follow.
    ui::setListExchange(none);
  }

  // The supplier-withholding list imports detail lines (the lists then show them and the new
  // totals) and exports what it shows; the salary list exports its rows.
  void withholdingListsImportAndExport() {
    test::TestDatabase base;
    const test::WithholdingsFixture fixture(base);
    ShellContext context = contextOf(base);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString lines = dir.filePath(QStringLiteral("detail.xlsx"));
    {
      exchange::XlsxWriter writer(lines);
      writer.addHeading({QStringLiteral("NUMERO"), QStringLiteral("TYPERETENUE"),
                         QStringLiteral("TYPEMONTANTS"), QStringLiteral("MONTANTBRUT"),
                         QStringLiteral("TAUX")});
      // One line for operation 3: type 9, gross 1000 at a rate of 1,5.
      writer.addRow({3, 9, QStringLiteral("1"), 1000.0, 1.5});
      writer.close();
    }
    QStringList asked;
    ui::setListExchange(
        {[&](QWidget* parent, ShellContext& c, const QString& table) {
           asked << table;
           return ui::importIntoTable(parent, c, table, lines);
         },
         [&](QWidget* parent, ShellContext& c, const QString& table, const Statement& listed) {
           asked << table;
           ui::exportListed(parent, c, table, listed,
                            dir.filePath(table + QStringLiteral(".xlsx")));
         }});
    ui::TFrmsaisie list(context);
    list.show();
    // Taken before the import so the side panel can be shown to gain exactly the one imported
    // line.
    const int sideRows = list.sidePanel()->session().model()->rowCount();
    answerDialog<ui::ImportMappingDialog>([](ui::ImportMappingDialog* d) { d->accept(); });
    test::BoxCloser closer;
    list.findChild<QPushButton*>(QStringLiteral("Import Détail"))->click();
    QCOMPARE(asked, QStringList{QStringLiteral("RTENUEALASOURCE")});
    QCOMPARE(closer.texts, QStringList{exchange::importDoneMessage(1)});
    QCOMPARE(list.sidePanel()->session().model()->rowCount(), sideRows + 1);
    const Row third = list.session().row(2);
    QCOMPARE(third.value(QStringLiteral("NUMERO")).toInt(), 3);
    // Operation 3's gross after the imported line joins it, read from the refreshed list.
    QCOMPARE(third.value(QStringLiteral("MONTANTBRUT")).toDouble(), 6000.0);

    list.findChild<QPushButton*>(QStringLiteral("Export Excel"))->click();
    QCOMPARE(asked.last(), QStringLiteral("RTENUEALASOURCERECAP"));
    // The export holds the heading plus one row for each row the list shows.
    QCOMPARE(
        exchange::previewRows(dir.filePath(QStringLiteral("RTENUEALASOURCERECAP.xlsx")), 0, 100)
            .size(),
        1 + list.session().model()->rowCount());
    QVERIFY(list.findChild<QPushButton*>(QStringLiteral("Import Récap"))->isEnabled());

    ui::TFrmretenuespersonnel salaries(context);
    salaries.show();
    salaries.findChild<QPushButton*>(QStringLiteral("Export Excel"))->click();
    QCOMPARE(asked.last(), QStringLiteral("RETENUEPERSONNEL"));
    // The salary export holds the heading plus one row per month in the fixture.
    QCOMPARE(
        exchange::previewRows(dir.filePath(QStringLiteral("RETENUEPERSONNEL.xlsx")), 0, 100).size(),
        1 + fixture.salaryMonths.size());
    // Clears the hook, whose lambdas refer to asked, lines and dir, before they go out of scope.
    ui::setListExchange({});
  }
};

QTEST_MAIN(ExchangeWindowsTest)
#include "exchangewindows_test.moc"
