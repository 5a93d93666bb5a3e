#include <gtest/gtest.h>

#include <QMap>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "declaration/core/declarationfixture.h"
#include "declaration/core/summary.h"
#include "support/testdatabase.h"

namespace sorel::declaration {
namespace {

using test::addAnnexRow;
using test::TestDatabase;

// Expected amounts of one summary line, compared with what calculatedFields decodes from the
// stored zones as montantsbrut and retenues.
struct LineAmounts {
  double base;
  double withheld;
};

// One routing case: the annex to fill, the row's columns, the variant to compute with, and the
// lines the row should feed.
struct RuleCase {
  const char* name;
  int annex;
  QVariantMap row;
  SummaryVariant variant;
  QMap<int, LineAmounts> lines;  // every other line stays at zero
};

// Turns column names given as C strings into QVariantMap keys, so each case row fits in a few
// lines.
QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> list) {
  QVariantMap map;
  for (const auto& [column, value] : list) map.insert(QLatin1String(column), value);
  return map;
}

const SummaryVariant W = SummaryVariant::Window;
const SummaryVariant G = SummaryVariant::Generation;

TEST(Summary, EachRuleFeedsItsLinesFromRealRows) {
  const QList<RuleCase> cases = {
      {"I: nothing withheld goes to line 1",
       1,
       values({{"TOTALREVENU", 1000.0}, {"RETENUEOPERES", 0.0}, {"RETENUES20", 0.0}}),
       W,
       {{1, {1000, 0}}}},
      {"I: 20 % only feeds line 2",
       1,
       values({{"TOTALREVENU", 1000.0}, {"RETENUEOPERES", 0.0}, {"RETENUES20", 50.0}}),
       W,
       {{2, {1000, 50}}}},
      {"I: both withholdings feed lines 1 and 2, C.S.S. line 3",
       1,
       values({{"TOTALREVENU", 1000.0},
               {"RETENUEOPERES", 100.0},
               {"RETENUES20", 50.0},
               {"RETENUECONJONCTURELLE", 10.0}}),
       W,
       {{1, {1000, 100}}, {2, {1000, 50}}, {3, {0, 10}}}},
      {"II: one row feeds lines 4 and 9 with its full withholding",
       2,
       values({{"MONTANTBRUT", 1000.0},
               {"HONORAIRESERVIS", 500.0},
               {"RETENUESOPERES", 150.0},
               {"PHYSIQUEMORALE", QStringLiteral("1")},
               {"TYPEMONTANTSERVIS", QStringLiteral("1")},
               {"OPERATEURTELEPHONIQUE", QStringLiteral("N")},
               {"NONSOUMISEREGIMEREEL", QStringLiteral("N")}}),
       W,
       {{4, {1000, 150}}, {9, {500, 150}}}},
      {"II: tax withheld equal to its base, summary window: line 34",
       2,
       values({{"BASERETENUETVA", 100.0}, {"RETENUESURTVA", 100.0}}),
       W,
       {{34, {100, 100}}}},
      {"II: tax withheld equal to its base, generation: line 33",
       2,
       values({{"BASERETENUETVA", 100.0}, {"RETENUESURTVA", 100.0}}),
       G,
       {{33, {100, 100}}}},
      {"II: tax withheld below its base: line 33 in both",
       2,
       values({{"BASERETENUETVA", 100.0}, {"RETENUESURTVA", 25.0}}),
       W,
       {{33, {100, 25}}}},
      {"II: telephone distributor, legal person: line 46 even with nothing withheld",
       2,
       values({{"MONTANTBRUT", 800.0},
               {"RETENUESOPERES", 0.0},
               {"PHYSIQUEMORALE", QStringLiteral("2")},
               {"TYPEMONTANTSERVIS", QStringLiteral("1")},
               {"OPERATEURTELEPHONIQUE", QStringLiteral("O")}}),
       W,
       {{46, {800, 0}}}},
      {"III: non-resident natural person: lines 14 and 16",
       3,
       values({{"INTERETCAPITAUX", 100.0},
               {"MONTANTRETENUES", 20.0},
               {"TYPEIDENTIFIANT", QStringLiteral("4")},
               {"PHYSIQUEMORALE", QStringLiteral("1")}}),
       W,
       {{14, {100, 20}}, {16, {100, 20}}}},
      {"IV: kind below 6, legal person: line 7",
       4,
       values({{"MONTANTBRUTS", 2000.0},
               {"RETENUS", 300.0},
               {"TYPEMONTANTSERVIS", QStringLiteral("3")},
               {"PHYSIQUEMORALE", QStringLiteral("2")}}),
       W,
       {{7, {2000, 300}}}},
      {"IV: kind 7: line 36, and its tax withheld line 34",
       4,
       values({{"MONTANTBRUTS", 2000.0},
               {"RETENUS", 500.0},
               {"RETENUESURTVA", 40.0},
               {"TYPEMONTANTSERVIS", QStringLiteral("7")},
               {"PHYSIQUEMORALE", QStringLiteral("2")}}),
       W,
       {{36, {2000, 500}}, {34, {2000, 40}}}},
      {"V: public enterprise feeds no line 32",
       5,
       values({{"MARCHES", 5000.0},
               {"RETENUESMARCHES", 75.0},
               {"ENTREPRISEPUBLIQUE", QStringLiteral("O")}}),
       W,
       {}},
      {"V: other markets: line 32",
       5,
       values({{"MARCHES", 5000.0},
               {"RETENUESMARCHES", 75.0},
               {"ENTREPRISEPUBLIQUE", QStringLiteral("N")}}),
       W,
       {{32, {5000, 75}}}},
      {"VI: games: line 47, wine every row: line 39",
       6,
       values({{"MONTANTJEUX", 100.0}, {"RETENUEJEUX", 25.0}, {"VENTESVIN", 10.0}}),
       W,
       {{47, {100, 25}}, {39, {10, 0}}}},
      {"VII: its summary number",
       7,
       values({{"MONTANTPAYES", 300.0}, {"RETENUALASOURCE", 30.0}, {"NUMERORECAP", 10}}),
       W,
       {{10, {300, 30}}}},
      {"VII: a summary number out of 1 to 48 feeds nothing",
       7,
       values({{"MONTANTPAYES", 300.0}, {"RETENUALASOURCE", 30.0}, {"NUMERORECAP", 60}}),
       W,
       {}},
  };
  TestDatabase database;
  const QSqlDatabase db = database.db();
  test::addCompany(db);
  // Each case runs in its own exercise, 2001, 2002 and onward, so the row of one case is not
  // summed into the next case's summary.
  int exercise = 2000;
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString year = QString::number(++exercise);
    addAnnexRow(db, c.annex, 1, c.row, year);
    computeSummary(db, test::company(db, year), c.variant);
    const QList<SummaryRow> rows = readSummary(db, test::company(db, year).scope());
    ASSERT_EQ(rows.size(), 49);
    double total = 0;
    for (int line = 1; line <= kSummaryLines; ++line) {
      // Lines missing from the case's map must read zero in both amounts.
      const LineAmounts expected = c.lines.value(line, {0, 0});
      const SummaryCalculated got = calculatedFields(rows[line - 1], {});
      EXPECT_EQ(rows[line - 1].ordre, line);
      if (line != 3) {
        // value_or(-1) turns a missing amount into a mismatch instead of a silent pass.
        EXPECT_DOUBLE_EQ(got.montantsbrut.value_or(-1), expected.base) << line;
      }
      EXPECT_DOUBLE_EQ(got.retenues.value_or(-1), expected.withheld) << line;
      total += expected.withheld;
    }
    EXPECT_DOUBLE_EQ(calculatedFields(rows[48], {}).retenues.value_or(-1), total);
  }
}

