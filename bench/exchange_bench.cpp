// Import of N Annexe II rows from .xlsx and from CSV through the import engine, against the floor
// of the same rows inserted by isql-fb -i FILE in one transaction; then the export of the list.
// Usage: exchange_bench [N]   (default 100000). Prints seconds and the peak memory.
//        exchange_bench import csv|xlsx N [OTHER]   one import of N rows alone (with OTHER rows
//                                                   of another company already in the table)
//        exchange_bench hostile cellule|imbrication|partages   the import of a workbook made to
//                                                   take the reader's memory
// bench/run-exchange-memory.sh runs each under /usr/bin/time -v for the peak memory.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include "../tests/support/workbookparts.h"
#include "benchsupport.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "exchange/core/exporter.h"
#include "exchange/core/importengine.h"
#include "exchange/core/xlsxwriter.h"

using namespace sorel;

namespace {

// Processor seconds (user + system) used so far by this process (RUSAGE_SELF, the embedded
// engine's threads included) or by its finished children (RUSAGE_CHILDREN): on a shared machine
// the wall time also counts the waits for a core.
double processorSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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

// The file of n rows of the company, .xlsx (inline strings) or CSV.
void writeRows(const QString& path, int n, const QString& company) {
  const QStringList columns = exchange::importTarget(QStringLiteral("ANNEXEII")).fixedColumns;
  if (path.endsWith(QLatin1String(".csv"))) {
    QFile text(path);
    text.open(QIODevice::WriteOnly);
    QTextStream t(&text);
    t << columns.join(u';') << '\n';
    for (int i = 1; i <= n; ++i) {
      QStringList row = rowOf(i);
      row[0] = company;
      t << row.join(u';') << '\n';
    }
    return;
  }
  exchange::XlsxWriter writer(path);
  writer.addHeading(columns);
  for (int i = 1; i <= n; ++i) {
    const QStringList row = rowOf(i);
    QVariantList values;
    for (int c = 0; c < row.size(); ++c)
      values << (c == 0 ? QVariant(company) : c == 2 ? QVariant(i) : QVariant(row[c]));
    writer.addRow(values);
  }
  writer.close();
}

// One import alone: its time and the peak memory from its start.
int importAlone(const QString& kind, int n, int other) {
  QTemporaryDir dir;
  const QSqlDatabase db = bench::freshDatabase(dir);
  const exchange::ImportTarget& target = exchange::importTarget(QStringLiteral("ANNEXEII"));
  const QString path = dir.filePath(QStringLiteral("annexe2.") + kind);
  if (other > 0) {
    const QString theirs = dir.filePath(QStringLiteral("autre.csv"));
    writeRows(theirs, other, QStringLiteral("7654321BM000"));
    exchange::importFile(db, theirs, target,
                         {{QStringLiteral("7654321BM000"), QStringLiteral("2023")}, {}, 0, 2, {}});
  }
  writeRows(path, n, QStringLiteral("1234567AM000"));
  QFile reset(QStringLiteral("/proc/self/clear_refs"));  // the peak counted from here
  if (reset.open(QIODevice::WriteOnly)) reset.write("5");
  reset.close();
  exchange::ImportResult result;
  const double s = bench::seconds([&] {
    result = exchange::importFile(
        db, path, target, {{QStringLiteral("1234567AM000"), QStringLiteral("2023")}, {}, 0, 2, {}});
  });
  std::printf(
      "import %s of %d rows (%d of another company in the table): %d written, %lld "
      "problems: %.2f s, peak %ld kB\n",
      qPrintable(kind), n, other, result.written,
      qlonglong(result.problems.size() + result.unlisted), s, peakKilobytes());
  return 0;
}

// The three workbooks of the reliability probes, made here: one cell inflating to 400 MB, a
// nesting millions of levels deep, shared strings inflating to 600 MB.
int importHostile(const QString& kind) {
  QTemporaryDir dir;
  const QSqlDatabase db = bench::freshDatabase(dir);
  const QString path = dir.filePath(kind + QStringLiteral(".xlsx"));
  const QByteArray start = "<worksheet><sheetData>";
  const QByteArray end = "</sheetData></worksheet>";
  QList<test::Piece> sheet;
  QList<test::Part> others;
  if (kind == QLatin1String("cellule")) {
    sheet = {{start + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>"},
             {QByteArray(1 << 16, 'A'), 6400},
             {"</t></is></c></row>" + end}};
  } else if (kind == QLatin1String("imbrication")) {
    sheet = {{start + "<row r=\"2\">"}, {QByteArray("<a>").repeated(4096), 1300}};
  } else {
    sheet = {{start + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>" + end}};
    others = {{QStringLiteral("xl/sharedStrings.xml"),
               {{"<sst>"}, {"<si><t>" + QByteArray(30000, 'B') + "</t></si>", 20000}, {"</sst>"}}}};
  }
  test::writeWorkbook(path, sheet, others);
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  if (reset.open(QIODevice::WriteOnly)) reset.write("5");
  reset.close();
  QString said;
  const double s = bench::seconds([&] {
    try {
      const exchange::ImportResult result = exchange::importFile(
          db, path, exchange::importTarget(QStringLiteral("ANNEXEII")),
          {{QStringLiteral("1234567AM000"), QStringLiteral("2023")}, {}, 0, 2, {}});
      said = exchange::importDoneMessage(result.written);
    } catch (const Error& error) {
      said = error.message();
    }
  });
  std::printf("%s (%lld kB): %.2f s, peak %ld kB\n  %s\n", qPrintable(kind),
              qlonglong(QFileInfo(path).size() / 1024), s, peakKilobytes(), qPrintable(said));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (mode == QLatin1String("import") && argc > 3)
    return importAlone(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                       argc > 4 ? std::atoi(argv[4]) : 0);
  if (mode == QLatin1String("hostile") && argc > 2)
    return importHostile(QString::fromLocal8Bit(argv[2]));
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
  // The deleted rows' old versions are collected by the next reading of the table: read here,
  // so that each import, like the floor, writes into a table without them.
  const auto clear = [&] {
    runQuery(db, QStringLiteral("DELETE FROM ANNEXEII"));
    scalar(db, QStringLiteral("SELECT COUNT(*) FROM ANNEXEII"));
  };

  QSqlDatabase handle = db;
  handle.close();  // the embedded engine opens the file for one program at a time
  const double floorStart = processorSeconds(RUSAGE_CHILDREN);
  const double floor = bench::seconds([&] {
    // The script is given as a file (-i), not on standard input.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), QStringLiteral("-i"), sql, file});
    isql.waitForFinished(-1);
  });
  const double floorProcessor = processorSeconds(RUSAGE_CHILDREN) - floorStart;
  handle.open();
  const int floorRows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt();
  std::printf("floor: isql-fb -i, %d rows in one transaction: %.2f s (processor %.2f s)\n",
              floorRows, floor, floorProcessor);
  clear();

  exchange::ImportOptions options;
  for (const QString& path : {xlsx, csv}) {
    exchange::ImportResult result;
    const double start = processorSeconds(RUSAGE_SELF);
    const double s =
        bench::seconds([&] { result = exchange::importFile(db, path, target, options); });
    const double processor = processorSeconds(RUSAGE_SELF) - start;
    std::printf(
        "import %s: %d rows, %lld problems: %.2f s (%.2f x floor), processor %.2f s (%.2f x "
        "floor), peak %ld kB\n",
        qPrintable(path.section(u'/', -1)), result.written, qlonglong(result.problems.size()), s,
        s / floor, processor, processor / floorProcessor, peakKilobytes());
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
  QFile load(QStringLiteral("/proc/loadavg"));
  if (load.open(QIODevice::ReadOnly))
    std::printf("load average (1, 5, 15 min): %s\n",
                load.readAll().split(' ').mid(0, 3).join(' ').constData());
  return 0;
}
