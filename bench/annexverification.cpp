// Verification of the seven annexes on 50,000 Annexe I rows and 100,000 Annexe II rows, against
// a floor of reading the rows once and one UPDATE touching them all.
// Usage: annexverification [rowsOfAnnexeI rowsOfAnnexeII]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "annexes/core/verification.h"
#include "datastore/core/schema.h"
#include "datastore/core/sql.h"
#include "datastore/core/tdatadeclaration.h"
#include "startup/coreinit.h"

using namespace sorel;

namespace {

const Scope kScope{QStringLiteral("1234567AM000"), QStringLiteral("2023")};

// One INSERT is built from the descriptor: the company column, the column at index 1 of
// annex.padded (bound to a generated name), then the caller's columns. amountColumns must hold
// exactly three names, because :a, :b and :r are bound to them in that order.
void fill(const QSqlDatabase& db, const annexes::AnnexDescriptor& annex, int count,
          const QString& amountColumns) {
  Transaction transaction(db);
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral("INSERT INTO %1 (%2, EXERCICE, NUMEROORDRE, %3, %4) VALUES "
                                "(:c, :e, :n, :name, :a, :b, :r)")
                     .arg(annex.table, annex.companyColumn, annex.padded.at(1), amountColumns));
  for (int n = 1; n <= count; ++n) {
    insert.bindValue(QStringLiteral(":c"), kScope.codeSociete);
    insert.bindValue(QStringLiteral(":e"), kScope.exercice);
    insert.bindValue(QStringLiteral(":n"), n);
    insert.bindValue(QStringLiteral(":name"), QStringLiteral("Bénéficiaire %1").arg(n));
    // The first amount grows by a thousandth per row, so row 1500 gets 1001.5.
    insert.bindValue(QStringLiteral(":a"), 1000.0 + n / 1000.0);
    // Six rows in seven get 12.5 here, and every seventh row (n % 7 == 0) gets NULL, so the table
    // holds both filled and empty values.
    insert.bindValue(QStringLiteral(":b"), n % 7 ? QVariant(12.5) : QVariant());
    insert.bindValue(QStringLiteral(":r"), 100.25);
    insert.exec();
  }
  transaction.commit();
}

// Gives wall time in seconds from the nanosecond timer; 1,250,000,000 ns returns 1.25.
double seconds(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  initialiseCore();
  // Both counts come from the command line only when two are given. With just one argument, both
  // defaults of 50,000 and 100,000 apply.
  const int first = argc > 2 ? atoi(argv[1]) : 50000;
  const int second = argc > 2 ? atoi(argv[2]) : 100000;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("DONNEESBASE.gdb"));
  schema::createDatabase(path);
  {
    // The handle lives in this block so it is destroyed before removeDatabase. Removing a Qt
    // connection name while a QSqlDatabase still refers to it makes Qt warn that the connection is
    // in use.
    QSqlDatabase db = connectDatabase(path, QStringLiteral("bench"));
    fill(db, annexes::annex(1), first,
         QStringLiteral("REVENUIMPOSABLE, AVANTAGENATURE, RETENUEOPERES"));
    fill(db, annexes::annex(2), second,
         QStringLiteral("MONTANTBRUT, LOYERSHOTELS, RETENUESOPERES"));
    const QVariantMap parameters{{QStringLiteral("codesociete"), kScope.codeSociete},
                                 {QStringLiteral("exercice"), kScope.exercice}};

    // The floor runs in one transaction. For annexes 1 and 2, it reads every scoped row through to
    // the end, then self-assigns NUMEROTYPE, an UPDATE that leaves values unchanged but still
    // touches each matched row.
    const double floor = seconds([&] {
      Transaction transaction(db);
      for (int number : {1, 2}) {
        const annexes::AnnexDescriptor& a = annexes::annex(number);
        const QString where = QStringLiteral(" WHERE %1 = :codesociete AND EXERCICE = :exercice")
                                  .arg(a.companyColumn);
        QSqlQuery read =
            runQuery(db, QStringLiteral("SELECT * FROM %1").arg(a.table) + where, parameters);
        // The empty loop only walks the result so that every row is fetched.
        while (read.next()) {
        }
        runQuery(db, QStringLiteral("UPDATE %1 SET NUMEROTYPE = NUMEROTYPE").arg(a.table) + where,
                 parameters);
      }
      transaction.commit();
    });
    // The printed ratio is verification time over floor time; 3.0 s against 1.5 s prints 2.00 x
    // floor.
    const double verification = seconds([&] { annexes::verifyAll(db, kScope); });
    std::printf(
        "rows: %d + %d\nfloor (read + update): %.3f s\nverification of the seven: %.3f s "
        "(%.2f x floor)\n",
        first, second, floor, verification, verification / floor);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bench"));
  return 0;
}
