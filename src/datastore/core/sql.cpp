#include "datastore/core/sql.h"

#include "datastore/core/transactionmode.h"

#include <ibase.h>

#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <vector>

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include "datastore/core/error.h"
#include "datastore/core/interruption.h"

namespace sorel {
namespace {

// Connections that have an open outermost Transaction (the UI runs on one thread), with the
// client library's handle of that transaction.
QHash<QString, isc_tr_handle>& openTransactions() {
  static QHash<QString, isc_tr_handle> handles;
  return handles;
}

// The handle of the transaction the client library started last on this thread: the driver
// starts a Transaction's through the entry point below and keeps its handle to itself.
thread_local isc_tr_handle startedLast = 0;

}  // namespace

const QString kConflictMessage =
    QStringLiteral("La ligne a été modifiée par un autre poste ; rechargez-la et recommencez.");

namespace {

// deadlock, lock conflict on no-wait transaction, lock time-out on wait transaction, update
// conflicts with concurrent update
bool conflictCode(const QString& code) {
  static const QStringList codes = {QStringLiteral("335544336"), QStringLiteral("335544345"),
                                    QStringLiteral("335544510"), QStringLiteral("335544878")};
  return codes.contains(code);
}

bool conflictText(const QString& text) {
  return text.contains(QLatin1String("deadlock")) ||
         text.contains(QLatin1String("lock time-out")) ||
         text.contains(QLatin1String("lock conflict")) ||
         text.contains(QLatin1String("update conflicts with concurrent update"));
}

const QString kLostConnectionEnd =
    QStringLiteral("a été perdue ; rien n'a été enregistré de l'opération en cours.");

QString& serverName() {
  static QString name;
  return name;
}

}  // namespace

void setServerName(const QString& name) {
  serverName() = name;
}

QString lostConnection(const QString& engineText) {
  static const QStringList signs = {
      QStringLiteral("Error reading data from the connection"),
      QStringLiteral("Error writing data to the connection"),
      QStringLiteral("Unable to complete network request"),
      QStringLiteral("Connection lost to database"),
      QStringLiteral("connection lost"),
      QStringLiteral("connection shutdown"),
  };
  const bool lost = std::any_of(signs.cbegin(), signs.cend(), [&](const QString& sign) {
    return engineText.contains(sign, Qt::CaseInsensitive);
  });
  if (!lost) return {};
  const QString server = serverName().isEmpty() ? QString() : serverName() + u' ';
  return QStringLiteral("La connexion au serveur %1%2").arg(server, kLostConnectionEnd);
}

bool isLostConnection(const QString& message) {
  return message.startsWith(QStringLiteral("La connexion au serveur ")) &&
         message.endsWith(kLostConnectionEnd);
}

QString engineMessage(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  if (const QString lost = lostConnection(text); !lost.isEmpty()) return lost;
  if (conflictCode(error.nativeErrorCode()) || conflictText(text))
    return kConflictMessage + QStringLiteral(" (") + text + u')';
  return text;
}

bool isConflict(const std::exception& failure) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  return error != nullptr && error->message().contains(kConflictMessage);
}

void retryOnConflict(const std::function<void()>& work) {
  constexpr int kAttempts = 20;
  for (int attempt = 1;; ++attempt) {
    try {
      work();
      return;
    } catch (const Error& error) {
      if (!isConflict(error) || attempt == kAttempts) throw;
      // The other desk's transaction is short: wait a little longer each time, with a spread so
      // that two desks do not meet again at the same instant.
      QThread::msleep(20 * attempt + QRandomGenerator::global()->bounded(30));
    }
  }
}

QVariant fieldValue(const QSqlQuery& query, int i) {
  return fieldValue(query, query.record(), i);
}

QVariant fieldValue(const QSqlQuery& query, const QSqlRecord& record, int i) {
  constexpr int kFixedText = 452;  // SQL_TEXT, without and with its null flag
  const QVariant value = query.value(i);
  const QSqlField field = record.field(i);
  if ((field.typeID() & ~1) != kFixedText || value.isNull()) return value;
  return value.toString().left(int(field.length() / 4));
}

QVariantMap currentRow(const QSqlQuery& query) {
  QVariantMap row;
  const QSqlRecord record = query.record();
  for (int i = 0; i < record.count(); ++i)
    row.insert(record.fieldName(i).toUpper(), fieldValue(query, record, i));
  return row;
}

QSqlQuery prepareQuery(const QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.prepare(statement)) throw Error(engineMessage(query.lastError()));
  return query;
}

void runQuery(QSqlQuery& query, const QVariantMap& parameters) {
  interruption::check();
  for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
    query.bindValue(QLatin1Char(':') + it.key(), it.value());
  bool done = false;
  {
    const interruption::Running running;
    done = query.exec();
  }
  if (!done) {
    interruption::check();  // a statement cancelled by a signal says so
    throw Error(engineMessage(query.lastError()));
  }
}

QSqlQuery runQuery(const QSqlDatabase& db, const QString& statement,
                   const QVariantMap& parameters) {
  interruption::check();
  QSqlQuery query = prepareQuery(db, statement);
  runQuery(query, parameters);
  return query;
}

bool nextRecord(QSqlQuery& query) {
  interruption::check();
  bool read = false;
  {
    const interruption::Running running;
    read = query.next();
  }
  if (read) return true;
  if (query.lastError().isValid()) {
    interruption::check();
    throw Error(engineMessage(query.lastError()));
  }
  return false;
}

QVariant scalar(const QSqlDatabase& db, const QString& statement, const QVariantMap& parameters) {
  QSqlQuery query = runQuery(db, statement, parameters);
  return nextRecord(query) ? fieldValue(query, 0) : QVariant();
}

