// Import of N Annexe II rows from .xlsx and from CSV through the import engine, against the floor
// of the same rows inserted by isql-fb in one transaction; then the export of the list.
// Usage: exchange_bench [N]   (default 100000). Prints seconds and the peak memory.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include "benchsupport.h"
#include "datastore/core/sql.h"
#include "exchange/core/exporter.h"
#include "exchange/core/importengine.h"
#include "exchange/core/xlsxwriter.h"

using namespace sorel;

namespace {

long peakKilobytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

QStringList rowOf(int i) {
  return {QStringLiteral("1234567AM000"),
          QStringLiteral("2023"),
          QString::number(i),
          QStringLiteral("1"),
          bench::sampleIdentifier(i),
          QStringLiteral("2"),
          bench::sampleName(i),
          QStringLiteral("Commerce"),
          QStringLiteral("Rue %1, Tunis").arg(i),
          QString::number(1000 + i * 0.125, 'f', 3),
          QStringLiteral("1"),
          QStringLiteral("0"),
          QStringLiteral("0"),
          QStringLiteral("0"),
          QStringLiteral("0"),
          QStringLiteral("0"),
          QStringLiteral("0"),
          QStringLiteral("0"),
          QStringLiteral("100"),
          QString::number(900 + i * 0.125, 'f', 3)};
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir dir;
  const QSqlDatabase db = bench::freshDatabase(dir);
  const exchange::ImportTarget& target = exchange::importTarget(QStringLiteral("ANNEXEII"));
  const QStringList columns = target.fixedColumns;

  const QString xlsx = dir.filePath(QStringLiteral("annexe2.xlsx"));
  const QString csv = dir.filePath(QStringLiteral("annexe2.csv"));
  const QString sql = dir.filePath(QStringLiteral("annexe2.sql"));
  {
    exchange::XlsxWriter writer(xlsx);
    writer.addHeading(columns);
    QFile text(csv), script(sql);
    text.open(QIODevice::WriteOnly);
    script.open(QIODevice::WriteOnly);
    QTextStream t(&text), s(&script);
    t << columns.join(u';') << '\n';
    s << "SET AUTODDL OFF;\n";
    for (int i = 1; i <= n; ++i) {
      const QStringList row = rowOf(i);
      QVariantList values;
      for (int c = 0; c < row.size(); ++c)
        values << (c == 2              ? QVariant(i)
                   : c >= 9 && c != 10 ? QVariant(row[c].toDouble())
                                       : QVariant(row[c]));
      writer.addRow(values);
      t << row.join(u';') << '\n';
      QStringList quoted;
      for (int c = 0; c < row.size(); ++c)
        quoted << (c == 2 || (c >= 9 && c != 10) ? row[c] : u'\'' + row[c] + u'\'');
      s << "INSERT INTO ANNEXEII (" << columns.join(u',') << ") VALUES (" << quoted.join(u',')
        << ");\n";
    }
    s << "COMMIT;\n";
    writer.close();
  }
  const QString file = dir.filePath(QStringLiteral("DONNEESBASE.gdb"));
  const auto clear = [&] { runQuery(db, QStringLiteral("DELETE FROM ANNEXEII")); };

  QSqlDatabase handle = db;
  handle.close();  // the embedded engine opens the file for one program at a time
  const double floor = bench::seconds([&] {
    QProcess isql;
    isql.setStandardInputFile(sql);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), file});
    isql.waitForFinished(-1);
  });
  handle.open();
  const int floorRows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt();
  std::printf("floor: isql-fb, %d rows in one transaction: %.2f s\n", floorRows, floor);
  clear();

  exchange::ImportOptions options;
  for (const QString& path : {xlsx, csv}) {
    exchange::ImportResult result;
    const double s =
        bench::seconds([&] { result = exchange::importFile(db, path, target, options); });
    std::printf("import %s: %d rows, %lld problems: %.2f s (%.1f x floor), peak %ld kB\n",
                qPrintable(path.section(u'/', -1)), result.written,
                qlonglong(result.problems.size()), s, s / floor, peakKilobytes());
    if (path == xlsx) clear();
  }
  const QString out = dir.filePath(QStringLiteral("export.xlsx"));
  int rows = 0;
  const double s = bench::seconds([&] {
    rows = exchange::exportList(
        db, target,
        exchange::listStatement(target, {QStringLiteral("1234567AM000"), QStringLiteral("2023")}),
        out);
  });
  std::printf("export: %d rows: %.2f s, peak %ld kB\n", rows, s, peakKilobytes());
  return 0;
}
