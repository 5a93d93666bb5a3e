// Time to first rows, to the totals strip and per search keystroke of the Annexe II list window
// over 100,000 rows of one company.
//   build/release/bench/annexlist_bench [rows]
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "benchsupport.h"

#include "annexes/core/annexcommands.h"
#include "annexes/core/annexlist.h"
#include "datastore/core/sql.h"
#include "forms/core/listsession.h"

namespace {

using sorel::bench::seconds;

// The company and exercise that every filled row carries and that the list and the totals are
// scoped to, so each measurement reads the same rows.
const sorel::Scope kScope{QStringLiteral("1234567AM000"), QStringLiteral("2023")};

void fill(const QSqlDatabase& db, int rows) {
  // All inserts run under one transaction, committed once after the last row.
  sorel::Transaction transaction(db);
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral(
      "INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
      "IDENTIFIANTBENEFICIAIRE, PHYSIQUEMORALE, RAISONSOCIALE, ACTIVITE, ADRESSE, MONTANTBRUT, "
      "HONORAIRESERVIS, TAUXRETENUE, RETENUESOPERES, NETSERVIS) VALUES (?, ?, ?, '1', ?, '2', ?, "
      "'COMMERCE', 'RUE DE LA REPUBLIQUE TUNIS', 0, ?, 3, ?, ?)"));
  for (int number = 1; number <= rows; ++number) {
    // Fees cycle from 100 to 5,099 and start again at row 5000. The withholding is 3 % of the
    // fees, matching the constant rate 3, and the net is the other 97 %. For example, row 7 gets
    // fees 107, withholding 3.21 and net 103.79.
    const double fees = 100.0 + number % 5000;
    insert.bindValue(0, kScope.codeSociete);
    insert.bindValue(1, kScope.exercice);
    insert.bindValue(2, number);
    insert.bindValue(3, sorel::bench::sampleIdentifier(number));
    insert.bindValue(4, sorel::bench::sampleName(number));
    insert.bindValue(5, fees);
    insert.bindValue(6, fees * 0.03);
    insert.bindValue(7, fees * 0.97);
    insert.exec();
  }
  transaction.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // A count on the command line replaces the default of 100,000. atoi gives 0 for text that is not
  // a number, which fills no rows.
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir dir;
  const QSqlDatabase db = sorel::bench::freshDatabase(dir);
  std::printf("filling %d Annexe II rows: %.1f s\n", rows, seconds([&] { fill(db, rows); }));

  // As the list window opens: first rows, then its totals strip.
  const sorel::annexes::AnnexDescriptor& annex = sorel::annexes::annex(2);
  sorel::ListSession list(db, sorel::annexes::annexList(annex), kScope);
  std::printf("first rows:                   %.3f s\n", seconds([&] { list.open(); }));
  QList<QVariant> totals;
  // Totals are timed on their own, after the first rows. The first total is printed as an int, and
  // an empty list prints 0 because value(0) then returns an empty QVariant.
  const double totalsTime = seconds([&] { totals = sorel::annexes::totals(db, annex, kScope); });
  std::printf("totals strip:                 %.3f s (%d rows counted)\n", totalsTime,
              totals.value(0).toInt());
  // A sort column is chosen before each search so that typeKeys prints the list's caption with
  // every keystroke. "SAM" begins SAMI, the sample name of one row in ten (n % 10 == 0).
  list.sortByColumn(2);
  sorel::bench::typeKeys(list, QStringLiteral("12"));
  list.sortByColumn(4);
  sorel::bench::typeKeys(list, QStringLiteral("SAM"));
  return 0;
}
