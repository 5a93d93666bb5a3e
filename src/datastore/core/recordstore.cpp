#include "datastore/core/recordstore.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <optional>

#include "datastore/core/error.h"
#include "datastore/core/nowait.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"

namespace sorel {
namespace {

// "A = :A AND B = :B" over the key columns, with parameters prefixed so they don't clash.
QString keyCondition(const QStringList& key, const QString& prefix) {
  QStringList parts;
  for (const QString& column : key) parts << QStringLiteral("%1 = :%2%1").arg(column, prefix);
  return parts.join(QStringLiteral(" AND "));
}

QVariantMap keyParameters(const QStringList& key, const Row& row, const QString& prefix) {
  QVariantMap parameters;
  for (const QString& column : key) parameters.insert(prefix + column, row.value(column));
  return parameters;
}

}  // namespace

Row keyOf(const QString& table, const Row& row) {
  Row key;
  for (const QString& column : RuleBook::forTable(table).key) key.insert(column, row.value(column));
  return key;
}

int RecordStore::nextNumber(const QString& table, const Scope& scope) const {
  const TableRules& rules = RuleBook::forTable(table);
  if (!rules.numbering) throw Error(QStringLiteral("La table %1 n'est pas numérotée.").arg(table));
  const NumberingRule& n = *rules.numbering;
  QString statement =
      QStringLiteral("SELECT MAX(%1) AS MAXNUMERO FROM %2").arg(n.numberColumn, rules.table);
  QVariantMap parameters;
  if (!n.companyColumn.isEmpty()) {
    statement += QStringLiteral(" WHERE %1 = :codesociete AND %2 = :exercice")
                     .arg(n.companyColumn, n.exerciseColumn);
    parameters = {{QStringLiteral("codesociete"), scope.codeSociete},
                  {QStringLiteral("exercice"), scope.exercice}};
  }
  const QVariant max = scalar(db_, statement, parameters);
  return max.isNull() ? 1 : max.toInt() + 1;
}

Row RecordStore::newRow(const QString& table, const Scope& scope) const {
  const TableRules& rules = RuleBook::forTable(table);
  Row row;
  if (rules.numbering) {
    const NumberingRule& n = *rules.numbering;
    if (!n.companyColumn.isEmpty()) {
      row.insert(n.companyColumn, scope.codeSociete);
      row.insert(n.exerciseColumn, scope.exercice);
    }
    row.insert(n.numberColumn, nextNumber(table, scope));
  }
  if (rules.afterInsert) rules.afterInsert(row, scope);
  return row;
}

void RecordStore::post(const QString& table, Row& row, const Row& originalKey) {
  const TableRules& rules = RuleBook::forTable(table);
  if (rules.beforePost) rules.beforePost(row);
  checkValues(db_, rules.table, row);
  try {
    write(rules, row, originalKey);
  } catch (const Error& error) {
    throw Error(describeRejectedWrite(rules.table, error.message()));
  }
}

void RecordStore::write(const TableRules& rules, const Row& row, const Row& originalKey) {
  QString statement;
  QVariantMap parameters = row;
  const QStringList columns = row.keys();
  if (originalKey.isEmpty()) {
    QStringList placeholders;
    for (const QString& column : columns) placeholders << QLatin1Char(':') + column;
    statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(rules.table, columns.join(QStringLiteral(", ")),
                         placeholders.join(QStringLiteral(", ")));
  } else {
    QStringList assignments;
    for (const QString& column : columns) assignments << QStringLiteral("%1 = :%1").arg(column);
    statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(rules.table, assignments.join(QStringLiteral(", ")),
                         keyCondition(rules.key, QStringLiteral("OLD_")));
    parameters.insert(keyParameters(rules.key, originalKey, QStringLiteral("OLD_")));
  }
  Transaction transaction(db_);
  runQuery(db_, statement, parameters);
  transaction.commit();
}

QVariant RecordStore::numberOf(const QString& table, const Row& row) {
  const TableRules& rules = RuleBook::forTable(table);
  return rules.numbering ? row.value(rules.numbering->numberColumn) : QVariant();
}

void RecordStore::postNew(const QString& table, Row& row, const QVariant& provisionalNumber) {
  const TableRules& rules = RuleBook::forTable(table);
  const QVariant typed = numberOf(table, row);
  if (!rules.numbering || provisionalNumber.isNull() || typed.isNull() ||
      typed.toDouble() != provisionalNumber.toDouble()) {
    post(table, row);
    return;
  }
  const NumberingRule& n = *rules.numbering;
  const Scope scope{row.value(n.companyColumn).toString(), row.value(n.exerciseColumn).toString()};
  if (rules.beforePost) rules.beforePost(row);
  // Each refusal means another desk has just written that number, so the attempts are quick;
  // many are allowed because a desk adding rows in a loop can lose the same race several times.
  constexpr int kAttempts = 200;
  constexpr int kWaitingAttempts = 5;
  int number = 0;
  for (int attempt = 1;; ++attempt) {
    // Inside a longer transaction the highest number read does not see the other desk's row:
    // the one after the number refused is taken then.
    number = qMax(nextNumber(table, scope), number + 1);
    row.insert(n.numberColumn, number);
    if (attempt == 1) checkValues(db_, rules.table, row);
    try {
      // A number another desk is writing at this moment is gone too: the next one is tried
      // without waiting for its commit. The last attempts wait, for a desk that holds a whole
      // block of numbers in a long command (an import) to finish.
      std::optional<NoWaitScope> atOnce;
      if (attempt <= kAttempts - kWaitingAttempts) atOnce.emplace();
      write(rules, row, {});
      return;
    } catch (const Error& error) {
      const bool taken = isDuplicateKey(error.message()) || isConflict(error);
      if (attempt == kAttempts || !taken)
        throw Error(describeRejectedWrite(rules.table, error.message()));
    }
  }
}

void RecordStore::remove(const QString& table, const Row& key) {
  const TableRules& rules = RuleBook::forTable(table);
  const QString statement = QStringLiteral("DELETE FROM %1 WHERE %2")
                                .arg(rules.table, keyCondition(rules.key, QStringLiteral("K_")));
  try {
    Transaction transaction(db_);
    runQuery(db_, statement, keyParameters(rules.key, key, QStringLiteral("K_")));
    transaction.commit();
  } catch (const Error& error) {
    throw Error(describeRejectedWrite(rules.table, error.message()));
  }
}

Row RecordStore::fetch(const QString& table, const Row& key) const {
  const TableRules& rules = RuleBook::forTable(table);
  const QString statement = QStringLiteral("SELECT * FROM %1 WHERE %2")
                                .arg(rules.table, keyCondition(rules.key, QStringLiteral("K_")));
  QSqlQuery query = runQuery(db_, statement, keyParameters(rules.key, key, QStringLiteral("K_")));
  return query.next() ? currentRow(query) : Row();
}

BulkInserter::BulkInserter(QSqlDatabase db, const QString& table)
    : db_(std::move(db)), table_(RuleBook::forTable(table).table) {}

BulkInserter::~BulkInserter() {
  qDeleteAll(prepared_);
}

void BulkInserter::insert(Row& row) {
  const TableRules& rules = RuleBook::forTable(table_);
  if (rules.beforePost) rules.beforePost(row);
  checkValues(db_, table_, row);
  const QStringList columns = row.keys();
  const QString shape = columns.join(u',');
  QSqlQuery*& query = prepared_[shape];
  if (!query) {
    QStringList placeholders;
    for (qsizetype i = 0; i < columns.size(); ++i) placeholders << QStringLiteral("?");
    query = new QSqlQuery(db_);
    if (!query->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table_, shape, placeholders.join(QStringLiteral(", ")))))
      throw Error(describeRejectedWrite(table_, engineMessage(query->lastError())));
  }
  for (qsizetype i = 0; i < columns.size(); ++i) query->bindValue(int(i), row.value(columns[i]));
  if (!query->exec()) throw Error(describeRejectedWrite(table_, engineMessage(query->lastError())));
}

