#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <exception>
#include <functional>

namespace sorel {

// Runs one statement with bound parameters (":name" placeholders) and returns the active query.
// A statement the engine rejects throws Error carrying the engine's own message.
QSqlQuery runQuery(const QSqlDatabase& db, const QString& statement,
                   const QVariantMap& parameters = {});
// The same in two steps, for a statement run many times: prepared once, then run again with each
// new set of parameters.
QSqlQuery prepareQuery(const QSqlDatabase& db, const QString& statement);
void runQuery(QSqlQuery& query, const QVariantMap& parameters);

// Moves the query to its next row; false after the last one. A failure while reading (a row the
// engine refuses to compute, a dropped connection) throws Error instead of ending the loop as if
// every row had been read.
bool nextRecord(QSqlQuery& query);

// A literal for a value of the program's own (never a user's): numbers, quoted text.
QString sqlLiteral(const QVariant& value);

// The first column of the first row, or a null QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& statement,
                const QVariantMap& parameters = {});

// The value of field i of the query's current record. The driver pads a CHAR(n) value to four
// bytes a character (the connection is UTF-8); it comes back cut to its n characters.
QVariant fieldValue(const QSqlQuery& query, int i);
// The same with the query's record read once by the caller: the driver reads the column
// catalogue each time a record is asked for, too slow to do for every value of every row.
QVariant fieldValue(const QSqlQuery& query, const QSqlRecord& record, int i);

// The current record of the query: upper-case column name -> value (see fieldValue).
QVariantMap currentRow(const QSqlQuery& query);

// The engine's message for a failed query or connection, without Qt's decoration. A lock
// conflict or deadlock with another desk becomes kConflictMessage followed by the engine's words.
QString engineMessage(const QSqlError& error);

// The server a lost connection names ("host" or "host/port"); set when a connection opens.
void setServerName(const QString& name);
// The French message of a connection to the server lost under the program, when the engine's
// text says so; empty for any other text.
QString lostConnection(const QString& engineText);
// Whether a message is that of a lost connection.
bool isLostConnection(const QString& message);

// What the user reads when another desk holds or has changed the same row.
extern const QString kConflictMessage;
// Whether a failure is such a conflict (worth running the short transaction again).
bool isConflict(const std::exception& failure);

// Runs `work` (which opens and commits its own short transaction) again when it fails on a
// conflict with another desk, a bounded number of times with a growing pause; the last failure
// is thrown as it came.
void retryOnConflict(const std::function<void()>& work);

// How long a write waits for a row another desk holds before it is reported as a conflict;
// every transaction of the program waits so (the engine's wait mode with a lock timeout).
constexpr int kDefaultLockTimeoutSeconds = 10;
void setLockTimeout(int seconds);
int lockTimeout();

// The client library's handle of the connection's open outermost Transaction, 0 when none is
// open: a bulk write may run statements through the client library inside it.
unsigned int transactionHandle(const QSqlDatabase& db);
// The client library's handle of the connection's attachment, 0 when it has none.
unsigned int attachmentHandle(const QSqlDatabase& db);

// One write transaction on a connection, rolled back when it goes out of scope uncommitted.
// Transactions nest: an inner one joins the outer one, and only the outermost commits, so a
// command started as one action (verification, import, creation) is all or nothing while each
// single post outside such a command is durable at once.
class Transaction {
 public:
  explicit Transaction(const QSqlDatabase& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  bool outermost() const { return outermost_; }

 private:
  QSqlDatabase db_;
  bool outermost_ = false;
  bool done_ = false;
};

}  // namespace sorel
