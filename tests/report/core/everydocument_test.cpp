// Every document of the registry, printed by sorel-cli over verified rows whose amounts are not
// exact in binary and whose texts fill their columns: each one prints, and every amount reads
// "# ##0.000".

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "report/core/documentregistry.h"
#include "support/testdatabase.h"
#include "support/withholdingsfixture.h"

namespace sorel::report {
namespace {

using test::TestDatabase;
using test::WithholdingsFixture;

// Wide letters in words, cut to the width.
QString fullWidth(int width) {
  // Repeats the phrase until it reaches at least width characters, then cuts it. A width of 0 or
  // less gives an empty string.
  QString text;
  while (text.size() < width) text += QStringLiteral("MWMWMWMW HANNIBAL ");
  return text.left(width);
}

// Every amount of the table made inexact in binary (2 500 becomes 2 500,700 and its withholding
// 250 becomes 250,070, whose difference is 2250.6299999999997), every identity text as wide as
// its column.
void roughen(const QSqlDatabase& db, const QString& table, const QStringList& texts) {
  for (const ColumnInfo& column : tableColumns(db, table)) {
    // Only DOUBLE PRECISION columns are scaled, and those whose names start with TAUX are left as
    // they are.
    if (column.type == QLatin1String("DOUBLE PRECISION") &&
        !column.name.startsWith(QLatin1String("TAUX")))
      runQuery(db, QStringLiteral("UPDATE %1 SET %2 = %2 * 1.00028").arg(table, column.name));
    // Text columns named in texts get fullWidth of the column's declared width, bound as a
    // parameter rather than spliced into the SQL.
    if (texts.contains(column.name))
      runQuery(db, QStringLiteral("UPDATE %1 SET %2 = :text").arg(table, column.name),
               {{QStringLiteral("text"), fullWidth(column.width)}});
  }
}

TEST(EveryDocument, PrintsOverInexactAmountsAndFullTexts) {
  TestDatabase base;
  WithholdingsFixture data{base};
  const QStringList company{QStringLiteral("--company"), data.scope.codeSociete};
  // Every CLI call must exit 0. EXPECT_EQ lets the test go on, and a failure shows the arguments
  // and stderr.
  const auto cli = [&](const QStringList& args) {
    QString out, err;
    const int code = base.cli(args, &out, &err);
    EXPECT_EQ(code, 0) << args.join(u' ').toStdString() << "\n" << err.toStdString();
  };
  cli(QStringList{QStringLiteral("create-annexes"), QStringLiteral("--from"),
                  QStringLiteral("2023-01-01"), QStringLiteral("--to"),
                  QStringLiteral("2023-12-31")} +
      company);
  cli(QStringList{QStringLiteral("annexe1-from-salaries")} + company);
  const QStringList identity{QStringLiteral("RAISONSOCIALE"), QStringLiteral("NOMPRENOM"),
                             QStringLiteral("ACTIVITE"),      QStringLiteral("EMPLOIOCCUPE"),
                             QStringLiteral("ADRESSE"),       QStringLiteral("NOMBENEFICIAIRE")};
  for (const annexes::AnnexDescriptor* annex : annexes::allAnnexes()) {
    roughen(base.db(), annex->table, identity);
    if (annex->number > 1)
      runQuery(base.db(),
               QStringLiteral("UPDATE %1 SET TYPEIDENTIFIANT = '1', IDENTIFIANTBENEFICIAIRE "
                              "= '7654321BAM000'")
                   .arg(annex->table));
  }
  // The source tables and TIERS get the same scaling and full-width texts as the annex tables.
  for (const char* table :
       {"RTENUEALASOURCE", "RTENUEALASOURCERECAP", "RISTOURNE", "RETENUECLIENT", "TIERS"})
    roughen(base.db(), QLatin1String(table), identity);
  cli(QStringList{QStringLiteral("verify")} + company);
  // ASSERT stops the test here if verify left no row in ANNEXEIV, since the prints below would
  // then read an empty annex IV.
  ASSERT_GT(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEIV")).toInt(), 0);

  // The words after "print" for each document of the registry; a document added without its
  // cases here fails.
  QMap<QString, QList<QStringList>> cases;
  // Annex listings and cover pages are asked for numbers 1 to 7: 14 cases.
  for (int n = 1; n <= 7; ++n) {
    cases[QStringLiteral("annexe")] << QStringList{QString::number(n)} + company;
    cases[QStringLiteral("cover")] << QStringList{QString::number(n)} + company;
  }
  cases[QStringLiteral("declaration")] << company;
  cases[QStringLiteral("summary")] << company;
  cases[QStringLiteral("transmittal")]
      << QStringList{QStringLiteral("--date"), QStringLiteral("2024-01-09")} + company;
  cases[QStringLiteral("certificate")]
      << QStringList{QStringLiteral("--operation"), QString::number(data.operations[0].numero)} +
             company;
  cases[QStringLiteral("client-certificate")]
      << QStringList{QStringLiteral("--number"), QString::number(data.clientWithholding)};
  cases[QStringLiteral("salary-certificates")]
      << QStringList{QStringLiteral("--from-number"), QStringLiteral("1"),
                     QStringLiteral("--to-number"), QStringLiteral("99")} +
             company;
  // Each report case shares the 2023 period and the company, and more adds the options its kind
  // needs.
  const auto report = [&](const char* kind, const char* source, const QStringList& more = {}) {
    cases[QStringLiteral("report")]
        << QStringList{QLatin1String(kind),          QStringLiteral("--source"),
                       QLatin1String(source),        QStringLiteral("--from"),
                       QStringLiteral("2023-01-01"), QStringLiteral("--to"),
                       QStringLiteral("2023-12-31")} +
               company + more;
  };
  // Suppliers and clients each get periodic, declared and pending: 6 cases. With 2 by-type cases,
  // 1 third-party case for suppliers and 2 for rebates, that makes 11 report cases.
  for (const char* source : {"suppliers", "clients"})
    for (const char* kind : {"periodic", "declared", "pending"}) report(kind, source);
  report("by-type", "suppliers", {QStringLiteral("--type"), QStringLiteral("5")});
  report("by-type", "clients", {QStringLiteral("--type"), QStringLiteral("9")});
  report("third-party", "suppliers",
         {QStringLiteral("--third-party"), QString::number(data.legalPerson)});
  report("periodic", "rebates");
  report("third-party", "rebates",
         {QStringLiteral("--third-party"), QString::number(data.naturalPerson)});
  QList<QStringList> documents;
  // Documents come from walking the registry. A registry name with no cases fails the EXPECT and
  // prints nothing, and cases under a name outside the registry are never printed.
  for (const DocumentEntry& entry : documentRegistry()) {
    EXPECT_TRUE(cases.contains(entry.name)) << "no case for " << entry.name.toStdString();
    for (const QStringList& words : cases.value(entry.name))
      documents << QStringList{entry.name} + words;
  }

  // An amount printed raw ("2250,6299999999997") or without its thousands ("2500,700").
  const QRegularExpression raw(QStringLiteral(R"((\d,\d{4,}|(^|\s)-?\d{4,},\d{3}(\s|$)))"),
                               QRegularExpression::MultilineOption);
  // Every document is written to the same path and removed after reading. If a print fails to
  // write, the open fails instead of reading an earlier document's text.
  QTemporaryDir dir;
  for (const QStringList& document : documents) {
    SCOPED_TRACE(document.join(u' ').toStdString());
    const QString path = dir.filePath(QStringLiteral("document.txt"));
    cli(QStringList{QStringLiteral("print")} + document +
        QStringList{QStringLiteral("--text"), path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is matched at once. MultilineOption lets ^ and $ in the pattern match at the
    // start and end of each line.
    const QRegularExpressionMatch found = raw.match(QString::fromUtf8(file.readAll()));
    EXPECT_FALSE(found.hasMatch()) << found.captured(0).toStdString();
    file.remove();
  }
}

}  // namespace
}  // namespace sorel::report
