#pragma once

#include <QDate>
#include <QSqlDatabase>

// The settings of the reconciliation and the deadlines, kept in ECHEANCELEGALE.
namespace sorel::review {

// Registers the settings table's rules and adds the reconciliation to the checks before filing
// (a warning per difference). Idempotent; called at start-up.
void registerRules();

// The legal due date of the declaration: a day and month of the year after the exercise.
// Shipped as 28 February; a legal value to check every year.
struct DueDay {
  int day = 28;
  int month = 2;
  // The date for the exercise; a day the month lacks (29 February) gives its last day.
  QDate forExercise(int exercise) const;
};

DueDay declarationDueDay(const QSqlDatabase& db);
// Throws Error naming the value when the day and month make no date.
void saveDeclarationDueDay(const QSqlDatabase& db, const DueDay& due);

}  // namespace sorel::review
