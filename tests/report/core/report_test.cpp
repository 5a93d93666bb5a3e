/*
 * Tests the report layer in three groups. Standalone checks cover the number masks, cells repeated
 * with a step, and every report definition keeping its cells and rules within the printable width.
 * The Report fixture gives each test a fresh database with the usual company, and makes the GUI
 * application once per suite. Its tests add annex or declaration rows, lay out and dump a report
 * as text, and read back texts, lines after a label and placed positions. The last tests require
 * refusals by Error for oversized amounts and missing glyphs, and that a failed or cancelled PDF
 * leaves an existing file untouched.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "datastore/core/error.h"
#include "datastore/core/values.h"
#include "declaration/core/summary.h"
#include "declaration/core/summarychange.h"
#include "report/core/layout.h"
#include "report/core/reportfixture.h"
#include "report/core/withholdingprints.h"

namespace sorel::report {
namespace {

using test::TestDatabase;

TEST(ReportMask, ValuesReadAsAnAccountantReadsThem) {
  struct Case {
    QVariant value;
    const char* mask;
    const char* shown;
  };
  // Spaces and commas in a mask both group thousands with a space, and the decimal separator
  // prints as a comma. An empty mask prints the value unrounded with no exponent, a null prints
  // nothing, text passes through, and a date prints as day/month/year.
  const Case cases[] = {
      {1234567.5, "# ##0.000", "1 234 567,500"},
      {1234567.5, "##0.000", "1234567,500"},
      {1.0005, "##0.000", "1,001"},  // half away from zero on the decimal value
      {-1.0005, "# ##0.000", "-1,001"},
      {-0.0004, "##0.000", "0,000"},  // no "-0,000"
      {0.0, "## ##0.000", "0,000"},
      {999.999, "#,##0.000", "999,999"},
      {1000.0, "#,##0.000", "1 000,000"},
      {12.125, "### ##0.00", "12,13"},
      {12.13, "##", "12"},
      {42, "####0", "42"},
      {12345, "# ##0", "12 345"},
      {17.64, "", "17,64"},
      {100000, "", "100000"},
      {100000.0, "", "100000"},  // never "1e+05"
      {123456789012.5, "", "123456789012,5"},
      {QVariant(), "# ##0.000", ""},
      {QStringLiteral("texte"), "##0.000", "texte"},
      {QDate(2010, 3, 1), "", "01/03/2010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(values::maskedText(c.value, QLatin1String(c.mask)), QString::fromUtf8(c.shown));
  }
  // maskedValue returns the rounded number rather than text: 1.0005 under three decimals gives
  // 1.001, and an empty mask leaves 17.644 as it is.
  EXPECT_DOUBLE_EQ(values::maskedValue(1.0005, QStringLiteral("##0.000")), 1.001);
  EXPECT_DOUBLE_EQ(values::maskedValue(17.644, QString()), 17.644);
}

// A row of a form repeated with a step: each copy moves by the step and takes its entry's values.
TEST(ReportForms, RepeatedRowsStepAndTakeEachEntrysValues) {
  // The two cells are copied once per entry of annexNumbers(), with x moved by 25 each time. Seven
  // entries make 14 cells, and annexes[6], the fourth caption, sits at 10 + 3 × 25 = 85.
  const QList<Cell> annexes =
      repeated({{CellKind::Caption, QStringLiteral("Annexe %1"), 10, 135, 25},
                {CellKind::Parameter, QStringLiteral("ANNEXE%2"), 10, 140, 25}},
               25, annexNumbers());
  // A negative step moves copies leftward: the third of three lands at 164 − 2 × 38 = 88. Every %1
  // in the text takes the entry's value.
  const QList<Cell> leftward =
      repeated({{CellKind::Caption, QStringLiteral("%1 %1"), 164, 216, 30}}, -38,
               {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
  ASSERT_EQ(annexes.size(), 14);
  ASSERT_EQ(leftward.size(), 3);
  struct Case {
    Cell cell;
    const char* source;
    double x, y;
  };
  const Case cases[] = {{annexes[0], "Annexe I", 10, 135},  {annexes[1], "ANNEXE1", 10, 140},
                        {annexes[6], "Annexe IV", 85, 135}, {annexes[13], "ANNEXE7", 160, 140},
                        {leftward[0], "a a", 164, 216},     {leftward[2], "c c", 88, 216}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.cell.source, QString::fromUtf8(c.source));
    EXPECT_DOUBLE_EQ(c.cell.x, c.x);
    EXPECT_DOUBLE_EQ(c.cell.y, c.y);
  }
}

// Every printed document keeps its cells and rules between the margins of its page.
TEST(ReportForms, EveryCellAndRuleLiesInsideThePrintableWidth) {
  // Gathers 14 listings and covers and six single documents. The withholding reports add all five
  // kinds for suppliers and clients, but only periodic and third-party for rebates: 12 more.
  QList<ReportDefinition> all;
  for (int n = 1; n <= 7; ++n) all << annexListing(n) << coverPage(n);
  all << declarationReport() << transmittalPage() << summaryListing() << supplierCertificate()
      << clientCertificate() << salaryCertificates();
  using K = WithholdingReportKind;
  for (const WithholdingSource source :
       {WithholdingSource::Suppliers, WithholdingSource::Clients, WithholdingSource::Rebates})
    for (const K kind : {K::Periodic, K::ThirdParty, K::Declared, K::Pending, K::ByType})
      if (source != WithholdingSource::Rebates || kind == K::Periodic || kind == K::ThirdParty)
        all << withholdingReport(source, kind);
  for (const ReportDefinition& definition : all) {
    SCOPED_TRACE(definition.name.toStdString());
    const double width = definition.printableWidth();
    // The printable width must be 281 in landscape and 194 in portrait; each edge check below
    // allows 0.01 for rounding.
    EXPECT_NEAR(width, definition.orientation == QPageLayout::Landscape ? 281 : 194, 0.01);
    for (const Band& band : definition.bands) {
      for (const Cell& cell : band.cells) {
        EXPECT_GE(cell.x, 0) << cell.source.toStdString();
        EXPECT_LE(cell.x + cell.width, width + 0.01) << cell.source.toStdString();
      }
      for (const Rule& rule : band.rules)
        for (const double x : {rule.x1, rule.x2}) {
          EXPECT_GE(x, 0);
          EXPECT_LE(x, width + 0.01);
        }
    }
  }
}

// A database with the usual company and the report engine's GUI application.
class Report : public ::testing::Test {
 protected:
  // The GUI application is made once for the suite. Each test then gets its own TestDatabase
  // member, with the company added in SetUp.
  static void SetUpTestSuite() { test::ensureGuiApplication(); }
  void SetUp() override { test::addCompany(db()); }
  QSqlDatabase db() const { return database_.db(); }
  ActiveCompany company() const { return test::company(db()); }
  // Lays out the annex listing for the active company and dumps it as text over the same database.
  QString listing(int annex) { return test::dump(annexListingFor(company(), annex), db()); }

  TestDatabase database_;
};

TEST_F(Report, ListingsPrintInOrderNumberOrderWithTotalsOfThePrintedColumns) {
  // Rows are added in the order 3, 1, 2 so that order-number order differs from insertion order.
  for (const int n : {3, 1, 2})
    test::addAnnexRow(db(), 3, n,
                      {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Tiers %1").arg(n)},
                       {QStringLiteral("INTERETDESCOMPTES"), 1.0005 * n},
                       {QStringLiteral("NETSERVIS"), 10.0 * n}});
  const QString text = listing(3);
  const QStringList texts = test::textsOf(text);
  const qsizetype first = texts.indexOf(QStringLiteral("Tiers 1"));
  ASSERT_GE(first, 0);
  EXPECT_LT(first, texts.indexOf(QStringLiteral("Tiers 2")));
  EXPECT_LT(texts.indexOf(QStringLiteral("Tiers 2")), texts.indexOf(QStringLiteral("Tiers 3")));
  // 1,001 + 2,001 + 3,002: the total of what is printed, not of the stored 6,003.
  const QStringList totals = test::lineAfter(text, QStringLiteral("Totaux"));
  EXPECT_EQ(totals.value(0), QStringLiteral("6,004")) << totals.join(u'|').toStdString();
  // NETSERVIS of 10, 20 and 30 must total 60,000.
  EXPECT_TRUE(totals.contains(QStringLiteral("60,000")));
}

TEST_F(Report, AnnexeINetTotalIsTheSumOfTheNetColumn) {
  test::addAnnexRow(db(), 1, 1,
                    {{QStringLiteral("NOMPRENOM"), QStringLiteral("Salarié")},
                     {QStringLiteral("TOTALREVENU"), 1000.0},
                     {QStringLiteral("RETENUEOPERES"), 100.0},
                     {QStringLiteral("MONTANTNET"), 850.0}});  // typed over: 900 computed
  const QStringList totals = test::lineAfter(listing(1), QStringLiteral("Totaux"));
  // The total must follow the stored MONTANTNET, not revenue minus withholding.
  EXPECT_EQ(totals.last(), QStringLiteral("850,000")) << totals.join(u'|').toStdString();
}

// The flag decides where HONORAIRESERVIS prints: O puts it under HFORFAIT, N under HREEL, and any
// other value under neither.
TEST_F(Report, AnnexeIIFeesGoUnderTheirRegime) {
  struct Case {
    const char* flag;
    const char* flat;
    const char* real;
  };
  const Case cases[] = {
      {"O", "1 000,000", "0,000"}, {"N", "0,000", "1 000,000"}, {"X", "0,000", "0,000"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    // ANNEXEII is cleared each round so one row prints per case, while n still gives each case a
    // new order number.
    runQuery(db(), QStringLiteral("delete from ANNEXEII"));
    test::addAnnexRow(db(), 2, ++n,
                      {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Cabinet")},
                       {QStringLiteral("HONORAIRESERVIS"), 1000.0},
                       {QStringLiteral("MONTANTBRUT"), 1500.0},
                       {QStringLiteral("NONSOUMISEREGIMEREEL"), QLatin1String(c.flag)}});
    const QString text = listing(2);
    // Columns: MONTANTBRUT / HREEL, then HFORFAIT / MONTANTPRIMESCONSEIL.
    const QStringList top = test::lineAfter(text, QStringLiteral("Cabinet"));
    ASSERT_GE(top.size(), 2) << text.toStdString();
    EXPECT_EQ(top[1], QLatin1String(c.flat));  // HFORFAIT, after MONTANTBRUT
    const QList<test::Placed> placed = test::placedTexts(text);
    // Finds where the gross amount is placed, ignoring matches at y 30 or less. Then takes the
    // text in the same column, between 1 and 5 units below it, as HREEL.
    const auto gross = std::find_if(placed.begin(), placed.end(), [&](const test::Placed& p) {
      return p.text == top[0] && p.y > 30;
    });
    ASSERT_NE(gross, placed.end());
    const auto below = std::find_if(placed.begin(), placed.end(), [&](const test::Placed& p) {
      return p.page == gross->page && qAbs(p.x - gross->x) < 0.1 && p.y > gross->y + 1 &&
             p.y < gross->y + 5;
    });
    ASSERT_NE(below, placed.end());
    EXPECT_EQ(below->text, QLatin1String(c.real));  // HREEL, under MONTANTBRUT
  }
}

TEST_F(Report, AnnexeVWithholdingShownUnderEachKindItHolds) {
  test::addAnnexRow(db(), 5, 1,
                    {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Fournisseur")},
                     {QStringLiteral("MARCHES"), 20000.0},
                     {QStringLiteral("ASSIETETVA"), 3800.0},
                     {QStringLiteral("RETENUESMARCHES"), 300.0}});
  const QString text = listing(5);
  EXPECT_EQ(text.count(QStringLiteral(" 300,000\n")), 4) << text.toStdString();  // R4, R5, totals
  const QStringList totals = test::lineAfter(text, QStringLiteral("Totaux"));
  // The 20 000 of MARCHES must appear among the totals, grouped by thousands.
  EXPECT_TRUE(totals.contains(QStringLiteral("20 000,000"))) << totals.join(u'|').toStdString();
}

TEST_F(Report, AnEmptyAnnexPrintsHeadingsZeroTotalsAndNotes) {
  // Annex VII has no rows here, yet it prints a first page, three zero totals and its notes.
  const QString text = listing(7);
  const QStringList totals = test::lineAfter(text, QStringLiteral("Totaux"));
  EXPECT_EQ(totals, QStringList(3, QStringLiteral("0,000")));
  EXPECT_TRUE(text.contains(QStringLiteral("Voir la liste des types")));
  EXPECT_TRUE(text.contains(QStringLiteral("Page: 1")));
}

TEST_F(Report, CoverPageCountsRowsWhateverTheirNumbers) {
  // Order numbers 0 and 5 both count, giving 2 for annex II. Annex V has no rows and shows 0.
  test::addAnnexRow(db(), 2, 0, {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Zéro")}});
  test::addAnnexRow(db(), 2, 5, {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Cinq")}});
  EXPECT_EQ(test::lineAfter(test::dump(coverPageFor(company(), 2), db()),
                            QStringLiteral("Nombre de Bénéficiaire")),
            QStringList{QStringLiteral("2")});
  EXPECT_EQ(test::lineAfter(test::dump(coverPageFor(company(), 5), db()),
                            QStringLiteral("Nombre de Bénéficiaire")),
            QStringList{QStringLiteral("0")});
}

// Three pages of withholdings, footer texts for pages 1 and 3 only, and a summary line changed
// by hand: the declaration prints the summary as held, each footer on its own page.
TEST_F(Report, DeclarationPrintsTheHeldSummaryAndEachPagesOwnFooter) {
  // Every type is unpaged first, then types 1, 4 and 2 are placed on pages 1, 2 and 5, so only
  // these three print.
  runQuery(db(), QStringLiteral("update TYPERETENUE set NUMEROPAGE = null"));
  runQuery(db(),
           QStringLiteral(
               "update TYPERETENUE set NUMEROPAGE = 1, NUMEROORDRE = 1 where NUMEROTYPE = 1"));
  runQuery(db(),
           QStringLiteral(
               "update TYPERETENUE set NUMEROPAGE = 2, NUMEROORDRE = 1 where NUMEROTYPE = 4"));
  runQuery(db(),
           QStringLiteral(
               "update TYPERETENUE set NUMEROPAGE = 5, NUMEROORDRE = 1 where NUMEROTYPE = 2"));
  // Page 5's footer has forty lines but is stored with NBRLIGNE 3; all 40 lines must still print.
  QStringList longText;
  for (int i = 1; i <= 40; ++i)
    longText << QStringLiteral("Ligne %1 du pied de la dernière page").arg(i);
  test::insertRow(db(), QStringLiteral("PIEDDECLARATION"),
                  {{QStringLiteral("NUMEROPAGE"), 1},
                   {QStringLiteral("TEXTE"), QStringLiteral("Pied de la page un").toUtf8()},
                   {QStringLiteral("NBRLIGNE"), 1}});
  test::insertRow(db(), QStringLiteral("PIEDDECLARATION"),
                  {{QStringLiteral("NUMEROPAGE"), 5},
                   {QStringLiteral("TEXTE"), longText.join(u'\n').toUtf8()},
                   {QStringLiteral("NBRLIGNE"), 3}});  // fewer lines than the text holds
  test::addAnnexRow(db(), 1, 1,
                    {{QStringLiteral("TOTALREVENU"), 1000.0},
                     {QStringLiteral("RETENUEOPERES"), 100.0},
                     {QStringLiteral("RETENUES20"), 20.0}});
  // The summary is computed, then type 1's line is changed by hand with the strings 1000 and
  // 111,5.
  declaration::computeSummary(db(), company(), declaration::SummaryVariant::Window);
  declaration::changeSummaryAmounts(db(), company().scope(), 1, QStringLiteral("1000"),
                                    QStringLiteral("111,5"));
  // Another company computed afterwards would change TYPERETENUE's totals, not the summary held.
  runQuery(db(), QStringLiteral("update TYPERETENUE set TOTALRETENUE = 9999"));

  // Kind 2 is passed here, and it must print under "Code Déclaration".
  const QString text = test::dump(declarationFor(db(), company(), 2), db());
  const QList<test::Placed> placed = test::placedTexts(text);
  const auto pageOf = [&](const QString& t) {
    for (const test::Placed& p : placed)
      if (p.text.startsWith(t)) return p.page;
    return -1;
  };
  EXPECT_EQ(test::lineAfter(text, QStringLiteral("Code Déclaration")).value(0),
            QStringLiteral("2"));
  // Declaration pages 1, 2 and 5 land on printed pages 2, 3 and 4, with no pages printed for the
  // unused numbers 3 and 4.
  EXPECT_EQ(pageOf(QStringLiteral("Pied de la page un")), 2);  // after the title page
  EXPECT_EQ(pageOf(QStringLiteral("Honoraires")), 3);
  EXPECT_EQ(pageOf(QStringLiteral("Ligne 1 du pied")), 4);
  for (int i = 1; i <= 40; ++i)
    EXPECT_TRUE(text.contains(QStringLiteral("Ligne %1 du pied de la dernière page\n").arg(i)));
  EXPECT_EQ(text.count(QStringLiteral("Totaux")), 1);
  EXPECT_EQ(pageOf(QStringLiteral("Totaux")), 4);
  EXPECT_FALSE(text.contains(QStringLiteral("9 999")));
  // Type 1 as changed by hand, type 2 as computed: Totaux is their sum.
  EXPECT_TRUE(text.contains(QStringLiteral(" 111,500\n")));
  // 131,500 − 111,500 leaves 20,000 for type 2.
  EXPECT_EQ(test::lineAfter(text, QStringLiteral("Totaux")),
            QStringList{QStringLiteral("131,500")});
  EXPECT_EQ(test::textsOf(text).count(QStringLiteral("X")), 1);  // Annexe I only
}

TEST_F(Report, TransmittalColumnsReadIToVIIOverTheirAnnexesTakenWhenPrinting) {
  test::addAnnexRow(db(), 1, 1, {{QStringLiteral("MONTANTNET"), 10.0}});
  test::addAnnexRow(db(), 4, 1, {{QStringLiteral("NETSERVIS"), 40.0}});
  test::addAnnexRow(db(), 4, 2, {{QStringLiteral("NETSERVIS"), 4.5}});
  const PreparedReport prepared = transmittalFor(company(), QDate(2024, 3, 5));
  // The report is prepared before annex VII gets this row, yet its 7,000 must print under VII.
  test::addAnnexRow(db(), 7, 1, {{QStringLiteral("MONTANTNETSERVIS"), 7.0}});  // after opening
  const QList<test::Placed> placed = test::placedTexts(test::dump(prepared, db()));
  QList<double> romanX;
  for (const QString& r :
       {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
        QStringLiteral("V"), QStringLiteral("VI"), QStringLiteral("VII")})
    for (const test::Placed& p : placed)
      if (p.text == r) romanX << p.x;
  ASSERT_EQ(romanX.size(), 7);
  for (int k = 1; k < 7; ++k) EXPECT_LT(romanX[k], romanX[k - 1]);  // right to left
  // The value printed in a column lies under its heading.
  const auto column = [&](const QString& value) {
    for (const test::Placed& p : placed)
      if (p.text == value && p.y > 120)
        for (int k = 0; k < 7; ++k)
          if (qAbs(p.x - romanX[k]) < 0.5) return k + 1;
    return 0;
  };
  EXPECT_EQ(column(QStringLiteral("44,500")), 4);
  EXPECT_EQ(column(QStringLiteral("7,000")), 7);
  EXPECT_EQ(column(QStringLiteral("10,000")), 1);
  int marks = 0;
  for (const test::Placed& p : placed) marks += p.text == QLatin1String("X");
  EXPECT_EQ(marks, 3);  // no X, count or total for the empty annexes
  // The prepared report is dumped a second time, and the plain texts of that dump must still hold
  // these values.
  const QStringList texts = test::textsOf(test::dump(prepared, db()));
  EXPECT_TRUE(texts.contains(QStringLiteral("5")));
  EXPECT_TRUE(texts.contains(QStringLiteral("1234567A")));
}

TEST_F(Report, SummaryListingHeadsWithTheActiveCompany) {
  // A second company with category P is added, opened and computed. The listing must be headed
  // with its name, not the first company's.
  test::addCompany(db(), {{QStringLiteral("CATEGORIE"), QStringLiteral("P")},
                          {QStringLiteral("RAISON_SOCIALE"), QStringLiteral("Seconde Société")}});
  const ActiveCompany second = openCompany(db(), QStringLiteral("1234567AP000"));
  declaration::computeSummary(db(), second, declaration::SummaryVariant::Window);
  const QStringList texts = test::textsOf(test::dump(summaryListingFor(second), db()));
  EXPECT_TRUE(texts.contains(QStringLiteral("Seconde Société")));
  EXPECT_FALSE(texts.contains(QStringLiteral("Société Témoin")));
  EXPECT_TRUE(texts.contains(QStringLiteral("TABLEAU  RECAPITULATIF")));
}

// A row holding the longest value of every column of its annex: nothing overflows, long texts
// wrap, and a longer amount is refused by name rather than clipped.
TEST_F(Report, LongestValuesFitTheirCellsAndOversizedAmountsAreRefused) {
  for (const annexes::AnnexDescriptor* annex : annexes::allAnnexes()) {
    SCOPED_TRACE(annex->name.toStdString());
    QVariantMap row;
    for (const annexes::AnnexColumn& column : annex->columns) {
      // The company, year and order-number columns are left out of the row.
      if (column.name == annex->companyColumn || column.name == QLatin1String("EXERCICE") ||
          column.name == QLatin1String("NUMEROORDRE"))
        continue;
      // Each remaining column gets its widest value: W repeated to the text width,
      // 999999999999.999 for amounts, the year's last day for dates, 9999.99 for NUMERIC.
      if (column.isText())
        row.insert(column.name, QString(column.width, QLatin1Char('W')));
      else if (column.isAmount())
        row.insert(column.name, 999999999999.999);
      else if (column.sqlType == QLatin1String("DATE"))
        row.insert(column.name, QDate(2023, 12, 31));
      else if (column.sqlType.startsWith(QLatin1String("NUMERIC")))
        row.insert(column.name, 9999.99);
      else  // whole numbers as wide as the filing file takes them (children: 2 digits)
        row.insert(column.name, column.name == QLatin1String("ENFANT") ? 99 : 999999);
    }
    // Annex II's flag is set to O, which the earlier case sends to HFORFAIT.
    if (annex->number == 2) row.insert(QStringLiteral("NONSOUMISEREGIMEREEL"), QStringLiteral("O"));
    test::addAnnexRow(db(), annex->number, 999999, row);
    // Forty more rows with the same long texts and no amounts: the totals stay the longest.
    QVariantMap texts = row;
    // typeId Double catches amounts and NUMERIC values alike, so every one of the 40 copies adds
    // zero to the totals.
    for (auto it = texts.begin(); it != texts.end(); ++it)
      if (it.value().typeId() == QMetaType::Double) it.value() = 0.0;
    for (int n = 1; n <= 40; ++n) test::addAnnexRow(db(), annex->number, n, texts);
    QString text;
    // An Error from laying out the longest values becomes a failure that carries its message.
    try {
      text = listing(annex->number);
    } catch (const Error& error) {
      FAIL() << error.message().toStdString();
    }
    // 41 rows of wrapped texts: several pages, each numbered, headings printed once.
    EXPECT_GT(text.count(QStringLiteral("=== Page ")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Page: ")), text.count(QStringLiteral("=== Page ")));
    EXPECT_EQ(text.count(QStringLiteral(" N°\n")), 1);
    for (const test::Placed& p : test::placedTexts(text)) {
      // Every placed text must stay at x of 8 or more and y of 202 or less.
      EXPECT_GE(p.x, 8.0);
      EXPECT_LE(p.y, 210.0 - 8);
    }
    // The checked amount column differs by annex: TOTALREVENU for I, MONTANTPAYES for VII,
    // MONTANTRISTOURNES for VI, and NETSERVIS for the others.
    const QString amount = annex->number == 1   ? QStringLiteral("TOTALREVENU")
                           : annex->number == 7 ? QStringLiteral("MONTANTPAYES")
                           : annex->number == 6 ? QStringLiteral("MONTANTRISTOURNES")
                                                : QStringLiteral("NETSERVIS");
    // Row 7 gets an 18-digit amount. The listing must then throw, naming the column and the order
    // number and saying the amount does not fit.
    runQuery(db(), QStringLiteral("update %1 set %2 = 123456789012345678 where NUMEROORDRE = 7")
                       .arg(annex->table, amount));
    try {
      listing(annex->number);
      ADD_FAILURE() << "an oversized amount was printed";
    } catch (const Error& error) {
      EXPECT_TRUE(error.message().contains(amount)) << error.message().toStdString();
      EXPECT_TRUE(error.message().contains(QStringLiteral("N° d'ordre 7")));
      EXPECT_TRUE(error.message().contains(QStringLiteral("ne tient pas")));
    }
  }
}

TEST_F(Report, MissingGlyphsAndCancelsStopBeforeAnyFile) {
  // The Han character in RAISONSOCIALE has no glyph. writePdf must throw, naming its code point,
  // the column and the order number, and leave no file at the path.
  test::addAnnexRow(db(), 3, 4, {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Société 漢")}});
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("annexe.pdf"));
  try {
    writePdf(annexListingFor(company(), 3), db(), path);
    ADD_FAILURE() << "a character without glyph was printed";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("U+6F22")))
        << error.message().toStdString();
    EXPECT_TRUE(error.message().contains(QStringLiteral("RAISONSOCIALE")));
    EXPECT_TRUE(error.message().contains(QStringLiteral("N° d'ordre 4")));
  }
  EXPECT_FALSE(QFile::exists(path));
  runQuery(db(), QStringLiteral("delete from ANNEXEIII"));
  // A file is placed at the path first, then writePdf runs with a progress callback that returns
  // false. The cancel must throw and keep the old bytes.
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("ancien");
  old.close();
  EXPECT_THROW(
      writePdf(annexListingFor(company(), 3), db(), path, [](int, qint64) { return false; }),
      Error);
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("ancien"));
  // With annex III emptied and no callback, writePdf must succeed and return 1.
  EXPECT_EQ(writePdf(annexListingFor(company(), 3), db(), path), 1);
}

}  // namespace
}  // namespace sorel::report
