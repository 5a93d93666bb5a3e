#include "datastore/core/problem.h"

namespace sorel {

QString Problem::text() const {
  QStringList parts;
  if (!place.isEmpty()) parts << place;
  if (!letter.isEmpty())
    parts << QStringLiteral("colonne %1").arg(letter) +
                 (column.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(column));
  else if (!column.isEmpty())
    parts << (field ? QStringLiteral("champ ") : QStringLiteral("colonne ")) + column;
  if (!value.isNull()) parts << QStringLiteral("valeur « %1 »").arg(value);
  if (parts.isEmpty()) return message;
  return parts.join(QStringLiteral(", ")) + QStringLiteral(" : ") + message;
}

QStringList problemLines(const QList<Problem>& errors, const QList<Problem>& warnings) {
  QStringList lines;
  for (const Problem& problem : errors) lines << QStringLiteral("Erreur : ") + problem.text();
  for (const Problem& problem : warnings)
    lines << QStringLiteral("Avertissement : ") + problem.text();
  return lines;
}

}  // namespace sorel
