#include "datastore/core/scope.h"

namespace sorel {

QVariantMap scopeParameters(const Scope& scope, const QVariantMap& others) {
  QVariantMap parameters = others;
  parameters.insert(QStringLiteral("codesociete"), scope.codeSociete);
  parameters.insert(QStringLiteral("exercice"), scope.exercice);
  return parameters;
}

QString scopeCondition(const QString& companyColumn, const QString& exerciseColumn) {
  return QStringLiteral("%1 = :codesociete AND %2 = :exercice").arg(companyColumn, exerciseColumn);
}

}  // namespace sorel
