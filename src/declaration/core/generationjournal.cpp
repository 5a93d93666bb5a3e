#include "declaration/core/generationjournal.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "declaration/core/annexrows.h"

namespace sorel::declaration {
namespace {

const QString kJournal = QStringLiteral("DECLARATIONDEPOT");

QVariantMap journalQueryParameters(const Scope& scope) {
  return {{QStringLiteral("code"), scope.codeSociete},
          {QStringLiteral("exercice"), scope.exercice}};
}

}  // namespace

void registerRules() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString code = QStringLiteral("CODESOCIETE");
  const QString exercice = QStringLiteral("EXERCICE");
  const QString number = QStringLiteral("NUMERODEPOT");
  RuleBook::add(
      {kJournal, {code, exercice, number}, NumberingRule{number, code, exercice}, {}, {}});
}

QString annexesFingerprint(const QSqlDatabase& db, const Scope& scope) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (int annex = 1; annex <= 7; ++annex) {
    hash.addData(QByteArrayView("\x1e"));
    AnnexRowCursor rows(db, annex, scope, RowState::Stored);
    while (rows.next()) {
      for (int i = 0; i < rows.columnCount(); ++i) {
        const QVariant value = rows.valueAt(i);
        hash.addData(value.isNull() ? QByteArray("\x1d") : value.toString().toUtf8());
        hash.addData(QByteArrayView("\x1f"));
      }
      hash.addData(QByteArrayView("\n"));
    }
  }
  return QString::fromLatin1(hash.result().toHex());
}

void recordGeneration(const QSqlDatabase& db, const Scope& scope, const QString& directory) {
  RecordStore store(db);
  Row row = store.newRow(kJournal, scope);
  row.insert(QStringLiteral("DATEGENERATION"), QDateTime::currentDateTime());
  row.insert(QStringLiteral("DOSSIER"), directory.left(250));
  row.insert(QStringLiteral("EMPREINTE"), annexesFingerprint(db, scope));
  store.postNew(kJournal, row, RecordStore::numberOf(kJournal, row));
}

std::optional<Generation> lastGeneration(const QSqlDatabase& db, const Scope& scope) {
  QSqlQuery query =
      runQuery(db,
               QStringLiteral("SELECT DATEGENERATION, EMPREINTE FROM DECLARATIONDEPOT "
                              "WHERE CODESOCIETE = :code AND EXERCICE = :exercice "
                              "ORDER BY NUMERODEPOT DESC"),
               journalQueryParameters(scope));
  if (!nextRecord(query)) return std::nullopt;
  return Generation{fieldValue(query, 0).toDateTime(), fieldValue(query, 1).toString()};
}

}  // namespace sorel::declaration