namespace {

const QRegularExpression& duplicateKey() {
  static const QRegularExpression duplicate(
      QStringLiteral(R"(violation of PRIMARY or UNIQUE KEY.*?Problematic key value is \((.*)\))"),
      QRegularExpression::DotMatchesEverythingOption);
  return duplicate;
}

}  // namespace

bool isDuplicateKey(const QString& engineText) {
  return duplicateKey().match(engineText).hasMatch();
}

QString describeRejectedWrite(const QString& table, const QString& engineText) {
  const QRegularExpression& duplicate = duplicateKey();
  static const QRegularExpression nullColumn(QStringLiteral(
      R"re(validation error for column "?([^".]+)"?\."?([^",]+)"?, value "\*\*\* null \*\*\*")re"));
  static const QRegularExpression conversion(
      QStringLiteral(R"re(conversion error from string "(.*)")re"));

  if (const auto m = duplicate.match(engineText); m.hasMatch())
    return QStringLiteral("Un enregistrement de même clé existe déjà dans la table %1 (%2).")
        .arg(table, m.captured(1));
  if (const auto m = nullColumn.match(engineText); m.hasMatch())
    return QStringLiteral(
               "La colonne %1 de la table %2 est obligatoire : elle ne peut pas être "
               "vide.")
        .arg(m.captured(2), m.captured(1));
  if (const auto m = conversion.match(engineText); m.hasMatch())
    return QStringLiteral("Table %1 : la valeur « %2 » n'a pas le type attendu par sa colonne.")
        .arg(table, m.captured(1));
  return QStringLiteral("Table %1 : écriture refusée par la base : %2").arg(table, engineText);
}

}  // namespace sorel
