// The withholding certificates and period reports over the daily-withholdings fixture: golden
// dumps through sorel-cli, the mended faults one case each, the refusals and the PDF files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"
#include "report/core/layout.h"
#include "report/core/render.h"
#include "report/core/withholdingprints.h"
#include "support/golden.h"
#include "support/testdatabase.h"
#include "support/withholdingsfixture.h"

namespace sorel::report {
namespace {

using test::TestDatabase;
using test::WithholdingsFixture;
using K = WithholdingReportKind;
using S = WithholdingSource;

const QString kGolden = QStringLiteral(SOREL_TESTS_DIR "/report/golden/withholdings");

struct SalaryRow {
  int numero;
  QString name;
  QString status;  // ETATCIVIL
  QDate start, end;
  // taxable goes to REVENUIMPOSABLE, withheld to RETENUEOPERES, twenty to RETENUES20 and social to
  // RETENUECONJONCTURELLE.
  double taxable, withheld, twenty, social;
};

// Each test gets a fresh TestDatabase, the withholdings fixture loaded into it, and the fixture's
// company opened on its scope.
class WithholdingPrints : public ::testing::Test {
 protected:
  // The engine measures text in fonts: a GUI application, offscreen.
  static void SetUpTestSuite() {
    // A process may hold only one QGuiApplication, so one made by another suite is reused; the
    // platform is forced to offscreen only when QT_QPA_PLATFORM is unset, so a caller can still
    // choose another.
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QGuiApplication keeps references to them for its whole
    // life; locals would be gone once this function returns.
    static int argc = 1;
    static char name[] = "sorel_core_tests";
    static char* argv[] = {name, nullptr};
    // The instance is left alive until the process ends, so every later test in the run finds it.
    new QGuiApplication(argc, argv);
  }

  // Members are initialised in declaration order: data fills base, and company is then opened on
  // data's scope, so these three lines must keep this order.
  TestDatabase base;
  WithholdingsFixture data{base};
  ActiveCompany company = openCompany(base.db(), data.scope.codeSociete, data.scope.exercice);

