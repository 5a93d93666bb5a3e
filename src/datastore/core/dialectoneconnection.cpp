#include "datastore/core/dialectoneconnection.h"

#include <ibase.h>

#include <QRegularExpression>

#include "datastore/core/dialectonestatement.h"
#include "datastore/core/error.h"
#include "datastore/core/interruption.h"

namespace sorel {
namespace {

using client::failed;
using client::kDialect;
using client::statusText;

QByteArray sqlLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return (QLatin1Char('\'') + quoted + QLatin1Char('\'')).toUtf8();
}

QByteArray attachParameters(const QString& password) {
  QByteArray dpb;
  dpb.append(char(isc_dpb_version1));
  auto add = [&dpb](char tag, const QByteArray& value) {
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
  };
  add(char(isc_dpb_user_name), QByteArrayLiteral("SYSDBA"));
  if (!password.isEmpty()) add(char(isc_dpb_password), password.toUtf8());
  add(char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
  return dpb;
}

}  // namespace

DialectOneConnection DialectOneConnection::create(const QString& connectionString,
                                                  const QString& password) {
  QByteArray sql = "CREATE DATABASE " + sqlLiteral(connectionString) + " USER 'SYSDBA'";
  if (!password.isEmpty()) sql += " PASSWORD " + sqlLiteral(password);
  sql += " PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";
  ISC_STATUS_ARRAY status{};
  DialectOneConnection connection;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), kDialect, nullptr);
  if (failed(status))
    throw Error(QStringLiteral("Création de la base %1 impossible : %2")
                    .arg(connectionString, statusText(status)));
  connection.handle_ = db;
  return connection;
}

DialectOneConnection DialectOneConnection::attach(const QString& connectionString,
                                                  const QString& password) {
  const QByteArray name = connectionString.toUtf8();
  const QByteArray dpb = attachParameters(password);
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_attach_database(status, short(name.size()), name.constData(), &db, short(dpb.size()),
                      dpb.constData());
  if (failed(status))
    throw Error(QStringLiteral("Connexion impossible à la base %1 : %2")
                    .arg(connectionString, statusText(status)));
  interruption::install();  // the engine may just have put its own handlers on the signals
  DialectOneConnection connection;
  connection.handle_ = db;
  return connection;
}

DialectOneConnection DialectOneConnection::attachBeside(const QSqlDatabase& db) {
  return attach(db.databaseName(), db.password());
}

DialectOneConnection::DialectOneConnection(DialectOneConnection&& other) noexcept
    : handle_(other.handle_) {
  other.handle_ = 0;
}

DialectOneConnection::~DialectOneConnection() {
  detach();
}

void DialectOneConnection::execute(const QStringList& statements) {
  client::Transaction transaction(handle_);
  isc_db_handle db = handle_;
  for (const QString& statement : statements) {
    interruption::check();  // building a base is a long pass: a signal stops it here
    ISC_STATUS_ARRAY status{};
    const QByteArray sql = statement.toUtf8();
    isc_dsql_execute_immediate(status, &db, transaction.handle(), 0, sql.constData(), kDialect,
                               nullptr);
    if (failed(status))
      throw Error(QStringLiteral("Instruction refusée par la base : %1\n%2")
                      .arg(statusText(status), statement.left(200)));
  }
  transaction.commit();
}

namespace {

// Reads the rows of an opened select, at most maxRows, and whether more remained.
void fetchRows(client::Statement& statement, int maxRows, StatementRows& result) {
  for (;;) {
    interruption::check();
    const interruption::Running running;
    if (!statement.fetch()) return;
    if (result.rows.size() == maxRows) {
      result.truncated = true;
      return;
    }
    result.rows << statement.row();
  }
}

void refuseUnrunnable(const client::Statement& statement) {
  switch (statement.kind()) {
    case isc_info_sql_stmt_start_trans:
    case isc_info_sql_stmt_commit:
    case isc_info_sql_stmt_rollback:
      throw Error(
          QStringLiteral("Les instructions de transaction (SET TRANSACTION, COMMIT, "
                         "ROLLBACK) ne s'exécutent pas ici : chaque instruction est "
                         "validée seule quand elle réussit."));
    default:
      break;
  }
  if (statement.hasParameters())
    throw Error(
        QStringLiteral("L'instruction attend des valeurs pour ses paramètres « ? » : "
                       "écrivez les valeurs elles-mêmes."));
}

}  // namespace

StatementRows DialectOneConnection::run(const QString& statement, int maxRows) {
  interruption::check();
  const interruption::Watch watch(handle_);
  StatementRows result;
  client::Transaction transaction(handle_);
  try {
    client::Statement prepared(handle_, transaction, statement);
    refuseUnrunnable(prepared);
    result.columns = prepared.columns();
    {
      const interruption::Running running;
      prepared.execute();
    }
    if (prepared.returnsCursor())
      fetchRows(prepared, maxRows, result);
    else if (!result.columns.isEmpty())
      result.rows << prepared.row();
  } catch (const Error&) {
    interruption::check();  // a statement cancelled by a signal says so
    throw;
  }
  transaction.commit();
  return result;
}

void DialectOneConnection::detach() {
  if (handle_ == 0) return;
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = handle_;
  isc_detach_database(status, &db);
  handle_ = 0;
}

void DialectOneConnection::drop() {
  if (handle_ == 0) return;
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = handle_;
  isc_drop_database(status, &db);
  handle_ = 0;
}

QStringList splitSqlScript(const QString& script) {
  static const QRegularExpression setTerm(QStringLiteral(R"(^\s*SET\s+TERM\s+(\S+)\s*(\S+)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression comments(QStringLiteral(R"(/\*.*?\*/|--[^\n]*)"),
                                           QRegularExpression::DotMatchesEverythingOption);
  QStringList statements;
  QString terminator = QStringLiteral(";");
  QString current;
  for (const QString& line : script.split(QLatin1Char('\n'))) {
    const auto term = setTerm.match(line);
    if (term.hasMatch() && QString(current).remove(comments).trimmed().isEmpty()) {
      // "SET TERM ^ ;" ends with the old terminator as its second word.
      terminator = term.captured(1);
      current.clear();
      continue;
    }
    current += line + QLatin1Char('\n');
    const QString trimmed = line.trimmed();
    if (trimmed.endsWith(terminator)) {
      QString statement = current.trimmed();
      statement.chop(terminator.size());
      if (!QString(statement).remove(comments).trimmed().isEmpty())
        statements << statement.trimmed();
      current.clear();
    }
  }
  if (!QString(current).remove(comments).trimmed().isEmpty()) statements << current.trimmed();
  return statements;
}

}  // namespace sorel
