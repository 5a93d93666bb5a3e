#include "shell/core/companies.h"

#include "datastore/core/activecompany.h"
#include "datastore/core/companyrecords.h"
#include "datastore/core/error.h"
#include "datastore/core/procedures.h"
#include "datastore/core/secrets.h"

namespace sorel {
ListDefinition companyList() {
  ListDefinition list =
      makeList("SOCIETE", "Liste des Sociétés", "<<<  Liste des Sociétés >>>", "IDENTIFIANT",
               {{"IDENTIFIANT", "Code"},
                {"EXERCICE", "Exercice"},
                {"RAISON_SOCIALE", "Raison Sociale"},
                {"ACTIVEON", "Active O/N"},
                {"RUE", "Rue"},
                {"NUMERO", "Numéro"},
                {"VILLE", "Ville"},
                {"CODEPOSTAL", "Code Postal"}});
  list.columns[0].value = [](const QVariantMap& row) { return declarantCode(row); };
  list.fixedSearchColumn = QStringLiteral("RAISON_SOCIALE");
  list.resetColumns = 3;
  return list;
}

Row companyKey(const ActiveCompany& company) {
  if (!company.isOpen()) return {};
  return {{QStringLiteral("IDENTIFIANT"), company.Identifiant},
          {QStringLiteral("CLE"), company.Cle},
          {QStringLiteral("CATEGORIE"), company.Categorie},
          {QStringLiteral("ETABSECONDAIRE"), company.EtabSecondaire}};
}

ListDefinition companyPicker() {
  return makeList("SOCIETE", "Sélection Société", "<<<  Liste des Sociétés >>>", "IDENTIFIANT",
                  {{"IDENTIFIANT", "Matricule"}, {"RAISON_SOCIALE", "Nom Prénom"}});
}

EntryDefinition companyEntry() {
  const char* identity = "Identité";
  const char* address = "Adresse";
  QStringList keys;
  for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H", "J", "K", "L", "M",
                             "N", "P", "Q", "R", "S", "T", "V", "W", "X", "Y", "Z"})
    keys << QString::fromLatin1(letter);
  EntryDefinition entry;
  entry.table = QStringLiteral("SOCIETE");
  entry.title = QStringLiteral("Paramètre de la société");
  entry.postOnF10 = true;
  entry.sideTitledGroups = {QString::fromUtf8(address)};
  const auto text = [](const char* label, const char* column, const char* group, bool pad = false) {
    EntryField field = makeField(label, column, FieldKind::Text, group);
    return pad ? padded(field) : field;
  };
  const auto choice = [](const char* label, const char* column, const QStringList& choices,
                         const char* group) {
    return withChoices(makeField(label, column, FieldKind::Text, group), choices);
  };
  const auto check = [](const char* label, const char* column) {
    return makeField(label, column, FieldKind::Check);
  };
  EntryField payroll = text("Lien avec la Paie du Personnel:", "LIENPAIE", "");
  payroll.kind = FieldKind::File;
  payroll.fileFilter = QStringLiteral("Fichiers de base de donnee (*.gdb)");
  entry.fields = {
      text("Matricule Fiscal", "IDENTIFIANT", identity),
      choice("Clé", "CLE", keys, identity),
      choice("C.TVA", "TVA", utf8List({"A", "B", "P", "D", "N"}), identity),
      choice("Catégorie", "CATEGORIE", utf8List({"M", "C", "P", "N"}), identity),
      text("N°Etabli. Secondaire", "ETABSECONDAIRE", identity),
      text("Exercice Par Défaut:", "EXERCICE", identity),
      text("Raison Sociale :", "RAISON_SOCIALE", identity, true),
      text("Activité :", "ACTIVITE", identity, true),
      text("Ville:", "VILLE", address, true),
      text("Rue:", "RUE", address, true),
      text("Numero:", "NUMERO", address, true),
      text("Code Postal:", "CODEPOSTAL", address, true),
      payroll,
      check("Active O/N", "ACTIVEON"),
      check("Ajouter Annexe 7 au récap O/N", "AJOUTERANNEXEVII"),
  };
  return entry;
}

const QString kWrongPassword = QStringLiteral("Mot de passe incorrect");

QString deletionQuestion(const Row& company) {
  return QStringLiteral(
             "Supprimer la société « %1 » (%2) avec toutes ses données : annexes, "
             "récapitulatifs, retenues quotidiennes et certificats TEJ de tous ses "
             "exercices ?")
      .arg(company.value(QStringLiteral("RAISON_SOCIALE")).toString().trimmed(),
           declarantCode(company));
}

void requireAdministratorPassword(const QString& typed) {
  if (!Secrets::checkAdministratorPassword(typed.trimmed())) throw Error(kWrongPassword);
}

void deleteCompany(const QSqlDatabase& db, const Row& company, const QString& typed) {
  requireAdministratorPassword(typed);
  deleteCompanyRecords(db, company);
}

bool initialiseData(const QSqlDatabase& db, const QString& typed) {
  if (!Secrets::checkAdministratorPassword(typed)) return false;
  procedures::initialisation(db);
  return true;
}

void changeAdministratorPassword(const QString& current, const QString& typed,
                                 const QString& again) {
  if (!Secrets::checkAdministratorPassword(current))
    throw Error(
        QStringLiteral("Mot de Passe Incorrect : l'ancien mot de passe ne correspond pas."));
  if (typed.trimmed().isEmpty()) throw Error(QStringLiteral("Le nouveau mot de passe est vide."));
  if (typed != again)
    throw Error(QStringLiteral("Les deux saisies du nouveau mot de passe diffèrent."));
  Secrets::setAdministratorPassword(typed);
}

}  // namespace sorel
