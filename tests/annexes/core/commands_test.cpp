/*
 * Tests of the annex commands against a test database, with rows written through insertRaw so that
 * no rule applies on the way in. Rows in another company or in last year's exercise are set beside
 * the scoped ones to show that each command touches only its scope. Copies are checked column by
 * column with expectValues; a failing copy must leave the target unchanged.
 */
#include <gtest/gtest.h>

#include "annexes/core/annexcommands.h"
#include "annexfixture.h"
#include "datastore/core/error.h"

namespace sorel::annexes {
namespace {

using namespace test;
using sorel::test::TestDatabase;

TEST(AnnexCommands, TotalsSumTheScopeOnly) {
  TestDatabase base;
  const AnnexDescriptor& a = annex(2);
  // An empty scope gives an int 0 count followed by 0.0 for each other total.
  QList<QVariant> zero{0};
  for (qsizetype i = 1; i < a.totals.size(); ++i) zero << 0.0;
  EXPECT_EQ(totals(base.db(), a, kScope), zero);

  insertRaw(base.db(), a, kScope, 0, {{QStringLiteral("MONTANTBRUT"), 1000.5}});
  insertRaw(base.db(), a, kScope, 4,
            {{QStringLiteral("MONTANTBRUT"), 99.5}, {QStringLiteral("NETSERVIS"), 7.0}});
  // Rows of another company and of last year (5.0 each) must not reach the 1100.0 below.
  insertRaw(base.db(), a, kOtherCompany, 1, {{QStringLiteral("MONTANTBRUT"), 5.0}});
  insertRaw(base.db(), a, kLastYear, 1, {{QStringLiteral("MONTANTBRUT"), 5.0}});
  const QList<QVariant> values = totals(base.db(), a, kScope);
  ASSERT_EQ(values.size(), a.totals.size());
  EXPECT_EQ(values.at(0), 2);  // a row numbered 0 counts too
  // 1000.5 + 99.5 from the two scoped rows.
  EXPECT_EQ(values.at(1), 1100.0);
  EXPECT_EQ(values.last(), 7.0);
  EXPECT_EQ(values.at(2), 0.0);
}

TEST(AnnexCommands, CopyOfLastYearKeepsNumbersClearsTheContributionAndIsAllOrNothing) {
  TestDatabase base;
  const AnnexDescriptor& one = annex(1);
  insertRaw(base.db(), one, kLastYear, 1,
            {{QStringLiteral("NOMPRENOM"), QStringLiteral("Ali")},
             {QStringLiteral("CONTRIBUTIONE2020"), 10.0},
             {QStringLiteral("REVENUIMPOSABLE"), 900.0},
             {QStringLiteral("DATEDEBUT"), QDate(2022, 3, 1)}});
  insertRaw(base.db(), one, kLastYear, 4, {});
  insertRaw(base.db(), one, {kOtherCompany.codeSociete, kLastYear.exercice}, 2, {});
  const QList<Row> lastYear = stored(base.db(), one, kLastYear);

  // Rows 1 and 4 of last year are copied; the other company's row 2 is not, hence 2.
  EXPECT_EQ(copyPreviousYear(base.db(), one, kScope), 2);
  const QList<Row> copies = stored(base.db(), one, kScope);
  ASSERT_EQ(copies.size(), 2);
  expectValues(copies.at(0), {{QStringLiteral("NUMEROORDRE"), 1},
                              {QStringLiteral("EXERCICE"), kScope.exercice},
                              {QStringLiteral("NOMPRENOM"), QStringLiteral("Ali")},
                              {QStringLiteral("CONTRIBUTIONE2020"), 0.0},
                              {QStringLiteral("REVENUIMPOSABLE"), 900.0},
                              {QStringLiteral("DATEDEBUT"), QDateTime(QDate(2022, 3, 1), {})}});
  // The copy is posted: a null gets the post defaults.
  expectValues(copies.at(1), {{QStringLiteral("NUMEROORDRE"), 4},
                              {QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
                              {QStringLiteral("MONTANTNET"), 0.0},
                              {QStringLiteral("NUMEROTYPE"), QVariant()}});
  // The copy leaves last year's rows exactly as they were.
  EXPECT_EQ(stored(base.db(), one, kLastYear), lastYear);
  EXPECT_TRUE(stored(base.db(), one, kOtherCompany).isEmpty());

  // Number 1 is taken now: the second copy is refused before anything is written.
  runQuery(base.db(), QStringLiteral("DELETE FROM ANNEXEI WHERE EXERCICE = '2023' AND "
                                     "NUMEROORDRE = 4"));
  try {
    copyPreviousYear(base.db(), one, kScope);
    FAIL() << "number 1 exists already";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("N°Ordre 1")))
        << error.message().toStdString();
  }
  // Still one row, so the failing copy wrote nothing.
  EXPECT_EQ(stored(base.db(), one, kScope).size(), 1);

  // An exercise given as "an" also makes the copy throw.
  EXPECT_THROW(copyPreviousYear(base.db(), one, {kScope.codeSociete, QStringLiteral("an")}), Error);
}

TEST(AnnexCommands, CopyOfOtherAnnexesClearsNothing) {
  TestDatabase base;
  const AnnexDescriptor& five = annex(5);
  insertRaw(base.db(), five, kLastYear, 3,
            {{QStringLiteral("RETENUESURTVA"), 40.0}, {QStringLiteral("MARCHES"), 100.0}});
  // Annex 5 keeps RETENUESURTVA, unlike annex 1's contribution.
  EXPECT_EQ(copyPreviousYear(base.db(), five, kScope), 1);
  expectValues(onlyRow(base.db(), five), {{QStringLiteral("NUMEROORDRE"), 3},
                                          {QStringLiteral("RETENUESURTVA"), 40.0},
                                          {QStringLiteral("MARCHES"), 100.0},
                                          {QStringLiteral("EXPORT10"), 0.0},
                                          {QStringLiteral("MONTANT15"), QVariant()}});
  EXPECT_TRUE(five.copyEndMessage.isEmpty());
  EXPECT_EQ(annex(1).copyEndMessage, QStringLiteral("Importation Terminée"));
}

TEST(AnnexCommands, DeletionsTouchTheScopeOrTheRowsFoundOnly) {
  TestDatabase base;
  const AnnexDescriptor& seven = annex(7);
  for (int n = 1; n <= 5; ++n) insertRaw(base.db(), seven, kScope, n);
  insertRaw(base.db(), seven, kOtherCompany, 1);
  insertRaw(base.db(), seven, kLastYear, 1);

  // Number 9 does not exist, so only 2 and 4 count.
  EXPECT_EQ(deleteRows(base.db(), seven, kScope, {2, 4, 9}), 2);
  QList<int> left;
  for (const Row& row : stored(base.db(), seven, kScope))
    left << row.value(QStringLiteral("NUMEROORDRE")).toInt();
  EXPECT_EQ(left, (QList<int>{1, 3, 5}));

  // The three rows left in the scope; the other company and last year keep theirs.
  EXPECT_EQ(deleteAll(base.db(), seven, kScope), 3);
  EXPECT_TRUE(stored(base.db(), seven, kScope).isEmpty());
  EXPECT_EQ(stored(base.db(), seven, kOtherCompany).size(), 1);
  EXPECT_EQ(stored(base.db(), seven, kLastYear).size(), 1);
}

}  // namespace
}  // namespace sorel::annexes
