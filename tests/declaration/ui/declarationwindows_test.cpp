/*
 * Qt Test widget tests for two declaration windows. The generation window shows which annexes have
 * rows, refuses to generate without a folder, lists the check's problems and writes the
 * declaration files. The summary window shows the summary computed from the annexes and lets one
 * line's amounts be changed by hand. Each test seeds a TestDatabase, builds a ShellContext from
 * it, clicks buttons found by object name, and reads the results from the database, the written
 * files or the message box texts that BoxCloser collects. The generation test ends by running the
 * generate command on the same data and requiring byte-identical files.
 */
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "datastore/core/sql.h"
#include "declaration/core/declarationfixture.h"
#include "declaration/core/generation.h"
#include "declaration/ui/declarationwindows.h"
#include "forms/core/rowsmodel.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"

using namespace sorel;
using namespace Qt::StringLiterals;

namespace {

// Reads the seven presence labels in annex order; the object names are looked up exactly as
// written, Pr1 followed by PR2 to PR7.
QStringList presence(const QWidget* window) {
  QStringList shown;
  for (const char* name : {"Pr1", "PR2", "PR3", "PR4", "PR5", "PR6", "PR7"})
    shown << window->findChild<QLabel*>(QString::fromLatin1(name))->text();
  return shown;
}

// Reads one zone of the summary table for a line number; the column name is pasted into the SQL
// text while the line number is bound.
QString zone(const QSqlDatabase& db, const char* column, int ordre) {
  return scalar(db,
                QStringLiteral("SELECT %1 FROM TABLEAURECAPITULATIF WHERE ORDRE = :ordre")
                    .arg(QLatin1String(column)),
                {{QStringLiteral("ordre"), ordre}})
      .toString();
}

// Returns a marker instead of failing when the file cannot be opened; the caller compares the two
// lists of file names before comparing bytes.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class DeclarationWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void generationWritesTheFilesOfThePresentAnnexes() {
    test::TestDatabase base;
    test::addCompany(base.db());
    test::addAnnexRow(base.db(), 2, 1,
                      {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")},
                       {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("0007654B")},
                       {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("1")},
                       {QStringLiteral("RAISONSOCIALE"), QStringLiteral("CABINET MEJRI")},
                       {QStringLiteral("ACTIVITE"), QStringLiteral("AVOCAT")},
                       {QStringLiteral("ADRESSE"), QStringLiteral("RUE DE MARSEILLE TUNIS")},
                       {QStringLiteral("HONORAIRESERVIS"), 2500.5},
                       {QStringLiteral("TAUXRETENUE"), 3.0},
                       {QStringLiteral("RETENUESOPERES"), 75.015},
                       {QStringLiteral("NETSERVIS"), 2425.485}});
    test::addAnnexRow(base.db(), 3, 1,
                      {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")},
                       {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("0001234A")},
                       {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("2")},
                       {QStringLiteral("RAISONSOCIALE"), QStringLiteral("BANQUE")},
                       {QStringLiteral("INTERETDESCOMPTES"), 1000.0},
                       {QStringLiteral("MONTANTRETENUES"), 200.0}});
    ShellContext context{&base.data(), test::company(base.db()), {}};
    QTemporaryDir out;
    test::BoxCloser boxes;
    QTemporaryDir settings;  // where the window remembers the company's folder
    // Points the window's settings at a file in the temporary directory, so the remembered folder
    // is written there.
    qputenv("SOREL_SETTINGS", QFile::encodeName(settings.filePath(QStringLiteral("s.ini"))));

    ui::TFrmgenerationdeclaration window(context);
    window.show();
    // Only annexes II and III have rows, so only their labels read Oui.
    QCOMPARE(presence(&window),
             QStringList({u"Non"_s, u"Oui"_s, u"Oui"_s, u"Non"_s, u"Non"_s, u"Non"_s, u"Non"_s}));
    QCOMPARE(window.kind()->currentText(), QStringLiteral("Spontané"));

    // No directory: refused, nothing written, the window stays.
    window.findChild<QPushButton*>(QStringLiteral("Bitnok"))->click();
    // The refusal's message box is the last one collected, and it must mention the location.
    QVERIFY(boxes.texts.last().contains(QStringLiteral("emplacement")));
    QVERIFY(window.isVisible());

    // The check lists the problems beforehand; this company has none that stops it.
    window.findChild<QPushButton*>(QStringLiteral("Contrôler"))->click();
    QVERIFY(!window.checkList()->toPlainText().contains(QStringLiteral("Erreur")));

