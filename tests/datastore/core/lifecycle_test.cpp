// The life of a base and of the programs around it: creation, opening, interruption.
#include <gtest/gtest.h>
#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "datastore/core/error.h"
#include "datastore/core/schema.h"
#include "datastore/core/sql.h"
#include "support/testdatabase.h"

namespace sorel {
namespace {

using test::TestDatabase;

// Starts a program on the test's base; the test's own connection steps aside while it runs.
class Program {
 public:
  Program(TestDatabase& base, const QString& program, const QStringList& arguments) : base_(base) {
    base_.data().close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SOREL_INI"), base.iniPath());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(environment);
    process_.start(program, arguments);
    process_.waitForStarted();
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
    base_.data().open();
  }
  // Sends the signal once the program has run for a while; its exit code, or -1 when it does
  // not end within 30 seconds.
  int interrupt(int signal, int afterMs) {
    QThread::msleep(afterMs);
    if (process_.state() != QProcess::Running) return -2;
    ::kill(pid_t(process_.processId()), signal);
    if (!process_.waitForFinished(30000)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -3;
  }
  QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

 private:
  TestDatabase& base_;
  QProcess process_;
};

// A long statement that has already written a row when the signal comes.
const QString kLongWork = QStringLiteral(
    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN INSERT INTO TIERS (CODE) VALUES (77); "
    "WHILE (I < 2000000000) DO I = I + 1; END");

TEST(Interruption, TheCommandLineEndsOnASignalAndCommitsNothing) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    TestDatabase base;
    {
      Program cli(base, QStringLiteral(SOREL_CLI), {QStringLiteral("sql"), kLongWork});
      EXPECT_EQ(cli.interrupt(signal, 1500), 128 + signal);
      EXPECT_TRUE(cli.errors().contains(QStringLiteral("interrompu")))
          << cli.errors().toStdString();
    }
    EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
  }
}

// A signal during the writing pass of a long import stops it there: nothing is committed and
// the exit status is that of the signal. The pass has begun when the base file grows.
TEST(Interruption, AnImportStopsInItsWritingPassAndCommitsNothing) {
  TestDatabase base;
  if (base.overServer()) GTEST_SKIP() << "the base file is watched on this machine";
  const QString csv = QDir(base.folder()).filePath(QStringLiteral("tiers.csv"));
  {
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CODE;NOMBENEFICIAIRE\n");
    for (int i = 1; i <= 60000; ++i)
      file.write(QByteArray::number(i) + ";Tiers " + QByteArray::number(i) + "\n");
  }
  const QFileInfo gdb(QDir(base.folder()).filePath(QStringLiteral("DONNEESBASE.gdb")));
  const qint64 before = gdb.size();
  {
    Program cli(base, QStringLiteral(SOREL_CLI),
                {QStringLiteral("import"), QStringLiteral("TIERS"), csv});
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(gdb.filePath()).size() < before + (2 << 20) && waited.elapsed() < 120000)
      QThread::msleep(5);
    EXPECT_EQ(cli.interrupt(SIGTERM, 0), 128 + SIGTERM);
    const QString errors = cli.errors();
    EXPECT_TRUE(errors.contains(QStringLiteral("interrompu"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Importation effectuée")));
  }
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
}

TEST(Interruption, TheApplicationEndsOnASignal) {
  TestDatabase base;
  {
    Program application(base, QStringLiteral(SOREL_APP), {});
    EXPECT_EQ(application.interrupt(SIGTERM, 5000), 128 + SIGTERM)
        << application.errors().toStdString();
  }
  // Nothing was left half done: the base opens and reads at once.
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TYPERETENUE")).toInt(), 48);
}

// init-db builds under another name: killed on the way it leaves no DONNEESBASE.gdb, and the
// next init-db makes a whole base.
TEST(BaseCreation, AKilledInitDbLeavesNoBaseAndTheNextOneSucceeds) {
  QTemporaryDir dir;
  const QString ini = test::writeIni(dir.path(), dir.path());
  const QString path = QDir(dir.path()).filePath(QStringLiteral("DONNEESBASE.gdb"));
  QProcess process;
  process.start(QStringLiteral(SOREL_CLI),
                {QStringLiteral("--ini"), ini, QStringLiteral("init-db")});
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(schema::creationName(path)) && waited.elapsed() < 30000 &&
         process.state() != QProcess::NotRunning)
    QThread::msleep(1);
  ASSERT_TRUE(QFile::exists(schema::creationName(path))) << "the creation was not seen";
  QThread::msleep(100);  // well inside the creation of the tables
  process.kill();
  process.waitForFinished();
  EXPECT_FALSE(QFile::exists(path));

  ASSERT_EQ(QProcess::execute(QStringLiteral(SOREL_CLI),
                              {QStringLiteral("--ini"), ini, QStringLiteral("init-db")}),
            0);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(schema::creationName(path)));
}

// A signal stops init-db cleanly: the signal's status, and neither a base nor its leftover.
TEST(BaseCreation, ASignalStopsInitDbWithNothingLeft) {
  QTemporaryDir dir;
  const QString ini = test::writeIni(dir.path(), dir.path());
  const QString path = QDir(dir.path()).filePath(QStringLiteral("DONNEESBASE.gdb"));
  QProcess process;
  process.start(QStringLiteral(SOREL_CLI),
                {QStringLiteral("--ini"), ini, QStringLiteral("init-db")});
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(schema::creationName(path)) && waited.elapsed() < 30000 &&
         process.state() != QProcess::NotRunning)
    QThread::msleep(1);
  ASSERT_TRUE(QFile::exists(schema::creationName(path))) << "the creation was not seen";
  QThread::msleep(10);  // the file made, its tables not yet
  ::kill(pid_t(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 128 + SIGTERM) << process.readAllStandardError().toStdString();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(schema::creationName(path)));
}

// Every opening reads the schema version: a base whose creation stopped half-way, or that a
// newer program changed, is refused with what to do; an older one gets its missing migrations.
TEST(BaseOpening, TheSchemaVersionDecidesWhatTheOpeningDoes) {
  struct Case {
    const char* change;
    int status;
    const char* said;
  } cases[] = {
      {"DELETE FROM SCHEMAVERSION", 1, "est incomplète"},
      {"INSERT INTO SCHEMAVERSION (VERSION) VALUES (999)", 1, "version plus récente"},
      {"DELETE FROM SCHEMAVERSION WHERE VERSION = 6", 0, "COUNT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TestDatabase base;
    if (QByteArray(c.change).contains("VERSION = 6")) {
      Transaction drop(base.db());
      runQuery(base.db(), QStringLiteral("DROP TABLE TRANSFERTANNEXES"));
      drop.commit();
    }
    runQuery(base.db(), QString::fromLatin1(c.change));
    QString out, err;
    EXPECT_EQ(
        base.cli({QStringLiteral("sql"), QStringLiteral("SELECT COUNT(*) FROM TRANSFERTANNEXES")},
                 &out, &err),
        c.status);
    EXPECT_TRUE((out + err).contains(QString::fromUtf8(c.said))) << (out + err).toStdString();
    base.data().close();
    if (c.status == 0)
      EXPECT_NO_THROW(base.data().open());
    else
      EXPECT_THROW(base.data().open(), Error);
  }
}

}  // namespace
}  // namespace sorel
