#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>

#include "building/core/creation.h"
#include "datastore/core/row.h"

namespace sorel::building {

// The journal of the periods whose daily withholdings were turned into annex rows
// (table TRANSFERTANNEXES, one row per creation).

// The earlier creations of the company and exercise over a period that meets from..to, oldest
// first.
QList<PreviousTransfer> transfersMeeting(const QSqlDatabase& db, const Scope& scope,
                                         const QDate& from, const QDate& to);

// Records a creation over from..to that wrote `rows` annex rows, now.
void recordTransfer(const QSqlDatabase& db, const Scope& scope, const QDate& from, const QDate& to,
                    int rows);

// Registers the record rules of the tables the building subsystem owns. Idempotent.
void registerRules();

}  // namespace sorel::building