  // Annexe I rows for the salary certificates, through the annex's own rules.
  void addSalaryRows(const QList<SalaryRow>& rows) {
    // One store for the batch; each row starts from newRow on the fixture's scope and goes in
    // through post, so ANNEXEI's own rules fill and check it as the application would.
    RecordStore store(base.db());
    for (const SalaryRow& s : rows) {
      Row row = store.newRow(QStringLiteral("ANNEXEI"), data.scope);
      row.insert(QStringLiteral("NUMEROORDRE"), s.numero);
      row.insert(QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2"));
      // The row's order number is appended to make each identifier distinct, e.g. row 1 gives
      // "07654321".
      row.insert(QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
                 QStringLiteral("0765432%1").arg(s.numero));
      row.insert(QStringLiteral("NOMPRENOM"), s.name);
      row.insert(QStringLiteral("EMPLOIOCCUPE"), QStringLiteral("COMPTABLE"));
      row.insert(QStringLiteral("ADRESSE"), QStringLiteral("3 RUE DE ROME TUNIS"));
      row.insert(QStringLiteral("ETATCIVIL"), s.status);
      row.insert(QStringLiteral("ENFANT"), 2);
      // An invalid date becomes a null QVariant, so the column is empty rather than holding an
      // invalid date.
      row.insert(QStringLiteral("DATEDEBUT"), s.start.isValid() ? QVariant(s.start) : QVariant());
      row.insert(QStringLiteral("DATEFIN"), s.end.isValid() ? QVariant(s.end) : QVariant());
      row.insert(QStringLiteral("REVENUIMPOSABLE"), s.taxable);
      // Benefits in kind are always 100, which SalaryCertificates adds back into its expected net.
      row.insert(QStringLiteral("AVANTAGENATURE"), 100.0);
      row.insert(QStringLiteral("REVENUREINVESTI"), 0.0);
      row.insert(QStringLiteral("RETENUEOPERES"), s.withheld);
      row.insert(QStringLiteral("RETENUES20"), s.twenty);
      row.insert(QStringLiteral("RETENUECONJONCTURELLE"), s.social);
      store.post(QStringLiteral("ANNEXEI"), row);
    }
  }

  // Three rows numbered 1 to 3: row 1 covers all of 2023 with status "2" and a 20 % withholding of
  // 300, row 2 has no start date and status "5", and row 3 ends before it starts.
  void addUsualSalaryRows() {
    addSalaryRows({{1,
                    QStringLiteral("TRABELSI AMINA"),
                    QStringLiteral("2"),
                    {2023, 1, 1},
                    {2023, 12, 31},
                    18000,
                    2500,
                    300,
                    180},
                   {2,
                    QStringLiteral("GHARBI SAMI"),
                    QStringLiteral("5"),
                    {},
                    {2023, 6, 30},
                    9000,
                    900,
                    0,
                    90},
                   {3,
                    QStringLiteral("MEJRI LEILA"),
                    QStringLiteral("1"),
                    {2023, 9, 1},
                    {2023, 3, 1},
                    4000,
                    350,
                    40,
                    40}});
  }

  // Same text dump as the shared test helper, but on this fixture's database; the tests check it
  // with contains, count and indexOf.
  QString dump(const PreparedReport& report) {
    QString text;
    QTextStream out(&text);
    writeText(report, base.db(), out);
    out.flush();
    return text;
  }

  // The rows a report reads.
  qint64 rowsOf(const PreparedReport& report) {
    // Lays out every page, discarding each one, and then asks the layout how many source rows it
    // read; the loop body is empty because only that count matters.
    Layout layout(report.definition, report.parameters, base.db());
    Page page;
    while (layout.next(page)) {
    }
    return layout.rowsRead();
  }

  // thirdParty and type stay empty unless the kind uses them, as ThirdParty and ByType do.
  PreparedReport reportOf(S source, K kind, const QDate& from, const QDate& to,
                          std::optional<int> thirdParty = {}, std::optional<int> type = {}) {
    return withholdingReportFor(base.db(), {source, kind, data.scope, from, to, thirdParty, type});
  }

  // The sum of a column of the detail lines of the scope that pass a condition.
  double lineSum(const QString& column, const QString& condition) {
    // The column and the condition are spliced into the SQL text, while the company and year are
    // bound, so the sum is limited to the fixture's scope and ignores the other establishment's
    // lines.
    QSqlQuery query = runQuery(
        base.db(),
        QStringLiteral("select sum(%1) from RTENUEALASOURCE where CODESOCIETE = :c and EXERCICE "
                       "= :e and %2")
            .arg(column, condition),
        {{QStringLiteral("c"), data.scope.codeSociete},
         {QStringLiteral("e"), data.scope.exercice}});
    query.next();
    return fieldValue(query, 0).toDouble();
  }
};

// ---- Golden dumps through the command line ---------------------------------------------------

TEST_F(WithholdingPrints, GoldenDumpsOfEveryCertificateAndReport) {
  // The salary-certificates case below prints rows 1 to 3, so they must exist before the command
  // runs.
  addUsualSalaryRows();
  const QString company = data.scope.codeSociete;
  const QStringList onCompany{QStringLiteral("--company"), company};
  const QStringList year{QStringLiteral("--from"), QStringLiteral("2023-01-01"),
                         QStringLiteral("--to"), QStringLiteral("2023-12-31")};
  // August holds no withholdings in the fixture; the "empty-" cases use it to pin what headings
  // and totals print over nothing.
  const QStringList august{QStringLiteral("--from"), QStringLiteral("2023-08-01"),
                           QStringLiteral("--to"), QStringLiteral("2023-08-31")};
  struct Case {
    const char* file;
    QStringList args;
  };
  // Builds "report <kind> --source <source> --company <code> --from ... --to ..." followed by any
  // extra options.
  const auto report = [&](const char* kind, const char* source, const QStringList& period,
                          const QStringList& extra = {}) {
    return QStringList{QStringLiteral("report"), QLatin1String(kind), QStringLiteral("--source"),
                       QLatin1String(source)} +
           onCompany + period + extra;
  };
  // The legal person is the third party for the suppliers and clients cases, the natural person
  // for the rebates ones.
  const QString tiers = QString::number(data.legalPerson);
  const QString natural = QString::number(data.naturalPerson);
  // The client certificate is found by its number alone, so that case passes no --company.
  const QList<Case> cases{
      {"certificate-1", QStringList{QStringLiteral("certificate"), QStringLiteral("--operation"),
                                    QString::number(data.operations[0].numero)} +
                            onCompany},
      {"client-certificate",
       {QStringLiteral("client-certificate"), QStringLiteral("--number"),
        QString::number(data.clientWithholding)}},
      {"salary-certificates-1-3",
       QStringList{QStringLiteral("salary-certificates"), QStringLiteral("--from-number"),
                   QStringLiteral("1"), QStringLiteral("--to-number"), QStringLiteral("3")} +
           onCompany},
      {"suppliers-periodic", report("periodic", "suppliers", year)},
      {"suppliers-third-party",
       report("third-party", "suppliers", year, {QStringLiteral("--third-party"), tiers})},
      {"suppliers-declared", report("declared", "suppliers", year)},
      {"suppliers-pending", report("pending", "suppliers", year)},
      {"suppliers-by-type",
       report("by-type", "suppliers", year, {QStringLiteral("--type"), QStringLiteral("5")})},
      {"clients-periodic", report("periodic", "clients", year)},
      {"clients-third-party",
       report("third-party", "clients", year, {QStringLiteral("--third-party"), tiers})},
      {"clients-declared", report("declared", "clients", year)},
      {"clients-pending", report("pending", "clients", year)},
      {"clients-by-type",
       report("by-type", "clients", year, {QStringLiteral("--type"), QStringLiteral("9")})},
      {"rebates-periodic", report("periodic", "rebates", year)},
      {"rebates-third-party",
       report("third-party", "rebates", year, {QStringLiteral("--third-party"), natural})},
      {"empty-suppliers-periodic", report("periodic", "suppliers", august)},
      {"empty-suppliers-third-party",
       report("third-party", "suppliers", august, {QStringLiteral("--third-party"), natural})},
      {"empty-rebates-periodic", report("periodic", "rebates", august)},
  };
  // Dumps go to a temporary directory that is removed when the test ends.
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = dir.filePath(QLatin1String(c.file) + QStringLiteral(".txt"));
    QString out, err;
    // Each case runs "print <args> --text <path>"; a nonzero exit fails the case and shows what
    // the command wrote to stderr.
    ASSERT_EQ(base.cli(QStringList{QStringLiteral("print")} + c.args +
                           QStringList{QStringLiteral("--text"), path},
                       &out, &err),
              0)
        << err.toStdString();
    const QString golden = kGolden + u'/' + QLatin1String(c.file) + QStringLiteral(".txt");
    // When regenerating, the golden directory is created first so it exists for expectSameFile.
    if (test::regenerating()) QDir().mkpath(kGolden);
    test::expectSameFile(path, golden);
  }
}

// ---- Certificates ------------------------------------------------------------------------------

TEST_F(WithholdingPrints, SupplierCertificateTotalsAreTheLinesPrintedWithEveryInvoice) {
  // Header totals are set to 1 before printing, so totals that match the sums of the lines show
  // the certificate adds up its lines rather than reading the header.
  const test::FixtureOperation& op = data.operations[0];
  // Header totals left stale, as after a change of type.
  runQuery(base.db(),
           QStringLiteral("update RTENUEALASOURCERECAP set MONTANTBRUT = 1, MONTANTRETENUE = 1 "
                          "where CODESOCIETE = :c and EXERCICE = :e and NUMERO = :n"),
           {{QStringLiteral("c"), op.scope.codeSociete},
            {QStringLiteral("e"), op.scope.exercice},
            {QStringLiteral("n"), op.numero}});
  const QString text = dump(supplierCertificateFor(base.db(), company, op.numero));
  // Selects every detail line of this operation within the fixture's scope.
  const QString number = QStringLiteral("NUMERO = %1").arg(op.numero);
  const double gross = lineSum(QStringLiteral("MONTANTBRUT"), number);
  const double withheld = lineSum(QStringLiteral("MONTANTRETENUE"), number);
  double fixtureGross = 0;
  for (const test::FixtureLine& line : op.lines) fixtureGross += line.gross;
  // Checks that the stored lines agree with the fixture before their sums are used as
  // expectations.
  EXPECT_DOUBLE_EQ(gross, fixtureGross);
  // Each total must be a whole dumped text at the end of a line: preceded by a space, followed by
  // a newline, in the space-grouped mask.
  const QString mask = QStringLiteral("### ##0.000");
  for (const double total : {gross, withheld, gross - withheld})
    EXPECT_TRUE(text.contains(u' ' + values::maskedText(total, mask) + u'\n'))
        << values::maskedText(total, mask).toStdString();
  // Every line of the operation prints its invoice wording "FACT <code>-<type>".
  for (const test::FixtureLine& line : op.lines)
    EXPECT_TRUE(text.contains(QStringLiteral("FACT %1-%2").arg(op.code).arg(line.type)));
  EXPECT_TRUE(text.contains(QStringLiteral("SOCIETE ALPHA SARL")));
}

TEST_F(WithholdingPrints, ClientCertificateNamesTheCompanyOfTheWithholding) {
  // Another establishment marked active, with a name of its own.
  runQuery(base.db(),
           QStringLiteral("update SOCIETE set ACTIVEON = case when ETABSECONDAIRE = '001' then "
                          "'O' else 'N' end, RAISON_SOCIALE = case when ETABSECONDAIRE = '001' "
                          "then 'AUTRE ETABLISSEMENT' else RAISON_SOCIALE end"));
  // Establishment 001 is now the active one under another name; the certificate must still name
  // the company that owns the withholding, not the active one.
  const QString text = dump(clientCertificateFor(base.db(), data.clientWithholding));
  EXPECT_TRUE(text.contains(data.companyName));
  EXPECT_TRUE(text.contains(data.scope.codeSociete));
  EXPECT_FALSE(text.contains(QStringLiteral("AUTRE ETABLISSEMENT")));
  EXPECT_FALSE(text.contains(data.otherEstablishment.codeSociete));
  EXPECT_TRUE(text.contains(QStringLiteral("FACT V-2023-014")));
}

TEST_F(WithholdingPrints, SalaryCertificates) {
  addUsualSalaryRows();
  addSalaryRows({{4,
                  QStringLiteral("BEN ALI KAIS"),
                  QStringLiteral("3"),
                  {2023, 2, 1},
                  {2023, 4, 1},
                  3000,
                  200,
                  0,
                  30},
                 {5,
                  QStringLiteral("SASSI NOUR"),
                  QStringLiteral("4"),
                  {2023, 1, 1},
                  {2023, 1, 31},
                  1000,
                  50,
                  0,
                  10}});
  // Reversed bounds are swapped; one page per row, in the order of the numbers.
  const auto [from, to] = orderRange(QStringLiteral(" 5"), QStringLiteral("3 "));
  // The bounds are trimmed and swapped: " 5" and "3 " give 3 to 5.
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 5);
  // Prints rows 3, 4 and 5, each on its own page.
  const PreparedReport three = salaryCertificatesFor(base.db(), company, from, to);
  const QString range = dump(three);
  // Three rows with the title on both copies of each page gives 6.
  EXPECT_EQ(range.count(QStringLiteral("CERTIFICAT DE RETENUE D'IMPOT")), 6);
  // The names must follow the order numbers 3, 4, 5, and row 1 (TRABELSI) lies outside the range.
  const qsizetype third = range.indexOf(QStringLiteral("MEJRI LEILA"));
  const qsizetype fourth = range.indexOf(QStringLiteral("BEN ALI KAIS"));
  const qsizetype fifth = range.indexOf(QStringLiteral("SASSI NOUR"));
  EXPECT_TRUE(third >= 0 && third < fourth && fourth < fifth);
  EXPECT_FALSE(range.contains(QStringLiteral("TRABELSI")));

