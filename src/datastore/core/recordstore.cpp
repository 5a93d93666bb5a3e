#include "datastore/core/recordstore.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>

#include "datastore/core/activecompany.h"
#include "datastore/core/clientwrite.h"
#include "datastore/core/error.h"
#include "datastore/core/interruption.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "datastore/core/transactionmode.h"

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

// The column naming a row's company: the numbering's, else CODESOCIETE when the table has one;
// IDENTIFIANT for the companies themselves. Empty for tables shared by every company.
QString companyColumnOf(const QSqlDatabase& db, const TableRules& rules) {
  if (rules.numbering && !rules.numbering->companyColumn.isEmpty())
    return rules.numbering->companyColumn;
  if (rules.table == QLatin1String("SOCIETE")) return QStringLiteral("IDENTIFIANT");
  for (const ColumnInfo& column : tableColumns(db, rules.table))
    if (column.name == QLatin1String("CODESOCIETE")) return column.name;
  return {};
}

QString noCompanyMessage(const TableRules& rules, const QString& column) {
  if (rules.table == QLatin1String("SOCIETE"))
    return QStringLiteral(
        "Table SOCIETE : le matricule fiscal (colonne IDENTIFIANT) est "
        "obligatoire.");
  return QStringLiteral(
             "Table %1 : la ligne n'a pas de code société (colonne %2), rien n'a été "
             "enregistré. %3")
      .arg(rules.table, column, kNoCompanyMessage);
}

// A row of a per-company table must name its company: without one it would belong to nobody.
// An update that leaves the company column out keeps the stored one.
void refuseWithoutCompany(const QSqlDatabase& db, const TableRules& rules, const Row& row,
                          bool insert) {
  const QString column = companyColumnOf(db, rules);
  if (column.isEmpty() || (!insert && !row.contains(column))) return;
  if (row.value(column).toString().trimmed().isEmpty())
    throw Error(noCompanyMessage(rules, column));
}

// A save refused by this store itself (the row changed or gone since it was read, its company
// deleted): its message is already the user's and is passed on as it is.
class RefusedSave : public Error {
 public:
  using Error::Error;
};

QString keyText(const TableRules& rules, const Row& key) {
  QStringList values;
  for (const QString& column : rules.key)
    values << QStringLiteral("%1 %2").arg(column, key.value(column).toString().trimmed());
  return values.join(QStringLiteral(", "));
}

// Why an update of a row read earlier saved nothing: another desk changed it since, or it is gone
// (deleted or renumbered in another window or on another desk).
QString staleRowMessage(const TableRules& rules, const Row& originalKey, bool stillThere) {
  return QStringLiteral("Table %1 : la ligne (%2) %3. Rien n'a été enregistré ; %4")
      .arg(rules.table, keyText(rules, originalKey),
           stillThere ? QStringLiteral("a été modifiée par un autre poste depuis son ouverture")
                      : QStringLiteral("n'existe plus, supprimée ou renumérotée depuis son "
                                       "ouverture (dans une autre fenêtre ou sur un autre poste)"),
           stillThere ? QStringLiteral("rechargez-la (fermez la fenêtre et rouvrez la ligne), "
                                       "puis refaites votre modification.")
                      : QStringLiteral("fermez la fenêtre et rouvrez la ligne."));
}

// The values read with a row besides its key: an update is made only while each of them is still
// as read, so that a change another desk saved meanwhile is never overwritten. Texts compare
// without their trailing spaces; large texts are not compared.
QString unchangedCondition(const QSqlDatabase& db, const TableRules& rules, const Row& read,
                           QVariantMap& parameters) {
  QStringList parts;
  for (const ColumnInfo& column : tableColumns(db, rules.table)) {
    if (rules.key.contains(column.name) || column.type == QLatin1String("BLOB") ||
        !read.contains(column.name))
      continue;
    parts << QStringLiteral("%1 IS NOT DISTINCT FROM :READ_%1").arg(column.name);
    parameters.insert(QStringLiteral("READ_") + column.name, read.value(column.name));
  }
  return parts.join(QStringLiteral(" AND "));
}

