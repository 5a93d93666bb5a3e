// Annexe I built from the monthly salary withholdings.
#include <gtest/gtest.h>

#include "building/core/buildingfixture.h"
#include "building/core/salaries.h"
#include "datastore/core/error.h"
#include "support/testdatabase.h"

using namespace sorel;
using namespace Qt::StringLiterals;

namespace {

// One row of RETENUEPERSONNEL; company and exercise default to the fixture company and 2023, so a
// case names them only to place a month outside the scope the build reads.
struct Month {
  QString matricule;
  int month;
  double income, benefits, withheld, withheld20, contribution, levy;
  QString company = test::kCompany;
  QString exercise = u"2023"_s;
};

// Fields map in order to REVENUIMPOSABLE, AVANTAGENATURE, RETENUE, RETENUE20, CONTRIBUTIONSOCIALE
// and REDEVANCECOMPENSATION, so the brace lists in the tests read as income, benefits, withheld,
// withheld20, contribution, levy.
void addMonth(const QSqlDatabase& db, const Month& m) {
  test::insertRow(db, u"RETENUEPERSONNEL"_s,
                  {{u"CODESOCIETE"_s, m.company},
                   {u"EXERCICE"_s, m.exercise},
                   {u"MATRICULE"_s, m.matricule},
                   {u"MOIS"_s, m.month},
                   {u"REVENUIMPOSABLE"_s, m.income},
                   {u"AVANTAGENATURE"_s, m.benefits},
                   {u"RETENUE"_s, m.withheld},
                   {u"RETENUE20"_s, m.withheld20},
                   {u"CONTRIBUTIONSOCIALE"_s, m.contribution},
                   {u"REDEVANCECOMPENSATION"_s, m.levy}});
}

double amount(const QVariantMap& row, const char* column) {
  return row.value(QLatin1String(column)).toDouble();
}

class Salaries : public ::testing::Test {
 protected:
  // Each case starts with the fixture company in SOCIETE, which test::company then hands to
  // annexeIFromSalaries.
  void SetUp() override { test::addCompany(db()); }
  QSqlDatabase db() const { return base.db(); }
  test::TestDatabase base;
};

}  // namespace

TEST_F(Salaries, TwelveMonthsGiveOneRowWithTheSumsAndTheContributionInItsColumn) {
  // Twelve months of 1000 income and 50 benefits give 12000 and 600, a total of 12600; 120
  // withheld gives 1440; the contribution of 10 lands in RETENUECONJONCTURELLE as 120; net is 12 ×
  // (1050 − 120 − 10) = 11040, the levy not deducted.
  for (int month = 1; month <= 12; ++month)
    addMonth(db(), {u"A2"_s, month, 1000, 50, 120, 0, 10, 2});
  // Another company's and another exercise's months stay out.
  addMonth(db(), {u"A2"_s, 1, 9999, 0, 999, 0, 0, 0, u"7654321BM000"_s});
  // Both stray months carry 9999 and 999, so either one leaking into the sums would show at once
  // in every amount checked below.
  addMonth(db(), {u"A2"_s, 1, 9999, 0, 999, 0, 0, 0, test::kCompany, u"2022"_s});
  test::insertRow(db(), u"PERSONNEL"_s,
                  {{u"MATRICULE"_s, u"A2"_s},
                   {u"NOMPRENOM"_s, u"Hédi Trabelsi"_s},
                   {u"TYPEIDENTIFIANT"_s, u"2"_s},
                   {u"IDENTIFIANT"_s, u"01234567"_s},
                   {u"ETATCIVIL"_s, u"2"_s},
                   {u"ENFANT"_s, 3}});

  const building::SalariesResult result = building::annexeIFromSalaries(db(), test::company(db()));
  EXPECT_EQ(result.rows, 1);
  const QList<QVariantMap> rows = test::annexRows(db(), 1);
  ASSERT_EQ(rows.size(), 1);
  const QVariantMap& row = rows[0];
  EXPECT_DOUBLE_EQ(amount(row, "REVENUIMPOSABLE"), 12 * 1000.0);
  EXPECT_DOUBLE_EQ(amount(row, "AVANTAGENATURE"), 12 * 50.0);
  EXPECT_DOUBLE_EQ(amount(row, "TOTALREVENU"), 12 * 1050.0);
  EXPECT_DOUBLE_EQ(amount(row, "RETENUEOPERES"), 12 * 120.0);
  EXPECT_DOUBLE_EQ(amount(row, "RETENUECONJONCTURELLE"), 12 * 10.0);
  EXPECT_DOUBLE_EQ(amount(row, "REDEVANCECOMPENSATION"), 12 * 2.0);
  EXPECT_DOUBLE_EQ(amount(row, "MONTANTNET"), 12 * (1050.0 - 120.0 - 10.0));
  // Text columns come back padded to their width, 40 for the name and 13 for the identifier, so
  // the expected values are padded the same way.
  EXPECT_EQ(row.value(u"NOMPRENOM"_s).toString(), u"Hédi Trabelsi"_s.leftJustified(40));
  EXPECT_EQ(row.value(u"IDENTIFIANTBENEFICIAIRE"_s).toString(), u"01234567"_s.leftJustified(13));
  EXPECT_EQ(row.value(u"ENFANT"_s).toInt(), 3);
}