Transaction::Transaction(const QSqlDatabase& db) : db_(db) {
  if (openTransactions().contains(db_.connectionName())) return;
  QSqlDatabase handle = db_;
  startedLast = 0;
  if (!handle.transaction()) throw Error(engineMessage(handle.lastError()));
  openTransactions().insert(db_.connectionName(), startedLast);
  outermost_ = true;
}

Transaction::~Transaction() {
  if (!outermost_ || done_) return;
  QSqlDatabase handle = db_;
  handle.rollback();
  openTransactions().remove(db_.connectionName());
}

unsigned int transactionHandle(const QSqlDatabase& db) {
  static_assert(sizeof(isc_tr_handle) == sizeof(unsigned int));
  return openTransactions().value(db.connectionName(), 0);
}

unsigned int attachmentHandle(const QSqlDatabase& db) {
  static_assert(sizeof(isc_db_handle) == sizeof(unsigned int));
  const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
  // The driver hands its attachment handle over as a plain integer of the handle's size.
  if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(isc_db_handle))) return 0;
  return *static_cast<const isc_db_handle*>(handle.constData());
}

void Transaction::commit() {
  if (!outermost_ || done_) return;
  QSqlDatabase handle = db_;
  if (!handle.commit()) {
    const QString message = engineMessage(handle.lastError());
    handle.rollback();
    done_ = true;
    openTransactions().remove(db_.connectionName());
    throw Error(message);
  }
  done_ = true;
  openTransactions().remove(db_.connectionName());
}

QString sqlLiteral(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      return QString::number(value.toLongLong());
    case QMetaType::Double: {
      // A double literal ("0e0") keeps the arithmetic in double precision.
      const double d = value.toDouble();
      if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d)) + QStringLiteral("e0");
      return QString::number(d, 'e', 17);
    }
    default: {
      QString text = value.toString();
      return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) +
             QLatin1Char('\'');
    }
  }
}

namespace {

std::atomic<int> lockTimeoutSeconds{kDefaultLockTimeoutSeconds};
thread_local int noWaitScopes = 0;
thread_local int readCommittedSeconds = 0;

}  // namespace

NoWaitScope::NoWaitScope() {
  ++noWaitScopes;
}

NoWaitScope::~NoWaitScope() {
  --noWaitScopes;
}

bool waitsForOtherDesks() {
  return noWaitScopes == 0;
}

ReadCommittedScope::ReadCommittedScope(int waitSeconds) : previous_(readCommittedSeconds) {
  readCommittedSeconds = qMax(1, waitSeconds);
}

ReadCommittedScope::~ReadCommittedScope() {
  readCommittedSeconds = previous_;
}

int readCommittedWait() {
  return readCommittedSeconds;
}

void setLockTimeout(int seconds) {
  lockTimeoutSeconds = qMax(1, seconds);
}

int lockTimeout() {
  return lockTimeoutSeconds;
}

namespace {

// The parameters of a transaction started without any: writable, a snapshot of the base (read
// committed inside a ReadCommittedScope), waiting for a row another desk holds up to the lock
// timeout (not at all inside a NoWaitScope).
std::vector<char> defaultParameters() {
  std::vector<char> parameters{isc_tpb_version3, isc_tpb_write};
  const int readCommitted = readCommittedWait();
  if (readCommitted > 0)
    parameters.insert(parameters.end(), {isc_tpb_read_committed, isc_tpb_rec_version});
  else
    parameters.push_back(isc_tpb_concurrency);
  if (!waitsForOtherDesks()) {
    parameters.push_back(isc_tpb_nowait);
    return parameters;
  }
  const int timeout = readCommitted > 0 ? readCommitted : lockTimeout();
  parameters.insert(parameters.end(), {isc_tpb_wait, isc_tpb_lock_timeout, 4, char(timeout & 0xff),
                                       char((timeout >> 8) & 0xff), char((timeout >> 16) & 0xff),
                                       char((timeout >> 24) & 0xff)});
  return parameters;
}

}  // namespace

}  // namespace sorel

// Qt's Firebird driver starts every transaction (its own and those of single statements) with
// the engine's default parameters: wait for a row another desk holds, without end. Every program
// of ours defines this entry point of the client library (the executables export it, so the
// driver's calls come here) and gives a transaction started without parameters the same ones
// plus a lock timeout: a desk waits for another's short write, and a row held longer is reported
// as a conflict instead of freezing the window. Parameters given by a caller are kept.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status,
                                                              isc_tr_handle* handle, short count,
                                                              ...) {
  // The client library's description of one database of a transaction.
  struct Part {
    isc_db_handle* database;
    int parametersLength;
    const char* parameters;
  };
  const std::vector<char> defaults = sorel::defaultParameters();
  std::vector<Part> parts(count > 0 ? size_t(count) : 0);
  va_list arguments;
  // The client library's declaration fixes `count` as a short, which clang warns about; the x86-64
  // calling convention finds the variable arguments the same way whatever the last named one is.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
  va_start(arguments, count);
#ifdef __clang__
#pragma clang diagnostic pop
#endif
  for (Part& part : parts) {
    part.database = va_arg(arguments, isc_db_handle*);
    part.parametersLength = va_arg(arguments, int);
    part.parameters = va_arg(arguments, const char*);
    if (part.parametersLength == 0 || part.parameters == nullptr) {
      part.parameters = defaults.data();
      part.parametersLength = int(defaults.size());
    }
  }
  va_end(arguments);
  const ISC_STATUS result = isc_start_multiple(status, handle, count, parts.data());
  if (result == 0) sorel::startedLast = *handle;
  return result;
}