// Refuses, inside the write's transaction, a row of a company deleted (or whose code changed)
// since the window or command writing it opened that company.
void refuseDeletedCompany(const QSqlDatabase& db, const TableRules& rules, const Row& row) {
  if (rules.table == QLatin1String("SOCIETE")) return;
  const QString column = companyColumnOf(db, rules);
  if (column.isEmpty() || !row.contains(column)) return;
  const QString code = row.value(column).toString();
  if (scalar(db,
             QStringLiteral("SELECT COUNT(*) FROM SOCIETESUPPRIMEE WHERE CODEDECLARANT = :code"),
             {{QStringLiteral("code"), code}})
          .toInt() == 0)
    return;
  throw RefusedSave(QStringLiteral("La société %1 a été supprimée (ou son code changé), sur ce "
                                   "poste ou sur un autre : rien n'a été enregistré dans la "
                                   "table %2. Ouvrez une société de la liste des sociétés.")
                        .arg(code, rules.table),
                    {rules.table, column, {}, code});
}

// Whether a refused insert met a key another desk has written or is writing (or, for a
// numbering row, is holding).
bool takenByAnotherDesk(const Error& error) {
  return isDuplicateKey(error.message()) || isConflict(error);
}

// How long a desk waits for its turn at a scope's numbering, or for a number another desk is
// writing outside the turns, before it is asked again or the number skipped: turns are short.
constexpr int kTurnWaitSeconds = 1;

// Locks the numbering row of the table's scope until the current transaction ends, after the
// desk holding it; the first number of a scope creates the row, which holds it the same way.
void lockNumbering(const QSqlDatabase& db, const QString& table, const Scope& scope) {
  QVariantMap key = scopeParameters(scope);
  key.insert(QStringLiteral("nomtable"), table);
  // Another desk creating the same row at the same moment, or a long queue, is met again.
  constexpr int kAttempts = 30;
  for (int attempt = 1;; ++attempt) {
    try {
      QSqlQuery lock = runQuery(db,
                                QStringLiteral("SELECT NOMTABLE FROM NUMEROTATION WHERE NOMTABLE = "
                                               ":nomtable AND ") +
                                    scopeCondition() + QStringLiteral(" WITH LOCK"),
                                key);
      if (nextRecord(lock)) return;
      runQuery(db,
               QStringLiteral("INSERT INTO NUMEROTATION (NOMTABLE, CODESOCIETE, EXERCICE) "
                              "VALUES (:nomtable, :codesociete, :exercice)"),
               key);
      return;
    } catch (const Error& error) {
      if (attempt == kAttempts || !takenByAnotherDesk(error)) throw;
    }
  }
}

// Gives the row the next free number of its scope and has `insert` write it (throwing the
// engine's refusal), up to `attempts` times: a number taken by another desk is followed by the
// next free one, or by the one after it when the highest number read does not see the row in the
// way (not yet committed, or outside the snapshot of a longer transaction). Nothing once written;
// the last refusal when every attempt met a taken number. Any other refusal is thrown.
std::optional<Error> insertUnderFreeNumber(const RecordStore& store, const TableRules& rules,
                                           Row& row, const Scope& scope, int attempts,
                                           const std::function<void(int attempt)>& insert) {
  std::optional<Error> refusal;
  int number = 0;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    number = qMax(store.nextNumber(rules.table, scope), number + 1);
    row.insert(rules.numbering->numberColumn, number);
    try {
      insert(attempt);
      return std::nullopt;
    } catch (const Error& error) {
      if (!takenByAnotherDesk(error)) throw;
      refusal = error;
    }
  }
  return refusal;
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
    statement += QStringLiteral(" WHERE ") + scopeCondition(n.companyColumn, n.exerciseColumn);
    parameters = scopeParameters(scope);
  }
  const QVariant max = scalar(db_, statement, parameters);
  return max.isNull() ? 1 : max.toInt() + 1;
}

