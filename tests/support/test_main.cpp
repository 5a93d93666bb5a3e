// Entry point of the core tests. Each test process gets a lock folder of its own for the embedded
// engine, so a stuck process elsewhere on the machine (an application, another test run) cannot
// block it; the sorel-cli processes a test starts inherit the folder and share its locks.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  QTemporaryDir lockFolder(QDir::tempPath() + QStringLiteral("/sorel-test-locks-XXXXXX"));
  if (qEnvironmentVariableIsEmpty("SOREL_TEST_SERVER"))
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder.path()));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
