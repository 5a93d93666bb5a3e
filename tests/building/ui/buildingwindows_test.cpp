/*
 * Qt Test cases drive the building windows through their widgets, each against a fresh test
 * database. A case fills the base through the test helpers, builds the window from a ShellContext
 * holding the data and the company, clicks OK with QTest and reads back the message boxes that
 * test::BoxCloser records and closes, then counts the annex rows. The creation window is checked
 * for its default dates, its refusals of bad periods and its question on a second run of the same
 * period; the payroll window for its preview and its replacement of Annexe I; and the salaries
 * action for its question and closing report.
 */
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "building/core/buildingfixture.h"
#include "building/core/creation.h"
#include "building/core/payroll.h"
#include "building/core/salaries.h"
#include "building/ui/buildingwindows.h"
#include "datastore/core/dialectoneconnection.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"

using namespace sorel;
using namespace Qt::StringLiterals;

namespace {

// The company, a third party and one supplier line of type 11 (Annexe II).
void addOneDailyLine(const QSqlDatabase& db) {
  test::addCompany(db);
  test::addThirdParty(db, 1, u"1"_s, u"1"_s, u"A"_s);
  // This single line is what the creation report later names as one Annexe II row numbered 1.
  test::addLine(db, {.operation = 1, .code = 1, .type = 11, .gross = 100, .withheld = 3});
}

}  // namespace

class BuildingWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void creationWindowCreatesAnnouncesASecondRunAndRefusesAReversedPeriod() {
    test::TestDatabase base;
    addOneDailyLine(base.db());
    ShellContext context{&base.data(), test::company(base.db()), {}};