TEST(Summary, AnnexeVIIOnlyWhenTheCompanyAddsIt) {
  TestDatabase database;
  const QSqlDatabase db = database.db();
  test::addCompany(db, {{QStringLiteral("AJOUTERANNEXEVII"), QStringLiteral("N")}});
  addAnnexRow(db, 7, 1,
              values({{"MONTANTPAYES", 300.0}, {"RETENUALASOURCE", 30.0}, {"NUMERORECAP", 10}}));
  const SummaryResult result = computeSummary(db, test::company(db), SummaryVariant::Window);
  EXPECT_EQ(result.rows[9].zone4, QStringLiteral("000000000000000"));
  EXPECT_EQ(result.rows[48].zone4, QStringLiteral("000000000000000"));
  EXPECT_TRUE(result.present[6]);
  EXPECT_FALSE(result.present[0]);
}

TEST(Summary, EmptyAnnexesGiveZeroLinesBlankLine3AndTheTotalLine) {
  TestDatabase database;
  const QSqlDatabase db = database.db();
  test::addCompany(db);
  computeSummary(db, test::company(db), SummaryVariant::Window);
  const QList<SummaryRow> rows = readSummary(db, test::company(db).scope());
  ASSERT_EQ(rows.size(), 49);
  for (const SummaryRow& row : rows.mid(0, 48)) {
    EXPECT_EQ(row.zone1, QStringLiteral("%1").arg(row.ordre, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(row.zone2,
              row.ordre == 3 ? QString(15, QLatin1Char(' ')) : QStringLiteral("000000000000000"));
    EXPECT_EQ(row.zone4, QStringLiteral("000000000000000"));
  }
  EXPECT_EQ(rows[48].ordre, 49);
  EXPECT_EQ(rows[48].zone1, QStringLiteral("999"));
  EXPECT_EQ(rows[48].zone2, QString(15, QLatin1Char(' ')));
  EXPECT_EQ(rows[48].zone3, QString(5, QLatin1Char(' ')));
  EXPECT_EQ(rows[48].zone4, QStringLiteral("000000000000000"));
}

TEST(Summary, GrandTotalSumsTheUnroundedLines) {
  TestDatabase database;
  const QSqlDatabase db = database.db();
  test::addCompany(db);
  addAnnexRow(db, 1, 1, values({{"RETENUECONJONCTURELLE", 0.0004}}));
  addAnnexRow(db, 6, 1, values({{"RETENUESVIN", 0.0004}}));
  addAnnexRow(db, 2, 1, values({{"REMUNIRATIONS", 1.0}, {"RETENUESOPERES", 0.0004}}));
  const SummaryResult result = computeSummary(db, test::company(db), SummaryVariant::Window);
  for (int line : {3, 24, 39})
    EXPECT_EQ(result.rows[line - 1].zone4, QStringLiteral("000000000000000")) << line;
  EXPECT_EQ(result.rows[48].zone4, QStringLiteral("000000000000001"));
}

TEST(Summary, CalculatedFieldsAndWriteBackIntoTheTypes) {
  TestDatabase database;
  const QSqlDatabase db = database.db();
  test::addCompany(db);
  addAnnexRow(db, 4, 1,
              values({{"MONTANTBRUTS", 1234.5678},
                      {"RETENUS", 185.185},
                      {"TYPEMONTANTSERVIS", QStringLiteral("1")},
                      {"PHYSIQUEMORALE", QStringLiteral("1")}}));
  computeSummary(db, test::company(db), SummaryVariant::Window);
  const QList<SummaryLine> lines = readSummaryLines(db, test::company(db).scope());
  ASSERT_EQ(lines.size(), kSummaryTotalLine);
  const SummaryRow line6 = lines[5].row;
  // The rate zone 01500 reads back as 15 in the next checks, so the zone carries two implied
  // decimals.
  EXPECT_EQ(line6.zone3, QStringLiteral("01500"));
  const SummaryCalculated calculated = lines[5].calculated;
  EXPECT_DOUBLE_EQ(*calculated.taux, 15);
  // 1234.5678 comes back as 1234.568, rounded to the three decimals that the zones keep.
  EXPECT_DOUBLE_EQ(*calculated.montantsbrut, 1234.568);
  EXPECT_DOUBLE_EQ(*calculated.retenues, 185.185);
  EXPECT_TRUE(calculated.libelleretenue.startsWith(QStringLiteral("Honoraires")));
  EXPECT_FALSE(lines[2].calculated.montantsbrut.has_value());
  EXPECT_DOUBLE_EQ(
      scalar(db, QStringLiteral("SELECT TOTALBASE FROM TYPERETENUE WHERE NUMEROTYPE = 6"))
          .toDouble(),
      1234.568);
  EXPECT_DOUBLE_EQ(
      scalar(db, QStringLiteral("SELECT TOTALRETENUE FROM TYPERETENUE WHERE NUMEROTYPE = 6"))
          .toDouble(),
      185.185);
}

// A kind that is not a whole number stops the computation with the row named. This company's
// summary, the shared copy and the types' totals are left empty: neither this company's earlier
// figures nor the last company's are shown as this computation's; the other company keeps its own.
TEST(Summary, RefusedComputationLeavesThisCompanysSummaryAndTheTotalsEmpty) {
  TestDatabase database;
  const QSqlDatabase db = database.db();
  test::addCompany(db);
  test::addCompany(db, {{QStringLiteral("IDENTIFIANT"), QStringLiteral("7654321")}});
  // other.scope() is used at the end to read this company's summary apart from the first
  // company's.
  const ActiveCompany other = openCompany(db, QStringLiteral("7654321AM000"));
  test::insertRow(db, QStringLiteral("ANNEXEII"),
                  values({{"IDENTIFIANT", other.CodeSociete},
                          {"EXERCICE", QStringLiteral("2023")},
                          {"NUMEROORDRE", 1},
                          {"REMUNIRATIONS", 10.0},
                          {"RETENUESOPERES", 1.0}}));
  addAnnexRow(db, 2, 1, values({{"REMUNIRATIONS", 20.0}, {"RETENUESOPERES", 2.0}}));
  computeSummary(db, test::company(db), SummaryVariant::Window);
  // Computing the other company last makes its figures the latest in the shared table and the
  // types' totals, so the empty counts below show the failed run cleared them.
  computeSummary(db, other, SummaryVariant::Window);
  // Kind A, order number 7: the error message must name both, together with the column.
  addAnnexRow(
      db, 4, 7,
      values(
          {{"MONTANTBRUTS", 100.0}, {"TYPEMONTANTSERVIS", QStringLiteral("A")}, {"RETENUS", 5.0}}));
  try {
    computeSummary(db, test::company(db), SummaryVariant::Window);
    FAIL() << "computed";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().startsWith(
        QStringLiteral("Annexe IV, N° d'ordre 7, colonne TYPEMONTANTSERVIS, valeur « A »")))
        << error.message().toStdString();
  }
  // The first company's earlier summary is removed, not left in place from its successful run.
  EXPECT_TRUE(readSummary(db, test::company(db).scope()).isEmpty());
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TABLEAURECAPITULATIF")).toInt(), 0);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TYPERETENUE WHERE TOTALBASE IS NOT "
                                      "NULL OR TOTALRETENUE IS NOT NULL"))
                .toInt(),
            0);
  const QList<SummaryRow> kept = readSummary(db, other.scope());
  ASSERT_EQ(kept.size(), 49);
  EXPECT_EQ(kept[23].zone4, QStringLiteral("000000000001000"));
}

}  // namespace
}  // namespace sorel::declaration
