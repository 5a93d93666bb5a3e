/*
 * Checks the documents printed by sorel-cli in two ways. The golden test loads each declaration
 * fixture's SQL into a fresh database, prints the documents chosen for that fixture as text, and
 * compares each file with a committed dump. Each dump is named after the non-option words of its
 * arguments. The PDF tests print one fixture and inspect the result with pdfinfo, pdffonts and
 * pdftotext for page count, page size, embedded fonts and texts. They also check that refused
 * arguments exit with 1, a message and no file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "datastore/core/sql.h"
#include "support/golden.h"
#include "support/testdatabase.h"

namespace sorel::report {
namespace {

using test::contents;
using test::regenerating;
using test::runFixture;
using test::TestDatabase;

// Both folders sit under the SOREL_TESTS_DIR macro: fixtures are shared with the declaration
// tests, and expected dumps live under report.
const QString kFixtures = QStringLiteral(SOREL_TESTS_DIR "/declaration/golden");
const QString kGolden = QStringLiteral(SOREL_TESTS_DIR "/report/golden");

// The company of a declaration fixture, read from its generate arguments.
QString companyOf(const QString& fixture) {
  // simplified collapses newlines and repeated spaces before the split, so the args file yields no
  // empty words.
  const QStringList args =
      QString::fromUtf8(contents(kFixtures + u'/' + fixture + QStringLiteral("/args")))
          .simplified()
          .split(u' ');
  // Takes the word after --company. With no --company, indexOf gives -1, so value(0) returns the
  // first word; a trailing --company gives an empty string.
  return args.value(args.indexOf(QStringLiteral("--company")) + 1);
}

// args holds the words after "print", without --company and --text, which the test appends.
struct Document {
  const char* file;
  QStringList args;
};

// Every document over the fixture with every annex; the others for an empty annex and the
// declaration without rows.
QList<Document> documentsOf(const QString& fixture) {
  QList<Document> documents;
  // Adds one document per number, such as "annexe 3" or "cover 5".
  const auto annexes = [&](const char* kind, std::initializer_list<int> numbers) {
    for (const int n : numbers)
      documents.append({nullptr, {QLatin1String(kind), QString::number(n)}});
  };
  // all-annexes-2010 gets 7 listings, 7 covers, the declaration with kind 2, a transmittal and the
  // summary: 17 documents.
  if (fixture == QLatin1String("all-annexes-2010")) {
    annexes("annexe", {1, 2, 3, 4, 5, 6, 7});
    annexes("cover", {1, 2, 3, 4, 5, 6, 7});
    documents.append({nullptr,
                      {QStringLiteral("declaration"), QStringLiteral("--declaration-kind"),
                       QStringLiteral("2")}});
    documents.append(
        {nullptr,
         {QStringLiteral("transmittal"), QStringLiteral("--date"), QStringLiteral("2011-03-05")}});
    documents.append({nullptr, {QStringLiteral("summary")}});
  } else if (fixture == QLatin1String("empty-2023")) {
    // empty-2023 gets only annex V, its cover, the declaration and a transmittal. Any other
    // fixture, annexe-iii-only-2009 here, gets annex III and a transmittal.
    annexes("annexe", {5});
    annexes("cover", {5});
    documents.append({nullptr, {QStringLiteral("declaration")}});
    documents.append(
        {nullptr,
         {QStringLiteral("transmittal"), QStringLiteral("--date"), QStringLiteral("2024-01-09")}});
  } else {
    annexes("annexe", {3});
    documents.append(
        {nullptr,
         {QStringLiteral("transmittal"), QStringLiteral("--date"), QStringLiteral("2010-04-30")}});
  }
  return documents;
}

// Drops words starting with "--" but keeps their values. "transmittal --date 2011-03-05" becomes
// transmittal-2011-03-05.txt, and "annexe 3" becomes annexe-3.txt.
QString fileName(const QStringList& args) {
  QStringList words;
  for (const QString& a : args)
    if (!a.startsWith(QStringLiteral("--"))) words << a;
  return words.join(u'-') + QStringLiteral(".txt");
}

// The laid-out text of every document, through sorel-cli print, against the committed dumps.
TEST(ReportGolden, DumpsMatchTheExpectedOnes) {
  for (const QString& fixture : {QStringLiteral("all-annexes-2010"), QStringLiteral("empty-2023"),
                                 QStringLiteral("annexe-iii-only-2009")}) {
    SCOPED_TRACE(fixture.toStdString());
    TestDatabase database;
    runFixture(database.db(), kFixtures + u'/' + fixture + QStringLiteral("/fixture.sql"));
    QTemporaryDir out;
    const QString expectedDir = kGolden + u'/' + fixture;
    // When regenerating, the expected folder is made before any dump is compared against it.
    if (regenerating()) QDir().mkpath(expectedDir);
    for (const Document& document : documentsOf(fixture)) {
      const QString name = fileName(document.args);
      SCOPED_TRACE(name.toStdString());
      const QString path = out.filePath(name);
      QString stdOut, stdErr;
      // ASSERT_EQ ends the whole test at the first print that fails, with its stderr in the
      // message.
      ASSERT_EQ(database.cli(QStringList{QStringLiteral("print")} + document.args +
                                 QStringList{QStringLiteral("--company"), companyOf(fixture),
                                             QStringLiteral("--text"), path},
                             &stdOut, &stdErr),
                0)
          << stdErr.toStdString();
      test::expectSameFile(path, expectedDir + u'/' + name);
    }
  }
}

// pdftotext's words of a page, Arabic presentation forms folded to their letters and the
// direction marks dropped.
QString pdfText(const QString& pdf, const QStringList& options = {}) {
  // NFKC folds Arabic presentation forms to their base letters. Removing LRM, RLM and the
  // embedding and override marks lets expected strings match however pdftotext places direction
  // controls. simplified joins lines, so a phrase wrapped in the PDF still matches.
  QProcess process;
  process.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
  process.waitForFinished();
  QString text =
      QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]"));
  return text.remove(marks).simplified();
}

// Only standard output is kept; the exit code and stderr are ignored, so a tool that fails to run
// shows up as failed checks on empty text.
QString run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished();
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(ReportPdf, PagesOrientationFontsAndTextsAsLaidOut) {
  TestDatabase database;
  runFixture(database.db(), kFixtures + QStringLiteral("/all-annexes-2010/fixture.sql"));
  QTemporaryDir out;
  struct Case {
    QStringList args;
    const char* pages;
    const char* size;
    QStringList texts;
  };
  // Sizes are in PDF points: 842 x 595 is a landscape page for annexe 1, and 595 x 842 is portrait
  // for the other two documents.
  const Case cases[] = {
      {{QStringLiteral("annexe"), QStringLiteral("1")},
       "1",
       "842 x 595",
       {QStringLiteral("Annexe I"), QStringLiteral("Ben Salah Amel"), QStringLiteral("Müller Jörg"),
        QStringLiteral("Totaux 12 001,001"), QStringLiteral("10 575,550"),
        QStringLiteral("Page: 1")}},
      {{QStringLiteral("declaration")},
       "4",
       "595 x 842",
       {QStringLiteral("DECLARATION D'EMPLOYEUR"), QStringLiteral("Totaux")}},
      {{QStringLiteral("transmittal"), QStringLiteral("--date"), QStringLiteral("2011-03-05")},
       "1",
       "595 x 842",
       {QStringLiteral("تصريح المؤجر لسنة"), QStringLiteral("الجمهورية التونسية"),
        QStringLiteral("المعرف الجبائي"), QStringLiteral("وصل تسليم"), QStringLiteral("1234567A"),
        QStringLiteral("10 575,550"), QStringLiteral("Sté Témoin Tunis")}},
  };
  for (const Case& c : cases) {
    const QString pdf = out.filePath(c.args.first() + QStringLiteral(".pdf"));
    SCOPED_TRACE(pdf.toStdString());
    QString err;
    ASSERT_EQ(
        database.cli(QStringList{QStringLiteral("print")} + c.args +
                         QStringList{QStringLiteral("--company"), QStringLiteral("1234567AM000"),
                                     QStringLiteral("--pdf"), pdf},
                     nullptr, &err),
        0)
        << err.toStdString();
    // The page count must be followed by a newline, so "1" cannot match a count of 12.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(QLatin1String(c.pages)))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String(c.size))) << info.toStdString();
    // mid(2) drops pdffonts' two header lines. Each remaining row must read yes in the embedded
    // column, followed by the sub and uni columns.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).split(u'\n').mid(2);
    int listed = 0;
    for (const QString& line : fonts) {
      if (line.trimmed().isEmpty()) continue;
      ++listed;
      EXPECT_TRUE(
          line.contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s"))))
          << line.toStdString();  // embedded
    }
    // At least one font row is required, so a PDF listing no fonts cannot pass the loop above.
    EXPECT_GT(listed, 0);
    const QString text = pdfText(pdf);
    for (const QString& expected : c.texts)
      EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  }
}

// Each case must exit 1, show its message in stderr and leave no file. All cases share one path,
// so a file left by one case also fails the later ones.
TEST(ReportPdf, RefusalsExitOneWithAFrenchMessage) {
  TestDatabase database;
  runFixture(database.db(), kFixtures + QStringLiteral("/all-annexes-2010/fixture.sql"));
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("x.pdf"));
  struct Case {
    QStringList args;
    const char* message;
  };
  const QStringList company{QStringLiteral("--company"), QStringLiteral("1234567AM000")};
  // The cases are an annex number outside 1 to 7, an unknown document, a summary with neither
  // output option, an impossible date, a declaration kind outside 1 to 5, and an unknown company.
  const Case cases[] = {
      {QStringList{QStringLiteral("annexe"), QStringLiteral("8"), QStringLiteral("--pdf"), pdf} +
           company,
       "de 1 à 7"},
      {QStringList{QStringLiteral("bilan"), QStringLiteral("--pdf"), pdf} + company, "« bilan »"},
      {QStringList{QStringLiteral("summary")} + company, "--pdf FICHIER ou --text FICHIER"},
      {QStringList{QStringLiteral("transmittal"), QStringLiteral("--date"),
                   QStringLiteral("2011-02-30"), QStringLiteral("--pdf"), pdf} +
           company,
       "2011-02-30"},
      {QStringList{QStringLiteral("declaration"), QStringLiteral("--declaration-kind"),
                   QStringLiteral("6"), QStringLiteral("--pdf"), pdf} +
           company,
       "1 à 5"},
      {QStringList{QStringLiteral("annexe"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf,
                   QStringLiteral("--company"), QStringLiteral("0000000XX000")},
       "0000000XX000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    QString err;
    EXPECT_EQ(database.cli(QStringList{QStringLiteral("print")} + c.args, nullptr, &err), 1);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

}  // namespace
}  // namespace sorel::report
