/*
 * Tests importing supplier withholdings from files into the operations table and its detail-line
 * table, and the round trip through export. Each test builds a TestDatabase with a
 * WithholdingsFixture. Helpers write semicolon-separated text files, read whole tables in a fixed
 * key order, and fetch one operation of company 1234567AM000, year 2023, by number. The tests
 * compare those readings before and after: the first follows lines joining operations and the
 * totals that result, the second checks that a file with refused lines leaves both tables as they
 * were, and the third exports, empties and reimports all three tables.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "datastore/core/sql.h"
#include "exchange/core/exporter.h"
#include "exchange/core/importengine.h"
#include "support/withholdingsfixture.h"
#include "withholdings/core/operation.h"

// Googletest finds PrintTo by argument-dependent lookup, so defining it in the global namespace
// beside QVariant makes failed comparisons show each value's type name and text.
inline void PrintTo(const QVariant& value, std::ostream* os) {
  *os << value.typeName() << " \"" << value.toString().toStdString() << '"';
}

namespace sorel::exchange {
namespace {

using sorel::test::TestDatabase;
using sorel::test::WithholdingsFixture;

// Collects every row of the statement through currentRow; a statement matching nothing gives an
// empty list.
QList<Row> stored(const QSqlDatabase& db, const QString& statement) {
  QSqlQuery query = runQuery(db, statement);
  QList<Row> rows;
  while (query.next()) rows << currentRow(query);
  return rows;
}

// A semicolon-separated text file, UTF-8.
QString csvFile(const QString& folder, const QString& name, const QStringList& lines) {
  const QString path = QDir(folder).filePath(name);
  QFile file(path);
  // Lines are joined with newlines and a final newline is added; the path is returned even if the
  // file could not be opened for writing.
  if (file.open(QIODevice::WriteOnly)) file.write(lines.join(u'\n').toUtf8() + '\n');
  return path;
}

// Both readings sort on the full key, so snapshots taken before and after compare equal exactly
// when the same rows hold the same values.
const QString kOperations =
    QStringLiteral("SELECT * FROM RTENUEALASOURCERECAP ORDER BY CODESOCIETE, EXERCICE, NUMERO");
const QString kLines = QStringLiteral(
    "SELECT * FROM RTENUEALASOURCE ORDER BY CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE");

// value(0) yields an empty Row when no operation has that number, which the caller checks with
// isEmpty.
Row operation(const QSqlDatabase& db, int numero) {
  return stored(db, QStringLiteral("SELECT * FROM RTENUEALASOURCERECAP WHERE CODESOCIETE = "
                                   "'1234567AM000' AND EXERCICE = '2023' AND NUMERO = %1")
                        .arg(numero))
      .value(0);
}

// Limits an import to the test database's scope; the round-trip test passes no options.
ImportOptions inScope() {
  ImportOptions options;
  options.scope = TestDatabase::scope();
  return options;
}

// An operation read with its third party's code only takes the third party's identity; detail
// lines then join it (and an older operation), take its third party and dates whatever the file
// says, the type's wording and annex, and the totals of both operations follow their lines.
TEST(ExchangeWithholdings, DetailLinesJoinTheirOperationWhoseTotalsFollow) {
  TestDatabase base;
  const WithholdingsFixture fixture(base);
  const QSqlDatabase db = base.db();
  QTemporaryDir dir;
  // Kept to show at the end that importing lines into operations 5 and 1 leaves operation 2 alone.
  const Row untouched = operation(db, 2);

  // The recap file gives only a third-party code and a date; the name and identifier checked below
  // come from that third party.
  const QString recap = csvFile(dir.path(), QStringLiteral("recap.csv"),
                                {QStringLiteral("CODE;DATERETENUE"),
                                 QStringLiteral("%1;20/07/2023").arg(fixture.naturalPerson)});
  ImportResult result =
      importFile(db, recap, importTarget(QStringLiteral("RTENUEALASOURCERECAP")), inScope());
  ASSERT_TRUE(result.ok()) << problemsReport(recap, result.problems).toStdString();
  const Row made = operation(db, 5);  // after the four operations of the company
  ASSERT_FALSE(made.isEmpty());
  EXPECT_EQ(made.value(QStringLiteral("NOMBENEFICIARE")).toString().trimmed(),
            QStringLiteral("BEN SALAH MOHAMED"));
  EXPECT_EQ(made.value(QStringLiteral("IDENTIFIANT")).toString().trimmed(),
            QStringLiteral("01234567"));

  // Two lines for the new operation 5 and one for the existing operation 1. The first line's code
  // 999 and 2020 date are expected to be overridden by operation 5's third party and its date of
  // 20/07/2023.
  const QString details =
      csvFile(dir.path(), QStringLiteral("detail.csv"),
              {QStringLiteral("NUMERO;TYPERETENUE;TYPEMONTANTS;MONTANTBRUT;TAUX;CODE;DATERETENUE"),
               QStringLiteral("5;9;1;1 000,000;1,5;999;01/01/2020"),
               QStringLiteral("5;32;;2000;10;;"), QStringLiteral("1;9;1;400;1,5;;")});
  result = importFile(db, details, importTarget(QStringLiteral("RTENUEALASOURCE")), inScope());
  ASSERT_TRUE(result.ok()) << problemsReport(details, result.problems).toStdString();
  EXPECT_EQ(result.written, 3);

  const QList<withholdings::WithholdingType> types = withholdings::withholdingTypes(db);
  const auto type9 =
      std::find_if(types.cbegin(), types.cend(),
                   [](const withholdings::WithholdingType& t) { return t.number == 9; });
  ASSERT_NE(type9, types.cend());
  const QList<Row> lines = withholdings::operationLines(db, made);
  // Only the two lines with NUMERO 5 belong to the new operation; the third went to operation 1.
  ASSERT_EQ(lines.size(), 2);
  for (const Row& line : lines) {
    SCOPED_TRACE(line.value(QStringLiteral("TYPERETENUE")).toInt());
    EXPECT_EQ(line.value(QStringLiteral("CODE")), made.value(QStringLiteral("CODE")));
    EXPECT_EQ(line.value(QStringLiteral("DATERETENUE")).toDate(), QDate(2023, 7, 20));
  }
  EXPECT_EQ(lines[0].value(QStringLiteral("LIBELLERETENUE")).toString().trimmed(),
            type9->designation.trimmed());
  EXPECT_EQ(lines[0].value(QStringLiteral("CATEGORIERETENUE")).toString(),
            QString::number(type9->annex));
  // 1000 gross at a rate of 1,5 gives 1000 × 1.5 / 100 = 15.
  EXPECT_DOUBLE_EQ(lines[0].value(QStringLiteral("MONTANTRETENUE")).toDouble(), 15.0);

  const Row totals = operation(db, 5);
  // Gross 1000 + 2000 = 3000; withheld 15 + 2000 × 10 / 100 = 15 + 200 = 215.
  EXPECT_DOUBLE_EQ(totals.value(QStringLiteral("MONTANTBRUT")).toDouble(), 3000.0);
  EXPECT_DOUBLE_EQ(totals.value(QStringLiteral("MONTANTRETENUE")).toDouble(), 215.0);
  const Row first = operation(db, 1);
  // Operation 1's expected gross is its fixture lines' gross plus the imported 400.
  double gross = 400;
  for (const test::FixtureLine& line : fixture.operations[0].lines) gross += line.gross;
  EXPECT_DOUBLE_EQ(first.value(QStringLiteral("MONTANTBRUT")).toDouble(), gross);
  EXPECT_EQ(operation(db, 2), untouched);
}

// Every line that cannot be taken is named with its row, and nothing is written: no line, no
// changed total.
TEST(ExchangeWithholdings, RefusedDetailLinesAreAllNamedAndNothingChanges) {
  TestDatabase base;
  const WithholdingsFixture fixture(base);
  const QSqlDatabase db = base.db();
  QTemporaryDir dir;
  const QList<Row> operationsBefore = stored(db, kOperations);
  const QList<Row> linesBefore = stored(db, kLines);
  // Each bad line comes with a fragment its problem text must contain. The reasons cover an
  // unknown operation, an unknown type, a missing amount type, a duplicate type on one operation
  // and a non-numeric amount.
  const struct {
    QString line;
    QString reason;
  } cases[] = {
      {QStringLiteral("99;9;1;100"), QStringLiteral("l'opération n° 99")},
      {QStringLiteral("1;999;1;100"), QStringLiteral("le type de retenue 999 n'existe pas")},
      {QStringLiteral("2;5;;100"), QStringLiteral("TYPEMONTANTS")},
      {QStringLiteral("1;5;1;100"), QStringLiteral("existe déjà")},
      {QStringLiteral("1;9;1;cent"), QStringLiteral("n'est pas un nombre")},
  };
  // The heading is file row 1 and the good line row 2, so the bad lines are rows 3 onward, hence
  // the expected row of i + 3.
  QStringList lines{QStringLiteral("NUMERO;TYPERETENUE;TYPEMONTANTS;MONTANTBRUT"),
                    QStringLiteral("3;9;1;100")};  // a good line, not written either
  for (const auto& c : cases) lines << c.line;
  const QString path = csvFile(dir.path(), QStringLiteral("detail.csv"), lines);
  const ImportResult result =
      importFile(db, path, importTarget(QStringLiteral("RTENUEALASOURCE")), inScope());
  // Exactly one problem per bad line, so the good line raises none, yet it is not written either.
  ASSERT_EQ(result.problems.size(), std::size(cases))
      << problemsReport(path, result.problems).toStdString();
  for (qsizetype i = 0; i < result.problems.size(); ++i) {
    SCOPED_TRACE(cases[i].line.toStdString());
    EXPECT_EQ(result.problems[i].row, int(i) + 3);
    EXPECT_TRUE(result.problems[i].text().contains(cases[i].reason))
        << result.problems[i].text().toStdString();
  }
  // Unchanged snapshots of both tables show the whole file was refused, totals included.
  EXPECT_EQ(stored(db, kLines), linesBefore);
  EXPECT_EQ(stored(db, kOperations), operationsBefore);
}

// The operations and their lines exported, both tables emptied, the two files imported again:
// the same rows, totals included; the salary list likewise.
TEST(ExchangeWithholdings, ExportThenImportGivesTheSameOperationsLinesAndSalaries) {
  TestDatabase base;
  const WithholdingsFixture fixture(base);
  const QSqlDatabase db = base.db();
  QTemporaryDir dir;
  const QString salaries = QStringLiteral(
      "SELECT * FROM RETENUEPERSONNEL ORDER BY CODESOCIETE, EXERCICE, MATRICULE, MOIS");
  const QList<Row> operationsBefore = stored(db, kOperations);
  const QList<Row> linesBefore = stored(db, kLines);
  const QList<Row> salariesBefore = stored(db, salaries);
  // Six files: three tables times two scopes, operations first, so files[0] is the operations
  // export of the fixture's scope.
  QList<std::pair<QString, QString>> files;  // table, file
  for (const char* table : {"RTENUEALASOURCERECAP", "RTENUEALASOURCE", "RETENUEPERSONNEL"}) {
    const ImportTarget& target = importTarget(QString::fromLatin1(table));
    for (const Scope& scope : {fixture.scope, fixture.otherEstablishment}) {
      const QString path = dir.filePath(target.table + scope.codeSociete + QStringLiteral(".xlsx"));
      exportList(db, target, listStatement(target, scope), path);
      files << std::pair{target.table, path};
    }
  }
  // The export of the operations heads with the list's columns, its net last.
  const QList<QList<Cell>> heading = previewRows(files[0].second, 0, 1);
  EXPECT_EQ(heading[0][0].display(), QStringLiteral("CODESOCIETE"));
  EXPECT_EQ(heading[0][3].display(), QStringLiteral("NUMERO"));
  EXPECT_EQ(heading[0].last().display(), QStringLiteral("NETSERVI"));

  // Empties all three tables over every company before reimporting.
  for (const char* table : {"RTENUEALASOURCE", "RTENUEALASOURCERECAP", "RETENUEPERSONNEL"})
    runQuery(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
  // Files are imported in the order written, so each scope's operations exist before the detail
  // lines that must join them.
  for (const auto& [table, path] : files) {
    const ImportResult result = importFile(db, path, importTarget(table));
    ASSERT_TRUE(result.ok()) << problemsReport(path, result.problems).toStdString();
  }
  // Equal snapshots show the stored totals came back exactly, whether read from the file or
  // recomputed from the lines.
  EXPECT_EQ(stored(db, kOperations), operationsBefore);
  EXPECT_EQ(stored(db, kLines), linesBefore);
  EXPECT_EQ(stored(db, salaries), salariesBefore);
}

}  // namespace
}  // namespace sorel::exchange
