#include "declaration/core/generationjournal.h"

#include <QSqlQuery>

#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "declaration/core/annexrows.h"

namespace sorel::declaration {
namespace {

const QString kJournal = QStringLiteral("DECLARATIONDEPOT");

QVariantMap scopeParameters(const Scope& scope) {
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

void RowsFingerprint::startAnnex() {
  hash_.addData(QByteArrayView("\x1e"));
}

void RowsFingerprint::addRow(const AnnexRowCursor& row) {
  for (int i = 0; i < row.columnCount(); ++i) {
    const QVariant& value = row.valueAt(i);
    hash_.addData(value.isNull() ? QByteArray("\x1d") : value.toString().toUtf8());
    hash_.addData(QByteArrayView("\x1f"));
  }
  hash_.addData(QByteArrayView("\n"));
}

QString RowsFingerprint::result() const {
  return QString::fromLatin1(hash_.result().toHex());
}

QString annexesFingerprint(const QSqlDatabase& db, const Scope& scope) {
  RowsFingerprint fingerprint;
  for (int annex = 1; annex <= 7; ++annex) {
    fingerprint.startAnnex();
    AnnexRowCursor rows(db, annex, scope, RowState::Stored);
    while (rows.next()) fingerprint.addRow(rows);
  }
  return fingerprint.result();
}

void recordGeneration(const QSqlDatabase& db, const Scope& scope, const QString& directory) {
  recordGeneration(db, scope, directory, annexesFingerprint(db, scope));
}

void recordGeneration(const QSqlDatabase& db, const Scope& scope, const QString& directory,
                      const QString& fingerprint) {
  RecordStore store(db);
  Row row = store.newRow(kJournal, scope);
  row.insert(QStringLiteral("DATEGENERATION"), QDateTime::currentDateTime());
  row.insert(QStringLiteral("DOSSIER"), directory.left(250));
  row.insert(QStringLiteral("EMPREINTE"), fingerprint);
  store.postNew(kJournal, row, RecordStore::numberOf(kJournal, row));
}

std::optional<Generation> lastGeneration(const QSqlDatabase& db, const Scope& scope) {
  QSqlQuery query =
      runQuery(db,
               QStringLiteral("SELECT DATEGENERATION, EMPREINTE FROM DECLARATIONDEPOT "
                              "WHERE CODESOCIETE = :code AND EXERCICE = :exercice "
                              "ORDER BY NUMERODEPOT DESC"),
               scopeParameters(scope));
  if (!nextRecord(query)) return std::nullopt;
  return Generation{fieldValue(query, 0).toDateTime(), fieldValue(query, 1).toString()};
}

}  // namespace sorel::declaration
