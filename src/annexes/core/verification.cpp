#include "annexes/core/verification.h"

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"

namespace sorel::annexes {
namespace {

// The verification's steps, in order: padding, defaults, cleared columns, computations, the
// post defaults.
QList<Computation> verificationSteps(const AnnexDescriptor& annex) {
  QList<Computation> steps;
  for (const QString& column : annex.padded)
    steps.append({column, Expr::column(column).padded(annex.column(column).width)});
  steps += asComputations(annex.verifyDefaults);
  for (const QString& column : annex.cleared) steps.append({column, Expr::constant(0.0)});
  steps += annex.computed;
  steps += asComputations(annex.postDefaults);
  return steps;
}

// Each column the verification changes, with its final value over the stored row.
QHash<QString, Expr> verifiedValues(const AnnexDescriptor& annex) {
  return composed(verificationSteps(annex));
}

QString scopeCondition(const AnnexDescriptor& annex) {
  return QStringLiteral("%1 = :codesociete AND EXERCICE = :exercice").arg(annex.companyColumn);
}

QVariantMap scopeParameters(const Scope& scope) {
  return {{QStringLiteral("codesociete"), scope.codeSociete},
          {QStringLiteral("exercice"), scope.exercice}};
}

}  // namespace

QString verificationStatement(const AnnexDescriptor& annex) {
  const QHash<QString, Expr> values = verifiedValues(annex);
  QStringList assignments;
  for (const AnnexColumn& column : annex.columns)
    if (values.contains(column.name))
      assignments << QStringLiteral("%1 = %2").arg(column.name, values.value(column.name).sql());
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
      .arg(annex.table, assignments.join(QStringLiteral(", ")), scopeCondition(annex));
}

QString verifiedSelect(const AnnexDescriptor& annex) {
  const QHash<QString, Expr> values = verifiedValues(annex);
  QStringList fields;
  for (const AnnexColumn& column : annex.columns) {
    if (values.contains(column.name))
      fields << QStringLiteral("CAST(%1 AS %2) AS %3")
                    .arg(values.value(column.name).sql(), column.sqlType, column.name);
    else
      fields << column.name;
  }
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY NUMEROORDRE")
      .arg(fields.join(QStringLiteral(", ")), annex.table, scopeCondition(annex));
}

void applyVerification(const AnnexDescriptor& annex, Row& row) {
  applyTo(row, verificationSteps(annex));
}

void verify(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope) {
  requireCompany(scope);
  try {
    Transaction transaction(db);
    runQuery(db, verificationStatement(annex), scopeParameters(scope));
    transaction.commit();
  } catch (const Error& error) {
    throw Error(QStringLiteral("La vérification de l'%1 a échoué ; aucune ligne n'a été "
                               "modifiée. %2")
                    .arg(annex.name, error.message()));
  }
}

void verifyAll(const QSqlDatabase& db, const Scope& scope) {
  requireCompany(scope);
  Transaction transaction(db);
  for (const AnnexDescriptor* annex : allAnnexes()) verify(db, *annex, scope);
  transaction.commit();
}

bool showsEndMessage(int flag) {
  return flag == 1;
}

QString endMessage() {
  return QStringLiteral("Vérification Terminée");
}

}  // namespace sorel::annexes