    {
      // Scoped so this window is gone before the runs below; both dates start at today.
      ui::TFrmcreationannexes fresh(context);
      QCOMPARE(fresh.dateDu()->date(), QDate::currentDate());
      QCOMPARE(fresh.dateAu()->date(), QDate::currentDate());
    }
    // Each run opens a fresh window; the BoxCloser is set up before the click so every box the
    // click opens is recorded in order and answered, and its texts are what the run returns.
    const auto run = [&](const QDate& from, const QDate& to) -> QStringList {
      auto* window = new ui::TFrmcreationannexes(context);
      window->show();
      window->dateDu()->setDate(from);
      window->dateAu()->setDate(to);
      test::BoxCloser boxes;
      QTest::mouseClick(window->findChild<QPushButton*>(u"OK"_s), Qt::LeftButton);
      return boxes.texts;
    };
    const QDate january(2023, 1, 1), december(2023, 12, 31);
    // Du after Au: one box naming the Du date, and no Annexe II row is created.
    QStringList shown = run(december, january);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].contains(u"« Du » (31/12/2023) est après la date « Au »"_s));
    QCOMPARE(test::annexCount(base.db(), 2), 0);

    // The first real run reports one Annexe II line, numbered 1.
    shown = run(january, december);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(building::kCreationDone + u"\n"_s), qPrintable(shown[0]));
    QVERIFY(shown[0].contains(u"Annexe II : 1 ligne(s), N° 1"_s));
    QCOMPARE(test::annexCount(base.db(), 2), 1);

    shown = run(january, december);  // the box closer answers Oui
    // Two boxes: the question about the period already transferred, then the report; answered Oui,
    // the line is written again as number 2, giving two rows.
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[0].startsWith(u"La période du 01/01/2023 au 31/12/2023 a déjà été transférée"_s),
             qPrintable(shown[0]));
    QVERIFY(shown[1].contains(u"N° 2"_s));
    QCOMPARE(test::annexCount(base.db(), 2), 2);
  }

  // Enter goes from "Du" to "Au" then to OK; a day outside 1900-2100 or outside the exercise is
  // refused naming its box, and nothing is created.
  void creationPeriodIsTypedWithEnterAndCheckedBox() {
    test::TestDatabase base;
    addOneDailyLine(base.db());
    ShellContext context{&base.data(), test::company(base.db()), {}};
    ui::TFrmcreationannexes window(context);
    window.show();
    window.activateWindow();
    // The focus checks only hold once the window is active, so the case waits for activation
    // before pressing Return.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.dateDu()->setFocus();
    QTest::keyClick(window.dateDu(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.dateAu());
    QTest::keyClick(window.dateAu(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.findChild<QPushButton*>(u"OK"_s));

    // A year 3112 lies outside 1900 to 2100 for Au, and 1 December 2022 lies outside exercise 2023
    // for Du; each must give one box naming its own field.
    const struct {
      QDate from, to;
      QString said;
    } cases[] = {
        {{2023, 1, 1}, {3112, 1, 1}, u"« Au » (01/01/3112) n'est pas entre 1900 et 2100"_s},
        {{2022, 12, 1}, {2023, 1, 31}, u"« Du » (01/12/2022) n'est pas dans l'exercice 2023"_s}};
    for (const auto& c : cases) {
      window.dateDu()->setDate(c.from);
      window.dateAu()->setDate(c.to);
      test::BoxCloser boxes;
      QTest::mouseClick(window.findChild<QPushButton*>(u"OK"_s), Qt::LeftButton);
      QCOMPARE(boxes.texts.size(), 1);
      QVERIFY2(boxes.texts[0].contains(c.said), qPrintable(boxes.texts[0]));
      // Checked after each case, so neither refusal creates a row.
      QCOMPARE(test::annexCount(base.db(), 2), 0);
    }
  }

  void payrollWindowShowsThePreviewBeforeReplacingAnnexeI() {
    test::TestDatabase base;
    test::addCompany(base.db());
    // The payroll base is a separate file in the test folder, made with the three tables the
    // import reads: PERSONNE, PAIEMENSUELLE and DETAILMENSUEL.
    const QString path = base.folder() + u"/PAIE.FDB"_s;
    {
      DialectOneConnection payroll = DialectOneConnection::create(path, {});
      payroll.execute(
          {u"CREATE TABLE PERSONNE (MATRICULE VARCHAR(6), CIN VARCHAR(8), NOMPRENOM VARCHAR(60), "
           "ADRESSE VARCHAR(40), ENFANT1 CHAR(1), ENFANT2 CHAR(1), ENFANT3 CHAR(1), "
           "ENFANT4 CHAR(1), ETATCIVIL CHAR(1), FONCTION VARCHAR(30), DATEAMBAUCHE DATE, "
           "DATESORTIE DATE)"_s,
           u"CREATE TABLE PAIEMENSUELLE (MATRICULE VARCHAR(6), MOIS INTEGER, "
           "BASEIMPOSABLE DOUBLE PRECISION, IMPOT DOUBLE PRECISION, "
           "IMPOTSUPP DOUBLE PRECISION, COLONNECNSS INTEGER)"_s,
           u"CREATE TABLE DETAILMENSUEL (MATRICULE VARCHAR(6), MOIS INTEGER, "
           "LIBELLE VARCHAR(60), RETENUE DOUBLE PRECISION)"_s});
      payroll.execute(
          {u"INSERT INTO PERSONNE (MATRICULE, CIN, NOMPRENOM) VALUES "
           "('000007', '01112223', 'Néjib Chaabane')"_s,
           u"INSERT INTO PAIEMENSUELLE VALUES ('000007', 202301, 1500, 200, 0, 1)"_s});
      payroll.detach();
    }
    // LIENPAIE ties the company to the payroll file, and the window starts with this path in its
    // path field.
    runQuery(base.db(), u"UPDATE SOCIETE SET LIENPAIE = :p"_s, {{u"p"_s, path}});
    test::addAnnexRow(base.db(), 1, 1, {{u"NOMPRENOM"_s, u"SAISI A LA MAIN"_s}});
    test::addAnnexRow(base.db(), 1, 2, {{u"NOMPRENOM"_s, u"SAISI A LA MAIN"_s}});
    ShellContext context{&base.data(), test::company(base.db()), {}};
    ui::TFrmimportationpaie window(context);
    window.show();
    QCOMPARE(window.databasePath()->text(), path);

    test::BoxCloser boxes;
    QTest::mouseClick(window.findChild<QPushButton*>(u"OK"_s), Qt::LeftButton);
    QVERIFY(window.preview()->toPlainText().contains(u"000007  Néjib Chaabane  1 mois"_s));
    // The first box asks for confirmation naming the one employee, the second is the done text;
    // the preview is filled by the same click.
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY(boxes.texts[0].contains(u"ces 1 employé(s)"_s));
    QCOMPARE(boxes.texts[1], building::kPayrollDone);
    const QList<QVariantMap> rows = test::annexRows(base.db(), 1);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(u"NOMPRENOM"_s).toString(), u"Néjib Chaabane"_s);

    // A path that cannot be read is named, and Annexe I stays as it is.
    window.databasePath()->setText(base.folder() + u"/AUTRE.FDB"_s);
    boxes.texts.clear();
    QTest::mouseClick(window.findChild<QPushButton*>(u"OK"_s), Qt::LeftButton);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].contains(u"AUTRE.FDB"_s));
    QCOMPARE(test::annexCount(base.db(), 1), 1);
  }

  void annexeIFromSalariesAsksThenSaysWhatItDid() {
    test::TestDatabase base;
    test::addCompany(base.db());
    test::insertRow(base.db(), u"RETENUEPERSONNEL"_s,
                    {{u"CODESOCIETE"_s, test::kCompany},
                     {u"EXERCICE"_s, u"2023"_s},
                     {u"MATRICULE"_s, u"B1"_s},
                     {u"MOIS"_s, 1},
                     {u"REVENUIMPOSABLE"_s, 900.0},
                     {u"RETENUE"_s, 60.0}});
    ShellContext context{&base.data(), test::company(base.db()), {}};
    test::BoxCloser boxes;
    ui::annexeIFromSalaries(nullptr, context);
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts[0], building::kSalariesQuestion);
    QVERIFY(boxes.texts[1].startsWith(building::kSalariesDone));
    QCOMPARE(test::annexCount(base.db(), 1), 1);
  }
};

// QTEST_MAIN creates the QApplication the widgets need; the moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(BuildingWindowsTest)
#include "buildingwindows_test.moc"
