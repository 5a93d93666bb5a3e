// The life of a base and of the programs around it: creation, opening, interruption.
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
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

// Starts init-db on a fresh folder and returns once its base under construction appears.
void startInitDbUntilCreation(const QTemporaryDir& dir, QProcess& process, QString& ini,
                              QString& path) {
  ini = test::writeIni(dir.path(), dir.path());
  path = QDir(dir.path()).filePath(QStringLiteral("DONNEESBASE.gdb"));
  process.start(QStringLiteral(SOREL_CLI),
                {QStringLiteral("--ini"), ini, QStringLiteral("init-db")});
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(schema::creationName(path)) && waited.elapsed() < 30000 &&
         process.state() != QProcess::NotRunning)
    QThread::msleep(1);
  ASSERT_TRUE(QFile::exists(schema::creationName(path))) << "the creation was not seen";
}

// init-db builds under another name: killed on the way it leaves no DONNEESBASE.gdb, and the
// next init-db makes a whole base.
TEST(BaseCreation, AKilledInitDbLeavesNoBaseAndTheNextOneSucceeds) {
  QTemporaryDir dir;
  QString ini;
  QString path;
  QProcess process;
  ASSERT_NO_FATAL_FAILURE(startInitDbUntilCreation(dir, process, ini, path));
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

// A working folder named by SOREL_HOME only, as a user's first day finds ~/.local/share/sorel.
QProcessEnvironment firstDayEnvironment(const QString& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("SOREL_INI"));
  environment.insert(QStringLiteral("SOREL_HOME"), home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return environment;
}

// A working folder without CheminBase.ini (a user's first day): init-db writes the file, the
// base it names and our models; a second init-db refuses the base and leaves the file alone.
TEST(BaseCreation, InitDbMakesTheWorkingFolderThatHasNone) {
  QTemporaryDir dir;
  const QString home = dir.filePath(QStringLiteral("dossier de travail"));
  const auto initDb = [&home] {
    QProcess process;
    process.setProcessEnvironment(firstDayEnvironment(home));
    process.start(QStringLiteral(SOREL_CLI), {QStringLiteral("init-db")});
    process.waitForFinished(120000);
    return process.exitCode();
  };
  ASSERT_EQ(initDb(), 0);
  const QString ini = QDir(home).filePath(QStringLiteral("CheminBase.ini"));
  EXPECT_TRUE(QFile::exists(QDir(home).filePath(QStringLiteral("base/DONNEESBASE.gdb"))));
  EXPECT_TRUE(QFile::exists(QDir(home).filePath(QStringLiteral("modeles/annexe1.xlsx"))));
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  file.close();

  EXPECT_NE(initDb(), 0);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), written);
}

// A first day cut short (here the engine cannot make its lock folder, a file is in the way)
// leaves no CheminBase.ini, so the next start does the whole first day again.
TEST(BaseCreation, AFirstDayCutShortIsDoneAgainByTheNextStart) {
  QTemporaryDir dir;
  const QDir home(dir.filePath(QStringLiteral("sorel")));
  const QString inTheWay = dir.filePath(QStringLiteral("verrous"));
  QFile file(inTheWay);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const auto initDb = [&](const QString& lockFolder) {
    QProcessEnvironment environment = firstDayEnvironment(home.path());
    if (!lockFolder.isEmpty()) environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SOREL_CLI), {QStringLiteral("init-db")});
    process.waitForFinished(120000);
    return process.exitCode();
  };
  EXPECT_NE(initDb(inTheWay), 0);
  EXPECT_FALSE(home.exists(QStringLiteral("CheminBase.ini")));
  ASSERT_EQ(initDb(QString()), 0);
  EXPECT_TRUE(home.exists(QStringLiteral("CheminBase.ini")));
  EXPECT_TRUE(home.exists(QStringLiteral("base/DONNEESBASE.gdb")));
  EXPECT_TRUE(home.exists(QStringLiteral("modeles/annexe1.xlsx")));
}

// The application's first start makes the same folder, then says so (a message box, which a
// signal closes with the application).
TEST(BaseCreation, TheApplicationMakesItsWorkingFolderOnFirstStart) {
  QTemporaryDir dir;
  const QDir home(dir.filePath(QStringLiteral("sorel")));
  QProcess application;
  application.setProcessEnvironment(firstDayEnvironment(home.path()));
  application.start(QStringLiteral(SOREL_APP));
  const auto stop = qScopeGuard([&application] {  // a failed check leaves no application behind
    if (application.state() == QProcess::NotRunning) return;
    application.kill();
    application.waitForFinished();
  });
  ASSERT_TRUE(application.waitForStarted());
  const QStringList made = {
      QStringLiteral("CheminBase.ini"), QStringLiteral("base/DONNEESBASE.gdb"),
      QStringLiteral("modeles/annexe1.xlsx"), QStringLiteral("modeles/Retenuesalaires.xlsx")};
  const auto allMade = [&] {
    return std::all_of(made.begin(), made.end(),
                       [&](const QString& file) { return home.exists(file); });
  };
  QElapsedTimer waited;
  waited.start();
  while (!allMade() && waited.elapsed() < 60000 && application.state() == QProcess::Running)
    QThread::msleep(50);
  for (const QString& file : made) EXPECT_TRUE(home.exists(file)) << file.toStdString();
  ASSERT_EQ(application.state(), QProcess::Running)
      << application.readAllStandardError().toStdString();
  ::kill(pid_t(application.processId()), SIGTERM);
  ASSERT_TRUE(application.waitForFinished(30000));
  EXPECT_EQ(application.exitCode(), 128 + SIGTERM);
}

// A signal stops init-db cleanly: the signal's status, and neither a base nor its leftover.
TEST(BaseCreation, ASignalStopsInitDbWithNothingLeft) {
  QTemporaryDir dir;
  QString ini;
  QString path;
  QProcess process;
  ASSERT_NO_FATAL_FAILURE(startInitDbUntilCreation(dir, process, ini, path));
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
