#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// Golden files: what the code makes, compared byte for byte with a committed expected file.
namespace sorel::test {

// SOREL_GOLDEN_REFERENCE=1 rewrites the expected files from what the code makes now.
bool regenerating();

// The bytes of a file; empty when it cannot be read.
QByteArray contents(const QString& path);

// Runs the statements of a fixture file, separated by ";" at the end of a line ("--" lines
// skipped), in one transaction.
void runFixture(const QSqlDatabase& db, const QString& path);

// Expects the file made to hold what the expected file holds (rewritten first when
// regenerating). On a mismatch the made file is kept as "<expected>.actual" beside the expected
// one and the failure shows their diff; on a match a stale ".actual" is removed.
void expectSameFile(const QString& made, const QString& expected);

}  // namespace sorel::test
