/*
 * Builds and checks the active company context. openCompany refuses a blank or too-long code,
 * reads the SOCIETE row with that declarant code, and copies it through activeCompanyFromRow. It
 * then replaces the exercise when one was requested and requires the result to be a four-digit
 * year. The label, window caption and refusal texts all render that same context for the windows,
 * and requireCompany and requireExercise are the guards the core commands call first.
 */
#include "datastore/core/activecompany.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "datastore/core/companyrecords.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"

namespace sorel {

const QString kNoCompanyMessage = QStringLiteral(
    "Aucune société n'est ouverte : ouvrez d'abord une société depuis la liste des sociétés.");

QString ActiveCompany::refusal() const {
  return isOpen() ? QString() : kNoCompanyMessage;
}

void requireCompany(const Scope& scope) {
  // A code made only of spaces, as a padded stored value can be, counts as no company.
  if (scope.codeSociete.trimmed().isEmpty()) throw Error(kNoCompanyMessage);
}

QString ActiveCompany::label() const {
  if (!isOpen()) return QStringLiteral("Societeactive");
  return RaisonSociale.trimmed() + QStringLiteral("   ") + CodeSociete +
         QStringLiteral("  Exercice: ") + Exercice;
}

QString ActiveCompany::windowCaption() const {
  return QStringLiteral("%1 (%2), exercice %3").arg(RaisonSociale.trimmed(), CodeSociete, Exercice);
}

QString declarantCode(const Row& row) {
  const auto text = [&row](const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
  };
  // The parts are joined as stored, without trimming, so any padding spaces stay inside the
  // declarant code.
  return text("IDENTIFIANT") + text("CLE") + text("CATEGORIE") + text("ETABSECONDAIRE");
}

ActiveCompany activeCompanyFromRow(const Row& row) {
  const auto text = [&row](const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
  };
  ActiveCompany company;
  company.Identifiant = text("IDENTIFIANT");
  company.Cle = text("CLE");
  company.Categorie = text("CATEGORIE");
  company.EtabSecondaire = text("ETABSECONDAIRE");
  company.CodeSociete = declarantCode(row);
  const QVariant exercice = row.value(QStringLiteral("EXERCICE"));
  // A NULL exercise gives "0"; any other value gives its decimal integer text, so a stored 2023
  // becomes "2023".
  company.Exercice = exercice.isNull() ? QStringLiteral("0") : QString::number(exercice.toInt());
  company.RaisonSociale = text("RAISON_SOCIALE");
  company.Rue = text("RUE");
  company.Activite = text("ACTIVITE");
  company.CodePostal = text("CODEPOSTAL");
  company.Ville = text("VILLE");
  company.Numero = text("NUMERO");
  company.Tva = text("TVA");
  company.AjouterAnnexeVII = text("AJOUTERANNEXEVII");
  return company;
}

void requireExercise(const QString& exercice) {
  // The pattern is compiled once and anchored at both ends, so "20234" or " 2023" fails.
  static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
  if (!year.match(exercice).hasMatch())
    throw Error(QStringLiteral("L'exercice « %1 » n'est pas une année de 4 chiffres : corrigez "
                               "l'exercice de la société ou celui demandé.")
                    .arg(exercice),
                {QStringLiteral("SOCIETE"), QStringLiteral("EXERCICE"), {}, exercice});
}

ActiveCompany openCompany(const QSqlDatabase& db, const QString& code12, const QString& exercice) {
  // This guard runs first, so a blank code gets the no-company message rather than the
  // unknown-code message.
  requireCompany({code12, exercice});
  // A code longer than the declarant code's 12 characters names no company.
  if (code12.size() > 12)
    throw Error(QStringLiteral("Aucune société n'a le code déclarant « %1 ».").arg(code12));
  // A requested exercise is checked before the database read, so a bad request fails without a
  // query.
  if (!exercice.isEmpty()) requireExercise(exercice);
  const Row row = companyByCode(db, code12);
  if (row.isEmpty())
    throw Error(QStringLiteral("Aucune société n'a le code déclarant « %1 ».").arg(code12));
  ActiveCompany company = activeCompanyFromRow(row);
  if (!exercice.isEmpty()) company.Exercice = exercice;
  // The check runs again after the override, so the row's own exercise, for example "0" from a
  // NULL, is refused too.
  requireExercise(company.Exercice);
  return company;
}

}  // namespace sorel