Row RecordStore::newRow(const QString& table, const Scope& scope) const {
  const TableRules& rules = RuleBook::forTable(table);
  if (!companyColumnOf(db_, rules).isEmpty() && rules.table != QLatin1String("SOCIETE"))
    requireCompany(scope);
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
  refuseWithoutCompany(db_, rules, row, originalKey.isEmpty());
  checkValues(db_, rules.table, row);
  try {
    write(rules, row, originalKey);
  } catch (const RefusedSave&) {
    throw;
  } catch (const Error& error) {
    throw rejectedWrite(rules.table, error.message());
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
    QStringList conditions{keyCondition(rules.key, QStringLiteral("OLD_"))};
    if (const QString unchanged = unchangedCondition(db_, rules, originalKey, parameters);
        !unchanged.isEmpty())
      conditions << unchanged;
    statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(rules.table, assignments.join(QStringLiteral(", ")),
                         conditions.join(QStringLiteral(" AND ")));
    parameters.insert(keyParameters(rules.key, originalKey, QStringLiteral("OLD_")));
  }
  Transaction transaction(db_);
  refuseDeletedCompany(db_, rules, row);
  const QSqlQuery query = runQuery(db_, statement, parameters);
  if (!originalKey.isEmpty() && query.numRowsAffected() == 0) {
    // Nothing saved: the row changed since it was read, or was deleted or renumbered meanwhile.
    const bool stillThere = !fetch(rules.table, keyOf(rules.table, originalKey)).isEmpty();
    throw RefusedSave(staleRowMessage(rules, originalKey, stillThere),
                      {rules.table, {}, keyText(rules, originalKey), {}});
  }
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
  refuseWithoutCompany(db_, rules, row, true);
  checkValues(db_, rules.table, row);
  // Alone at the scope, the usual case, a desk has the next number at once. Desks meeting there
  // take turns; should a turn not be had, they race for the next free numbers.
  bool alone = false;
  try {
    alone = !insertUnderFreeNumber(*this, rules, row, scope, 1, [&](int) {
               const NoWaitScope atOnce;
               write(rules, row, {});
             }).has_value();
  } catch (const RefusedSave&) {
    throw;
  } catch (const Error& error) {
    throw rejectedWrite(rules.table, error.message());
  }
  if (!alone && !postInTurn(rules, row, scope)) postRacing(rules, row, scope);
}

bool RecordStore::postInTurn(const TableRules& rules, Row& row, const Scope& scope) {
  // A number is still refused in turn when a desk outside the turns has it: typed by hand, taken
  // at once by a desk alone a moment ago, held by an import. The next ones are tried, a few.
  constexpr int kAttempts = 5;
  try {
    std::optional<Transaction> transaction;
    {
      const ReadCommittedScope readCommitted(kTurnWaitSeconds);
      transaction.emplace(db_);
    }
    if (!transaction->outermost()) return false;
    lockNumbering(db_, rules.table, scope);
    if (insertUnderFreeNumber(*this, rules, row, scope, kAttempts,
                              [&](int) { write(rules, row, {}); }))
      return false;
    transaction->commit();
    return true;
  } catch (const RefusedSave&) {
    throw;
  } catch (const Error& error) {
    if (isConflict(error)) return false;
    throw rejectedWrite(rules.table, error.message());
  }
}

void RecordStore::postRacing(const TableRules& rules, Row& row, const Scope& scope) {
  // Each refusal means another desk has just written that number, so the attempts are quick;
  // many are allowed because a desk adding rows in a loop can lose the same race several times.
  constexpr int kAttempts = 200;
  constexpr int kWaitingAttempts = 5;
  std::optional<Error> refusal;
  try {
    refusal = insertUnderFreeNumber(*this, rules, row, scope, kAttempts, [&](int attempt) {
      // A number another desk is writing at this moment is gone too: the next one is tried
      // without waiting for its commit. The last attempts wait, for a desk that holds a whole
      // block of numbers in a long command (an import) to finish.
      std::optional<NoWaitScope> atOnce;
      if (attempt <= kAttempts - kWaitingAttempts) atOnce.emplace();
      write(rules, row, {});
    });
  } catch (const RefusedSave&) {
    throw;
  } catch (const Error& error) {
    throw rejectedWrite(rules.table, error.message());
  }
  if (refusal) throw rejectedWrite(rules.table, refusal->message());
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
    throw rejectedWrite(rules.table, error.message());
  }
}

Row RecordStore::fetch(const QString& table, const Row& key) const {
  const TableRules& rules = RuleBook::forTable(table);
  const QString statement = QStringLiteral("SELECT * FROM %1 WHERE %2")
                                .arg(rules.table, keyCondition(rules.key, QStringLiteral("K_")));
  QSqlQuery query = runQuery(db_, statement, keyParameters(rules.key, key, QStringLiteral("K_")));
  return nextRecord(query) ? currentRow(query) : Row();
}

