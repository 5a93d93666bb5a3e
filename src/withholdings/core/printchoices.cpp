#include "withholdings/core/printchoices.h"

#include <utility>

#include "datastore/core/error.h"
#include "datastore/core/values.h"

namespace sorel::withholdings {
namespace {

void checkDay(const QDate& day, const char* box) {
  if (!day.isValid())
    throw Error(QStringLiteral("La date « %1 » de la période manque.").arg(QLatin1String(box)));
  if (day.year() < 1900 || day.year() > 2100)
    throw Error(QStringLiteral("La date « %1 » (%2) n'est pas entre 1900 et 2100.")
                    .arg(QLatin1String(box), values::dateText(day)));
}

}  // namespace

void checkPeriodInExercise(const QDate& from, const QDate& to, const QString& exercise) {
  const int year = exercise.trimmed().toInt();
  for (const auto& [day, box] : {std::pair{from, "Du"}, std::pair{to, "Au"}})
    if (day.year() != year)
      throw Error(QStringLiteral("La date « %1 » (%2) n'est pas dans l'exercice %3.")
                      .arg(QLatin1String(box), values::dateText(day), exercise.trimmed()));
}

void checkPeriodDays(const QDate& from, const QDate& to) {
  checkDay(from, "Du");
  checkDay(to, "Au");
}

void checkPeriod(const QDate& from, const QDate& to) {
  checkPeriodDays(from, to);
  if (from > to)
    throw Error(QStringLiteral("La date « Du » (%1) est postérieure à la date « Au » (%2).")
                    .arg(values::dateText(from), values::dateText(to)));
}

}  // namespace sorel::withholdings
