// Time to first rows and per search keystroke of the third-party list over 100,000 rows.
//   build/release/bench/browse_bench [rows]
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "benchsupport.h"

#include "datastore/core/sql.h"
#include "forms/core/listsession.h"
#include "reference/core/referencelists.h"

namespace {

using sorel::bench::seconds;

// Inserts codes 1 to rows as third parties in one transaction. The identifier and name come from
// the shared sample generators, and the other columns are constant.
void fill(const QSqlDatabase& db, int rows) {
  sorel::Transaction transaction(db);
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral(
      "INSERT INTO TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, NOMBENEFICIAIRE, "
      "ACTIVITE, ADRESSE) VALUES (?, '1', '2', ?, ?, 'COMMERCE', 'RUE DE LA REPUBLIQUE TUNIS')"));
  for (int code = 1; code <= rows; ++code) {
    insert.bindValue(0, code);
    insert.bindValue(1, sorel::bench::sampleIdentifier(code));
    insert.bindValue(2, sorel::bench::sampleName(code));
    insert.exec();
  }
  transaction.commit();
}

// Each step runs on the same session and depends on the state the previous step left. Sorting by
// column 1 comes before paging and typing names, and sorting by column 0 before the code
// keystrokes.
void measure(const QSqlDatabase& db) {
  sorel::ListSession list(db, sorel::thirdPartyList());
  std::printf("first rows, list by code:          %.3f s\n", seconds([&] { list.open(); }));
  std::printf("title click \"Nom Tiers\":           %.3f s\n",
              seconds([&] { list.sortByColumn(1); }));
  // Times fetching the next batch after the rows already loaded, as reaching the bottom of the
  // list does.
  std::printf("next page while scrolling:         %.3f s\n",
              seconds([&] { list.model()->fetchMore(); }));
  sorel::bench::typeKeys(list, QStringLiteral("SAMI 12"));
  list.sortByColumn(0);
  // Each call passes the whole text typed so far, as typeKeys does, but the shown row count is not
  // printed.
  for (const char* code : {"1", "12", "123"})
    std::printf("keystroke code \"%s\":               %.3f s\n", code,
                seconds([&] { list.search(QString::fromLatin1(code)); }));
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir dir;
  const QSqlDatabase db = sorel::bench::freshDatabase(dir);
  std::printf("filling %d third parties: %.1f s\n", rows, seconds([&] { fill(db, rows); }));

  measure(db);
  // The same with an index per ordered column (as a schema migration could add them).
  for (const char* column : {"NOMBENEFICIAIRE", "IDENTIFIANT"})
    sorel::runQuery(db, QStringLiteral("CREATE INDEX IX_TIERS_%1 ON TIERS (%1, CODE)")
                            .arg(QString::fromLatin1(column)));
  // Each index puts CODE after the ordered column, with %1 used for both the name and the column,
  // for example IX_TIERS_IDENTIFIANT ON TIERS (IDENTIFIANT, CODE). measure then repeats the same
  // steps over the same rows.
  std::printf("-- with indexes on (NOMBENEFICIAIRE, CODE) and (IDENTIFIANT, CODE)\n");
  measure(db);
  return 0;
}
