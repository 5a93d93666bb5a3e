#pragma once

#include <QDate>
#include <QString>

namespace sorel::withholdings {

// Both days of a period given, each a day of the years 1900 to 2100. Throws Error in French
// naming the wrong box ("Du" or "Au").
void checkPeriodDays(const QDate& from, const QDate& to);
// A period of the withholding reports: its days as checkPeriodDays wants them, "Du" not after
// "Au".
void checkPeriod(const QDate& from, const QDate& to);
// The period lies in the exercise (a period of annexes made for it).
void checkPeriodInExercise(const QDate& from, const QDate& to, const QString& exercise);

}  // namespace sorel::withholdings
