#include "shell/core/activecompany.h"

#include <QSqlQuery>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"

namespace sorel {

QString ActiveCompany::label() const {
  return RaisonSociale.trimmed() + QStringLiteral("   ") + CodeSociete +
         QStringLiteral("  Exercice: ") + Exercice;
}

ActiveCompany openCompany(const QSqlDatabase& db, const QString& code12, const QString& exercice) {
  QSqlQuery query =
      runQuery(db,
               QStringLiteral(
                   "SELECT IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, EXERCICE, RAISON_SOCIALE, "
                   "RUE, ACTIVITE, CODEPOSTAL, VILLE, NUMERO, TVA, AJOUTERANNEXEVII FROM SOCIETE "
                   "WHERE IDENTIFIANT || CLE || CATEGORIE || ETABSECONDAIRE = :code"),
               {{QStringLiteral("code"), code12}});
  if (!query.next())
    throw Error(QStringLiteral("Aucune société n'a le code déclarant « %1 ».").arg(code12));
  const auto text = [&query](int i) { return fieldValue(query, i).toString(); };
  ActiveCompany company;
  company.Identifiant = text(0);
  company.Cle = text(1);
  company.Categorie = text(2);
  company.EtabSecondaire = text(3);
  company.CodeSociete =
      company.Identifiant + company.Cle + company.Categorie + company.EtabSecondaire;
  company.Exercice =
      query.value(4).isNull() ? QStringLiteral("0") : QString::number(query.value(4).toInt());
  if (!exercice.isEmpty()) company.Exercice = exercice;
  company.RaisonSociale = text(5);
  company.Rue = text(6);
  company.Activite = text(7);
  company.CodePostal = text(8);
  company.Ville = text(9);
  company.Numero = text(10);
  company.Tva = text(11);
  company.AjouterAnnexeVII = text(12);
  return company;
}

}  // namespace sorel
