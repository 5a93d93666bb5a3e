// Entry point of the core tests. Each test process gets a lock folder of its own for the embedded
// engine, so a stuck process elsewhere on the machine (an application, another test run) cannot
// block it; the sorel-cli processes a test starts inherit the folder and share its locks.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

namespace {

QtMessageHandler qtHandler = nullptr;

// A rule of QAbstractItemModel broken under test::watchModel fails the running test.
void failOnBrokenModelRule(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (context.category && std::strcmp(context.category, "qt.modeltest") == 0) {
    ADD_FAILURE() << "QAbstractItemModelTester: " << message.toStdString();
    return;
  }
  qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir lockFolder(QDir::tempPath() + QStringLiteral("/sorel-test-locks-XXXXXX"));
  if (qEnvironmentVariableIsEmpty("SOREL_TEST_SERVER"))
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder.path()));
  qtHandler = qInstallMessageHandler(failOnBrokenModelRule);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
