// Each withholding type N, once turned into an annex row, feeds summary line N.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "annexes/core/verification.h"
#include "building/core/buildingfixture.h"
#include "building/core/creation.h"
#include "building/core/creationmapping.h"
#include "datastore/core/error.h"
#include "declaration/core/generation.h"
#include "declaration/core/summary.h"
#include "support/testdatabase.h"

using namespace sorel;

namespace {

struct LineTotals {
  std::optional<double> base;
  double withheld = 0;
};

QList<LineTotals> summaryLines(const QList<declaration::SummaryRow>& rows) {
  QList<LineTotals> lines;
  for (const declaration::SummaryRow& row : rows) {
    const declaration::SummaryCalculated c = declaration::calculatedFields(row, {});
    lines.append({c.montantsbrut, c.retenues.value_or(0)});
  }
  return lines;
}

// Lines that also count a type-N row by the summary's own rules: interest paid to a
// non-resident (16, 17) is also interest paid to a natural or legal person (14, 15).
QList<int> alsoCounted(int type) {
  if (type == 16) return {14};
  if (type == 17) return {15};
  return {};
}

}  // namespace

TEST(CreationMapping, EveryTypeFeedsItsOwnSummaryLineInBothVariantsAndTheFilingIsWritten) {
  test::TestDatabase base;
  const QSqlDatabase db = base.db();
  test::addCompany(db);
  const ActiveCompany company = test::company(db);
  QTemporaryDir out;

  for (int type = 1; type <= 48; ++type) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    const building::CreationMapping* mapping = building::creationMapping(type);
    ASSERT_NE(mapping, nullptr);
    for (const char* table : {"RTENUEALASOURCE", "TRANSFERTANNEXES", "TIERS"})
      runQuery(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    for (const annexes::AnnexDescriptor* annex : annexes::allAnnexes())
      runQuery(db, QStringLiteral("DELETE FROM %1").arg(annex->table));

    // A beneficiary whose kind fits the line: an employee for Annexe I, a non-resident for the
    // lines that count only those, the person kind the line asks for.
    const QString person =
        mapping->person == QLatin1Char('2') ? QStringLiteral("2") : QStringLiteral("1");
    const QString identifier = mapping->annex == 1    ? QStringLiteral("2")
                               : mapping->nonResident ? QStringLiteral("4")
                                                      : QStringLiteral("1");
    test::addThirdParty(db, 100 + type, person, identifier,
                        QStringLiteral("BÉNÉFICIAIRE %1").arg(type));
    const double gross = 1000 + 10 * type + 0.25;
    const double withheld = gross / 10;
    test::addLine(
        db, {.operation = type,
             .code = 100 + type,
             .type = type,
             .gross = gross,
             .withheld = withheld,
             .rate = 10,
             .kind = mapping->kind == building::AmountKind::Required ? QVariant(QStringLiteral("1"))
                                                                     : QVariant()});

    const building::CreationPlan plan =
        building::planCreation(db, company, QDate(2023, 1, 1), QDate(2023, 12, 31));
    EXPECT_TRUE(plan.warnings.isEmpty()) << plan.warnings.join(u'\n').toStdString();
    const building::CreationResult created = building::applyCreation(db, plan);
    EXPECT_EQ(created.numbers[mapping->annex - 1], QList<int>{1});
    annexes::verifyAll(db, company.scope());

    // The window variant as the summary window computes it, the generation variant as the
    // generation wrote it from the verified rows.
    const QList<LineTotals> window = summaryLines(
        declaration::computeSummary(db, company, declaration::SummaryVariant::Window).rows);
    const QString directory = out.filePath(QStringLiteral("type%1").arg(type));
    QDir().mkpath(directory);
    try {
      declaration::generateDeclaration(db, company, 0, directory);
    } catch (const Error& error) {
      ADD_FAILURE() << error.message().toStdString();
    }
    const QList<LineTotals> generation =
        summaryLines(declaration::readSummary(db, company.scope()));

    for (const QList<LineTotals>* lines : {&window, &generation}) {
      SCOPED_TRACE(lines == &window ? "window" : "generation");
      ASSERT_EQ(lines->size(), 49);
      // Line 3 has no base: the employee's income shows in line 1, with nothing withheld there.
      const int baseLine = type == 3 ? 1 : type;
      for (int line = 1; line <= 48; ++line) {
        const bool counted = line == type || alsoCounted(type).contains(line);
        EXPECT_NEAR(lines->at(line - 1).withheld, counted ? withheld : 0.0, 0.0005)
            << "withheld of line " << line;
        if (line == 3) {
          EXPECT_FALSE(lines->at(2).base.has_value());
          continue;
        }
        const bool based = line == baseLine || alsoCounted(type).contains(line);
        EXPECT_NEAR(lines->at(line - 1).base.value_or(-1), based ? gross : 0.0, 0.0005)
            << "base of line " << line;
      }
      EXPECT_NEAR(lines->at(48).withheld, withheld * double(1 + alsoCounted(type).size()), 0.0005);
    }
  }
}

TEST(CreationMapping, CoversTypesOneToFortyEightAndNothingElse) {
  ASSERT_EQ(building::creationMappings().size(), 48);
  for (int type = 1; type <= 48; ++type) EXPECT_EQ(building::creationMapping(type)->type, type);
  for (int type : {0, -1, 49, 100}) EXPECT_EQ(building::creationMapping(type), nullptr);
}
