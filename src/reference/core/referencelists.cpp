#include "reference/core/referencelists.h"
#include "datastore/core/identifiers.h"

namespace sorel {
namespace {

EntryField text(const char* label, const char* column, bool pad = false) {
  EntryField field = makeField(label, column);
  return pad ? padded(field) : field;
}

EntryField choice(const char* label, const char* column, const QStringList& choices) {
  return withChoices(makeField(label, column), choices);
}

EntryField beside(EntryField field, const char* column) {
  field.beside = QString::fromLatin1(column);
  return field;
}

const QStringList kIdentifierKinds = identifiers::kindItems(identifiers::KindWording::Reference);

}  // namespace

ListDefinition withholdingTypeList() {
  ListDefinition list =
      makeList("TYPERETENUE", "Types des Retenues", "<<<  Types des Retenues >>>", "NUMEROTYPE",
               {{"NUMEROTYPE", "N°Type"},
                {"NUMEROANNEE_1", "N° An.N-1"},
                {"DESIGNATION", "Désignation Type"},
                {"TAUX", "Taux"},
                {"ANNEXE", "Annexe"},
                {"CODEFISCAL", "Type Enr."}},
               {{"N°Type", "NUMEROTYPE"}, {"Désignation Type", "DESIGNATION"}, {"Taux", "TAUX"}});
  list.resetColumns = 3;
  return list;
}

EntryDefinition withholdingTypeEntry() {
  const char* header = "Page Entête de la Déclaration";
  EntryDefinition entry;
  entry.table = QStringLiteral("TYPERETENUE");
  entry.title = QStringLiteral("Mise à Jour des Types de Retenues");
  entry.fields = {
      text("N°Type", "NUMEROTYPE"),
      text("N°Type Année N-1", "NUMEROANNEE_1"),
      choice("Annexe", "ANNEXE", utf8List({"1", "2", "3", "4", "5", "6", "7"})),
      text("Désignation Type", "DESIGNATION"),
      text("Taux", "TAUX"),
      text("Code Fisal", "CODEFISCAL"),
      text("Zone Réservée", "ZONERESERVEE"),
      text("Total Base", "TOTALBASE"),
      text("Total Retenue", "TOTALRETENUE"),
      beside(makeField("Remplacer par Espaces", "TOTALBASEESPECE", FieldKind::Check), "TOTALBASE"),
      beside(makeField("Remplacer par Espaces", "ZONERESERVEESPACE", FieldKind::Check),
             "ZONERESERVEE"),
      makeField("Page", "NUMEROPAGE", FieldKind::Text, header),
      makeField("Ordre", "NUMEROORDRE", FieldKind::Text, header),
      makeField("Libellé", "LIBELLERETENUE", FieldKind::Memo, header),
      makeField("Libellé Proportion", "LIBELLEPROPORTION", FieldKind::Text, header),
  };
  return entry;
}

ListDefinition withholdingTypePicker() {
  return makeList(
      "TYPERETENUE", "Selection Type Retenue", "<<<  Types de Retenues >>>", "NUMEROTYPE",
      {{"NUMEROTYPE", "N°"}, {"DESIGNATION", "Désignation de la Retenue"}, {"TAUX", "Taux"}});
}

Statement typesOfAnnex(int annex) {
  if (annex == 7) return {QStringLiteral("SELECT * FROM TYPERETENUE ORDER BY NUMEROTYPE"), {}};
  return {QStringLiteral("SELECT * FROM TYPERETENUE WHERE ANNEXE = :annex ORDER BY NUMEROTYPE"),
          {{QStringLiteral("annex"), annex}}};
}

ListDefinition pageFooterList() {
  return makeList("PIEDDECLARATION", "", "", "NUMEROPAGE",
                  {{"NUMEROPAGE", "N°Page"}, {"NBRLIGNE", "Nbr Ligne"}});
}

EntryDefinition pageFooterEntry() {
  EntryDefinition entry;
  entry.table = QStringLiteral("PIEDDECLARATION");
  entry.fields = {text("N°Page", "NUMEROPAGE"), text("Nbr Ligne", "NBRLIGNE"),
                  makeField("Texte", "TEXTE", FieldKind::Memo)};
  return entry;
}

ListDefinition thirdPartyList() {
  return makeList(
      "TIERS", "Tiers", "<<<  Saisie des Tiers >>>", "CODE",
      {{"CODE", "Code"},
       {"NOMBENEFICIAIRE", "Nom Tiers"},
       {"TYPEIDENTIFIANT", "Type Id"},
       {"IDENTIFIANT", "Identifiant"},
       {"ADRESSE", "Adresse"},
       {"ACTIVITE", "Activité"}},
      {{"Code", "CODE"}, {"Nom Tiers", "NOMBENEFICIAIRE"}, {"Identifiant", "IDENTIFIANT"}});
}

EntryDefinition thirdPartyEntry() {
  EntryDefinition entry;
  entry.table = QStringLiteral("TIERS");
  entry.title = QStringLiteral("Mise à Jour des Tiers");
  entry.fields = {
      text("Code", "CODE"),
      choice("Type Identifiant", "TYPEIDENTIFIANT", kIdentifierKinds),
      text("Identifiant du Bénéficiaire", "IDENTIFIANT", true),
      choice("Physique/Morale", "PHYSIQUEMORALE",
             utf8List({"1: Personne Physique", "2: Personne Morale"})),
      text("Nom ou Raison Sociale", "NOMBENEFICIAIRE", true),
      text("Activité", "ACTIVITE", true),
      text("Dernière Adresse du Tiers", "ADRESSE", true),
  };
  return entry;
}

ListDefinition thirdPartyPicker() {
  return makeList("TIERS", "Tiers", "<<<  Liste des Tiers >>>", "IDENTIFIANT",
                  {{"CODE", "Code"},
                   {"IDENTIFIANT", "Identifiant"},
                   {"NOMBENEFICIAIRE", "Nom ou Raison Sociale"},
                   {"ACTIVITE", "Activité"}},
                  {{"Code", "CODE"},
                   {"Identifiant", "IDENTIFIANT"},
                   {"Nom ou Raison Sociale", "NOMBENEFICIAIRE"},
                   {"Activité", "ACTIVITE"}});
}

ListDefinition personnelList() {
  return makeList("PERSONNEL", "Personnel", "<<<  Saisie de des Identités du Personnel >>>",
                  "MATRICULE",
                  {{"MATRICULE", "Matricule"},
                   {"NOMPRENOM", "Nom Prénom"},
                   {"ADRESSE", "Adresse"},
                   {"IDENTIFIANT", "Identifiant"},
                   {"ENFANT", "Nb Enf"},
                   {"ETATCIVIL", "Etat Civil"},
                   {"EMPLOIOCCUPE", "Emploi Occupé"}},
                  {{"Matricule", "MATRICULE"},
                   {"Nom Prénom", "NOMPRENOM"},
                   {"Adresse", "ADRESSE"},
                   {"Identifiant", "IDENTIFIANT"},
                   {"Emploi Occupé", "EMPLOIOCCUPE"}});
}

EntryDefinition personnelEntry() {
  EntryDefinition entry;
  entry.table = QStringLiteral("PERSONNEL");
  entry.title = QStringLiteral("Mise à Jour du Personnel");
  entry.fields = {
      text("Matricule", "MATRICULE"),
      text("Nom Prénom", "NOMPRENOM", true),
      text("Emploi Occupé", "EMPLOIOCCUPE", true),
      text("Dernière Adresse du Bénéficiaire", "ADRESSE", true),
      choice("Situation Familiale", "ETATCIVIL",
             utf8List({"1: Célibataire", "2: Marié", "3:Divorcé", "4:Veuf"})),
      text("Nombre d'Enfant à Charge", "ENFANT"),
      choice("Type Identifiant", "TYPEIDENTIFIANT",
             identifiers::kindItems(identifiers::KindWording::Employee)),
      text("Identifiant", "IDENTIFIANT"),
      makeField("Date début de la Période de Travail", "DATEDEBUT", FieldKind::Date),
      makeField("Date fin de la Période de Travail", "DATEFIN", FieldKind::Date),
  };
  return entry;
}

ListDefinition personnelPicker() {
  return makeList(
      "PERSONNEL", "Selection Personnel", "<<<  Personnel>>>", "MATRICULE",
      {{"MATRICULE", "Matricule"}, {"NOMPRENOM", "Nom Prénom"}, {"IDENTIFIANT", "Identifiant"}});
}

}  // namespace sorel
