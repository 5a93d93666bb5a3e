// Time to first rows and per search keystroke of the third-party list over 100,000 rows.
//   build/bench/browse_bench [rows]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "datastore/core/schema.h"
#include "datastore/core/sql.h"
#include "datastore/core/tdatadeclaration.h"
#include "reference/core/referencelists.h"
#include "shell/core/coreinit.h"
#include "shell/core/listsession.h"

namespace {

const char* const kNames[] = {"SAMI",  "SALAH", "BEN ALI", "TRABELSI", "KHALFAOUI",
                              "MEJRI", "SASSI", "HAMDI",   "GHARBI",   "ZOUARI"};

void fill(const QSqlDatabase& db, int rows) {
  sorel::Transaction transaction(db);
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral(
      "INSERT INTO TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, NOMBENEFICIAIRE, "
      "ACTIVITE, ADRESSE) VALUES (?, '1', '2', ?, ?, 'COMMERCE', 'RUE DE LA REPUBLIQUE TUNIS')"));
  for (int code = 1; code <= rows; ++code) {
    insert.bindValue(0, code);
    insert.bindValue(1, QStringLiteral("%1A").arg(code * 7 % 9999991, 7, 10, QLatin1Char('0')));
    insert.bindValue(2,
                     QStringLiteral("%1 %2").arg(QString::fromLatin1(kNames[code % 10])).arg(code));
    insert.exec();
  }
  transaction.commit();
}

template <typename F>
double seconds(F&& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return double(timer.nsecsElapsed()) / 1e9;
}

void measure(const QSqlDatabase& db) {
  sorel::ListSession list(db, sorel::thirdPartyList());
  std::printf("first rows, list by code:          %.3f s\n", seconds([&] { list.open(); }));
  std::printf("title click \"Nom Tiers\":           %.3f s\n",
              seconds([&] { list.sortByColumn(1); }));
  std::printf("next page while scrolling:         %.3f s\n",
              seconds([&] { list.model()->fetchMore(); }));
  QString typed;
  for (const QChar c : QStringLiteral("SAMI 12")) {
    typed += c;
    const double s = seconds([&] { list.search(typed); });
    std::printf("keystroke \"%s\" (%4d rows shown): %.3f s\n", qPrintable(typed),
                int(list.model()->rowCount()), s);
  }
  list.sortByColumn(0);
  for (const char* code : {"1", "12", "123"})
    std::printf("keystroke code \"%s\":               %.3f s\n", code,
                seconds([&] { list.search(QString::fromLatin1(code)); }));
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  sorel::initialiseCore();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("DONNEESBASE.gdb"));
  sorel::schema::createDatabase(path);
  const QSqlDatabase db = sorel::connectDatabase(path, QStringLiteral("bench"));
  std::printf("filling %d third parties: %.1f s\n", rows, seconds([&] { fill(db, rows); }));

  measure(db);
  // The same with an index per ordered column (as a schema migration could add them).
  for (const char* column : {"NOMBENEFICIAIRE", "IDENTIFIANT"})
    sorel::runQuery(db, QStringLiteral("CREATE INDEX IX_TIERS_%1 ON TIERS (%1, CODE)")
                            .arg(QString::fromLatin1(column)));
  std::printf("-- with indexes on (NOMBENEFICIAIRE, CODE) and (IDENTIFIANT, CODE)\n");
  measure(db);
  return 0;
}
