/*
 * Tests the review core and its command-line output. It covers beneficiary keys that bring
 * identifiers of several forms to one key, and the yearly reconciliation of each beneficiary's
 * daily, annex and TEJ totals, with its model, export and print. It also covers the deadline
 * states of each obligation on fixed dates. Every test builds a fresh TestDatabase from the
 * fixtures and changes rows by SQL before reading results, so no case sees another's changes.
 * Results are checked both through core calls and through the sorel-cli reconcile and status
 * commands.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "declaration/core/generationjournal.h"
#include "declaration/core/preflight.h"
#include "report/core/reportfixture.h"
#include "review/core/beneficiarykey.h"
#include "review/core/deadlines.h"
#include "review/core/reconciliation.h"
#include "review/core/reconciliationprints.h"
#include "review/core/reviewfixture.h"
#include "review/core/reviewmodels.h"
#include "review/core/reviewsettings.h"
#include "support/modelwatch.h"
#include "support/testdatabase.h"

using namespace sorel;
using namespace sorel::review;
using sorel::review::test::kScope;

namespace {

// reconcile prints this header first, then one line per difference, then "ECARTS;n" with the
// count.
const QString kHeader = QStringLiteral("BENEFICIAIRE;NOM;QUOTIDIEN;ANNEXES;TEJ;ECART\n");

ActiveCompany company(const QSqlDatabase& db) {
  return openCompany(db, tej::test::kCompany);
}

// Linear search by key; returns nullptr when no line has it, which callers check with ASSERT_TRUE.
const BeneficiaryLine* lineOf(const Reconciliation& year, const QString& key) {
  for (const BeneficiaryLine& line : year.lines)
    if (line.key == key) return &line;
  return nullptr;
}

}  // namespace

TEST(ReviewKey, EveryIdentifierKindMeetsTheFilesForm) {
  struct Case {
    const char* kind;
    const char* stored;
    const char* key;
  } cases[] = {
      {"1", "1234567AAM000", "1234567A"},    // 13 characters: the first 8
      {"1", "1234567AM000", "1234567A"},     // 12 characters
      {"1", " 1234567a ", "1234567A"},       // padded, lower case
      {"1", "1234567/A/M/000", "1234567A"},  // with separators
      {"2", "01234567  ", "01234567"},       // identity card, padded
      {"4", " fr40123456789", "FR40123456789"},
  };
  // The cases show that kind 1 keeps the first 8 characters after trimming, upper-casing and
  // dropping "/", e.g. "1234567/A/M/000" gives "1234567A", while kinds 2 and 4 are only trimmed
  // and upper-cased.
  for (const Case& c : cases)
    EXPECT_EQ(beneficiaryKey(QString::fromLatin1(c.kind), QString::fromLatin1(c.stored)),
              QString::fromLatin1(c.key))
        << c.stored;
}

// Each case starts from the fixture with its annexes agreeing and March and April filed, changes
// one thing, and reads the differences through `sorel-cli reconcile` and the core.
TEST(Reconciliation, EachDifferenceIsFoundAndTheRestAgrees) {
  struct Case {
    const char* name;
    bool fileApril;
    std::function<void(const QSqlDatabase&)> change;
    QStringList differences;  // the lines `reconcile` prints
    // uncovered is compared with the supplier line's uncoveredMonths.
    QList<int> uncovered;     // months of 7654321B that no certificate covers
  };
  const QList<Case> cases = {
      {"three sources agree (the annex keeps the 13-character tax number)", true, {}, {}, {}},
      {"journal lines written before the beneficiary and totals were kept",
       true,
       [](const QSqlDatabase& db) {
         // Blanks the beneficiary and amounts kept on each certificate, yet the case still expects
         // no difference.
         runQuery(db, QStringLiteral("UPDATE TEJCERTIFICAT SET TYPEIDENTIFIANT = NULL, "
                                     "BENEFICIAIRE = NULL, NOMBENEFICIAIRE = NULL, "
                                     "MONTANTBRUT = NULL, MONTANTRETENUE = NULL"));
       },
       {},
       {}},
      {"April not filed",
       false,
       {},
       {QStringLiteral("7654321B;Équipements du Sud & Cie;53700;53700;35700;18000")},
       {4}},
      {"an annex row changed by hand",
       true,
       [](const QSqlDatabase& db) {
         // The annex side drops to 100000 while daily and TEJ stay at 107508, so ECART is 107508 -
         // 100000 = 7508.
         runQuery(db, QStringLiteral("UPDATE ANNEXEII SET RETENUESOPERES = 100"));
       },
       {QStringLiteral("01234567;Ben Salah Mohamed;107508;100000;107508;7508")},
       {}},
      {"a certificate cancelled by a rectifying file",
       true,
       [](const QSqlDatabase& db) {
         // Operation 3 is deleted and March is filed again, so daily and TEJ are empty, the annex
         // keeps 750000 and ECART is 750000.
         runQuery(db, QStringLiteral("DELETE FROM RTENUEALASOURCE WHERE NUMERO = 3"));
         runQuery(db, QStringLiteral("DELETE FROM RTENUEALASOURCERECAP WHERE NUMERO = 3"));
         review::test::fileMonth(db, 3);
       },
       {QStringLiteral("FR40123456789;Conseil Europe SAS;;750000;;750000")},
       {}},
      {"the salary side: the month's withholding changed after its certificate",
       true,
       [](const QSqlDatabase& db) {
         // The daily side becomes 413000 against 425345 on the other two, so ECART is 425345 -
         // 413000 = 12345.
         runQuery(db, QStringLiteral("UPDATE RETENUEPERSONNEL SET RETENUE = 400"));
       },
       {QStringLiteral("09876543;Trabelsi Amira;413000;425345;425345;12345")},
       {}},
  };
  for (const Case& c : cases) {
    // Names the case in any failure message.
    SCOPED_TRACE(c.name);
    // A fresh database per case keeps one case's change out of the next.
    sorel::test::TestDatabase base;
    tej::test::addFixture(base.db());
    review::test::addAgreeingAnnexes(base.db());
    review::test::fileMonth(base.db(), 3);
    if (c.fileApril) review::test::fileMonth(base.db(), 4);
    if (c.change) c.change(base.db());

    QString out, err;
    const int status =
        base.cli({QStringLiteral("reconcile"), QStringLiteral("--company"), tej::test::kCompany},
                 &out, &err);
    QString expected = kHeader;
    for (const QString& line : c.differences) expected += line + u'\n';
    // In the April case the line shows 53700 on daily and annexes against 35700 on TEJ, giving
    // ECART 18000 and the count line "ECARTS;1".
    expected += QStringLiteral("ECARTS;%1\n").arg(c.differences.size());
    EXPECT_EQ(out, expected) << err.toStdString();
    // The command exits 0 when nothing differs and 2 when any difference is printed.
    EXPECT_EQ(status, c.differences.isEmpty() ? 0 : 2);

    const Reconciliation year = reconcile(base.db(), company(base.db()));
    ASSERT_EQ(year.lines.size(), 4);  // the 13-character and 8-character forms meet
    const BeneficiaryLine* supplier = lineOf(year, QStringLiteral("7654321B"));
    ASSERT_TRUE(supplier);
    EXPECT_EQ(supplier->uncoveredMonths, c.uncovered);
    // Even with April unfiled, every source still reports a total for the supplier.
    for (const SourceTotal& total : supplier->sources) EXPECT_TRUE(total.present);

    // The checks before filing carry one warning per difference.
    const declaration::CheckReport report = declaration::check(base.db(), company(base.db()));
    // Only warnings whose place starts with "Rapprochement" are counted, and each one must match a
    // printed difference.
    int warnings = 0;
    for (const Problem& p : report.warnings)
      if (p.place.startsWith(QStringLiteral("Rapprochement"))) ++warnings;
    EXPECT_EQ(warnings, c.differences.size());
  }
}

TEST(Reconciliation, DetailPrintAndExportCarryTheLinesShown) {
  sorel::test::TestDatabase base;
  tej::test::addFixture(base.db());
  review::test::addAgreeingAnnexes(base.db());
  review::test::fileMonth(base.db(), 3);  // April left: one difference
  const Reconciliation year = reconcile(base.db(), company(base.db()));
  // With true, only the differing lines are kept: one here, against the four that false gives
  // below.
  const QList<BeneficiaryLine> shown = shownLines(year, true);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown.first().differingSource(), Source::Tej);
  EXPECT_EQ(shown.first().at(Source::Daily).rows.size(), 2);  // operations 1 and 4

  ReconciliationModel model;
  sorel::test::watchModel(&model);
  model.setLines(shownLines(year, false));
  EXPECT_EQ(model.rowCount(), 4);
  model.setLines(shown);
  // 35,700 is the supplier's TEJ total with April unfiled, shown with a thousands separator.
  EXPECT_EQ(model.index(0, 4).data().toString(), QStringLiteral("35,700"));

  const QString path = base.folder() + QStringLiteral("/rapprochement.xlsx");
  // One line is exported, the single difference.
  EXPECT_EQ(exportReconciliation(shown, path), 1);
  EXPECT_TRUE(QFileInfo::exists(path));
  const report::PreparedReport printed = reconciliationReport(company(base.db()), shown);
  // Laid out as printed: every value fits its cell.
  sorel::test::ensureGuiApplication();
  const QString text = sorel::test::dump(printed, base.db());
  EXPECT_TRUE(text.contains(QStringLiteral("7654321B"))) << text.toStdString();
  // 18,000 is the supplier's difference, 53700 - 35700.
  EXPECT_TRUE(text.contains(QStringLiteral("18,000"))) << text.toStdString();
}

// The states of each obligation on fixed dates; the due day itself is not late, the day after is.
TEST(Deadlines, StatesOnFixedDates) {
  sorel::test::TestDatabase base;
  tej::test::addFixture(base.db());
  const QSqlDatabase db = base.db();
  // Returns the state code of the deadline that matches both obligation and month on that date, or
  // "(absent)" when none does.
  const auto stateOn = [&](const char* day, const char* obligation, int month) {
    for (const Deadline& d : deadlines(db, QDate::fromString(QString::fromLatin1(day), Qt::ISODate),
                                       tej::test::kCompany))
      if (d.obligation == QLatin1String(obligation) && d.month == month) return stateCode(d.state);
    return QStringLiteral("(absent)");
  };
  struct Step {
    const char* day;
    const char* obligation;
    int month;
    const char* state;
  };
  const auto expect = [&](std::initializer_list<Step> steps) {
    for (const Step& s : steps)
      EXPECT_EQ(stateOn(s.day, s.obligation, s.month), QString::fromLatin1(s.state))
          << s.day << ' ' << s.obligation << ' ' << s.month;
  };
  // March TEJ is due 2026-04-30 and is A_FAIRE on that day, then EN_RETARD from 2026-05-01; month
  // 0 stands for the yearly declaration.
  expect({{"2026-04-30", "TEJ", 1, "RIEN_A_DEPOSER"},
          {"2026-04-30", "TEJ", 3, "A_FAIRE"},  // due this day
          {"2026-05-01", "TEJ", 3, "EN_RETARD"},
          {"2026-05-01", "TEJ", 4, "A_FAIRE"},
          {"2026-05-01", "TEJ", 5, "RIEN_A_DEPOSER"},
          {"2026-05-01", "TEJ", 6, "(absent)"},  // not begun
          {"2027-02-28", "DECLARATION", 0, "A_FAIRE"},
          {"2027-03-01", "DECLARATION", 0, "EN_RETARD"}});

  review::test::fileMonth(db, 3);
  expect({{"2026-05-01", "TEJ", 3, "FICHIER_PRET"}});
  // Changing an amount after March was filed turns FICHIER_PRET into A_RECTIFIER.
  runQuery(db, QStringLiteral("UPDATE RTENUEALASOURCE SET MONTANTBRUT = 2000 WHERE NUMERO = 1"));
  expect({{"2026-05-01", "TEJ", 3, "A_RECTIFIER"}});

  review::test::addAgreeingAnnexes(db);
  declaration::recordGeneration(db, kScope, base.folder());
  expect({{"2027-03-01", "DECLARATION", 0, "FICHIER_PRET"}});
  // Changing an annex after the generation was recorded turns FICHIER_PRET into A_REGENERER.
  runQuery(db, QStringLiteral("UPDATE ANNEXEIV SET RETENUS = 700"));
  expect({{"2027-03-01", "DECLARATION", 0, "A_REGENERER"}});

  // The legal day is a setting: moved, the declaration is not late the day after 28 February.
  saveDeclarationDueDay(db, {31, 3});
  // The deleted rows take the declaration back from FICHIER_PRET, so the next states depend on the
  // moved due day alone.
  runQuery(db, QStringLiteral("DELETE FROM DECLARATIONDEPOT"));
  expect(
      {{"2027-03-01", "DECLARATION", 0, "A_FAIRE"}, {"2027-04-01", "DECLARATION", 0, "EN_RETARD"}});
  // 30 February is rejected with Error, and the saved 31 March is kept.
  EXPECT_THROW(saveDeclarationDueDay(db, {30, 2}), Error);
  EXPECT_EQ(declarationDueDay(db).day, 31);
}

TEST(Deadlines, StatusCommandPrintsEveryCompanyObligationAndPeriod) {
  sorel::test::TestDatabase base;
  tej::test::addFixture(base.db());
  review::test::addSecondCompany(base.db());
  review::test::fileMonth(base.db(), 3);
  QString out;
  EXPECT_EQ(
      base.cli({QStringLiteral("status"), QStringLiteral("--date"), QStringLiteral("2026-04-01")},
               &out),
      0);
  // Each line gives company, obligation, period, due date and state: months from January to April
  // on 2026-04-01, then the declaration. Only the fixture company has March filed, so it alone
  // shows FICHIER_PRET.
  EXPECT_EQ(out, QStringLiteral("1234567AM000;TEJ;2026-01;2026-02-28;RIEN_A_DEPOSER\n"
                                "1234567AM000;TEJ;2026-02;2026-03-31;RIEN_A_DEPOSER\n"
                                "1234567AM000;TEJ;2026-03;2026-04-30;FICHIER_PRET\n"
                                "1234567AM000;TEJ;2026-04;2026-05-31;A_FAIRE\n"
                                "1234567AM000;DECLARATION;2026;2027-02-28;A_FAIRE\n"
                                "7654321BM000;TEJ;2026-01;2026-02-28;RIEN_A_DEPOSER\n"
                                "7654321BM000;TEJ;2026-02;2026-03-31;RIEN_A_DEPOSER\n"
                                "7654321BM000;TEJ;2026-03;2026-04-30;RIEN_A_DEPOSER\n"
                                "7654321BM000;TEJ;2026-04;2026-05-31;RIEN_A_DEPOSER\n"
                                "7654321BM000;DECLARATION;2026;2027-02-28;A_FAIRE\n"));
  QString err;
  EXPECT_EQ(base.cli({QStringLiteral("status"), QStringLiteral("--company"),
                      QStringLiteral("7654321BM000"), QStringLiteral("--date"),
                      QStringLiteral("2026-02-01")},
                     &out),
            0);
  // On 2026-02-01 only January and February are listed for the one company chosen.
  EXPECT_EQ(out, QStringLiteral("7654321BM000;TEJ;2026-01;2026-02-28;RIEN_A_DEPOSER\n"
                                "7654321BM000;TEJ;2026-02;2026-03-31;RIEN_A_DEPOSER\n"
                                "7654321BM000;DECLARATION;2026;2027-02-28;A_FAIRE\n"));
  EXPECT_EQ(
      base.cli({QStringLiteral("status"), QStringLiteral("--date"), QStringLiteral("2026-13-01")},
               &out, &err),
      1);
  // A date that does not parse makes the command exit 1 and name the date on the error stream.
  EXPECT_TRUE(err.contains(QStringLiteral("2026-13-01")));

  // The window's order: the late line first (April, due 31 May), in red.
  DeadlinesModel model;
  sorel::test::watchModel(&model);
  // Without a company, the deadlines of every company are listed; the model puts late lines first
  // and nothing-to-file lines last.
  model.setLines(deadlines(base.db(), QDate(2026, 6, 1)));
  EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("2026-04"));
  EXPECT_EQ(model.index(0, 5).data().toString(), QStringLiteral("EN_RETARD"));
  // A foreground colour is set on the late line's state cell.
  EXPECT_TRUE(model.index(0, 5).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(model.index(1, 5).data().toString(), QStringLiteral("A_FAIRE"));
  EXPECT_EQ(model.index(model.rowCount() - 1, 5).data().toString(),
            QStringLiteral("RIEN_A_DEPOSER"));
}
