/*
 * Checks the verification of stored annex rows. verify and verifyAll pad texts, fill and clear
 * columns and recompute nets for one scope; verifiedRows gives a preview select of the same
 * result, and applyVerification does the same on a row in memory. Rows are inserted through
 * insertRaw for kScope and also for kOtherCompany and kLastYear, whose rows are checked to stay
 * unchanged. Random rows from seeded generators compare the three paths column by column. A repeat
 * run must write nothing, and a failing check constraint must leave every annex as it was.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "annexes/core/verification.h"
#include "annexfixture.h"
#include "datastore/core/error.h"

namespace sorel::annexes {
namespace {

using namespace test;
using sorel::test::TestDatabase;

// Builds a text of n spaces, the padding expected after a stored text.
QString spaces(int n) {
  return QString(n, QLatin1Char(' '));
}

// Texts are padded to their widths: the name to 13 + 27 = 40 characters and a null address to 120
// spaces. The identifier keeps its leading space and reaches 13. The job's trailing blanks are
// dropped before padding to 40. The net is 12500 - 1800.25 - 125 - 10 = 10564.75.
TEST(AnnexVerification, AnnexeIPadsCompletesRecomputesAndLeavesOtherScopesAlone) {
  TestDatabase base;
  const AnnexDescriptor& a = annex(1);
  insertRaw(base.db(), a, kScope, 1,
            {{QStringLiteral("NOMPRENOM"), QStringLiteral("Ben Salah Ali")},
             {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral(" 0123")},
             {QStringLiteral("EMPLOIOCCUPE"), QStringLiteral("Comptable   ")},
             {QStringLiteral("REVENUIMPOSABLE"), 12000.0},
             {QStringLiteral("AVANTAGENATURE"), 500.0},
             {QStringLiteral("REVENUREINVESTI"), 0.0},
             {QStringLiteral("RETENUEOPERES"), 1800.25},
             {QStringLiteral("RETENUES20"), 0.0},
             {QStringLiteral("RETENUECONJONCTURELLE"), 125.0},
             {QStringLiteral("CONTRIBUTIONE2020"), 10.0}});
  // The same order number 1 is stored for another company and for last year, and both are
  // snapshotted before the run.
  const Row untouched{{QStringLiteral("NOMPRENOM"), QStringLiteral("X")},
                      {QStringLiteral("REVENUIMPOSABLE"), 1.0}};
  insertRaw(base.db(), a, kOtherCompany, 1, untouched);
  insertRaw(base.db(), a, kLastYear, 1, untouched);
  const QList<Row> otherBefore = stored(base.db(), a, kOtherCompany);
  const QList<Row> lastYearBefore = stored(base.db(), a, kLastYear);

  verify(base.db(), a, kScope);
  Row row = onlyRow(base.db(), a);
  EXPECT_EQ(row.value(QStringLiteral("NOMPRENOM")).toString(),
            QStringLiteral("Ben Salah Ali") + spaces(27));
  EXPECT_EQ(row.value(QStringLiteral("ADRESSE")).toString(), spaces(120));
  EXPECT_EQ(row.value(QStringLiteral("IDENTIFIANTBENEFICIAIRE")).toString(),
            QStringLiteral(" 0123") + spaces(8));
  EXPECT_EQ(row.value(QStringLiteral("EMPLOIOCCUPE")).toString(),
            QStringLiteral("Comptable") + spaces(31));
  EXPECT_EQ(row.value(QStringLiteral("TOTALREVENU")).toDouble(), 12500.0);
  EXPECT_EQ(row.value(QStringLiteral("MONTANTNET")).toDouble(), 12500.0 - 1800.25 - 125.0 - 10.0);
  EXPECT_EQ(row.value(QStringLiteral("CONTRIBUTIONE2020")).toDouble(), 10.0);
  EXPECT_EQ(row.value(QStringLiteral("TYPEIDENTIFIANT")).toString(), QStringLiteral("2"));
  // These columns are filled with 0 rather than left null, while DATEFIN stays null.
  for (const char* zero : {"ENFANT", "NBJOURS", "REDEVANCECOMPENSATION"}) {
    EXPECT_FALSE(row.value(QString::fromLatin1(zero)).isNull()) << zero;
    EXPECT_EQ(row.value(QString::fromLatin1(zero)).toDouble(), 0.0) << zero;
  }
  EXPECT_TRUE(row.value(QStringLiteral("DATEFIN")).isNull());

  // The contribution stays: a second run gives the same net amount.
  verify(base.db(), a, kScope);
  EXPECT_EQ(onlyRow(base.db(), a), row);
  EXPECT_EQ(stored(base.db(), a, kOtherCompany), otherBefore);
  EXPECT_EQ(stored(base.db(), a, kLastYear), lastYearBefore);
}

// Annex II clears the attendance fees, office fees and levy, so its net is 1000 + 500 - 150 =
// 1350. Annex IV gives 10000 + 2000 - 1500 = 10500. Annex V gives 5000 - 75 = 4925 and zeroes
// RETENUESURTVA and RISTOURNES. Annex VII keeps a stored net of 999 instead of recomputing 850.
TEST(AnnexVerification, EachAnnexCompletesClearsAndRecomputesItsOwnColumns) {
  struct Case {
    int annex;
    Row given;
    Row expected;
  };
  // ABC padded to the 40 characters of RAISONSOCIALE.
  const QString abc = QStringLiteral("ABC") + spaces(37);
  const QList<Case> cases{
      {2,
       {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("ABC")},
        {QStringLiteral("MONTANTBRUT"), 1000.0},
        {QStringLiteral("HONORAIRESERVIS"), 500.0},
        {QStringLiteral("RETENUESOPERES"), 150.0},
        {QStringLiteral("JETONSPRESENCES"), 500.0},
        {QStringLiteral("HONORAIREBUREAU"), 300.0},
        {QStringLiteral("REDEVANCE_C_G_C"), 20.0},
        {QStringLiteral("BASERETENUETVA"), 70.0}},
       {{QStringLiteral("RAISONSOCIALE"), abc},
        {QStringLiteral("JETONSPRESENCES"), 0.0},
        {QStringLiteral("HONORAIREBUREAU"), 0.0},
        {QStringLiteral("REDEVANCE_C_G_C"), 0.0},
        {QStringLiteral("NETSERVIS"), 1350.0},
        {QStringLiteral("BASERETENUETVA"), 70.0},
        {QStringLiteral("NONSOUMISEREGIMEREEL"), QStringLiteral("N")},
        {QStringLiteral("TYPEMONTSERVISEXPORTATION"), QStringLiteral("0")},
        {QStringLiteral("TAUXRETENUE"), 0.0},
        {QStringLiteral("RETENUESURTVA"), 0.0}}},
      {3,
       {{QStringLiteral("INTERETDESCOMPTES"), 1000.0},
        {QStringLiteral("MONTANTRETENUES"), 200.0},
        {QStringLiteral("RETENUESC_G_C"), 50.0}},
       {{QStringLiteral("NETSERVIS"), 800.0},
        {QStringLiteral("RETENUESC_G_C"), 50.0},
        {QStringLiteral("INTERETPRETS"), 0.0}}},
      {4,
       {{QStringLiteral("MONTANTBRUTS"), 10000.0},
        {QStringLiteral("MONTANPARADIS"), 2000.0},
        {QStringLiteral("RETENUS"), 1500.0},
        {QStringLiteral("RETENUESURTVA"), 99.0}},
       {{QStringLiteral("NETSERVIS"), 10500.0},
        {QStringLiteral("RETENUESURTVA"), 99.0},
        {QStringLiteral("TYPEMONTANTSERVIS"), QStringLiteral("0")},
        {QStringLiteral("TAUXPLUSVALUECESSION"), 0.0}}},
      {5,
       {{QStringLiteral("MONTANT2_3_10"), 5000.0},
        {QStringLiteral("RETENUESMARCHES"), 75.0},
        {QStringLiteral("RETENUESURTVA"), 40.0},
        {QStringLiteral("RISTOURNES"), 5.0}},
       {{QStringLiteral("NETSERVIS"), 4925.0},
        {QStringLiteral("RETENUESURTVA"), 0.0},
        {QStringLiteral("RISTOURNES"), 0.0},
        {QStringLiteral("MONTANT15"), 0.0}}},
      {6,
       {{QStringLiteral("MONTANTINF20000"), 300.0}},
       {{QStringLiteral("MONTANTJEUX"), 0.0},
        {QStringLiteral("MONTANTINF20000"), 300.0},
        {QStringLiteral("VENTESVIN"), 0.0},
        {QStringLiteral("ACTIVITE"), spaces(40)}}},
      {7,
       {{QStringLiteral("MONTANTPAYES"), 1000.0},
        {QStringLiteral("RETENUALASOURCE"), 150.0},
        {QStringLiteral("MONTANTNETSERVIS"), 999.0}},
       {{QStringLiteral("MONTANTNETSERVIS"), 999.0},
        {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), spaces(13)}}},
  };
  TestDatabase base;
  for (const Case& c : cases) insertRaw(base.db(), annex(c.annex), kScope, 1, c.given);
  verifyAll(base.db(), kScope);
  for (const Case& c : cases) {
    SCOPED_TRACE(annex(c.annex).name.toStdString());
    expectValues(onlyRow(base.db(), annex(c.annex)), c.expected);
  }
}

// Rows of every kind: nulls, blanks around texts, decimals, for the scope and around it.
Row randomRow(const AnnexDescriptor& annex, QRandomGenerator& random) {
  Row row;
  // Skips the first three declared columns; bounded(4) leaves roughly one column in four null.
  for (const AnnexColumn& column : annex.columns.mid(3)) {
    if (random.bounded(4) == 0) continue;  // left null
    if (column.isText()) {
      static const QStringList words{QStringLiteral(" Société"), QStringLiteral("Ali  "),
                                     QStringLiteral("x"),        QString(),
                                     QStringLiteral("O"),        QStringLiteral("1")};
      // Texts include blanks on either side and an empty string, cut to the column width so the
      // insert fits.
      row.insert(column.name, words.at(random.bounded(int(words.size()))).left(column.width));
    } else if (column.sqlType == QLatin1String("DATE")) {
      // Days stop at 28 so that every month gives a valid date.
      row.insert(column.name, QDate(2023, 1 + random.bounded(12), 1 + random.bounded(28)));
    } else if (column.sqlType == QLatin1String("INTEGER")) {
      row.insert(column.name, random.bounded(50));
    } else {
      // bounded(10000000) / 1000 - 100 gives values from -100 to 9899.999 with three decimals,
      // negatives included.
      row.insert(column.name, random.bounded(10000000) / 1000.0 - 100.0);
    }
  }
  return row;
}

// Each annex gets 12 rows in each of three scopes, at order numbers 3, 6, ... 36. The preview from
// verifiedRows must leave the table unchanged and differ from it, then match column by column what
// verify stores.
TEST(AnnexVerification, VerifiedSelectShowsExactlyWhatTheVerificationWrites) {
  TestDatabase base;
  // A fixed seed gives the same random rows on every run.
  QRandomGenerator random(20230101);
  for (const AnnexDescriptor* a : allAnnexes())
    for (const Scope& scope : {kScope, kOtherCompany, kLastYear})
      for (int number = 1; number <= 12; ++number)
        insertRaw(base.db(), *a, scope, number * 3, randomRow(*a, random));

  for (const AnnexDescriptor* a : allAnnexes()) {
    SCOPED_TRACE(a->name.toStdString());
    const QList<Row> before = stored(base.db(), *a, kScope);
    const QList<Row> preview = rows(base.db(), *a, verifiedRows(base.db(), *a), kScope);
    EXPECT_EQ(stored(base.db(), *a, kScope), before) << "the preview changed rows";
    EXPECT_NE(preview, before);
    const QList<Row> others = stored(base.db(), *a, kOtherCompany);
    const QList<Row> lastYear = stored(base.db(), *a, kLastYear);

    verify(base.db(), *a, kScope);
    const QList<Row> after = stored(base.db(), *a, kScope);
    // Preview and stored rows are paired by position, so both must come in the same order.
    ASSERT_EQ(preview.size(), after.size());
    for (qsizetype i = 0; i < after.size(); ++i)
      for (const AnnexColumn& column : a->columns)
        EXPECT_EQ(preview.at(i).value(column.name), after.at(i).value(column.name))
            << "row " << i << " column " << column.name.toStdString();
    EXPECT_EQ(stored(base.db(), *a, kOtherCompany), others);
    EXPECT_EQ(stored(base.db(), *a, kLastYear), lastYear);
  }
}

// The verification of one row in memory (a creation's) leaves it as the verification in the base
// leaves the stored row, for every annex, whether the row holds its null columns or lacks them.
TEST(AnnexVerification, InMemoryItLeavesARowAsTheBaseDoes) {
  TestDatabase base;
  QRandomGenerator random(20231231);
  for (const AnnexDescriptor* a : allAnnexes())
    for (int number = 1; number <= 12; ++number)
      insertRaw(base.db(), *a, kScope, number, randomRow(*a, random));
  // A null matches only a null, a stored string is compared exactly with the memory value's text,
  // and other values are compared as doubles within 1e-6.
  const auto same = [](const QVariant& memory, const QVariant& stored) {
    if (memory.isNull() || stored.isNull()) return memory.isNull() && stored.isNull();
    if (stored.typeId() == QMetaType::QString) return memory.toString() == stored.toString();
    return std::abs(memory.toDouble() - stored.toDouble()) < 1e-6;
  };
  for (const AnnexDescriptor* a : allAnnexes()) {
    SCOPED_TRACE(a->name.toStdString());
    // withoutNulls holds the same rows with every null entry removed, so applyVerification is
    // tried on rows lacking those columns as well as on rows holding them as null.
    QList<Row> withNulls = stored(base.db(), *a, kScope), withoutNulls;
    for (Row row : withNulls) {
      for (auto it = row.begin(); it != row.end();)
        it = it.value().isNull() ? row.erase(it) : std::next(it);
      withoutNulls << row;
    }
    verify(base.db(), *a, kScope);
    const QList<Row> after = stored(base.db(), *a, kScope);
    ASSERT_EQ(after.size(), withNulls.size());
    for (QList<Row>* rows : {&withNulls, &withoutNulls})
      for (qsizetype i = 0; i < after.size(); ++i) {
        Row& row = (*rows)[i];
        // The rows were read before verify ran, so each one is verified in memory from its
        // unverified state.
        applyVerification(*a, row);
        for (const AnnexColumn& column : a->columns)
          EXPECT_TRUE(same(row.value(column.name), after.at(i).value(column.name)))
              << "row " << i << " column " << column.name.toStdString() << ": "
              << row.value(column.name).toString().toStdString() << " in memory, "
              << after.at(i).value(column.name).toString().toStdString() << " stored";
      }
  }
}

// The reader pads the texts the verification stores padded by the engine: both count characters
// alike, accents and surrogate pairs included, and cut a text longer than the width.
TEST(AnnexVerification, TextsArePaddedAsTheEngineDoes) {
  TestDatabase base;
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
  const struct {
    QVariant text;
    int width;
  } cases[] = {{QVariant(), 5},
               {QString(), 3},
               {QStringLiteral("Société"), 13},
               {QStringLiteral("Ali  "), 5},
               {QStringLiteral("Ali"), 2},
               {emoji + QStringLiteral("ab"), 4},
               {QStringLiteral("a") + emoji + QStringLiteral("bc"), 2},
               {QStringLiteral("a") + emoji, 1}};
  for (const auto& c : cases) {
    // The engine pads the same value with RPAD after COALESCE turns null into an empty string, so
    // a null text should come out as width spaces.
    const QVariant engine =
        scalar(base.db(),
               QStringLiteral("SELECT RPAD(COALESCE(CAST(:text AS VARCHAR(20)), "
                              "''), %1) FROM RDB$DATABASE")
                   .arg(c.width),
               {{QStringLiteral("text"), c.text}});
    // paddedText must agree with the engine, including where the width is shorter than the text.
    EXPECT_EQ(paddedText(c.text, c.width), engine.toString())
        << c.text.toString().toStdString() << " to " << c.width;
  }
}

// Every annex: a second verification finds nothing left to change and writes no row, and the
// preview of already verified rows is the rows themselves.
TEST(AnnexVerification, RunningItAgainChangesNothing) {
  TestDatabase base;
  QRandomGenerator random(20240229);
  for (const AnnexDescriptor* a : allAnnexes())
    for (int number = 1; number <= 20; ++number)
      insertRaw(base.db(), *a, kScope, number, randomRow(*a, random));

  // The first run writes every one of the 7 × 20 random rows; the count returned is the number of
  // rows written.
  EXPECT_EQ(verifyAll(base.db(), kScope), 7 * 20);
  for (const AnnexDescriptor* a : allAnnexes()) {
    SCOPED_TRACE(a->name.toStdString());
    const QList<Row> once = stored(base.db(), *a, kScope);
    // The preview of already verified rows is the rows themselves, and a second verify writes 0
    // rows.
    EXPECT_EQ(rows(base.db(), *a, verifiedRows(base.db(), *a), kScope), once);
    EXPECT_EQ(verify(base.db(), *a, kScope), 0) << "rows written again";
    EXPECT_EQ(stored(base.db(), *a, kScope), once);
  }
}

TEST(AnnexVerification, AFailureInOneAnnexLeavesEveryAnnexAsItWas) {
  TestDatabase base;
  // A check constraint on ANNEXEV refuses a net of one million or more; the test expects the annex
  // V row with MARCHES of 2000000 to break it.
  runQuery(base.db(), QStringLiteral("ALTER TABLE ANNEXEV ADD CONSTRAINT NET_LIMIT CHECK "
                                     "(NETSERVIS IS NULL OR NETSERVIS < 1000000)"));
  insertRaw(base.db(), annex(1), kScope, 1, {{QStringLiteral("REVENUIMPOSABLE"), 100.0}});
  insertRaw(base.db(), annex(5), kScope, 1, {{QStringLiteral("MARCHES"), 2000000.0}});
  try {
    verifyAll(base.db(), kScope);
    FAIL() << "the check should refuse the net amount";
  } catch (const Error& error) {
    // The error message names the annex that failed.
    EXPECT_TRUE(error.message().contains(QStringLiteral("Annexe V")))
        << error.message().toStdString();
  }
  EXPECT_TRUE(onlyRow(base.db(), annex(1)).value(QStringLiteral("MONTANTNET")).isNull());
  EXPECT_TRUE(onlyRow(base.db(), annex(5)).value(QStringLiteral("NETSERVIS")).isNull());
}

// The end message shows for a flag of exactly 1; 0 and 2 both hide it.
TEST(AnnexVerification, EndMessageOnlyWhenTheFlagIsOne) {
  EXPECT_TRUE(showsEndMessage(1));
  EXPECT_FALSE(showsEndMessage(0));
  EXPECT_FALSE(showsEndMessage(2));
  EXPECT_EQ(endMessage(), QStringLiteral("Vérification Terminée"));
}

}  // namespace
}  // namespace sorel::annexes
