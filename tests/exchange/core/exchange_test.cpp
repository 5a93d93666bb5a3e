/*
 * Checks the exchange layer end to end: the spreadsheet and text readers, the import engine
 * writing into the datastore, the .xlsx export, saved column mappings, the command line and table
 * deletion. Inputs come from committed fixtures, from workbooks written with XlsxWriter or
 * assembled from raw parts, or from bytes written directly. They go through
 * openSpreadsheet/previewRows or importFile against a fresh TestDatabase, and the tests check the
 * cells read, the rows stored, the problems and the French messages. Each test makes its own
 * TestDatabase and QTemporaryDir, so no test depends on another's data or files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "exchange/core/exporter.h"
#include "exchange/core/importengine.h"
#include "exchange/core/xlsxwriter.h"
#include "support/testdatabase.h"
#include "support/workbookparts.h"

// Lets googletest print a QVariant in a failure message as its type name and then its text in
// quotes, for example QString "Ali", instead of raw bytes.
inline void PrintTo(const QVariant& value, std::ostream* os) {
  *os << value.typeName() << " \"" << value.toString().toStdString() << '"';
}

namespace sorel::exchange {
namespace {

using sorel::test::TestDatabase;

// Builds the path under the fixtures folder from SOREL_TESTS_DIR, fixed at build time. The name is
// read as Latin-1, so fixture names are kept to plain characters.
QString fixture(const char* name) {
  return QStringLiteral(SOREL_TESTS_DIR "/exchange/fixtures/") + QString::fromLatin1(name);
}

// Reads a whole file through previewRows with the arguments 0 and 1000. The files read here hold
// only a handful of rows, far below that bound.
QList<QList<Cell>> allRows(const QString& path) {
  return previewRows(path, 0, 1000);
}

// Runs the statement and collects each row in the order the query gives. Callers add ORDER BY so
// that two lists can be compared element by element.
QList<Row> stored(const QSqlDatabase& db, const QString& statement) {
  QSqlQuery query = runQuery(db, statement);
  QList<Row> rows;
  while (query.next()) rows << currentRow(query);
  return rows;
}

// Adds the company whose parts, joined, read 1234567AM000 for exercise 2023. That is the code
// annexIIRow writes and the one the export and heading tests use.
void addCompany(const QSqlDatabase& db) {
  runQuery(db, QStringLiteral("INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, "
                              "EXERCICE, RAISON_SOCIALE) VALUES ('1234567', 'A', 'M', '000', 2023, "
                              "'STE ALPHA')"));
}

// An Annexe II sheet written by the test: heading row then the given rows.
QString annexIIFile(const QString& folder, const QList<QVariantList>& rows,
                    bool constantMemory = true) {
  // The file name is fixed, so each call overwrites the previous annexe2.xlsx in the same folder.
  // A file must be imported before the next call replaces it.
  const QString path = QDir(folder).filePath(QStringLiteral("annexe2.xlsx"));
  // constantMemory true writes inline strings and false writes shared strings. The reader test
  // runs both modes to cover both string layouts.
  XlsxWriter writer(path, constantMemory);
  // The heading row is the ANNEXEII target's own fixedColumns, so headings never contradict the
  // model's letters.
  writer.addHeading(importTarget(QStringLiteral("ANNEXEII")).fixedColumns);
  for (const QVariantList& row : rows) writer.addRow(row);
  // The workbook is complete only after close; reading before that would see a partial file.
  writer.close();
  return path;
}

// Ten values in the model's column order. The name lands in column G and the gross amount in J,
// letters the bad-row test expects. Number and gross are QVariant so a case can pass text, a
// fraction or a null to provoke a refusal.
QVariantList annexIIRow(const QVariant& number, const QString& name, const QVariant& gross) {
  return {QStringLiteral("1234567AM000"),
          QStringLiteral("2023"),
          number,
          QStringLiteral("1"),
          QStringLiteral("0123456A"),
          QStringLiteral("2"),
          name,
          QStringLiteral("Négoce"),
          QStringLiteral("Tunis"),
          gross};
}

// Each reader gives cells with their types: the committed .xls and both text encodings, and
// .xlsx files with shared and with inline strings.
TEST(ExchangeReaders, CellsComeWithTheirTypes) {
  const QList<QList<Cell>> xls = allRows(fixture("annexe1.xls"));
  ASSERT_GE(xls.size(), 4);
  EXPECT_EQ(xls[0][2].display(), QStringLiteral("NUMEROORDRE"));
  EXPECT_EQ(xls[1][2].type, Cell::Type::Number);
  EXPECT_EQ(xls[1][2].value.toDouble(), 1.0);
  EXPECT_EQ(xls[1][5].value.toString(), QStringLiteral("Béchir Ben Salah"));
  EXPECT_EQ(xls[1][10].type, Cell::Type::Date);
  EXPECT_EQ(xls[1][10].value.toDateTime().date(), QDate(2023, 12, 31));
  EXPECT_EQ(xls[1][11].type, Cell::Type::Text);  // a date written as text
  EXPECT_EQ(xls[1][13].value.toDouble(), 12000.5);
  // The fixture's third row is empty and comes back as an empty cell list rather than a list of
  // blank cells.
  EXPECT_TRUE(xls[2].isEmpty());  // the empty row
  // In the fourth row the amount is stored as text with a space and a comma. The reader leaves it
  // as text; the import test later finds it stored as 1234.5.
  EXPECT_EQ(xls[3][13].value.toString(), QStringLiteral("1 234,500"));

  // Both encodings of the same third parties must give identical cells.
  for (const char* name : {"tiers-windows1252.csv", "tiers-utf8.csv"}) {
    SCOPED_TRACE(name);
    const QList<QList<Cell>> csv = allRows(fixture(name));
    ASSERT_EQ(csv.size(), 3);
    EXPECT_EQ(csv[0][0].display(), QStringLiteral("CODE"));  // no byte-order mark left
    // Seven cells means the semicolon inside the quoted name and the commas inside the activity
    // did not split the field.
    EXPECT_EQ(csv[1].size(), 7);
    EXPECT_EQ(csv[1][4].display(), QStringLiteral("Société Générale; Sfax"));
    EXPECT_EQ(csv[1][5].display(), QStringLiteral("Négoce, Œufs et cœurs"));
    EXPECT_EQ(csv[2][4].display(), QStringLiteral("Noura \"La Douce\""));
  }

  QTemporaryDir dir;
  // Writes and reads the same row in both writer modes.
  for (const bool constantMemory : {true, false}) {
    SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
    // The values cover an accented text, an integer, a fraction, a leap day, a null that must come
    // back as an empty cell, and a plain text.
    const QString path = annexIIFile(
        dir.path(),
        {{QStringLiteral("Été"), 3, 2.5, QDate(2024, 2, 29), QVariant(), QStringLiteral("x")}},
        constantMemory);
    const QList<QList<Cell>> xlsx = allRows(path);
    ASSERT_EQ(xlsx.size(), 2);
    // Index 9 of the heading row is the tenth of the model's fixed columns.
    EXPECT_EQ(xlsx[0][9].display(), QStringLiteral("MONTANTBRUT"));
    EXPECT_EQ(xlsx[1][0].value.toString(), QStringLiteral("Été"));
    EXPECT_EQ(xlsx[1][1].type, Cell::Type::Number);
    EXPECT_EQ(xlsx[1][2].value.toDouble(), 2.5);
    EXPECT_EQ(xlsx[1][3].type, Cell::Type::Date);
    EXPECT_EQ(xlsx[1][3].value.toDateTime().date(), QDate(2024, 2, 29));
    EXPECT_TRUE(xlsx[1][4].isEmpty());
    EXPECT_EQ(xlsx[1][5].display(), QStringLiteral("x"));
  }
}

// Three files must all throw Error: a PDF header, a zip signature followed by junk, and a file
// that does not exist. Only the first two must name .xlsx among the formats read; the missing
// file's message is not checked.
TEST(ExchangeReaders, OtherFilesAreRefusedNamingTheFormatsRead) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4 nothing else");
  file.close();
  const QString broken = dir.filePath(QStringLiteral("casse.xlsx"));
  QFile zip(broken);
  ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
  zip.write("PK\x03\x04 and then nothing of a zip");
  zip.close();
  for (const QString& path : {pdf, broken, dir.filePath(QStringLiteral("absent.csv"))}) {
    try {
      openSpreadsheet(path);
      // Reached only when openSpreadsheet returned without throwing.
      ADD_FAILURE() << path.toStdString() << " was read";
    } catch (const Error& error) {
      if (!path.endsWith(QLatin1String("absent.csv"))) {
        EXPECT_TRUE(error.message().contains(QStringLiteral(".xlsx"))) << error.what();
      }
    }
  }
}

// Random bytes and damaged copies of real files must give a message or rows, never a crash
// or a hang; each reader gets a fixed share of time.
TEST(ExchangeReaders, DamagedFilesNeverCrashOrHang) {
  QTemporaryDir dir;
  // The .xlsx seed is written here, so the damaged copies start from a workbook this writer
  // produces.
  const QString xlsx = annexIIFile(dir.path(), {annexIIRow(1, QStringLiteral("Ali"), 10.5)});
  const struct {
    const char* name;
    QString original;
  } seeds[] = {{"x.xls", fixture("annexe1.xls")},
               {"x.xlsx", xlsx},
               {"x.csv", fixture("tiers-windows1252.csv")}};
  // A fixed seed makes every run's damage the same from one execution to the next, so a failure
  // can be replayed.
  QRandomGenerator random(20240615);
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.name);
    QFile source(seed.original);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    const QString path = dir.filePath(QString::fromLatin1(seed.name));
    QElapsedTimer clock;
    clock.start();
    int runs = 0;
    // Each seed gets at most 2.5 s or 400 runs. The clock is only checked between runs, so a
    // single slow read still shows up in the 20 s check below.
    while (clock.elapsed() < 2500 && runs < 400) {
      QByteArray bytes = original;
      // Runs 0, 5, 10 and so on replace the file with 1 to 4095 random bytes. Runs 0, 10, 20 also
      // start with the zip local-header signature so the .xlsx path gets past its first check.
      if (runs % 5 == 0) {  // plain noise
        bytes.resize(random.bounded(1, 4096));
        for (char& b : bytes) b = char(random.bounded(256));
        if (runs % 10 == 0) bytes.replace(0, 4, QByteArray("PK\x03\x04", 4));
      } else {
        // The other runs overwrite 1 to 11 random bytes of the real file. Those that are also
        // multiples of 7 (7, 14, 21…) are cut at a random length, possibly to nothing.
        for (int n = random.bounded(1, 12); n > 0; --n)
          bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        if (runs % 7 == 0) bytes.truncate(random.bounded(int(bytes.size())));
      }
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(bytes);
      out.close();
      try {
        const auto reader = openSpreadsheet(path);
        QList<Cell> cells;
        // At most three sheets and 100000 rows each are read, so a reader that kept returning rows
        // would still finish.
        for (int sheet = 0; sheet < reader->sheets().size() && sheet < 3; ++sheet) {
          reader->openSheet(sheet);
          for (int rows = 0; rows < 100000 && reader->nextRow(cells); ++rows) {
          }
        }
      } catch (const Error&) {
      }
      ++runs;
    }
    // More than ten runs within the time shows reads stay quick. The 20 s bound catches one read
    // that ran far past the 2.5 s loop limit.
    EXPECT_GT(runs, 10);
    EXPECT_LT(clock.elapsed(), 20000);
  }
}

// Files built to take a reader's memory (a huge cell, deep nesting, a huge shared text, a huge
// element, too many columns or rows, an unclosed quote) are refused in French, naming the limit.
TEST(ExchangeReaders, HostileFilesAreRefusedNamingTheLimit) {
  QTemporaryDir dir;
  using test::Piece;
  const QByteArray sheetStart = "<worksheet><sheetData>";
  const QByteArray sheetEnd = "</sheetData></worksheet>";
  // With two copies of this 20000-byte run, a value reaches 40000 characters, past the 32767 limit
  // the messages name.
  const QByteArray many(20000, 'A');
  const struct {
    const char* name;
    QList<Piece> sheet;
    QList<test::Part> others;
    QByteArray text;  // a text file instead of a workbook
    const char* limit;
  } cases[] = {
      {"cellule.xlsx",
       {{sheetStart + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"},
        {many, 2},
        {"</t></is></c></row>" + sheetEnd}},
       {},
       {},
       "une cellule de plus de 32767 caractères, ligne 1"},
      {"imbrication.xlsx", {{sheetStart + "<row r=\"1\">"}, {"<x>", 100}}, {}, {}, "64 niveaux"},
      {"partages.xlsx",
       {{sheetStart + sheetEnd}},
       {{QStringLiteral("xl/sharedStrings.xml"),
         {{"<sst><si><t>"}, {many, 2}, {"</t></si></sst>"}}}},
       {},
       "un texte partagé de plus de 32767 caractères"},
      {"element.xlsx",
       {{sheetStart + "<row r=\"1\" spans=\""}, {many, 60}, {"\"/>" + sheetEnd}},
       {},
       {},
       "un élément de plus de 1 Mo"},
      {"colonnes.xlsx",
       {{sheetStart + "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>" + sheetEnd}},
       {},
       {},
       "plus de 16384 colonnes, ligne 1"},
      {"lignes.xlsx",
       {{sheetStart + "<row r=\"1048577\"><c r=\"A1\"><v>1</v></c></row>" + sheetEnd}},
       {},
       {},
       "plus de 1048576 lignes"},
      {"guillemet.csv",
       {},
       {},
       "CODE;NOM\n1;\"" + QByteArray(1100, 'x').repeated(1100),
       "guillemet"},
      {"cellule.csv", {}, {}, "CODE;NOM\n1;" + many + many + "\n", "32767 caractères, ligne 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    // An empty text selects the workbook case, built from the sheet pieces and any extra parts
    // such as sharedStrings.xml.
    if (c.text.isEmpty()) {
      ASSERT_TRUE(test::writeWorkbook(path, c.sheet, c.others));
    } else {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.text);
    }
    try {
      const auto reader = openSpreadsheet(path);
      QList<Cell> cells;
      // Reading every row must throw before the end of the file; finishing counts as a failure.
      while (reader->nextRow(cells)) {
      }
      ADD_FAILURE() << "read to its end";
    } catch (const Error& error) {
      // The message must name both the limit and the file. Staying under 400 characters shows the
      // oversized content is not echoed back.
      EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.limit)) &&
                  error.message().contains(QString::fromLatin1(c.name)))
          << error.message().toStdString();
      EXPECT_LT(error.message().size(), 400);
    }
  }
}

// The .xls fixture holds two data rows around one empty row, which gives the counts 2 and 1 below.
TEST(ExchangeImport, AnnexModelFromXlsConvertsEveryKindOfCell) {
  TestDatabase base;
  const ImportTarget& target = importTarget(QStringLiteral("AnnexeI"));
  ImportOptions options;
  options.scope = TestDatabase::scope();
  const ImportResult result = importFile(base.db(), fixture("annexe1.xls"), target, options);
  ASSERT_TRUE(result.ok()) << problemsReport({}, result.problems).toStdString();
  EXPECT_EQ(result.written, 2);
  EXPECT_EQ(result.emptyRows, 1);
  const QList<Row> rows =
      stored(base.db(), QStringLiteral("SELECT * FROM ANNEXEI ORDER BY NUMEROORDRE"));
  ASSERT_EQ(rows.size(), 2);
  const Row& first = rows[0];
  // The column is stored as its code "2", matching the TYPEIDENTIFIANT value used across these
  // tests.
  EXPECT_EQ(first.value(QStringLiteral("TYPEIDENTIFIANT")), QStringLiteral("2"));  // the code
  EXPECT_EQ(first.value(QStringLiteral("NOMPRENOM")),
            QStringLiteral("Béchir Ben Salah").leftJustified(40, u' '));  // padded
  EXPECT_EQ(first.value(QStringLiteral("DATEFIN")).toDate(), QDate(2023, 12, 31));
  EXPECT_EQ(first.value(QStringLiteral("DATEDEBUT")).toDate(), QDate(2023, 3, 1));
  EXPECT_EQ(first.value(QStringLiteral("ENFANT")).toInt(), 2);
  EXPECT_EQ(first.value(QStringLiteral("REVENUIMPOSABLE")).toDouble(), 12000.5);
  EXPECT_EQ(first.value(QStringLiteral("RETENUEOPERES")).toDouble(), 1800.25);
  const Row& second = rows[1];
  // This is the text "1 234,500" from the fixture's fourth row. The space separates thousands and
  // the comma marks decimals, giving 1234.5.
  EXPECT_EQ(second.value(QStringLiteral("REVENUIMPOSABLE")).toDouble(), 1234.5);
  EXPECT_EQ(second.value(QStringLiteral("RETENUEOPERES")).toDouble(), 10.5);
  EXPECT_TRUE(second.value(QStringLiteral("EMPLOIOCCUPE")).isNull());         // "Null"
  EXPECT_EQ(second.value(QStringLiteral("AVANTAGENATURE")).toDouble(), 0.0);  // post default
}

// Each encoding gets a fresh database so the two imports cannot see each other's rows.
TEST(ExchangeImport, TextFilesInBothEncodingsFillTheThirdParties) {
  for (const char* name : {"tiers-windows1252.csv", "tiers-utf8.csv"}) {
    SCOPED_TRACE(name);
    TestDatabase base;
    const ImportResult result =
        importFile(base.db(), fixture(name), importTarget(QStringLiteral("Tiers")));
    ASSERT_TRUE(result.ok()) << problemsReport({}, result.problems).toStdString();
    const QList<Row> rows = stored(base.db(), QStringLiteral("SELECT * FROM TIERS ORDER BY CODE"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("NOMBENEFICIAIRE")).toString().trimmed(),
              QStringLiteral("Société Générale; Sfax"));
    EXPECT_EQ(rows[0].value(QStringLiteral("ACTIVITE")).toString().trimmed(),
              QStringLiteral("Négoce, Œufs et cœurs"));
    // The second third party's address comes back as NULL rather than as an empty padded text.
    EXPECT_TRUE(rows[1].value(QStringLiteral("ADRESSE")).isNull());
  }
}

// A text longer than its column is refused naming row, column and width, whatever the format
// it came in; nothing is written, so nothing is cut or blanked.
TEST(ExchangeImport, TooLongTextIsRefusedInEveryFormat) {
  QTemporaryDir dir;
  // One character more than the 40 the message quotes as the column's width.
  const QString tooLong(41, u'N');
  const QStringList headings{QStringLiteral("CODE"),
                             QStringLiteral("TYPEIDENTIFIANT"),
                             QStringLiteral("IDENTIFIANT"),
                             QStringLiteral("PHYSIQUEMORALE"),
                             QStringLiteral("NOMBENEFICIAIRE"),
                             QStringLiteral("ACTIVITE"),
                             QStringLiteral("ADRESSE")};
  const QList<QStringList> rows{
      {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1234567A"), QStringLiteral("2"),
       QStringLiteral("Alpha"), QStringLiteral("Négoce"), QStringLiteral("Tunis")},
      {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("08123456"), QStringLiteral("1"),
       tooLong, QStringLiteral("Café"), QStringLiteral("Sfax")}};

  const QString csv = dir.filePath(QStringLiteral("tiers.csv"));
  QFile text(csv);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // Written as UTF-8, semicolon-separated, with CRLF line ends.
  text.write((headings.join(u';') + QStringLiteral("\r\n")).toUtf8());
  for (const QStringList& row : rows)
    text.write((row.join(u';') + QStringLiteral("\r\n")).toUtf8());
  text.close();
  const QString xlsx = dir.filePath(QStringLiteral("tiers.xlsx"));
  XlsxWriter writer(xlsx, true);
  writer.addHeading(headings);
  // Every value is a QString, so every cell of this workbook is text.
  for (const QStringList& row : rows) writer.addRow(QVariantList(row.cbegin(), row.cend()));
  writer.close();

  // The same rows in three formats: text, .xlsx written here, and a committed .xls.
  for (const QString& path : {csv, xlsx, fixture("tiers-trop-long.xls")}) {
    SCOPED_TRACE(path.toStdString());
    TestDatabase base;
    const ImportResult result = importFile(base.db(), path, importTarget(QStringLiteral("Tiers")));
    ASSERT_EQ(result.problems.size(), 1) << problemsReport(path, result.problems).toStdString();
    const Problem& p = result.problems.constFirst();
    // Row 1 holds the headings and the valid row is row 2, so the long name sits on row 3. It is
    // the fifth column, letter E.
    EXPECT_EQ(p.row, 3);
    EXPECT_EQ(p.letter, QStringLiteral("E"));
    EXPECT_EQ(p.column, QStringLiteral("NOMBENEFICIAIRE"));
    EXPECT_EQ(p.value, tooLong);
    EXPECT_TRUE(p.text().contains(QStringLiteral("40 caractères au plus")))
        << p.text().toStdString();
    // Even the valid row is absent: a refused file writes nothing.
    EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
  }
}

// Every bad row is reported with its row, letter, column and value; nothing is written.
TEST(ExchangeImport, BadRowsAreAllReportedAndNothingIsWritten) {
  TestDatabase base;
  QTemporaryDir dir;
  const struct {
    QVariantList row;
    int line;
    QString letter;
    QString column;
    QString value;
  } bad[] = {
      {annexIIRow(2, QStringLiteral("Deux"), QStringLiteral("12,5,3")), 3, QStringLiteral("J"),
       QStringLiteral("MONTANTBRUT"), QStringLiteral("12,5,3")},
      {annexIIRow(QStringLiteral("trois"), QStringLiteral("Trois"), 1.0), 4, QStringLiteral("C"),
       QStringLiteral("NUMEROORDRE"), QStringLiteral("trois")},
      {annexIIRow(4, QString(41, u'x'), 1.0), 5, QStringLiteral("G"),
       QStringLiteral("RAISONSOCIALE"), QString(41, u'x')},
      {annexIIRow(5.5, QStringLiteral("Cinq"), 1.0), 6, QStringLiteral("C"),
       QStringLiteral("NUMEROORDRE"), QStringLiteral("5.5")},
  };
  // The good row's amount, text with a space for thousands and a dot for decimals, is accepted and
  // raises no problem.
  QList<QVariantList> rows{annexIIRow(1, QStringLiteral("Un"), QStringLiteral("1 000.250"))};
  for (const auto& b : bad) rows << b.row;
  const QString path = annexIIFile(dir.path(), rows);
  const ImportResult result = importFile(base.db(), path, importTarget(QStringLiteral("ANNEXEII")),
                                         {TestDatabase::scope(), {}, 0, 2, {}});
  // Exactly one problem per bad row, listed in file order, which is why problem i matches bad[i].
  ASSERT_EQ(result.problems.size(), std::size(bad));
  for (qsizetype i = 0; i < result.problems.size(); ++i) {
    const Problem& p = result.problems[i];
    EXPECT_EQ(p.row, bad[i].line);
    EXPECT_EQ(p.letter, bad[i].letter);
    EXPECT_EQ(p.column, bad[i].column);
    EXPECT_EQ(p.value, bad[i].value);
    EXPECT_TRUE(p.text().contains(QStringLiteral("Ligne %1, colonne %2").arg(p.row).arg(p.letter)));
  }
  // The valid first row was not written either.
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 0);

  // The log file repeats the report: each problem with its column name in parentheses, and the
  // total count.
  const QString log = writeErrorLog(dir.path(), problemsReport(path, result.problems));
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Ligne 5, colonne G (RAISONSOCIALE)")));
  EXPECT_TRUE(text.contains(QStringLiteral("4 problème(s)")));
}

// A file of many bad rows lists the first few hundred problems, then the count of the others;
// a long value is cut with "…" wherever a message quotes it.
TEST(ExchangeImport, ProblemsAreListedAFewHundredAndLongValuesCut) {
  TestDatabase base;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tiers.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("CODE;NOMBENEFICIAIRE\n");
  // Fifty more bad rows than the list keeps, each a distinct code with a 5000-character name.
  const int bad = kListedProblems + 50;
  for (int i = 1; i <= bad; ++i)
    file.write(QByteArray::number(i) + ";" + QByteArray(5000, 'n') + "\n");
  file.close();
  const ImportResult result = importFile(base.db(), path, importTarget(QStringLiteral("TIERS")));
  // Only kListedProblems problems are kept; the rest are counted in unlisted.
  ASSERT_EQ(result.problems.size(), kListedProblems);
  EXPECT_EQ(result.unlisted, 50);
  const QString report = problemsReport(path, result.problems, result.unlisted);
  EXPECT_TRUE(report.contains(QStringLiteral("… et 50 autre(s) problème(s)")))
      << report.left(400).toStdString();
  // The total still counts every bad row, listed or not.
  EXPECT_TRUE(report.contains(QStringLiteral("%1 problème(s).").arg(bad)));
  // A quoted value keeps 80 characters, then "…" before the closing guillemet.
  EXPECT_TRUE(report.contains(QString(80, u'n') + QStringLiteral("… »")));
  // No report line reaches 300 characters, so no line carries a 5000-character name in full.
  for (const QString& line : report.split(u'\n')) EXPECT_LT(line.size(), 300);
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
  // A message of the engine or of a rule quoting a value is cut the same way.
  EXPECT_EQ(cutValues(QStringLiteral("valeur « %1 » refusée").arg(QString(5000, u'v'))),
            QStringLiteral("valeur « %1… » refusée").arg(QString(80, u'v')));
}

TEST(ExchangeImport, RepeatedOrderNumbersAreRefusedBeforeWriting) {
  TestDatabase base;
  QTemporaryDir dir;
  const ImportTarget& target = importTarget(QStringLiteral("ANNEXEII"));
  // The same options serve every import of this test except the other-scope loop.
  const ImportOptions options{TestDatabase::scope(), {}, 0, 2, {}};
  // Within the file.
  const QString twice = annexIIFile(dir.path(), {annexIIRow(7, QStringLiteral("A"), 1.0),
                                                 annexIIRow(7, QStringLiteral("B"), 2.0)});
  // Both rows carry number 7. The second, on row 3, is refused, and its message points back to row
  // 2.
  ImportResult result = importFile(base.db(), twice, target, options);
  ASSERT_EQ(result.problems.size(), 1);
  EXPECT_EQ(result.problems[0].row, 3);
  EXPECT_TRUE(result.problems[0].message.contains(QStringLiteral("ligne 2")));
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 0);
  // Against the table; a row without its number is numbered after the highest.
  const QString once = annexIIFile(dir.path(), {annexIIRow(7, QStringLiteral("A"), 1.0),
                                                annexIIRow(QVariant(), QStringLiteral("B"), 2.0)});
  // The row without a number gets 8, one past the highest number 7 in the file, as the stored list
  // shows.
  result = importFile(base.db(), once, target, options);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(
      stored(base.db(), QStringLiteral("SELECT NUMEROORDRE FROM ANNEXEII ORDER BY 1")),
      (QList<Row>{{{QStringLiteral("NUMEROORDRE"), 7}}, {{QStringLiteral("NUMEROORDRE"), 8}}}));
  // Importing the same file again finds 7 already stored and refuses the file, so the count stays
  // at 2.
  result = importFile(base.db(), once, target, options);
  ASSERT_EQ(result.problems.size(), 1);
  EXPECT_TRUE(result.problems[0].message.contains(QStringLiteral("existe déjà")));
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 2);
  // The same numbers under another company or exercise are no repetition.
  for (const Scope& other : {Scope{QStringLiteral("7654321BM000"), QStringLiteral("2023")},
                             Scope{TestDatabase::scope().codeSociete, QStringLiteral("2024")}}) {
    const QString elsewhere = annexIIFile(
        dir.path(), {{other.codeSociete, other.exercice, 7, QStringLiteral("1"),
                      QStringLiteral("0123456A"), QStringLiteral("2"), QStringLiteral("A"),
                      QStringLiteral("Négoce"), QStringLiteral("Tunis"), 1.0}});
    result = importFile(base.db(), elsewhere, target, {other, {}, 0, 2, {}});
    EXPECT_TRUE(result.ok()) << problemsReport({}, result.problems).toStdString();
  }
  // The two earlier rows plus one per other scope.
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 4);
}

// A row the base refuses only as it is written is named by its own row of the file, and nothing
// is written: its company deleted from another desk, or a constraint of the table refusing one row
// among the others of its statement (rows are written several to a statement).
TEST(ExchangeImport, ARowRefusedAsItIsWrittenKeepsItsRow) {
  struct Case {
    const char* name;
    QString setup;
    std::function<QList<QVariantList>()> rows;
    int row;
    QString starts;    // the message's beginning after "Ligne N : "
    QString mentions;  // and a text it holds
  };
  // In the first case, the second row's company is listed as deleted, so row 3 is refused. In the
  // second case, the check refuses the fourth data row (900 against the 500 limit), which is file
  // row 5 among six rows written several to a statement.
  const QList<Case> cases{
      {"company deleted",
       QStringLiteral("INSERT INTO SOCIETESUPPRIMEE (CODEDECLARANT) VALUES ('7654321BM000')"),
       [] {
         QVariantList deleted = annexIIRow(8, QStringLiteral("B"), 2.0);
         deleted[0] = QStringLiteral("7654321BM000");
         return QList<QVariantList>{annexIIRow(7, QStringLiteral("A"), 1.0), deleted};
       },
       3, QStringLiteral("La société"), QString()},
      {"constraint among others",
       QStringLiteral("ALTER TABLE ANNEXEII ADD CONSTRAINT CK_PLAFOND CHECK (MONTANTBRUT < 500)"),
       [] {
         QList<QVariantList> rows;
         for (int i = 1; i <= 6; ++i)
           rows << annexIIRow(i, QStringLiteral("Tiers %1").arg(i), i == 4 ? 900.0 : 10.0 * i);
         return rows;
       },
       5, QString(), QStringLiteral("CK_PLAFOND")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase base;
    QTemporaryDir dir;
    runQuery(base.db(), c.setup);
    // Default options, with no scope set, and the file written fresh in this case's own folder.
    const ImportResult result = importFile(base.db(), annexIIFile(dir.path(), c.rows()),
                                           importTarget(QStringLiteral("ANNEXEII")), {});
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_EQ(result.problems[0].row, c.row);
    const QString text = result.problems[0].text();
    // The message must begin with its own row, and "Ligne" must appear only once, so the
    // database's message is not numbered a second time.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ligne %1 : %2").arg(c.row).arg(c.starts)) &&
                text.contains(c.mentions) && text.count(QStringLiteral("Ligne")) == 1)
        << text.toStdString();
    // Nothing is written: the rows before the refused one are not kept either.
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 0);
  }
}

// An export of a list then its import into an empty table gives the same rows back.
TEST(ExchangeExport, ExportThenImportGivesTheSameRows) {
  TestDatabase base;
  QTemporaryDir dir;
  addCompany(base.db());
  RecordStore store(base.db());
  // Three tables, three rows each, created through RecordStore with the test scope.
  for (const char* table : {"ANNEXEI", "ANNEXEIV", "RETENUEPERSONNEL"}) {
    SCOPED_TRACE(table);
    const ImportTarget& target = importTarget(QString::fromLatin1(table));
    for (int i = 0; i < 3; ++i) {
      Row row = store.newRow(target.table, TestDatabase::scope());
      if (target.table == QLatin1String("RETENUEPERSONNEL")) {
        row.insert(QStringLiteral("MATRICULE"), QStringLiteral("M%1").arg(i));
        row.insert(QStringLiteral("MOIS"), 3 + i);
        // The withholdings are 0, 100.125 and 200.25; three decimals must survive the round trip.
        row.insert(QStringLiteral("RETENUE"), 100.125 * i);
      } else {
        row.insert(QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1"));
        // Stored as the entry windows leave it: padded to its width.
        row.insert(QStringLiteral("ADRESSE"),
                   QStringLiteral("Rue n°%1 à Sousse").arg(i).leftJustified(120, u' '));
      }
      if (target.table == QLatin1String("ANNEXEI")) {
        row.insert(QStringLiteral("DATEDEBUT"), QDateTime(QDate(2023, 1 + i, 15), {}));
        // 1234.567, 2234.567… would expose any rounding in export or import.
        row.insert(QStringLiteral("REVENUIMPOSABLE"), 1234.567 + i);
      }
      store.post(target.table, row);
    }
    // Ordering by the first four columns gives a stable order to compare the two lists.
    const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3, 4").arg(target.table);
    const QList<Row> before = stored(base.db(), select);
    const QString path = dir.filePath(target.table + QStringLiteral(".xlsx"));
    // The export answers the number of rows written, 3.
    EXPECT_EQ(exportList(base.db(), target, listStatement(target, TestDatabase::scope()), path), 3);
    // The table is emptied so the import cannot collide with the rows just exported.
    runQuery(base.db(), QStringLiteral("DELETE FROM %1").arg(target.table));
    const ImportResult result = importFile(base.db(), path, target);
    ASSERT_TRUE(result.ok()) << problemsReport(path, result.problems).toStdString();
    EXPECT_EQ(stored(base.db(), select), before);
  }
}

TEST(ExchangeExport, ACancelledExportLeavesNoFileAndAnOlderFileAsItWas) {
  TestDatabase base;
  QTemporaryDir dir;
  const ImportTarget& target = importTarget(QStringLiteral("TIERS"));
  RecordStore store(base.db());
  // The 1200 rows are posted inside one transaction committed at the end.
  Transaction transaction(base.db());
  for (int i = 1; i <= 1200; ++i) {
    Row row{{QStringLiteral("CODE"), i}, {QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("T")}};
    store.post(target.table, row);
  }
  transaction.commit();
  const QString path = dir.filePath(QStringLiteral("tiers.xlsx"));
  QFile older(path);
  ASSERT_TRUE(older.open(QIODevice::WriteOnly));
  older.write("older");
  older.close();
  // The progress callback answers false once done reaches 1000, before the 1200 rows are all
  // written; exportList then answers -1.
  const int rows = exportList(base.db(), target, listStatement(target, {}), path,
                              [](int done) { return done < 1000; });
  EXPECT_EQ(rows, -1);
  ASSERT_TRUE(older.open(QIODevice::ReadOnly));
  EXPECT_EQ(older.readAll(), QByteArray("older"));
  // Hidden files are counted too, so nothing at all is left beside the older file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ExchangeSavedMappings, SavedLoadedDeletedAndBadOnesNamed) {
  QTemporaryDir dir;
  const QString path = dir.filePath(kDefaultMappingFile);
  // The mapping sends CODE to 2 and ADRESSE to 27, with 3 as first row and 0 as the last value.
  const SavedMapping mappingFile{QStringLiteral("TIERS"),
                                 {{QStringLiteral("CODE"), 2}, {QStringLiteral("ADRESSE"), 27}},
                                 3,
                                 0};
  saveMapping(path, mappingFile);
  const SavedMapping back = loadSavedMapping(path);
  EXPECT_EQ(back.table, mappingFile.table);
  EXPECT_EQ(back.mapping, mappingFile.mapping);
  EXPECT_EQ(back.firstRow, 3);
  // Deleting removes the file itself.
  deleteSavedMapping(path);
  EXPECT_FALSE(QFile::exists(path));

  const struct {
    const char* text;
    const char* named;
  } bad[] = {{"CODE=A\n", "ligne 1"},
             {"[Sorel importation]\nTABLE=TIERS\nCODE=1\n", "ligne 3"},
             {"[Sorel importation]\nCODE=A\n", "TABLE"}};
  for (const auto& b : bad) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(b.text);
    file.close();
    try {
      loadSavedMapping(path);
      ADD_FAILURE() << b.text;
    } catch (const Error& error) {
      EXPECT_TRUE(error.message().contains(QString::fromLatin1(b.named))) << error.what();
    }
  }
}

// A mapping of one's own: a saved read by the command line, the file's columns in
// another order.
TEST(ExchangeCommandLine, ImportWithMappingExportAndModels) {
  TestDatabase base;
  QTemporaryDir dir;
  addCompany(base.db());
  const QString csv = dir.filePath(QStringLiteral("perso.csv"));
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file's columns are name then number, the reverse of the table's order, so only the mapping
  // places them.
  file.write("Nom;Matricule\nAli;A1\nSalah;A2\n");
  file.close();
  const QString mappingFile = dir.filePath(QStringLiteral("perso.SMI"));
  // Reads column 0 as NOMPRENOM and column 1 as MATRICULE, starting at row 2.
  saveMapping(mappingFile, {QStringLiteral("PERSONNEL"),
                            {{QStringLiteral("NOMPRENOM"), 0}, {QStringLiteral("MATRICULE"), 1}},
                            2,
                            0});
  QString out, err;
  EXPECT_EQ(base.cli({QStringLiteral("import"), QStringLiteral("PERSONNEL"), csv,
                      QStringLiteral("--mapping"), mappingFile},
                     &out, &err),
            0)
      << err.toStdString();
  // The first run exits 0 with both people stored.
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM PERSONNEL")).toInt(), 2);
  // Again: both rows repeat their key, both are named, exit 1, nothing more written.
  EXPECT_EQ(base.cli({QStringLiteral("import"), QStringLiteral("PERSONNEL"), csv,
                      QStringLiteral("--mapping"), mappingFile},
                     &out, &err),
            1);
  // The second run repeats both keys, so both rows 2 and 3 must be named.
  EXPECT_TRUE(err.contains(QStringLiteral("Ligne 2")) && err.contains(QStringLiteral("Ligne 3")))
      << err.toStdString();
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM PERSONNEL")).toInt(), 2);

  const QString xlsx = dir.filePath(QStringLiteral("a1.xlsx"));
  EXPECT_EQ(
      base.cli({QStringLiteral("export"), QStringLiteral("ANNEXEI"), QStringLiteral("--company"),
                QStringLiteral("1234567AM000"), QStringLiteral("--out"), xlsx},
               &out, &err),
      0)
      << err.toStdString();
  // The company has no ANNEXEI rows, so the export is its heading row alone.
  EXPECT_EQ(allRows(xlsx).size(), 1);  // the heading row of an empty list

  const QString models = dir.filePath(QStringLiteral("modeles"));
  QDir().mkpath(models);
  EXPECT_EQ(base.cli({QStringLiteral("models"), QStringLiteral("--out"), models}, &out, &err), 0);
  // Targets without fixed columns have no model; every other one must get a one-row file whose
  // headings equal its fixed columns.
  for (const ImportTarget& target : importTargets()) {
    if (target.fixedColumns.isEmpty()) continue;
    const QList<QList<Cell>> rows = allRows(modelPath(models, target));
    ASSERT_EQ(rows.size(), 1) << target.table.toStdString();
    QStringList headings;
    for (const Cell& cell : rows[0]) headings << cell.display();
    EXPECT_EQ(headings, target.fixedColumns);
  }
}

TEST(ExchangeTables, DeleteCountsEveryCompany) {
  TestDatabase base;
  const ImportTarget& target = importTarget(QStringLiteral("AnnexeIII"));
  RecordStore store(base.db());
  for (const Scope& scope :
       {TestDatabase::scope(), Scope{QStringLiteral("7654321BP000"), QStringLiteral("2022")}}) {
    Row row = store.newRow(target.table, scope);
    store.post(target.table, row);
  }
  // tableRowCount counts both rows, whatever their company or exercise.
  EXPECT_EQ(tableRowCount(base.db(), target.table), 2);
  EXPECT_TRUE(
      deleteQuestion(target, 2).contains(QStringLiteral("2 ligne(s) de la table ANNEXEIII")));
  EXPECT_EQ(deleteTableRows(base.db(), target), 2);
  EXPECT_EQ(tableRowCount(base.db(), target.table), 0);
}

// Wraps a UTF-8 literal as a QString value, so accented headings and texts reach the writer as
// strings.
QVariant t(const char* text) {
  return QString::fromUtf8(text);
}

// An Annexe II file whose row 1 names columns: named columns are read by name, the model's
// letters fill the rest; contradicting headings, rows of another scope and identifiers a
// spreadsheet stored as numbers (but an identity card's) are refused, naming row and value.
TEST(ExchangeImport, HeadingsScopeAndNumericIdentifiers) {
  TestDatabase base;
  QTemporaryDir dir;
  addCompany(base.db());
  const ImportTarget& target = importTarget(QStringLiteral("ANNEXEII"));
  // An empty refusal means the case must import. Any other refusal must appear either in the
  // problems report or in a thrown Error's message.
  const struct {
    const char* name;
    QList<QVariantList> rows;  // row 1 is the headings
    const char* refusal;       // empty: imported
  } cases[] = {
      {"by-name",
       {{t("RAISONSOCIALE"), t("MONTANTBRUT"), t("RETENUESOPERES"), t("NUMEROORDRE"),
         t("TYPEIDENTIFIANT"), t("IDENTIFIANTBENEFICIAIRE")},
        {t("STE ALPHA"), 1000.0, 150.0, 1, t("1"), t("7654321BAM000")}},
       ""},
      {"identity-card-as-number",
       {{t("NUMEROORDRE"), t("TYPEIDENTIFIANT"), t("IDENTIFIANTBENEFICIAIRE"), t("RAISONSOCIALE")},
        {2, t("2"), 8765432.0, t("Ben Salah")}},
       ""},
      {"tax-number-as-number",
       {{t("NUMEROORDRE"), t("TYPEIDENTIFIANT"), t("IDENTIFIANTBENEFICIAIRE")},
        {3, t("1"), 1234567.0}},
       "Ligne 2, colonne C (IDENTIFIANTBENEFICIAIRE), valeur « 1234567 » : identifiant "
       "enregistré comme nombre"},
      {"contradiction",
       {{t("TITRE"), t("EXERCICE"), t("IDENTIFIANT")}, {t("x"), t("2023"), t("1234567AM000")}},
       "Les en-têtes du fichier contredisent le modèle : la colonne IDENTIFIANT est nommée en "
       "colonne C du fichier, le modèle la lit en colonne A"},
      {"other-exercise",
       {{t("IDENTIFIANT"), t("EXERCICE"), t("NUMEROORDRE")}, {t("1234567AM000"), t("2022"), 4}},
       "Ligne 2, colonne B (EXERCICE), valeur « 2022 » : ligne d'un(e) autre exercice"},
      {"other-company",
       {{t("IDENTIFIANT"), t("EXERCICE"), t("NUMEROORDRE")}, {t("7654321BM000"), t("2023"), 5}},
       "Ligne 2, colonne A (IDENTIFIANT), valeur « 7654321BM000 » : ligne d'un(e) autre "
       "société"},
  };
  ImportOptions options;
  options.scope = TestDatabase::scope();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QLatin1String(c.name) + QStringLiteral(".xlsx"));
    // No addHeading here: the first listed row is the file's own heading row, in whatever order
    // the case needs.
    XlsxWriter writer(path);
    for (const QVariantList& row : c.rows) writer.addRow(row);
    writer.close();
    const QString refusal = QString::fromUtf8(c.refusal);
    QString text;
    // A refusal may come back as problems or as a thrown Error. Either way its text is checked; an
    // empty refusal is always contained.
    try {
      const ImportResult result = importFile(base.db(), path, target, options);
      text = problemsReport(path, result.problems);
      EXPECT_EQ(result.ok(), refusal.isEmpty()) << text.toStdString();
    } catch (const Error& error) {
      text = error.message();
      EXPECT_FALSE(refusal.isEmpty()) << text.toStdString();
    }
    EXPECT_TRUE(text.contains(refusal)) << text.toStdString();
  }
  const QList<Row> rows = stored(
      base.db(), QStringLiteral("SELECT IDENTIFIANT, EXERCICE, RAISONSOCIALE, MONTANTBRUT, "
                                "IDENTIFIANTBENEFICIAIRE FROM ANNEXEII ORDER BY NUMEROORDRE"));
  // Only by-name and identity-card-as-number are stored.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value(QStringLiteral("IDENTIFIANT")), QStringLiteral("1234567AM000"));
  EXPECT_EQ(rows[0].value(QStringLiteral("EXERCICE")), QStringLiteral("2023"));
  EXPECT_EQ(rows[0].value(QStringLiteral("RAISONSOCIALE")).toString().trimmed(),
            QStringLiteral("STE ALPHA"));
  EXPECT_EQ(rows[0].value(QStringLiteral("MONTANTBRUT")).toDouble(), 1000.0);
  // The identity card read as the number 8765432 is stored with its leading zero restored, as the
  // eight characters 08765432.
  EXPECT_EQ(rows[1].value(QStringLiteral("IDENTIFIANTBENEFICIAIRE")).toString().trimmed(),
            QStringLiteral("08765432"));

  // The export writes the texts without the padding they are stored with.
  const QString exported = dir.filePath(QStringLiteral("export.xlsx"));
  // Exports the two imported rows, whose texts were stored padded to their widths.
  exportList(base.db(), target, listStatement(target, TestDatabase::scope()), exported);
  for (const QList<Cell>& row : allRows(exported))
    for (const Cell& cell : row)
      if (cell.type == Cell::Type::Text) {
        EXPECT_FALSE(cell.display().endsWith(u' ')) << cell.display().toStdString();
      }
}

}  // namespace
}  // namespace sorel::exchange