  // A whole year: 364 / 30 = 12.13, printed 12 on both copies; "2" is "Marié", with the 20 %
  // withholding shown and deducted from the net.
  const QString first = dump(salaryCertificatesFor(base.db(), company, 1, 1));
  // The leading space and the trailing newline make the count match only texts ending in " 12
  // MOIS", so "112 MOIS" would not count.
  EXPECT_EQ(first.count(QStringLiteral(" 12 MOIS\n")), 2);
  EXPECT_EQ(first.count(QStringLiteral(" Marié\n")), 2);
  EXPECT_EQ(first.count(QStringLiteral("RETENUES 20 %")), 2);
  // The salary certificates use comma grouping, unlike the space-grouped "### ##0.000" of the
  // supplier certificate and period reports; row 1's net is 18000 + 100 − 2500 − 300 − 180 =
  // 15120.
  const QString mask = QStringLiteral("#,##0.000");
  // 300 is row 1's RETENUES20, printed once on each copy.
  EXPECT_EQ(first.count(u' ' + values::maskedText(300.0, mask) + u'\n'), 2);
  // The net is Annexe I's: benefits in kind (100) added, every withholding deducted.
  EXPECT_EQ(first.count(u' ' + values::maskedText(18000.0 + 100 - 2500 - 300 - 180, mask) + u'\n'),
            2);
  // No start date, or an end before the start: the period is blank; "5" has no status.
  for (const int n : {2, 3}) {
    // Row 2 has no start date and row 3 ends before it starts, so neither may print a count of
    // months.
    const QString blank = dump(salaryCertificatesFor(base.db(), company, n, n));
    EXPECT_FALSE(blank.contains(QStringLiteral("MOIS\n"))) << n;
  }
  // Row 2's status "5" is none of the four labels, so none may appear on its certificate.
  const QString second = dump(salaryCertificatesFor(base.db(), company, 2, 2));
  for (const char* status : {"Célibataire", "Marié", "Divorcé", "Veuf"})
    EXPECT_FALSE(second.contains(QString::fromUtf8(status)));
}

// ---- Refusals ----------------------------------------------------------------------------------

TEST_F(WithholdingPrints, RefusedDocumentsWriteNothing) {
  // With rows 1 to 3 present, the salary refusal below comes from the range 40 to 50 holding no
  // row, not from an empty annex.
  addUsualSalaryRows();
  // An operation whose lines were all removed.
  const test::FixtureOperation& lonely = data.operations[2];
  // Removing every line of operations[2] leaves an operation with no withholding lines, which the
  // certificate must refuse.
  for (const test::FixtureLine& line : lonely.lines)
    RecordStore(base.db()).remove(QStringLiteral("RTENUEALASOURCE"),
                                  {{QStringLiteral("CODESOCIETE"), lonely.scope.codeSociete},
                                   {QStringLiteral("EXERCICE"), lonely.scope.exercice},
                                   {QStringLiteral("NUMERO"), lonely.numero},
                                   {QStringLiteral("TYPERETENUE"), line.type}});
  // The refusal cases all run on the fixture's company.
  const QStringList onCompany{QStringLiteral("--company"), data.scope.codeSociete};
  // Unlike the golden test's helper, this one takes the dates as text so malformed and reversed
  // dates can be passed unchanged.
  const auto report = [&](const char* kind, const char* source, const char* from, const char* to,
                          const QStringList& extra = {}) {
    return QStringList{QStringLiteral("report"),   QLatin1String(kind),
                       QStringLiteral("--source"), QLatin1String(source),
                       QStringLiteral("--from"),   QLatin1String(from),
                       QStringLiteral("--to"),     QLatin1String(to)} +
           onCompany + extra;
  };
  struct Case {
    QStringList args;
    const char* message;
  };
  // Each case pairs a command with a fragment of the expected error, matched by contains; among
  // them are a non-integer order number, reversed dates, 30 February, rebates declared, a
  // third-party report without --third-party, and an unknown kind or source.
  const QList<Case> cases{
      {QStringList{QStringLiteral("certificate"), QStringLiteral("--operation"),
                   QString::number(lonely.numero)} +
           onCompany,
       "n'a aucune ligne de retenue"},
      {QStringList{QStringLiteral("certificate"), QStringLiteral("--operation"),
                   QStringLiteral("9999")} +
           onCompany,
       "N° 9999"},
      {{QStringLiteral("client-certificate"), QStringLiteral("--number"), QStringLiteral("9999")},
       "La retenue client N° 9999 n'existe pas"},
      {QStringList{QStringLiteral("salary-certificates"), QStringLiteral("--from-number"),
                   QStringLiteral("1,5"), QStringLiteral("--to-number"), QStringLiteral("3")} +
           onCompany,
       "« 1,5 » n'est pas un numéro d'ordre"},
      {QStringList{QStringLiteral("salary-certificates"), QStringLiteral("--from-number"),
                   QStringLiteral("40"), QStringLiteral("--to-number"), QStringLiteral("50")} +
           onCompany,
       "de 40 à 50"},
      {report("periodic", "suppliers", "2023-05-01", "2023-04-30"),
       "« Du » (01/05/2023) est postérieure à la date « Au » (30/04/2023)"},
      {report("periodic", "suppliers", "2023-02-30", "2023-04-30"), "« 2023-02-30 »"},
      {report("declared", "rebates", "2023-01-01", "2023-12-31"), "ristournes"},
      {report("third-party", "suppliers", "2023-01-01", "2023-12-31"), "--third-party"},
      {report("third-party", "clients", "2023-01-01", "2023-12-31",
              {QStringLiteral("--third-party"), QStringLiteral("999")}),
       "Le tiers de code 999 n'existe pas"},
      {report("by-type", "suppliers", "2023-01-01", "2023-12-31",
              {QStringLiteral("--type"), QStringLiteral("x")}),
       "--type attend un nombre entier"},
      {report("monthly", "suppliers", "2023-01-01", "2023-12-31"), "periodic|third-party"},
      {report("periodic", "banks", "2023-01-01", "2023-12-31"), "suppliers|clients|rebates"},
  };
  QTemporaryDir dir;
  int n = 0;
  for (const Case& c : cases) {
    // Both formats are tried, so a refusal must leave no file behind from the PDF writer or from
    // the text writer.
    for (const char* format : {"--pdf", "--text"}) {
      // The counter gives every run its own path, so a file left by an earlier run cannot satisfy
      // or spoil a later check.
      const QString path = dir.filePath(QStringLiteral("refused-%1").arg(++n));
      SCOPED_TRACE(c.args.join(u' ').toStdString() + ' ' + format);
      QString err;
      EXPECT_NE(base.cli(QStringList{QStringLiteral("print")} + c.args +
                             QStringList{QLatin1String(format), path},
                         nullptr, &err),
                0);
      // The message is checked as well as the exit code, so each case must be refused for its own
      // reason and not for an earlier one.
      EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
      // The file must not exist, so the refusal has to come before any output is opened.
      EXPECT_FALSE(QFile::exists(path));
    }
  }
}

// ---- Period reports ----------------------------------------------------------------------------

TEST_F(WithholdingPrints, PeriodSelection) {
  // March 10 carries the natural person's operation of two lines, so the bounds cases below turn
  // on whether that day is included.
  const QDate march10(2023, 3, 10);  // the natural person's operation, two lines
  struct Case {
    const char* what;
    S source;
    K kind;
    QDate from, to;
    qint64 rows;
  };
  const QDate jan1(2023, 1, 1), dec31(2023, 12, 31);
  // Each case states the number of rows the layout reads; the whole-year case gives 6 only because
  // the other establishment's lines are left out.
  const QList<Case> cases{
      {"on both bounds", S::Suppliers, K::Periodic, march10, march10, 2},
      {"ending the day before", S::Suppliers, K::Periodic, jan1, march10.addDays(-1), 2},
      {"starting the day after", S::Suppliers, K::Periodic, march10.addDays(1), {2023, 6, 29}, 0},
      {"the whole year, this establishment only", S::Suppliers, K::Periodic, jan1, dec31, 6},
      {"declared in December", S::Suppliers, K::Declared, {2023, 12, 1}, dec31, 1},
      {"declared in November, dated then",
       S::Suppliers,
       K::Declared,
       {2023, 11, 1},
       {2023, 11, 30},
       0},
      {"pending over the year", S::Suppliers, K::Pending, jan1, dec31, 5},
      {"clients over the year", S::Clients, K::Periodic, jan1, dec31, 1},
      {"clients pending", S::Clients, K::Pending, jan1, dec31, 1},
      {"clients declared", S::Clients, K::Declared, jan1, dec31, 0},
      {"rebates of April", S::Rebates, K::Periodic, {2023, 4, 1}, {2023, 4, 1}, 1},
  };
  // Counts rows read rather than parsing the dump, so the selection is checked apart from how rows
  // print.
  for (const Case& c : cases)
    EXPECT_EQ(rowsOf(reportOf(c.source, c.kind, c.from, c.to)), c.rows) << c.what;
  // The legal person has 3 lines over the year, and type 5 has 2.
  EXPECT_EQ(rowsOf(reportOf(S::Suppliers, K::ThirdParty, jan1, dec31, data.legalPerson)), 3);
  EXPECT_EQ(rowsOf(reportOf(S::Suppliers, K::ByType, jan1, dec31, {}, 5)), 2);
}

TEST_F(WithholdingPrints, ByTypeTotalsAreTheSumsOfItsRows) {
  // Type 5 over the whole of 2023, the same selection whose rows PeriodSelection counts.
  const QString text = dump(reportOf(S::Suppliers, K::ByType, {2023, 1, 1}, {2023, 12, 31}, {}, 5));
  const QString mask = QStringLiteral("### ##0.000");
  double gross = 0;
  // Gross comes from the fixture's lines of type 5 and withheld from the stored lines, so both
  // sides of each total are checked.
  for (const test::FixtureOperation& op : data.operationsOf(data.scope))
    for (const test::FixtureLine& line : op.lines)
      if (line.type == 5) gross += line.gross;
  const double withheld =
      lineSum(QStringLiteral("MONTANTRETENUE"), QStringLiteral("TYPERETENUE = 5"));
  // Only the text after the first "Totaux:" is searched, so a row amount equal to a total cannot
  // pass for it.
  const QString totals = text.section(QStringLiteral("Totaux:"), 1);
  for (const double total : {gross, withheld, gross - withheld})
    EXPECT_TRUE(totals.contains(values::maskedText(total, mask)))
        << values::maskedText(total, mask).toStdString();
}

TEST_F(WithholdingPrints, HeadingNamesWhomOrWhatEvenOverAnEmptyPeriod) {
  const QDate from(2023, 8, 1), to(2023, 8, 31);
  // The natural person's stored row supplies the name, address and identifier the heading must
  // show.
  const Row natural = data.thirdParty(base, data.naturalPerson);
  const QString tiers = dump(reportOf(S::Suppliers, K::ThirdParty, from, to, data.naturalPerson));
  for (const char* column : {"NOMBENEFICIAIRE", "ADRESSE", "IDENTIFIANT"})
    EXPECT_TRUE(tiers.contains(natural.value(QLatin1String(column)).toString().trimmed()))
        << column;
  // Over August the report still prints a zero total.
  EXPECT_TRUE(tiers.contains(QStringLiteral("0,000")));
  const QString type = dump(reportOf(S::Clients, K::ByType, from, to, {}, 9));
  QSqlQuery designation = runQuery(
      base.db(), QStringLiteral("select DESIGNATION from TYPERETENUE where NUMEROTYPE = 9"));
  ASSERT_TRUE(designation.next());
  // The designation is compared on its first 40 characters after trimming.
  EXPECT_TRUE(type.contains(fieldValue(designation, 0).toString().trimmed().left(40)));
}

TEST_F(WithholdingPrints, RowsOfOneDayByNumberThenType) {
  // A second operation on the first one's day, entered later: it prints after, and each
  // operation's lines print in the order of their types.
  const QString text = dump(reportOf(S::Suppliers, K::Periodic, {2023, 3, 10}, {2023, 3, 10}));
  // operations[1] is the second operation of March 10, whose lines must keep the order of their
  // types.
  const test::FixtureOperation& op = data.operations[1];
  QStringList wordings;
  for (const test::FixtureLine& line : op.lines) {
    QSqlQuery q = runQuery(base.db(),
                           QStringLiteral("select LIBELLERETENUE from RTENUEALASOURCE where "
                                          "NUMERO = :n and TYPERETENUE = :t and CODESOCIETE = :c"),
                           {{QStringLiteral("n"), op.numero},
                            {QStringLiteral("t"), line.type},
                            {QStringLiteral("c"), op.scope.codeSociete}});
    ASSERT_TRUE(q.next());
    // Each wording is compared on its first 20 characters after trimming.
    wordings << fieldValue(q, 0).toString().trimmed().left(20);
  }
  // The check below means something only if the fixture lists this operation's lines in ascending
  // type order.
  ASSERT_LT(op.lines[0].type, op.lines[1].type);
  EXPECT_LT(text.indexOf(wordings[0]), text.indexOf(wordings[1]));
}

// ---- PDF ---------------------------------------------------------------------------------------

QString run(const QString& program, const QStringList& args) {
  // Runs a command-line PDF tool and returns its standard output; stderr is dropped.
  QProcess process;
  process.start(program, args);
  // Waits at most 60 seconds; if the program cannot start, the output is empty and the page and
  // text checks fail.
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(WithholdingPrints, PdfFilesHaveTheirPagesFontsAndTexts) {
  addUsualSalaryRows();
  QTemporaryDir dir;
  struct Case {
    PreparedReport report;
    int pages;
    const char* text;
  };
  // Each report with its expected page count and one text it must contain; the three salary rows
  // give three pages, one per row.
  const QList<Case> cases{
      {supplierCertificateFor(base.db(), company, data.operations[0].numero), 1,
       "CERTIFICAT DE RETENUE A LA SOURCE"},
      {clientCertificateFor(base.db(), data.clientWithholding), 1, "Retenue à la Source"},
      {salaryCertificatesFor(base.db(), company, 1, 3), 3, "RETENUES EFFECTUEES DURANT L'ANNEE"},
      {reportOf(S::Suppliers, K::Periodic, {2023, 1, 1}, {2023, 12, 31}), 1,
       "Etat Périodique des Retenues à la Source"},
      {reportOf(S::Suppliers, K::ThirdParty, {2023, 1, 1}, {2023, 12, 31}, data.legalPerson), 1,
       "SOCIETE ALPHA SARL"},
      {reportOf(S::Rebates, K::Periodic, {2023, 1, 1}, {2023, 12, 31}), 1,
       "Etat Périodique des Ristournes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.definition.name.toStdString());
    // SOREL_PDF_DIR keeps the files there, to look at the pages.
    const QString kept = qEnvironmentVariable("SOREL_PDF_DIR");
    // Each file is named after its report definition, in SOREL_PDF_DIR when set, otherwise in the
    // temporary directory.
    const QString path = (kept.isEmpty() ? dir.path() : kept) +
                         QStringLiteral("/%1.pdf").arg(c.report.definition.name);
    // writePdf returns the number of pages it wrote, which must match the count that pdfinfo reads
    // from the file.
    EXPECT_EQ(writePdf(c.report, base.db(), path), c.pages);
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))))
        << info.toStdString();
    // The first two lines of pdffonts' table are headers and are skipped; every font row left must
    // have a column reading "yes".
    const QStringList fonts = run(QStringLiteral("pdffonts"), {path}).split(u'\n').mid(2);
    for (const QString& font : fonts)
      if (!font.trimmed().isEmpty()) {
        EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << font.toStdString();
      }
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
  }
}

}  // namespace
}  // namespace sorel::report
