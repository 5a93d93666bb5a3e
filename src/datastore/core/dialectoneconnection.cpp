#include "datastore/core/dialectoneconnection.h"

#include <ibase.h>

#include <QRegularExpression>
#include <array>

#include "datastore/core/error.h"

namespace sorel {
namespace {

constexpr unsigned short kDialect = 1;

QString statusText(const ISC_STATUS* status) {
  QStringList lines;
  std::array<char, 1024> buffer{};
  const ISC_STATUS* cursor = status;
  while (fb_interpret(buffer.data(), buffer.size(), &cursor) > 0)
    lines << QString::fromUtf8(buffer.data());
  return lines.join(QLatin1Char(' '));
}

bool failed(const ISC_STATUS* status) {
  return status[0] == 1 && status[1] != 0;
}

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
  DialectOneConnection connection;
  connection.handle_ = db;
  return connection;
}

DialectOneConnection::DialectOneConnection(DialectOneConnection&& other) noexcept
    : handle_(other.handle_) {
  other.handle_ = 0;
}

DialectOneConnection::~DialectOneConnection() {
  detach();
}

void DialectOneConnection::execute(const QStringList& statements) {
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = handle_;
  isc_tr_handle tr = 0;
  isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
  if (failed(status)) throw Error(statusText(status));
  for (const QString& statement : statements) {
    const QByteArray sql = statement.toUtf8();
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), kDialect, nullptr);
    if (failed(status)) {
      const QString message = statusText(status);
      ISC_STATUS_ARRAY ignored{};
      isc_rollback_transaction(ignored, &tr);
      throw Error(QStringLiteral("Instruction refusée par la base : %1\n%2")
                      .arg(message, statement.left(200)));
    }
  }
  isc_commit_transaction(status, &tr);
  if (failed(status)) throw Error(statusText(status));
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