BulkWriter::BulkWriter(QSqlDatabase db, const QString& table)
    : db_(db), table_(RuleBook::forTable(table).table) {}

BulkWriter::~BulkWriter() {
  qDeleteAll(prepared_);
}

QSqlQuery& BulkWriter::prepared(const QString& statement) {
  QSqlQuery*& query = prepared_[statement];
  if (!query) {
    query = new QSqlQuery(db_);
    if (!query->prepare(statement)) throw rejectedWrite(table_, engineMessage(query->lastError()));
  }
  return *query;
}

int BulkWriter::run(const QString& statement, const QVariantMap& parameters) {
  QSqlQuery& query = prepared(statement);
  for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
    query.bindValue(QLatin1Char(':') + it.key(), it.value());
  execute(query);
  return query.numRowsAffected();
}

void BulkWriter::refuseDeletedCompanyOnce(const TableRules& rules, const Row& row) {
  // Once per company and writer, in the caller's transaction, like every single write.
  if (const QString column = companyColumnOf(db_, rules); !column.isEmpty()) {
    const QString code = row.value(column).toString();
    if (!liveCompanies_.contains(code)) {
      refuseDeletedCompany(db_, rules, row);
      liveCompanies_.insert(code);
    }
  }
}

const QList<ColumnInfo>& BulkWriter::columns() {
  if (!columns_.isEmpty()) return columns_;
  columns_ = tableColumns(db_, table_);
  byName_.resize(columns_.size());
  std::iota(byName_.begin(), byName_.end(), 0);
  std::sort(byName_.begin(), byName_.end(),
            [&](qsizetype a, qsizetype b) { return columns_[a].name < columns_[b].name; });
  // A rule naming a column the table lacks has nothing to write there.
  const auto place = [&](const QString& name) {
    for (qsizetype i = 0; i < columns_.size(); ++i)
      if (columns_[i].name == name) return i;
    return qsizetype(-1);
  };
  const TableRules& rules = RuleBook::forTable(table_);
  for (const NullDefault& d : rules.nullDefaults)
    if (const qsizetype i = place(d.column.toUpper()); i >= 0)
      nullDefaults_.emplace_back(i, d.value);
  QStringList identity = rules.key;
  if (const QString company = companyColumnOf(db_, rules); !company.isEmpty()) identity << company;
  if (rules.numbering) identity << rules.numbering->numberColumn;
  identity.removeDuplicates();
  for (const QString& column : identity)
    if (const qsizetype i = place(column); i >= 0) identity_.push_back(i);
  return columns_;
}

QVariantList BulkWriter::checkedValues(Row& row) {
  const TableRules& rules = RuleBook::forTable(table_);
  columns();
  if (rules.beforePost) rules.beforePost(row);
  // The row's values in the table's order, read in one walk of the row and the names in the
  // row's own (sorted) order; then checked in the table's order, as checkValues() would.
  QVariantList values(columns_.size());
  std::vector<bool> present(size_t(columns_.size()), false);
  auto it = row.cbegin();
  for (const qsizetype i : byName_) {
    const QString& name = columns_[i].name;
    while (it != row.cend() && it.key() < name) ++it;
    if (it == row.cend()) break;
    if (it.key() != name) continue;
    values[i] = it.value();
    present[size_t(i)] = true;
    ++it;
  }
  checkPlaced(rules, row, values, present);
  return values;
}

void BulkWriter::checkPlaced(const TableRules& rules, const Row& named, const QVariantList& values,
                             const std::vector<bool>& present) {
  refuseWithoutCompany(db_, rules, named, true);
  checkNumber(table_, named);
  for (qsizetype i = 0; i < columns_.size(); ++i)
    checkValue(table_, columns_[i], values[i], present[size_t(i)]);
  refuseDeletedCompanyOnce(rules, named);
}

void BulkWriter::insert(Row& row) {
  checkedValues(row);
  const QStringList columns = row.keys();
  QStringList placeholders;
  for (qsizetype i = 0; i < columns.size(); ++i) placeholders << QStringLiteral("?");
  QSqlQuery& query = prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table_, columns.join(u','), placeholders.join(u',')));
  for (qsizetype i = 0; i < columns.size(); ++i) query.bindValue(int(i), row.value(columns[i]));
  execute(query);
}

