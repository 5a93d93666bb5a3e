/*
 * One test stores seven awkward double amounts in annex II and checks that every way the program
 * renders them agrees. The renderings are the grid and entry-field formatters, the printed listing
 * made by the command-line print, the exported spreadsheet read back, and the parsed typed text.
 * The filing file made by the command-line generate is then checked in millimes. The cases array
 * drives every check: rows are inserted in array order, read back in that order and paired with
 * cases by index.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "datastore/core/values.h"
#include "declaration/core/declarationfixture.h"
#include "exchange/core/exporter.h"
#include "exchange/core/importengine.h"
#include "forms/core/entrydefinition.h"
#include "forms/core/rowsmodel.h"
#include "support/testdatabase.h"

namespace sorel::exchange {
namespace {

using sorel::test::TestDatabase;

// Returns an empty array when the file cannot be opened, so a missing listing or filing file makes
// the checks below fail rather than crash.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Amounts stored as doubles that are not what they print: each reads the same in the grid, in
// an entry field, on the printed listing, in the exported spreadsheet and, in millimes, in the
// filing file (which takes no negative amount).
TEST(ValueAgreement, ScreenPrintFileAndExportShowOneAmount) {
  // Each case gives the amount as stored and its expected text rounded to three decimals. For
  // example, 999.9995 rounds up to "1 000,000" and 0.0004999 down to "0,000".
  const struct {
    double stored;
    const char* shown;
    const char* millimes;  // empty: the filing file refuses it
  } cases[] = {
      {1.0005, "1,001", "000000000001001"},
      {2250.6299999999997, "2 250,630", "000000002250630"},
      {2500.7, "2 500,700", "000000002500700"},
      {999.9995, "1 000,000", "000000001000000"},
      {0.0004999, "0,000", "000000000000000"},
      {1234567890.1235, "1 234 567 890,124", "001234567890124"},
      {-1.0005, "-1,001", ""},
  };
  TestDatabase database;
  // Each sorel-cli run closes and reopens the database: no connection is kept across one.
  sorel::test::addCompany(database.db());
  // Gives each inserted row the order numbers 1 to 7, so reading by that order later returns the
  // rows in the same order as cases.
  int order = 0;
  for (const auto& c : cases)
    sorel::test::addAnnexRow(
        database.db(), 2, ++order,
        {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")},
         {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("7654321BAM000")},
         {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("2")},
         {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Fournisseur")},
         {QStringLiteral("MONTANTBRUT"), c.stored}});
  QTemporaryDir dir;
  const QString printed = dir.filePath(QStringLiteral("annexe2.txt"));
  QString err;
  // The print command must exit with 0; otherwise the error text it wrote is shown with the
  // failure.
  ASSERT_EQ(database.cli({QStringLiteral("print"), QStringLiteral("annexe"), QStringLiteral("2"),
                          QStringLiteral("--company"), sorel::test::kCompany,
                          QStringLiteral("--text"), printed},
                         nullptr, &err),
            0)
      << err.toStdString();
  const QString listing = QString::fromUtf8(contents(printed));

  const ImportTarget& target = importTarget(QStringLiteral("ANNEXEII"));
  const QString exported = dir.filePath(QStringLiteral("annexe2.xlsx"));
  exportList(database.db(), target, listStatement(target, TestDatabase::scope()), exported);
  const QList<QList<Cell>> sheet = previewRows(exported, 0, 100);
  // One heading row plus one row per case: 7 + 1 = 8 rows.
  ASSERT_EQ(sheet.size(), int(std::size(cases)) + 1);
  int grossColumn = -1;
  // Finds the gross column by its heading text rather than a fixed index; if the heading repeats,
  // the last match wins.
  for (int i = 0; i < sheet[0].size(); ++i)
    if (sheet[0][i].display() == QLatin1String("MONTANTBRUT")) grossColumn = i;
  ASSERT_GE(grossColumn, 0);

  const QList<ColumnInfo> columns = tableColumns(database.db(), QStringLiteral("ANNEXEII"));
  const auto gross = std::find_if(columns.cbegin(), columns.cend(), [](const ColumnInfo& c) {
    return c.name == QLatin1String("MONTANTBRUT");
  });
  {
    // Sorting by the order number lines the stored rows up with cases, since row i is compared
    // against cases[i].
    QSqlQuery stored = runQuery(
        database.db(), QStringLiteral("SELECT MONTANTBRUT FROM ANNEXEII ORDER BY NUMEROORDRE"));
    for (int row = 0; row < int(std::size(cases)); ++row) {
      const auto& c = cases[row];
      SCOPED_TRACE(c.shown);
      ASSERT_TRUE(stored.next());
      const QVariant value = stored.value(0);
      const QString shown = QString::fromUtf8(c.shown);
      EXPECT_EQ(gridText(value, ColumnFormat::Amount), shown);
      EXPECT_EQ(fieldText(&*gross, value), shown);
      // The amount must end a line of the listing, after whitespace. Escaping keeps spaces and the
      // comma literal, and the multiline option lets $ match each line end.
      EXPECT_TRUE(listing.contains(
          QRegularExpression(QStringLiteral("\\s%1$").arg(QRegularExpression::escape(shown)),
                             QRegularExpression::MultilineOption)));
      const Cell cell = sheet[row + 1][grossColumn];
      // The spreadsheet must hold a number, not text, so it is formatted again with amountText to
      // compare.
      EXPECT_EQ(cell.type, Cell::Type::Number);
      EXPECT_EQ(values::amountText(cell.value.toDouble()), shown);
      // What a person types back reads as the same amount.
      EXPECT_EQ(values::parseNumber(shown), values::rounded(c.stored, 3));
    }
  }
  // The filing file, without the negative row it refuses.
  runQuery(database.db(), QStringLiteral("DELETE FROM ANNEXEII WHERE MONTANTBRUT < 0"));
  const QString out = dir.filePath(QStringLiteral("files"));
  QDir().mkpath(out);
  ASSERT_EQ(
      database.cli({QStringLiteral("generate"), QStringLiteral("--company"), sorel::test::kCompany,
                    QStringLiteral("--kind"), QStringLiteral("1"), QStringLiteral("--out"), out},
                   nullptr, &err),
      0)
      << err.toStdString();
  const QList<QByteArray> records =
      contents(QDir(out).filePath(QStringLiteral("ANXEMP_2_23_1"))).split('\n');
  // The refused case is the last in the array, so deleting it leaves record row+1 still matching
  // cases[row] for every earlier row.
  for (int row = 0; row < int(std::size(cases)); ++row) {
    // Skips the case whose millimes text is empty, the one deleted above.
    if (*cases[row].millimes == 0) continue;
    SCOPED_TRACE(cases[row].shown);
    // Record 0 is the header; the gross amount sits at position 240, 15 digits.
    const QByteArray record = records.value(row + 1);
    const QByteArray millimes(cases[row].millimes);
    // mid is zero-based, so index 239 is the 240th byte; 2250.63 becomes "000000002250630",
    // 2250630 millimes padded to 15 digits.
    EXPECT_EQ(record.mid(239, 15), millimes);
  }
}

}  // namespace
}  // namespace sorel::exchange
