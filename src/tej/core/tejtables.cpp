/*
 * Registers with RuleBook the key columns and null defaults of the TEJ side tables, then reads and
 * writes through RecordStore the values kept beside another table's row. saveExtras keeps at most
 * one row per key and removes a row whose non-key values are all blank.
 */
#include "tej/core/tejtables.h"

#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablerules.h"

namespace sorel::tej {

void registerRules() {
  // The flag makes later calls return at once, so no rule is added twice.
  static bool done = false;
  if (done) return;
  done = true;
  const QString code = QStringLiteral("CODESOCIETE");
  RuleBook::add({QStringLiteral("TIERSTEJ"), {QStringLiteral("CODE")}, {}, {}, {}});
  RuleBook::add({QStringLiteral("PERSONNELTEJ"), {QStringLiteral("MATRICULE")}, {}, {}, {}});
  RuleBook::add({QStringLiteral("TYPERETENUETEJ"), {QStringLiteral("NUMEROTYPE")}, {}, {}, {}});
  RuleBook::add({QStringLiteral("SOCIETETEJ"), {code}, {}, {}, {}});
  RuleBook::add(
      {QStringLiteral("RTENUEALASOURCETEJ"),
       {code, QStringLiteral("EXERCICE"), QStringLiteral("NUMERO"), QStringLiteral("TYPERETENUE")},
       {},
       {},
       [](Row& row) {
         // Nulls in these columns get a default before the row is stored: no VAT amount reads as
         // 0, and the two flags read as "N".
         defaultIfNull(row, QStringLiteral("MONTANTTVA"), 0.0);
         defaultIfNull(row, QStringLiteral("CNPC"), QStringLiteral("N"));
         defaultIfNull(row, QStringLiteral("PCHARGE"), QStringLiteral("N"));
       }});
  // The journal's files and their certificates share this key; the certificates add REFERENCE to
  // it.
  const QStringList month{code, QStringLiteral("ANNEE"), QStringLiteral("MOIS"),
                          QStringLiteral("NUMERODEPOT")};
  RuleBook::add({QStringLiteral("TEJDEPOT"), month, {}, {}, {}});
  RuleBook::add({QStringLiteral("TEJCERTIFICAT"),
                 month + QStringList{QStringLiteral("REFERENCE")},
                 {},
                 {},
                 {}});
}

Row readExtras(const QSqlDatabase& db, const QString& table, const Row& key) {
  const RecordStore store(db);
  Row row = store.fetch(table, key);
  // When nothing is kept yet, the caller still gets the key columns filled in.
  if (row.isEmpty()) row = key;
  return row;
}

void saveExtras(const QSqlDatabase& db, const QString& table, Row row, const Row& previousKey) {
  RecordStore store(db);
  const Row key = keyOf(table, row);
  Transaction transaction(db);
  // The old row is removed inside the same transaction as the save, and only when the key actually
  // changed and a row exists under the old one.
  if (!previousKey.isEmpty() && previousKey != key && !store.fetch(table, previousKey).isEmpty())
    store.remove(table, previousKey);
  bool empty = true;
  for (auto it = row.cbegin(); it != row.cend(); ++it)
    if (!key.contains(it.key()) && !it.value().toString().trimmed().isEmpty()) empty = false;
  const bool exists = !store.fetch(table, key).isEmpty();
  if (empty) {
    if (exists) store.remove(table, key);
  } else {
    // An existing row is posted with its key, a new one with an empty key row.
    store.post(table, row, exists ? key : Row());
  }
  transaction.commit();
}

}  // namespace sorel::tej
