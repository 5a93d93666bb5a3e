#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "datastore/core/tablerules.h"

// The journal of the generations of the declaration files (DECLARATIONDEPOT).
namespace sorel::declaration {

// Registers the journal's record rules (numbered per company and exercise). Idempotent.
void registerRules();

// The fingerprint of every annex row of the company and exercise as stored (SHA-256 in
// hexadecimal): any row added, changed or deleted gives another.
QString annexesFingerprint(const QSqlDatabase& db, const Scope& scope);

// Records a generation of the scope's files into directory, with the fingerprint of its rows as
// they are now; inside the caller's transaction when there is one.
void recordGeneration(const QSqlDatabase& db, const Scope& scope, const QString& directory);

struct Generation {
  QDateTime made;
  QString fingerprint;
};
// The scope's last generation; nullopt when its files were never generated.
std::optional<Generation> lastGeneration(const QSqlDatabase& db, const Scope& scope);

}  // namespace sorel::declaration