    window.kind()->setCurrentIndex(2);  // Redressement
    window.directory()->setText(out.path());
    window.findChild<QPushButton*>(QStringLiteral("Bitnok"))->click();
    // The confirmation must equal generationDoneMessage for this company and folder.
    QCOMPARE(boxes.texts.last(), declaration::generationDoneMessage(context.company, out.path()));
    // The next generation window of the company starts in the same folder.
    QCOMPARE(ui::TFrmgenerationdeclaration(context).directory()->text(),
             QFileInfo(out.path()).absoluteFilePath());
    // Cleared only after the second window has shown the remembered folder.
    qunsetenv("SOREL_SETTINGS");
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    // One ANXEMP file for each present annex and one DECEMP file, and nothing for the annexes
    // without rows.
    QCOMPARE(files, QStringList({u"ANXEMP_2_23_1"_s, u"ANXEMP_3_23_1"_s, u"DECEMP_23"_s}));
    QFile annex(out.filePath(QStringLiteral("ANXEMP_3_23_1")));
    QVERIFY(annex.open(QIODevice::ReadOnly));
    // Index 21 is the header's 22nd byte, and it holds 2 because the kind at combo index 2 was
    // chosen.
    QCOMPARE(annex.readLine().at(21), '2');  // the kind, position 22 of the header
    // A successful generation closes the window.
    QVERIFY(!window.isVisible());

    // The command line writes the very same files for the same data and kind.
    QTemporaryDir cliOut;
    QString err;
    // --kind 2 is the same kind as the combo choice, so each file must match the window's byte for
    // byte.
    QCOMPARE(base.cli({QStringLiteral("generate"), QStringLiteral("--company"), test::kCompany,
                       QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--out"),
                       cliOut.path()},
                      nullptr, &err),
             0);
    QCOMPARE(QDir(cliOut.path()).entryList(QDir::Files), files);
    for (const QString& name : files)
      QVERIFY2(fileBytes(out.filePath(name)) == fileBytes(cliOut.filePath(name)),
               qPrintable(name + QLatin1Char(' ') + err));
  }

  void summaryIsComputedAndItsAmountsChangedByHand() {
    test::TestDatabase base;
    test::addCompany(base.db());
    test::addAnnexRow(base.db(), 1, 1,
                      {{QStringLiteral("TOTALREVENU"), 12500.0},
                       {QStringLiteral("RETENUEOPERES"), 1800.25},
                       {QStringLiteral("RETENUES20"), 0.0}});
    ShellContext context{&base.data(), test::company(base.db()), {}};
    test::BoxCloser boxes;
    ui::TFrmTableaurecap window(context);
    test::watchModel(window.model());
    window.show();
    // 48 summary lines plus the total.
    QCOMPARE(window.model()->rowCount(), 49);
    QCOMPARE(presence(&window).value(0), QStringLiteral("Oui"));
    // The calculated columns read the zones back: base, rate, withheld.
    QCOMPARE(window.model()->index(0, 2).data().toString(),
             gridText(12500.0, ColumnFormat::Amount));
    QCOMPARE(window.model()->index(0, 4).data().toString(),
             gridText(1800.25, ColumnFormat::Amount));
    // 12500 is stored with three implied decimals as 000000012500000.
    QCOMPARE(zone(base.db(), "ZONE2", 1), QStringLiteral("000000012500000"));

    // A double-click on line 1 offers its amounts; "Valider" writes them in the file format.
    test::doubleClick(window.grid(), 0);
    auto* gross = window.findChild<QLineEdit*>(QStringLiteral("MontantsBruts"));
    auto* withheld = window.findChild<QLineEdit*>(QStringLiteral("MontantsRetenues"));
    QVERIFY(gross->isVisible());
    // A space as thousands separator and a comma or a point as decimal mark are accepted: 1 234,5
    // is stored as 000000001234500 and 100.25 as 000000000100250.
    gross->setText(QStringLiteral("1 234,5"));
    withheld->setText(QStringLiteral("100.25"));
    window.findChild<QPushButton*>(QStringLiteral("Valider"))->click();
    QCOMPARE(zone(base.db(), "ZONE2", 1), QStringLiteral("000000001234500"));
    QCOMPARE(zone(base.db(), "ZONE4", 1), QStringLiteral("000000000100250"));
    QCOMPARE(zone(base.db(), "ZONE4", 49), QStringLiteral("000000001800250"));  // not recomputed

    // Letters: the message names the box and the value, nothing is written.
    test::doubleClick(window.grid(), 0);
    gross->setText(QStringLiteral("12a"));
    window.findChild<QPushButton*>(QStringLiteral("Valider"))->click();
    QVERIFY2(boxes.texts.last().contains(QStringLiteral("Montants Bruts")) &&
                 boxes.texts.last().contains(QStringLiteral("12a")),
             qPrintable(boxes.texts.last()));
    QCOMPARE(zone(base.db(), "ZONE2", 1), QStringLiteral("000000001234500"));
  }
};

// Runs every private slot as a test; the moc include supplies the meta-object code for this class
// from the same file.
QTEST_MAIN(DeclarationWindowsTest)
#include "declarationwindows_test.moc"
