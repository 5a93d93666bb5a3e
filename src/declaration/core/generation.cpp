#include "declaration/core/generation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "annexes/core/verification.h"
#include "datastore/core/companyrecords.h"
#include "datastore/core/error.h"
#include "datastore/core/secrets.h"
#include "datastore/core/sql.h"
#include "declaration/core/filinglayouts.h"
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

// "<declarant code> pour l'exercice <year>", from the company record that opens a declaration
// file; empty when the file does not open with one (it is replaced like any old file).
QString filedDeclaration(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray record = file.read(filing::kDeclarationRecordLength);
  static const QRegularExpression companyRecord(QStringLiteral("^000.{12}[0-9]{4}"));
  const QString text = QString::fromLatin1(record);
  if (!companyRecord.match(text).hasMatch()) return {};
  return QStringLiteral("%1 pour l'exercice %2").arg(text.mid(3, 12), text.mid(15, 4));
}

// The filing files name neither the declarant nor the century: a folder holding another
// company's (or establishment's, or exercise's) declaration would receive a mix, or lose it.
void refuseOtherDeclaration(const QString& directory, const ActiveCompany& company) {
  const QString ours =
      QStringLiteral("%1 pour l'exercice %2").arg(company.CodeSociete, company.Exercice);
  const QDir folder(directory);
  for (const QString& name :
       folder.entryList({QStringLiteral("DECEMP_*")}, QDir::Files, QDir::Name)) {
    const QString filed = filedDeclaration(folder.filePath(name));
    if (filed.isEmpty() || filed == ours) continue;
    throw Error(
        QStringLiteral("Le dossier « %1 » contient déjà la déclaration %2 (fichier %3) : la "
                       "déclaration %4 ne peut pas y être écrite, les noms des fichiers ne "
                       "disant ni la société ni l'établissement. Choisissez un dossier par "
                       "société et par exercice, par exemple « %5 ».")
            .arg(QDir::toNativeSeparators(directory), QStringLiteral("de ") + filed, name,
                 QStringLiteral("de ") + ours,
                 QDir::toNativeSeparators(
                     folder.filePath(company.CodeSociete + u'-' + company.Exercice))),
        {{}, {}, {}, name});
  }
}

QString folderKey(const QString& code12) {
  return QStringLiteral("DossierGeneration/") + code12.trimmed();
}

}  // namespace

QString generationDoneMessage(const ActiveCompany& company, const QString& directory) {
  return QStringLiteral("%1\nSociété : %2\nDossier : %3")
      .arg(kGenerationDone, company.windowCaption(), QDir::toNativeSeparators(directory));
}

QString rememberedFolder(const QString& code12) {
  return Secrets::setting(folderKey(code12));
}

void rememberFolder(const QString& code12, const QString& directory) {
  Secrets::writeSetting(folderKey(code12), QFileInfo(directory).absoluteFilePath());
}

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
  refuseOtherDeclaration(directory, company);

  // One transaction, one read: the verification writes the rows it changes, then the rows are
  // read as stored, rendered and summed, so that the rows kept are the rows filed (read as they
  // are, they cost the engine less than recomputed). A refusal rolls the verification back and
  // leaves everything as it was.
  Transaction transaction(db);
  verifyBeforeGeneration(db, company.scope());
  DeclarationFiles files(db, company, kind, RowState::Stored);
  refuseIfAny(files.scan({}, progress));
  GenerationResult result;
  result.files = files.write(directory, progress);
  result.summary = files.summary();
  result.counts = files.counts();
  recordGeneration(db, company.scope(), directory, files.fingerprint());
  transaction.commit();
  // The summaries are written after the commit, in short transactions of their own, so that a
  // desk computing the same company's summary never makes the generation fail.
  writeSummary(db, company.scope(), result.summary);
  publishSummary(db, result.summary);
  return result;
}

}  // namespace sorel::declaration
