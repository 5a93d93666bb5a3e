// Creation of annex rows from the daily withholdings: grouping, period, exclusions, refusals,
// atomicity, the journal of transferred periods, the command line.
#include <gtest/gtest.h>

#include "building/core/buildingfixture.h"
#include "building/core/creation.h"
#include "datastore/core/error.h"
#include "support/testdatabase.h"

using namespace sorel;
using namespace Qt::StringLiterals;

namespace {

// The default period covers the whole of 2023.
const QDate kJanuary1(2023, 1, 1);
const QDate kDecember31(2023, 12, 31);

class Creation : public ::testing::Test {
 protected:
  void SetUp() override {
    test::addCompany(db());
    // The active company is read once and used by every plan.
    company = test::company(db());
  }
  QSqlDatabase db() const { return base.db(); }
  building::CreationResult create(const QDate& from = kJanuary1, const QDate& to = kDecember31) {
    // planCreation only reads; applyCreation writes what the plan holds.
    return building::applyCreation(db(), building::planCreation(db(), company, from, to));
  }
  // The refusal's message, and that nothing at all was written.
  QString refusal(const QDate& from = kJanuary1, const QDate& to = kDecember31) {
    try {
      create(from, to);
    } catch (const Error& error) {
      // A refusal must leave all seven annexes empty and write no entry in the journal of
      // transferred periods.
      for (int annex = 1; annex <= 7; ++annex) EXPECT_EQ(test::annexCount(db(), annex), 0);
      EXPECT_EQ(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TRANSFERTANNEXES")).toInt(), 0);
      return error.message();
    }
    // Reached only when no Error was thrown; the test fails and gets an empty message.
    ADD_FAILURE() << "the creation should be refused";
    return {};
  }

  test::TestDatabase base;
  ActiveCompany company;
};

double amount(const QVariantMap& row, const char* column) {
  // A missing column yields an invalid QVariant, which converts to 0.0.
  return row.value(QLatin1String(column)).toDouble();
}

}  // namespace

TEST_F(Creation, LinesOfOneThirdPartyAndTypeAreSummedAcrossOperations) {
  test::addThirdParty(db(), 7, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("MEJRI"));
  const QVariant fees = QStringLiteral("1");
  test::addLine(db(), {.operation = 1,
                       .code = 7,
                       .type = 4,
                       .gross = 1000,
                       .withheld = 150,
                       .rate = 15,
                       .kind = fees});
  test::addLine(db(), {.operation = 2,
                       .code = 7,
                       .type = 4,
                       .gross = 2000,
                       .withheld = 300,
                       .rate = 15,
                       .kind = fees});
  test::addLine(db(),
                {.operation = 2, .code = 7, .type = 8, .gross = 500, .withheld = 50, .rate = 10});
  create();

  const QList<QVariantMap> rows = test::annexRows(db(), 2);
  // Type 4 and type 8 make two rows, ordered by order number, type 4 first.
  ASSERT_EQ(rows.size(), 2);
  const QVariantMap& commissions = rows[0];
  EXPECT_EQ(commissions.value(QStringLiteral("NUMEROTYPE")).toInt(), 4);
  EXPECT_DOUBLE_EQ(amount(commissions, "MONTANTBRUT"), 1000.0 + 2000.0);
  EXPECT_DOUBLE_EQ(amount(commissions, "RETENUESOPERES"), 150.0 + 300.0);
  // Gross 3000 less withholding 450 gives a net of 2550.
  EXPECT_DOUBLE_EQ(amount(commissions, "NETSERVIS"), 3000.0 - 450.0);
  EXPECT_DOUBLE_EQ(amount(commissions, "HONORAIRESERVIS"), 0.0);
  EXPECT_EQ(commissions.value(QStringLiteral("TYPEMONTANTSERVIS")).toString(), QStringLiteral("1"));
  EXPECT_EQ(commissions.value(QStringLiteral("RAISONSOCIALE")).toString(),
            QStringLiteral("MEJRI").leftJustified(40));
  const QVariantMap& honoraria = rows[1];
  EXPECT_EQ(honoraria.value(QStringLiteral("NUMEROTYPE")).toInt(), 8);
  // A type 8 line goes to HONORAIRESERVIS, not to the gross.
  EXPECT_DOUBLE_EQ(amount(honoraria, "HONORAIRESERVIS"), 500.0);
  EXPECT_DOUBLE_EQ(amount(honoraria, "MONTANTBRUT"), 0.0);
  EXPECT_EQ(honoraria.value(QStringLiteral("NONSOUMISEREGIMEREEL")).toString(),
            QStringLiteral("O"));
}

TEST_F(Creation, RateAndKindComeFromTheLatestLineByDateThenNumber) {
  test::addThirdParty(db(), 7, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("STE X"));
  // Entered in another order than their dates: operation 9 is the oldest, 3 and 4 share a day.
  test::addLine(db(), {.operation = 9,
                       .code = 7,
                       .type = 5,
                       .gross = 100,
                       .withheld = 10,
                       .rate = 10,
                       .kind = QStringLiteral("2"),
                       .date = QDateTime(QDate(2023, 1, 5), QTime(9, 0))});
  test::addLine(db(), {.operation = 4,
                       .code = 7,
                       .type = 5,
                       .gross = 100,
                       .withheld = 5,
                       .rate = 5,
                       .kind = QStringLiteral("4"),
                       .date = QDateTime(QDate(2023, 6, 1), QTime(9, 0))});
  test::addLine(db(), {.operation = 3,
                       .code = 7,
                       .type = 5,
                       .gross = 100,
                       .withheld = 3,
                       .rate = 3,
                       .kind = QStringLiteral("3"),
                       .date = QDateTime(QDate(2023, 6, 1), QTime(9, 0))});
  create();
  const QVariantMap row = test::annexRows(db(), 2).value(0);
  // Operations 3 and 4 share the latest date; the higher number, 4, wins, so the rate is 5 and the
  // kind "4".
  EXPECT_DOUBLE_EQ(amount(row, "TAUXRETENUE"), 5.0);
  EXPECT_EQ(row.value(QStringLiteral("TYPEMONTANTSERVIS")).toString(), QStringLiteral("4"));
  EXPECT_DOUBLE_EQ(amount(row, "MONTANTBRUT"), 300.0);
  // The amounts still sum all three lines: 10 + 5 + 3 = 18.
  EXPECT_DOUBLE_EQ(amount(row, "RETENUESOPERES"), 18.0);
}

TEST_F(Creation, BothDaysOfThePeriodAreWholeAndOtherCompaniesAndExercisesStayOut) {
  test::addThirdParty(db(), 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"));
  struct Case {
    QDateTime date;
    QString company;
    QString exercise;
    double gross;  // a power of two: the sum says which lines were taken
  };
  const QString other = QStringLiteral("7654321BM000");
  const QList<Case> cases{
      {QDateTime(QDate(2023, 2, 28), QTime(23, 59, 59)), test::kCompany, u"2023"_qs, 1},
      {QDateTime(QDate(2023, 3, 1), QTime(0, 0)), test::kCompany, u"2023"_qs, 2},
      {QDateTime(QDate(2023, 3, 31), QTime(23, 59, 59)), test::kCompany, u"2023"_qs, 4},
      {QDateTime(QDate(2023, 4, 1), QTime(0, 0)), test::kCompany, u"2023"_qs, 8},
      {QDateTime(QDate(2023, 3, 10), QTime(8, 0)), other, u"2023"_qs, 16},
      {QDateTime(QDate(2023, 3, 10), QTime(8, 0)), test::kCompany, u"2022"_qs, 32},
  };
  int operation = 0;
  for (const Case& c : cases)
    test::addLine(db(), {.operation = ++operation,
                         .code = 1,
                         .type = 10,
                         .gross = c.gross,
                         .date = c.date,
                         .company = c.company,
                         .exercise = c.exercise});
  const building::CreationPlan plan =
      building::planCreation(db(), company, QDate(2023, 3, 1), QDate(2023, 3, 31));
  // Only the lines with gross 2 and 4 fall on 1 March and 31 March; 1 and 8 are outside the
  // period, 16 belongs to another company and 32 to another exercise.
  EXPECT_EQ(plan.linesRead, 2);
  building::applyCreation(db(), plan);
  // The sum 6 = 2 + 4 names exactly the two lines taken.
  EXPECT_DOUBLE_EQ(amount(test::annexRows(db(), 2).value(0), "REMUNERATIONARTISTES"), 2.0 + 4.0);
}

TEST_F(Creation, DeletedThirdPartiesAndTypesOutsideTheTableAreReportedNotWritten) {
  test::addThirdParty(db(), 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"));
  test::addLine(db(), {.operation = 1, .code = 1, .type = 11, .gross = 100, .withheld = 3});
  test::addLine(db(), {.operation = 2, .code = 55, .type = 11, .gross = 100, .withheld = 3});
  test::addLine(db(), {.operation = 3, .code = 1, .type = 49, .gross = 100, .withheld = 3});
  test::addLine(db(), {.operation = 4, .code = 1, .type = 0, .gross = 100, .withheld = 3});
  const building::CreationPlan plan = building::planCreation(db(), company, kJanuary1, kDecember31);
  const QString report = building::creationReport(plan, building::applyCreation(db(), plan));
  // Only operation 1 is written: third party 55 does not exist, and types 49 and 0 lie outside 1
  // to 48.
  EXPECT_EQ(test::annexCount(db(), 2), 1);
  EXPECT_TRUE(report.startsWith(building::kCreationDone)) << report.toStdString();
  for (const char* expected :
       {"Annexe II : 1 ligne(s), N° 1", "Opération n° 2, type 11 : le tiers 55 n'existe plus.",
        "Type 49, hors des types 1 à 48 des annexes : opération(s) n° 3",
        "Type 0, hors des types 1 à 48 des annexes : opération(s) n° 4"})
    EXPECT_TRUE(report.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                              << report.toStdString();
}

TEST_F(Creation, OneAnnexeIRowPerEmployeeGathersTypesOneToThree) {
  test::addThirdParty(db(), 3, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("SALAH"));
  test::addLine(db(), {.operation = 1, .code = 3, .type = 1, .gross = 1500, .withheld = 120});
  // The type 3 line adds its withholding to RETENUECONJONCTURELLE but not its gross to the
  // revenue.
  test::addLine(db(), {.operation = 1, .code = 3, .type = 3, .gross = 1500, .withheld = 7.5});
  test::addLine(db(), {.operation = 2, .code = 3, .type = 1, .gross = 1500, .withheld = 120});
  create();
  const QList<QVariantMap> rows = test::annexRows(db(), 1);
  ASSERT_EQ(rows.size(), 1);
  const QVariantMap& row = rows[0];
  EXPECT_EQ(row.value(QStringLiteral("NUMEROTYPE")).toInt(), 1);
  // Two type 1 lines of 1500 give 3000.
  EXPECT_DOUBLE_EQ(amount(row, "REVENUIMPOSABLE"), 3000.0);
  EXPECT_DOUBLE_EQ(amount(row, "TOTALREVENU"), 3000.0);
  EXPECT_DOUBLE_EQ(amount(row, "RETENUEOPERES"), 240.0);
  EXPECT_DOUBLE_EQ(amount(row, "RETENUECONJONCTURELLE"), 7.5);
  EXPECT_DOUBLE_EQ(amount(row, "RETENUES20"), 0.0);
  // 3000 − 240 − 7.5 = 2752.5.
  EXPECT_DOUBLE_EQ(amount(row, "MONTANTNET"), 3000.0 - 240.0 - 7.5);
  EXPECT_EQ(row.value(QStringLiteral("NOMPRENOM")).toString(),
            QStringLiteral("SALAH").leftJustified(40));
}

TEST_F(Creation, ABeneficiaryContradictingItsTypeIsWrittenAsItStandsWithAWarning) {
  test::addThirdParty(db(), 4, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("ALI"));
  test::addLine(db(), {.operation = 1,
                       .code = 4,
                       .type = 5,
                       .gross = 100,
                       .withheld = 10,
                       .kind = QStringLiteral("1")});
  test::addLine(db(), {.operation = 1, .code = 4, .type = 16, .gross = 100, .withheld = 20});
  const building::CreationPlan plan = building::planCreation(db(), company, kJanuary1, kDecember31);
  // Both groups contradict their type: person kind "1" on type 5 and on type 16.
  ASSERT_EQ(plan.warnings.size(), 2);
  EXPECT_TRUE(plan.warnings[0].contains(QStringLiteral("Tiers 4 « ALI », type 5, Annexe II")));
  EXPECT_TRUE(plan.warnings[0].contains(QStringLiteral("personne morale")));
  EXPECT_TRUE(plan.warnings[1].contains(QStringLiteral("type 16, Annexe III")));
  building::applyCreation(db(), plan);
  // The row keeps the third party's person kind "1" despite the warning.
  EXPECT_EQ(test::annexRows(db(), 2).value(0).value(QStringLiteral("PHYSIQUEMORALE")).toString(),
            QStringLiteral("1"));
}

TEST_F(Creation, AGroupLackingItsKindOfAmountRefusesEverythingNamingTheOperations) {
  test::addThirdParty(db(), 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"));
  test::addThirdParty(db(), 2, QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("B"));
  test::addLine(db(), {.operation = 1, .code = 1, .type = 10, .gross = 100, .withheld = 3});
  test::addLine(db(), {.operation = 2,
                       .code = 1,
                       .type = 4,
                       .gross = 100,
                       .withheld = 10,
                       .kind = QStringLiteral("1")});
  // Operation 3 has no kind while operation 2 of the same group has one; only 3 is named.
  test::addLine(db(), {.operation = 3, .code = 1, .type = 4, .gross = 100, .withheld = 10});
  // Third party 2 with type 7 has no TYPEMONTANTS at all.
  test::addLine(db(), {.operation = 5, .code = 2, .type = 7, .gross = 100, .withheld = 15});
  // The valid type 10 line of operation 1 is not written either: refusal() checks every annex
  // stays empty.
  const QString message = refusal();
  EXPECT_TRUE(message.contains(QStringLiteral("Tiers 1 « A », type 4, Annexe II")));
  EXPECT_TRUE(message.contains(QStringLiteral("opérations n° 3.")));
  EXPECT_TRUE(message.contains(QStringLiteral("Tiers 2 « B », type 7, Annexe IV")));
  EXPECT_TRUE(message.contains(QStringLiteral("TYPEMONTANTS")));
}

TEST_F(Creation, ReversedPeriodIsRefused) {
  const QString message = refusal(QDate(2023, 4, 1), QDate(2023, 3, 31));
  EXPECT_TRUE(
      message.contains(QStringLiteral("« Du » (01/04/2023) est après la date « Au » "
                                      "(31/03/2023)")))
      << message.toStdString();
}

TEST_F(Creation, AFailureOnTheSecondAnnexLeavesEveryAnnexAsItWas) {
  // The Annexe II row already present is what must remain after the failure.
  test::addAnnexRow(db(), 2, 1, {{QStringLiteral("MONTANTBRUT"), 10.0}});
  test::addThirdParty(db(), 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"));
  test::addThirdParty(db(), 2, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("B"));
  test::addLine(db(), {.operation = 1, .code = 1, .type = 11, .gross = 100, .withheld = 3});
  test::addLine(db(), {.operation = 2, .code = 2, .type = 13, .gross = 5000, .withheld = 1000});
  // The engine refuses the Annexe III row, written after the Annexe II one.
  runQuery(db(), QStringLiteral("ALTER TABLE ANNEXEIII ADD CONSTRAINT CK_PLAFOND "
                                "CHECK (MONTANTRETENUES < 500)"));
  try {
    create();
    FAIL() << "the creation should fail";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("Tiers 2 « B », type 13, Annexe III")))
        << error.message().toStdString();
  }
  // Still only the pre-existing row: the Annexe II row written before the failure was undone.
  EXPECT_EQ(test::annexCount(db(), 2), 1);
  EXPECT_EQ(test::annexCount(db(), 3), 0);
  EXPECT_EQ(scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TRANSFERTANNEXES")).toInt(), 0);
}

TEST_F(Creation, ASecondRunIsAnnouncedAndDoublesTheRowsAfterTheFirstOnes) {
  test::addThirdParty(db(), 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"));
  test::addLine(db(), {.operation = 1, .code = 1, .type = 11, .gross = 100, .withheld = 3});
  test::addLine(db(), {.operation = 1, .code = 1, .type = 13, .gross = 100, .withheld = 20});
  // Both lines are dated 15 March by default, so they fall inside this period and the second one
  // below.
  const building::CreationPlan first =
      building::planCreation(db(), company, QDate(2023, 3, 1), QDate(2023, 3, 31));
  EXPECT_TRUE(building::previousTransferWarning(first).isEmpty());
  building::applyCreation(db(), first);

  // A period that meets the first one is announced; one that does not is not.
  EXPECT_TRUE(building::previousTransferWarning(
                  building::planCreation(db(), company, QDate(2023, 4, 1), QDate(2023, 4, 30)))
                  .isEmpty());
  const building::CreationPlan second =
      building::planCreation(db(), company, QDate(2023, 3, 15), QDate(2023, 5, 31));
  const QString warning = building::previousTransferWarning(second);
  // The journal records today's date for the March transfer.
  EXPECT_TRUE(warning.startsWith(QStringLiteral("La période du 01/03/2023 au 31/03/2023 a déjà "
                                                "été transférée le %1")
                                     .arg(QDate::currentDate().toString(u"dd/MM/yyyy"_qs))))
      << warning.toStdString();
  const building::CreationResult again = building::applyCreation(db(), second);
  // The new rows of Annexes II and III take number 2, after the first run's rows.
  EXPECT_EQ(again.numbers[1], QList<int>{2});
  EXPECT_EQ(again.numbers[2], QList<int>{2});
  EXPECT_EQ(test::annexCount(db(), 2), 2);
  EXPECT_EQ(test::annexCount(db(), 3), 2);
}

TEST_F(Creation, CommandLinePrintsTheReportAndRefusesWithoutWriting) {
  test::addThirdParty(db(), 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"));
  test::addLine(db(), {.operation = 1, .code = 1, .type = 11, .gross = 100, .withheld = 3});
  test::addLine(db(), {.operation = 2, .code = 1, .type = 4, .gross = 100, .withheld = 10});
  const QStringList command{u"create-annexes"_qs, u"--company"_qs, test::kCompany};
  QString out, err;
  // Exit code 1: operation 2 is type 4 without a kind, and nothing is written.
  EXPECT_EQ(
      base.cli(command + QStringList{u"--from"_qs, u"2023-01-01"_qs, u"--to"_qs, u"2023-12-31"_qs},
               &out, &err),
      1);
  EXPECT_TRUE(err.contains(QStringLiteral("Tiers 1 « A », type 4, Annexe II")))
      << err.toStdString();
  EXPECT_EQ(test::annexCount(db(), 2), 0);

  // Giving operation 2 a kind removes the cause of the refusal.
  runQuery(db(), QStringLiteral("UPDATE RTENUEALASOURCE SET TYPEMONTANTS = '2' WHERE NUMERO = 2"));
  // Exit code 1 again, now because the dates are reversed.
  EXPECT_EQ(
      base.cli(command + QStringList{u"--from"_qs, u"2023-12-31"_qs, u"--to"_qs, u"2023-01-01"_qs},
               &out, &err),
      1);
  EXPECT_EQ(test::annexCount(db(), 2), 0);
  EXPECT_EQ(
      base.cli(command + QStringList{u"--from"_qs, u"2023-01-01"_qs, u"--to"_qs, u"2023-12-31"_qs},
               &out, &err),
      0)
      << err.toStdString();
  EXPECT_TRUE(out.startsWith(building::kCreationDone)) << out.toStdString();
  // Both lines are written, numbered 1 and 2.
  EXPECT_TRUE(out.contains(QStringLiteral("Annexe II : 2 ligne(s), N° 1 à 2")))
      << out.toStdString();
  EXPECT_EQ(test::annexCount(db(), 2), 2);
}