void BulkWriter::checkValues(QVariantList& values) {
  const TableRules& rules = RuleBook::forTable(table_);
  columns();
  for (const auto& [place, value] : nullDefaults_)
    if (values[place].isNull()) values[place] = value;
  // The key and the company, which the checks of a row read by name.
  Row identity;
  for (const qsizetype place : identity_) identity.insert(columns_[place].name, values[place]);
  checkPlaced(rules, identity, values, std::vector<bool>(size_t(columns_.size()), true));
}

void BulkWriter::add(Row& row, const QString& context) {
  QVariantList values;
  try {
    values = checkedValues(row);
  } catch (const Error& error) {
    throw RefusedRow(context, error);
  }
  write(values, context);
}

void BulkWriter::add(QVariantList values, const QString& context) {
  try {
    checkValues(values);
  } catch (const Error& error) {
    throw RefusedRow(context, error);
  }
  write(values, context);
}

void BulkWriter::write(const QVariantList& values, const QString& context) {
  interruption::check();
  bool done = false;
  {
    const interruption::Running running;
    done = writeRow(values);
  }
  if (done) return;
  interruption::check();
  // The base refused the row, which wrote nothing: again by the driver's single insert, so that
  // the refusal is named in the base's own words.
  Row row;
  for (qsizetype i = 0; i < columns_.size(); ++i) row.insert(columns_[i].name, values[i]);
  try {
    insert(row);
  } catch (const Error& error) {
    throw RefusedRow(context, error);
  }
}

bool BulkWriter::writeRow(const QVariantList& values) {
  if (const unsigned int transaction = transactionHandle(db_)) {
    if (client::PreparedWrite* direct = clientWrite(transaction)) {
      for (qsizetype i = 0; i < values.size(); ++i) direct->set(i, values[i]);
      QString refusal;  // named again by the driver's single insert
      return direct->execute(transaction, refusal);
    }
  }
  QSqlQuery& query = prepared(rowStatement());
  for (qsizetype i = 0; i < values.size(); ++i) query.bindValue(int(i), values[i]);
  return query.exec();
}

client::PreparedWrite* BulkWriter::clientWrite(unsigned int transaction) {
  if (clientTried_) return clientWrite_.get();
  clientTried_ = true;
  const unsigned int attachment = attachmentHandle(db_);
  if (attachment == 0) return nullptr;
  try {
    clientWrite_ = std::make_unique<client::PreparedWrite>(attachment, transaction, rowStatement());
  } catch (const Error&) {
    return nullptr;  // the driver's path prepares it again and names the refusal
  }
  if (!clientWrite_->fillable()) clientWrite_.reset();
  return clientWrite_.get();
}

QString BulkWriter::rowStatement() const {
  QStringList names;
  for (const ColumnInfo& column : columns_) names << column.name;
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(table_, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u','));
}

// Each statement of a long pass is a point where a signal stops it: the statement is cancelled
// and the pass ends with the interruption, never with a refusal of the table.
void BulkWriter::execute(QSqlQuery& query) {
  interruption::check();
  bool done = false;
  {
    const interruption::Running running;
    done = query.exec();
  }
  if (!done) {
    interruption::check();
    throw rejectedWrite(table_, engineMessage(query.lastError()));
  }
}

QList<Assignment> BulkWriter::withRules(const QList<Assignment>& assignments) const {
  QHash<QString, Assignment> values;
  for (const Assignment& a : assignments) values.insert(a.column.toUpper(), a);
  for (const NullDefault& d : RuleBook::forTable(table_).nullDefaults) {
    const QString column = d.column.toUpper();
    const auto given = values.constFind(column);
    if (given != values.cend() && !given->nullable) continue;
    const QString value = given != values.cend() ? given->sql : column;
    // A column kept as stored changes only where it is null.
    const QString changes = given != values.cend() || d.value.isNull()
                                ? QString()
                                : QStringLiteral("%1 IS NULL").arg(column);
    values.insert(
        column, {column, QStringLiteral("COALESCE(%1, %2)").arg(value, sqlLiteral(d.value)), false,
                 changes});
  }
  QList<Assignment> result;
  for (const ColumnInfo& column : tableColumns(db_, table_))
    if (const auto a = values.constFind(column.name); a != values.cend())
      result.append({column.name, a->sql, a->nullable, a->changes});
  return result;
}

