#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "datastore/core/procedures.h"
#include "datastore/core/row.h"

namespace sorel::withholdings {

// "Changer Type": every detail line of the scope with the old type takes the new type and its
// wording (rates and amounts stay). The two boxes are read as typed. Refused, with nothing
// changed, when a box is not a whole number, when the new type does not exist, or when an
// operation holds both types (one line per type and operation). One transaction. Returns the
// number of lines changed.
int changeType(const QSqlDatabase& db, const Scope& scope, const QString& oldType,
               const QString& newType);
// The message that reports a change of type.
QString changeTypeMessage(int lines);

// "Corriger Exercice": each operation of the scope whose date lies in another year moves, with
// its lines, to that year's exercise. Refused, with nothing moved, when a number is already
// taken in a target exercise (the clashing numbers are named). Operations without a date stay.
struct ExerciseCorrection {
  int moved = 0;
  QList<int> undated;  // numbers of the operations left without a date
};
ExerciseCorrection correctExercise(const QSqlDatabase& db, const Scope& scope);
QString correctionMessage(const ExerciseCorrection& correction);

// "Nettoyer la base": the rows of the five daily-withholding tables that belong to the scope's
// company and to an exercise before the scope's. The later exercises are kept: their entries may
// already be keyed.
using TableCount = sorel::TableCount;
QList<TableCount> earlierExerciseCounts(const QSqlDatabase& db, const Scope& scope);
// The company's exercises after the scope's that hold daily withholdings, in order.
QStringList laterExercises(const QSqlDatabase& db, const Scope& scope);
// The confirmation question with the count of each table and the later exercises kept.
QString cleanQuestion(const Scope& scope, const QList<TableCount>& counts,
                      const QStringList& later);
// Deletes those rows in one transaction, by the database's APUREMENT; returns what was removed
// per table.
QList<TableCount> cleanEarlierExercises(const QSqlDatabase& db, const Scope& scope);
// The message that reports a cleaning, naming the later exercises kept.
QString cleanReport(const Scope& scope, const QList<TableCount>& removed, const QStringList& later);

}  // namespace sorel::withholdings
