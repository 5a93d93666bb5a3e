#pragma once

#include <QSqlDatabase>
#include <QString>

namespace sorel::schema {

// The schema version this build writes; each release that changes the schema adds a migration.
int latestVersion();

// Creates DONNEESBASE.gdb at the location (local path or "host[/port]:path") with every table,
// procedure and the reference data. Refuses an existing file; on any failure removes what it
// created, so no half-built database is left behind.
void createDatabase(const QString& location);

// Applies the migrations a database lacks (none for a database this build created).
void upgrade(const QString& location);

// The version recorded in the database, 0 when it has no version table.
int currentVersion(const QSqlDatabase& db);

}  // namespace sorel::schema