TEST_F(Salaries, EmployeesAreNumberedInTextOrderAndANetBelowZeroBecomesZero) {
  // Inserted as A7, A2, A11, yet numbered A11, A2, A7: matricules sort as text, where '1' comes
  // before '2' and '7'.
  addMonth(db(), {u"A7"_s, 1, 100, 0, 10, 0, 0, 0});
  addMonth(db(), {u"A2"_s, 1, 100, 0, 10, 0, 0, 0});
  // Only with the 20 of RETENUE20 deducted does A11 fall below zero (100 − 90 − 20 − 5 = −15); the
  // net written is then 0, not negative.
  addMonth(db(), {u"A11"_s, 1, 100, 0, 90, 20, 5, 0});
  const building::SalariesResult result = building::annexeIFromSalaries(db(), test::company(db()));
  // None of the three has a PERSONNEL row, so all are listed as lacking identity, in the same text
  // order as their numbers.
  EXPECT_EQ(result.withoutIdentity, (QStringList{u"A11"_s, u"A2"_s, u"A7"_s}));
  const QList<QVariantMap> rows = test::annexRows(db(), 1);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_DOUBLE_EQ(amount(rows[0], "RETENUEOPERES"), 90.0);  // A11 first
  EXPECT_DOUBLE_EQ(amount(rows[0], "MONTANTNET"), 0.0);
  // A2 keeps 100 − 10 = 90.
  EXPECT_DOUBLE_EQ(amount(rows[1], "MONTANTNET"), 90.0);
  EXPECT_TRUE(building::salariesReport(result).contains(u"A11, A2, A7"_s));
}

TEST_F(Salaries, NumbersAlreadyInAnnexeIAreNamedAndNothingIsWritten) {
  addMonth(db(), {u"A1"_s, 1, 100, 0, 10, 0, 0, 0});
  addMonth(db(), {u"A2"_s, 1, 100, 0, 10, 0, 0, 0});
  addMonth(db(), {u"A3"_s, 1, 100, 0, 10, 0, 0, 0});
  // The build would number A1, A2, A3 as 1 to 3; hand rows 2 and 3 clash, while 9 does not, so the
  // refusal names the range 2 à 3 only.
  test::addAnnexRow(db(), 1, 2, {{u"NOMPRENOM"_s, u"SAISI A LA MAIN"_s}});
  test::addAnnexRow(db(), 1, 3, {{u"NOMPRENOM"_s, u"SAISI A LA MAIN"_s}});
  test::addAnnexRow(db(), 1, 9, {{u"NOMPRENOM"_s, u"SAISI A LA MAIN"_s}});
  try {
    building::annexeIFromSalaries(db(), test::company(db()));
    FAIL() << "the clash should be refused";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(u"N° d'ordre 2 à 3,"_s)) << error.message().toStdString();
  }
  // The refusal writes nothing: only the three hand rows remain.
  EXPECT_EQ(test::annexCount(db(), 1), 3);

  QString out, err;
  // The command line reports the same refusal with exit code 1 and says on stderr that nothing was
  // written.
  EXPECT_EQ(base.cli({u"annexe1-from-salaries"_s, u"--company"_s, test::kCompany}, &out, &err), 1);
  EXPECT_TRUE(err.contains(u"rien n'a été écrit"_s)) << err.toStdString();
  // With ANNEXEI emptied the same command succeeds, prints the done text and writes one row per
  // employee.
  runQuery(db(), u"DELETE FROM ANNEXEI"_s);
  EXPECT_EQ(base.cli({u"annexe1-from-salaries"_s, u"--company"_s, test::kCompany}, &out, &err), 0)
      << err.toStdString();
  EXPECT_TRUE(out.startsWith(building::kSalariesDone));
  EXPECT_EQ(test::annexCount(db(), 1), 3);
}
