#include "declaration/core/generation.h"

#include <QFileInfo>

#include "annexes/core/verification.h"
#include "datastore/core/companyrecords.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "declaration/core/generationjournal.h"

namespace sorel::declaration {
namespace {

void checkDirectory(const QString& directory) {
  if (directory.trimmed().isEmpty())
    throw Error(QStringLiteral("Choisissez l'emplacement des fichiers résultats."));
  const QFileInfo info(directory);
  if (!info.exists()) throw Error(QStringLiteral("Le dossier « %1 » n'existe pas.").arg(directory));
  if (!info.isDir()) throw Error(QStringLiteral("« %1 » n'est pas un dossier.").arg(directory));
}

}  // namespace

int declarationKind(const QString& text) {
  if (text == QLatin1String("0") || text == QLatin1String("1") || text == QLatin1String("2"))
    return text.toInt();
  throw Error(QStringLiteral("Type de déclaration « %1 » inconnu : 0 (Spontané), "
                             "1 (Régularisation) ou 2 (Redressement).")
                  .arg(text));
}

void verifyBeforeGeneration(const QSqlDatabase& db, const Scope& scope) {
  annexes::verifyAll(db, scope);
}

GenerationResult generateDeclaration(const QSqlDatabase& db, const ActiveCompany& company, int kind,
                                     const QString& directory, const Progress& progress) {
  declarationKind(QString::number(kind));
  requireCompany(company.scope());
  requireExercise(company.Exercice);
  if (!companyExists(db, company.CodeSociete))
    throw Error(QStringLiteral("La société %1 n'existe plus : sa déclaration ne peut pas être "
                               "générée.")
                    .arg(company.CodeSociete));
  checkDirectory(directory);

  // One transaction, one read: the rows are read as the verification leaves them, rendered and
  // summed; then the verification writes the rows it changes, so that the rows kept are the
  // rows filed. A refusal leaves everything as it was.
  Transaction transaction(db);
  DeclarationFiles files(db, company, kind, RowState::Verified);
  refuseIfAny(files.scan({}, progress));
  verifyBeforeGeneration(db, company.scope());
  GenerationResult result;
  result.files = files.write(directory, progress);
  result.summary = files.summary();
  result.counts = files.counts();
  recordGeneration(db, company.scope(), directory);
  transaction.commit();
  // The summaries are written after the commit, in short transactions of their own, so that a
  // desk computing the same company's summary never makes the generation fail.
  writeSummary(db, company.scope(), result.summary);
  publishSummary(db, result.summary);
  return result;
}

}  // namespace sorel::declaration
