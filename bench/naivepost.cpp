// The naive way to rewrite annex rows, for comparison with the generation: each row fetched,
// recomputed and posted on its own, every post committed (RecordStore outside a transaction).
// Usage: naivepost INI [LIMIT]   (LIMIT: at most that many rows per annex)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include "datastore/core/configuration.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "datastore/core/tdatadeclaration.h"
#include "startup/coreinit.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    QTextStream(stderr) << "Usage : naivepost CheminBase.ini [LIMITE]\n";
    return 2;
  }
  sorel::initialiseCore();
  sorel::TDatadeclaration data(sorel::Configuration::load(QString::fromLocal8Bit(argv[1])));
  data.open();
  const QSqlDatabase db = data.database();
  const qint64 limit = argc > 2 ? QByteArray(argv[2]).toLongLong() : -1;
  sorel::RecordStore store(db);
  struct Annex {
    const char* table;
    const char* company;
    const char* net;
    const char* gross;
  };
  qint64 posted = 0;
  QElapsedTimer timer;
  timer.start();
  for (const Annex& annex : {Annex{"ANNEXEI", "CODESOCIETE", "MONTANTNET", "TOTALREVENU"},
                             Annex{"ANNEXEII", "IDENTIFIANT", "NETSERVIS", "MONTANTBRUT"}}) {
    const QString table = QLatin1String(annex.table);
    QList<QVariantMap> keys;
    {
      QSqlQuery query = sorel::runQuery(
          db, QStringLiteral("SELECT %1, EXERCICE, NUMEROORDRE FROM %2 ORDER BY NUMEROORDRE")
                  .arg(QLatin1String(annex.company), table));
      while (query.next() && (limit < 0 || keys.size() < limit))
        keys.append(sorel::currentRow(query));
    }
    for (const QVariantMap& key : keys) {
      sorel::Row row = store.fetch(table, key);
      row[QLatin1String(annex.net)] = row.value(QLatin1String(annex.gross)).toDouble();
      store.post(table, row, key);
      ++posted;
    }
  }
  QTextStream(stdout) << posted << " lignes, " << timer.elapsed() << " ms\n";
  return 0;
}
