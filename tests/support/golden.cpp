/*
 * Helpers for tests that compare files made by the code against stored reference files.
 * expectSameFile compares byte for byte, keeps a ".actual" copy on mismatch and reports a diff;
 * with SOREL_GOLDEN_REFERENCE=1 it first overwrites the reference with the new file. runFixture
 * loads SQL fixture files statement by statement in one transaction.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <algorithm>

#include "datastore/core/sql.h"

namespace sorel::test {
namespace {

// "diff -u" of the two files, or the first differing line when diff cannot be run.
QString differences(const QString& expected, const QString& actual) {
  QProcess diff;
  diff.start(QStringLiteral("diff"),
             {QStringLiteral("-u"), QStringLiteral("-a"), expected, actual});
  // diff exits non-zero when the files differ, but its output is still used; the fallback runs
  // only when diff does not finish.
  if (diff.waitForFinished()) return QString::fromUtf8(diff.readAllStandardOutput());
  const QList<QByteArray> want = contents(expected).split('\n');
  const QList<QByteArray> got = contents(actual).split('\n');
  // Past the end of the shorter file value(i) gives an empty line, so extra lines show against an
  // empty side.
  for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i)
    if (want.value(i) != got.value(i))
      return QStringLiteral("line %1:\n- %2\n+ %3\n")
          .arg(i + 1)
          .arg(QString::fromUtf8(want.value(i)), QString::fromUtf8(got.value(i)));
  return {};
}

}  // namespace

bool regenerating() {
  return qEnvironmentVariableIntValue("SOREL_GOLDEN_REFERENCE") == 1;
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void runFixture(const QSqlDatabase& db, const QString& path) {
  QString statement;
  Transaction transaction(db);
  for (const QString& line : QString::fromUtf8(contents(path)).split(QLatin1Char('\n'))) {
    // Lines of "--" comments are skipped; other lines build up a statement until one ends with
    // ";".
    if (line.trimmed().startsWith(QStringLiteral("--"))) continue;
    statement += line + QLatin1Char('\n');
    if (line.trimmed().endsWith(QLatin1Char(';'))) {
      // Drops the newline just added and the semicolon before it, e.g. "DELETE FROM T;" is run as
      // "DELETE FROM T".
      statement.chop(2);
      runQuery(db, statement);
      statement.clear();
    }
  }
  transaction.commit();
}

void expectSameFile(const QString& made, const QString& expected) {
  if (regenerating()) {
    QFile::remove(expected);
    ASSERT_TRUE(QFile::copy(made, expected)) << expected.toStdString();
  }
  const QString actual = expected + QStringLiteral(".actual");
  const QByteArray bytes = contents(made);
  // A reference file that is missing counts as a difference.
  if (QFile::exists(expected) && bytes == contents(expected)) {
    QFile::remove(actual);
    return;
  }
  QFile::remove(actual);
  QFile::copy(made, actual);
  ADD_FAILURE() << "The file made differs from " << expected.toStdString() << " (kept as "
                << actual.toStdString() << ") :\n"
                << differences(expected, actual).toStdString();
}

}  // namespace sorel::test