int BulkWriter::update(const QList<Assignment>& assignments, const QString& condition,
                       const QVariantMap& parameters) {
  const QList<Assignment> values = withRules(assignments);
  if (values.isEmpty()) return 0;
  QHash<QString, bool> text;
  for (const ColumnInfo& column : tableColumns(db_, table_))
    text.insert(column.name, column.type == QLatin1String("VARCHAR"));
  QStringList sets, changes;
  for (const Assignment& a : values) {
    sets << QStringLiteral("%1 = %2").arg(a.column, a.sql);
    if (!a.changes.isEmpty()) {
      changes << QStringLiteral("(%1)").arg(a.changes);
      continue;
    }
    changes << QStringLiteral("%1 IS DISTINCT FROM %2").arg(a.column, a.sql);
    // Texts compare equal whatever their trailing spaces: the length tells a padding apart.
    if (text.value(a.column))
      changes << QStringLiteral("CHAR_LENGTH(%1) IS DISTINCT FROM CHAR_LENGTH(%2)")
                     .arg(a.column, a.sql);
  }
  return run(QStringLiteral("UPDATE %1 SET %2 WHERE (%3) AND (%4)")
                 .arg(table_, sets.join(QStringLiteral(", ")), condition,
                      changes.join(QStringLiteral(" OR "))),
             parameters);
}

int BulkWriter::insertSelected(const QList<Assignment>& assignments, const QString& condition,
                               const QVariantMap& parameters) {
  QHash<QString, QString> values;
  for (const Assignment& a : withRules(assignments)) values.insert(a.column, a.sql);
  QStringList columns, fields;
  for (const ColumnInfo& column : tableColumns(db_, table_)) {
    columns << column.name;
    fields << values.value(column.name, column.name);
  }
  return run(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
                 .arg(table_, columns.join(QStringLiteral(", ")), fields.join(QStringLiteral(", ")),
                      condition),
             parameters);
}

int BulkWriter::remove(const QString& condition, const QVariantMap& parameters) {
  return run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, condition), parameters);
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

Error rejectedWrite(const QString& table, const QString& engineText) {
  if (isLostConnection(engineText))
    return Error(engineText);  // not the table's refusal: the server is gone
  const QRegularExpression& duplicate = duplicateKey();
  static const QRegularExpression keyColumn(QStringLiteral(R"re("([^"]+)"\s*=)re"));
  static const QRegularExpression nullColumn(QStringLiteral(
      R"re(validation error for column "?([^".]+)"?\."?([^",]+)"?, value "\*\*\* null \*\*\*")re"));
  static const QRegularExpression conversion(
      QStringLiteral(R"re(conversion error from string "(.*)")re"));

  if (const auto m = duplicate.match(engineText); m.hasMatch()) {
    // The row's own number comes last in a key, after its company and exercise.
    QString column;
    for (auto it = keyColumn.globalMatch(m.captured(1)); it.hasNext();)
      column = it.next().captured(1);
    return Error(QStringLiteral("Un enregistrement de même clé existe déjà dans la table %1 (%2).")
                     .arg(table, m.captured(1)),
                 {table, column, m.captured(1), {}});
  }
  if (const auto m = nullColumn.match(engineText); m.hasMatch())
    return Error(QStringLiteral("La colonne %1 de la table %2 est obligatoire : elle ne peut pas "
                                "être vide.")
                     .arg(m.captured(2), m.captured(1)),
                 {m.captured(1), m.captured(2), {}, {}});
  if (const auto m = conversion.match(engineText); m.hasMatch())
    return Error(
        QStringLiteral("Table %1 : la valeur « %2 » n'a pas le type attendu par sa colonne.")
            .arg(table, m.captured(1)),
        {table, {}, {}, m.captured(1)});
  return Error(
      QStringLiteral("Table %1 : écriture refusée par la base : %2").arg(table, engineText),
      {table, {}, {}, {}});
}

}  // namespace sorel
