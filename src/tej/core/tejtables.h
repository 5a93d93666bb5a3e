#pragma once

#include <QSqlDatabase>
#include <QString>

#include "datastore/core/row.h"

// The tables of our own that hold what the TEJ file needs beside the bookkeeping tables.
namespace sorel::tej {

// Registers the record rules of TIERSTEJ, PERSONNELTEJ, TYPERETENUETEJ, RTENUEALASOURCETEJ,
// SOCIETETEJ and of the journal (TEJDEPOT, TEJCERTIFICAT). Idempotent.
void registerRules();

// The TEJ values kept beside a row of another table: its key columns and values, the key filled
// in and the other columns null when nothing is kept yet.
Row readExtras(const QSqlDatabase& db, const QString& table, const Row& key);

// Saves them (insert or update through the table's rules). A row whose values are all empty is
// removed instead, so nothing empty is kept; when the row's key changed from previousKey, the
// values kept under the old key go. Throws Error naming the column on refusal.
void saveExtras(const QSqlDatabase& db, const QString& table, Row row, const Row& previousKey = {});

}  // namespace sorel::tej
