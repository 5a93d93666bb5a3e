/*
 * Builds the list, entry-form and detail-grid definitions for the withholding tables. Other code
 * turns these plain values into windows. Every list goes through scoped, so its rows are filtered
 * on the company and exercise columns. Amount formats are set afterwards by field name. Every
 * entry definition starts with the two locked scope fields and then appends its editable fields in
 * form order. The detail grid's code lists and the texts of its help pages are built here too. The
 * only state is two choice lists built once as namespace constants.
 */
#include "withholdings/core/withholdinglists.h"

#include "datastore/core/identifiers.h"
#include "withholdings/core/recordrules.h"

namespace sorel::withholdings {
namespace {

// Choices for TYPEIDENTIFIANT, shared by the operation, rebate and client entries.
const QStringList kIdentifierKinds = identifiers::kindItems(identifiers::KindWording::Withholdings);
// Choices for PHYSIQUEMORALE in the same three entries.
const QStringList kPersonKinds = utf8List({"1: Personne Physique", "2: Personne Morale"});

// Lists of the active company and exercise only.
ListDefinition scoped(ListDefinition list) {
  // These names must be the columns that scopeFields locks, so the list and the form agree on
  // which company and exercise a row belongs to.
  list.companyColumn = QStringLiteral("CODESOCIETE");
  list.exerciseColumn = QStringLiteral("EXERCICE");
  return list;
}

// Marks as amounts the columns whose field is in fields. The match is exact and case-sensitive,
// and a name that has no column is skipped without notice. It only sees the columns present when
// it runs, so a column appended later, like NETSERVIS in salaryList, has to carry its own format.
void asAmounts(ListDefinition& list, std::initializer_list<const char*> fields) {
  for (GridColumn& column : list.columns)
    for (const char* field : fields)
      if (column.field == QLatin1String(field)) column.format = ColumnFormat::Amount;
}

// Read-only, and left out of the tab order unless tabStop is passed. Every caller here uses the
// default, so Tab skips every locked field.
EntryField locked(EntryField field, bool tabStop = false) {
  field.readOnly = true;
  field.tabStop = tabStop;
  return field;
}

// The field stays editable but Tab passes over it. The client's MONTANTRETENUE uses this.
EntryField outsideTabOrder(EntryField field) {
  field.tabStop = false;
  return field;
}

// A field whose allowed values are choices, as withChoices attaches them.
EntryField choice(const char* label, const char* column, const QStringList& choices) {
  return withChoices(makeField(label, column), choices);
}

// The company, exercise and number come from the active company and the numbering rule.
QList<EntryField> scopeFields(const char* exerciseLabel) {
  // The label differs ("Exercice" or "Année") but the stored column is always EXERCICE.
  return {locked(makeField("Identité Déclarant", "CODESOCIETE")),
          locked(makeField(exerciseLabel, "EXERCICE"))};
}

}  // namespace

// Texts of the "Annexes" help page, codes 1 to 6, the same codes detailColumns offers for
// CATEGORIERETENUE.
QStringList categoryTexts() {
  return utf8List({"1: Traitements, Salaires, pensions et Rentes viagères",
                   "2: Commissions, loyers, rémunérations  occasionnelles, loyers Hotels  etc "
                   "pour les résidents",
                   "3: Revenus des capitaux mobiliers, intérêts des comptes spéciaux d'épargne et "
                   "intérêts des prêts",
                   "4:Montants servis à des personnes non résidentes  loyers, redevances jetons de "
                   "présence,\nrémunération servis à des personnes établies dans des paradis "
                   "fiscaux ",
                   "5: Autres Montants payés et soumis à la Retenue à la Source",
                   "6: Ristournes Commerciales, Ventes aux personnes physiques, Montants "
                   "recouvrés en espèce"});
}

// Texts of the "Type Mt Act.Comm." page, codes 0 to 8. clientEntry reuses them as choices without
// the last one.
QStringList amountKindTexts() {
  return utf8List({"0: Montant Brut Nul", "1: Honoraires", "2: Commissions", "3: Courtage",
                   "4: Loyers", "5: Rémunérations au titre des activités non commerciales",
                   "6: Pour les rémunérations en contre partie de la performance dan la "
                   "prestation/Autres Revenus",
                   "7: Pour les montants servis aux non résidents établis en Tunisie et qui ne "
                   "procèdent pas \nau dépôt de la déclaration",
                   "8: Rémunérations payées en contre partie de la performance dans la "
                   "prestation"});
}

// Texts of the "Type Mt Act Export" page, codes 0 to 6, the same as codes(6) for TYPERETENUEXPORT.
QStringList exportKindTexts() {
  return utf8List({"0: Montant Brut Nul", "1: Honoraires", "2: Commissions", "3: Courtage",
                   "4: Loyers", "5: Rémunérations au titre des activités non commerciales",
                   "6:Pour les autres revenus"});
}

// Rows are ordered by NUMERO, then DATERETENUE. The second table pairs captions with fields and
// leaves out the type and amount columns.
ListDefinition operationList() {
  ListDefinition list =
      scoped(makeList("RTENUEALASOURCERECAP", "Retenues Quotidiennes",
                      "<<<  Saisie Quotidienne des Retenues à la Source>>>", "NUMERO, DATERETENUE",
                      {{"NUMERO", "N°Ordre"},
                       {"DATERETENUE", "Date Retenue"},
                       {"CODE", "Code"},
                       {"IDENTIFIANT", "Id.Bénéficiaire"},
                       {"NOMBENEFICIARE", "Nom Prénom Ou Raison Sociale"},
                       {"PHYSIQUEMORALE", "Phys/Mor."},
                       {"TYPEIDENTIFIANT", "Type Id."},
                       {"MONTANTBRUT", "Montant Brut"},
                       {"MONTANTRETENUE", "Montant Ret."},
                       {"DATEDECLARATION", "Date Dec."}},
                      {{"N°Ordre", "NUMERO"},
                       {"Date Retenue", "DATERETENUE"},
                       {"Code", "CODE"},
                       {"Id.Bénéficiaire", "IDENTIFIANT"},
                       {"Nom Prénom Ou Raison Sociale", "NOMBENEFICIARE"},
                       {"Date Dec.", "DATEDECLARATION"}}));
  // Only the gross and withheld amounts get the Amount format; the other columns keep the default.
  asAmounts(list, {"MONTANTBRUT", "MONTANTRETENUE"});
  return list;
}

ListDefinition detailLineList() {
  // The side grid of detail lines; it has no caption and is ordered by NUMERO alone.
  ListDefinition list = scoped(makeList("RTENUEALASOURCE", "Annexe/Type Retenue", "", "NUMERO",
                                        {{"NUMERO", "N°Ordre"},
                                         {"CATEGORIERETENUE", "Annexe"},
                                         {"TYPERETENUE", "Type"},
                                         {"TAUX", "Taux"}}));
  // last() is TAUX only while TAUX stays the last pair passed to makeList. A column added after it
  // would take the Rate format instead.
  list.columns.last().format = ColumnFormat::Rate;
  return list;
}

// The header of one daily operation. NUMERO is locked here, and TFrmsaisiemaj adds the detail grid
// beneath these fields.
EntryDefinition operationEntry() {
  EntryDefinition entry;
  entry.table = QStringLiteral("RTENUEALASOURCERECAP");
  entry.title = QStringLiteral("Saisie Quotidienne");
  entry.fields = scopeFields("Exercice");
  entry.fields << makeField("Date de la Retenue", "DATERETENUE", FieldKind::Date)
               << locked(makeField("N°Ordre", "NUMERO"))
               << makeField("Date déclaration", "DATEDECLARATION", FieldKind::Date)
               << makeField("Code Tiers", "CODE") << makeField("Identifiant Tiers", "IDENTIFIANT")
               << choice("Type Identifiant", "TYPEIDENTIFIANT", kIdentifierKinds)
               << choice("Physique/Morale", "PHYSIQUEMORALE", kPersonKinds)
               << makeField("Nom et Prénom\n Ou Raison Sociale", "NOMBENEFICIARE")
               << makeField("Activité", "ACTIVITE")
               << makeField("Dernière Adresse\ndu Bénéficiaire", "ADRESSE");
  // Focus starts on the date, past the two locked scope fields.
  entry.focusField = QStringLiteral("DATERETENUE");
  entry.formColumns = 2;
  return entry;
}

// The position in this list is the column index. helpPageOf's cases use indexes 0, 1, 3 and 4.
// TFrmsaisiemaj passes indexes 7 and 8, here TAUX and MONTANTRETENUE, to its LineGrid. Inserting
// or moving a column shifts all of these.
QList<LineColumn> detailColumns() {
  // Codes "0" up to last as strings; for example, codes(6) gives seven codes, "0" to "6".
  const auto codes = [](int last) {
    QStringList list;
    for (int i = 0; i <= last; ++i) list << QString::number(i);
    return list;
  };
  QStringList categories = codes(6);
  // Dropping "0" leaves "1" to "6", matching categoryTexts.
  categories.removeFirst();
  return {
      {QStringLiteral("CATEGORIERETENUE"), QStringLiteral("Annexe"), ColumnFormat::Plain,
       categories},
      {QStringLiteral("TYPERETENUE"), QStringLiteral("Type Retenues")},
      {QStringLiteral("LIBELLERETENUE"), QStringLiteral("Libéllé Retenue")},
      {QStringLiteral("TYPEMONTANTS"), QStringLiteral("Type Mt Act. Comm."), ColumnFormat::Plain,
       amountKindCodes()},
      {QStringLiteral("TYPERETENUEXPORT"), QStringLiteral("Type Mt Act.Exp."), ColumnFormat::Plain,
       codes(6)},
      {QStringLiteral("LISTEFACTURE"), QStringLiteral("Fres/Objet")},
      {QStringLiteral("MONTANTBRUT"), QStringLiteral("Montant Brut"), ColumnFormat::Amount},
      {QStringLiteral("TAUX"), QStringLiteral("Taux %"), ColumnFormat::Rate},
      {QStringLiteral("MONTANTRETENUE"), QStringLiteral("Montant Retenue"), ColumnFormat::Amount},
  };
}

// TFrmsaisiemaj::showHelp compares the result with tab titles, so each string must equal a tab's
// title exactly. For example, column 3, TYPEMONTANTS, gives "Type Mt Act.Comm.". Columns 2 and 5
// to 8 give an empty string.
QString helpPageOf(int column) {
  switch (column) {
    case 0:
      return QStringLiteral("Annexes");
    case 1:
      return QStringLiteral("Types des Retenues");
    case 3:
      return QStringLiteral("Type Mt Act.Comm.");
    case 4:
      return QStringLiteral("Type Mt Act Export");
    default:
      return {};
  }
}

// Ordered by MATRICULE, then MOIS; the search pairs cover only the matricule, month and name.
ListDefinition salaryList() {
  ListDefinition list =
      scoped(makeList("RETENUEPERSONNEL", "Retenues  Personnel",
                      "<<<  Saisie de des Retenues Personnel >>>", "MATRICULE, MOIS",
                      {{"MATRICULE", "Matricule"},
                       {"MOIS", "Mois"},
                       {"NOMPRENOM", "Nom Prénom"},
                       {"REVENUIMPOSABLE", "Revenu Impos."},
                       {"REVENUREINVESTI", "Rev. Réinv."},
                       {"RETENUE", "Ret. Opérées"},
                       {"RETENUE20", "Retenue 20%"},
                       {"CONTRIBUTIONSOCIALE", "C.S.S"}},
                      {{"Matricule", "MATRICULE"}, {"Mois", "MOIS"}, {"Nom Prénom", "NOMPRENOM"}}));
  asAmounts(list,
            {"REVENUIMPOSABLE", "REVENUREINVESTI", "RETENUE", "RETENUE20", "CONTRIBUTIONSOCIALE"});
  // NETSERVIS is not stored (calculatedColumns names it). Its cell is computed from each row by
  // salaryNet, so it shows the sum described at salaryNet's declaration.
  list.columns << GridColumn{QStringLiteral("NETSERVIS"),
                             QStringLiteral("Montant Net Servi"),
                             ColumnFormat::Amount,
                             {},
                             [](const Row& row) { return QVariant(salaryNet(row)); }};
  return list;
}

// The salary form sets no formColumns, so it keeps the EntryDefinition default. NETSERVIS is shown
// locked, since it is computed.
EntryDefinition salaryEntry() {
  EntryDefinition entry;
  entry.table = QStringLiteral("RETENUEPERSONNEL");
  entry.title = QStringLiteral("Mise à Jour des Retenues personnel");
  entry.fields = scopeFields("Année");
  entry.fields << makeField("Mois", "MOIS") << makeField("Matricule", "MATRICULE")
               << makeField("Nom  Prénom", "NOMPRENOM")
               << makeField("Revenu Imposable", "REVENUIMPOSABLE")
               << makeField("Valeur des Avantages\nen Nature ", "AVANTAGENATURE")
               << makeField("Montant Réinvesti", "REVENUREINVESTI")
               << makeField("Retenus Opérées\nSelon le Régime Commun", "RETENUE")
               << makeField("Retenus 20%", "RETENUE20")
               << makeField("Contribution Sociale\nde Solidarité", "CONTRIBUTIONSOCIALE")
               << locked(makeField("Montant Net Servi", "NETSERVIS"));
  // Focus starts on the month, past the locked company and year.
  entry.focusField = QStringLiteral("MOIS");
  return entry;
}

// Ordered by NUMERO, then DATERISTOURNE. Only the rebate and cash amounts are listed, while the
// form also edits VENTEPERSONNEPHYSIQUE and AVANCEIMPOTPP.
ListDefinition rebateList() {
  ListDefinition list =
      scoped(makeList("RISTOURNE", "Retenues Quotidiennes",
                      "<<<  Saisie Quotidienne des Ristournes>>>", "NUMERO, DATERISTOURNE",
                      {{"NUMERO", "N°Ordre"},
                       {"DATERISTOURNE", "Date Ristourne"},
                       {"CODE", "Code"},
                       {"IDENTIFIANT", "Id.Bénéficiaire"},
                       {"NOMBENEFICIARE", "Nom Prénom Ou Raison Sociale"},
                       {"MONTANTRISTOURNE", "Montant Ristourne"},
                       {"MONTANTESPECE", "Montant Espece"}},
                      {{"N°Ordre", "NUMERO"},
                       {"Date Ristourne", "DATERISTOURNE"},
                       {"Code", "CODE"},
                       {"Id.Bénéficiaire", "IDENTIFIANT"},
                       {"Nom Prénom Ou Raison Sociale", "NOMBENEFICIARE"}}));
  asAmounts(list, {"MONTANTRISTOURNE", "MONTANTESPECE"});
  return list;
}

// DATERISTOURNE is labelled as a withholding date. The fields after the rebate amount carry the
// sales and advance figures.
EntryDefinition rebateEntry() {
  EntryDefinition entry;
  entry.table = QStringLiteral("RISTOURNE");
  entry.title = QStringLiteral("Saisie des Ristournes Commerciales");
  entry.fields = scopeFields("Exercice");
  entry.fields << makeField("Date de la Retenue", "DATERISTOURNE", FieldKind::Date)
               << locked(makeField("N°Ordre", "NUMERO")) << makeField("Code Tiers", "CODE")
               << makeField("Identifiant Tiers", "IDENTIFIANT")
               << choice("Type Identifiant", "TYPEIDENTIFIANT", kIdentifierKinds)
               << makeField("Nom & Prénom Our Raison Sociale", "NOMBENEFICIARE")
               << makeField("Activité", "ACTIVITE")
               << makeField("Dernière Adresse du Bénéficiaire", "ADRESSE")
               << choice("Personne Physique/Morale", "PHYSIQUEMORALE", kPersonKinds)
               << makeField("Montant Ristourne", "MONTANTRISTOURNE")
               << makeField("Montant des ventes aux P.P \nsoumises au régime forfaitaire",
                            "VENTEPERSONNEPHYSIQUE")
               << makeField(
                      "Montant de l’avance sur les ventes \naux P.P soumises à l’impôt "
                      "sur\n le revenu selon le régime forfaitaire",
                      "AVANCEIMPOTPP")
               << makeField(
                      "Montant Recouvrés en Espèce en \nContre partie de la fourniture "
                      "aux \nclients de la marchandises, de services\nou de biens",
                      "MONTANTESPECE");
  entry.focusField = QStringLiteral("DATERISTOURNE");
  entry.formColumns = 2;
  return entry;
}

// Ordered by NUMERO, then DATERETENUE. Unlike operationList, it lists TYPERETENUE and has no
// person or identifier-kind columns.
ListDefinition clientList() {
  ListDefinition list = scoped(makeList("RETENUECLIENT", "Retenues Clients",
                                        "<<<  Saisie des Retenues à la Source effectuées par les "
                                        "Clients>>>",
                                        "NUMERO, DATERETENUE",
                                        {{"NUMERO", "N°Ordre"},
                                         {"DATERETENUE", "Date Retenue"},
                                         {"CODE", "Code"},
                                         {"IDENTIFIANT", "Id.Bénéficiaire"},
                                         {"NOMBENEFICIARE", "Nom Prénom Ou Raison Sociale"},
                                         {"MONTANTBRUT", "Montant Brut"},
                                         {"MONTANTRETENUE", "Montant Ret."},
                                         {"DATEDECLARATION", "Date Dec."},
                                         {"TYPERETENUE", "Type Ret"}},
                                        {{"N°Ordre", "NUMERO"},
                                         {"Date Retenue", "DATERETENUE"},
                                         {"Code", "CODE"},
                                         {"Id.Bénéficiaire", "IDENTIFIANT"},
                                         {"Nom Prénom Ou Raison Sociale", "NOMBENEFICIARE"},
                                         {"Date Dec.", "DATEDECLARATION"}}));
  asAmounts(list, {"MONTANTBRUT", "MONTANTRETENUE"});
  return list;
}

EntryDefinition clientEntry() {
  EntryDefinition entry;
  entry.table = QStringLiteral("RETENUECLIENT");
  entry.title = QStringLiteral("Saisie des Retenues Clients");
  // Starts from the nine help texts; "8" is removed next.
  QStringList kinds = amountKindTexts();
  kinds.removeLast();  // "0" to "7"
  // After the removal the last text is the "7" entry. It holds the only line break left among "0"
  // to "7", and the break is stripped so the choice reads on one line.
  kinds.last().replace(QLatin1Char('\n'), QString());
  entry.fields = scopeFields("Exercice");
  // An unlabelled, read-only LIBELLERETENUE tied to TYPERETENUE through beside. It is appended
  // right after that field.
  EntryField wording = locked(makeField("", "LIBELLERETENUE"));
  wording.beside = QStringLiteral("TYPERETENUE");
  entry.fields << makeField("Date de la Retenue", "DATERETENUE", FieldKind::Date)
               << locked(makeField("N°Ordre", "NUMERO")) << makeField("Code Tiers", "CODE")
               << makeField("Identifiant Tiers", "IDENTIFIANT")
               << choice("Type Identifiant", "TYPEIDENTIFIANT", kIdentifierKinds)
               << makeField("Nom & Prénom Our Raison Sociale", "NOMBENEFICIARE")
               << makeField("Activité", "ACTIVITE")
               << makeField("Dernière Adresse du Bénéficiaire", "ADRESSE")
               << choice("Personne Physique/Morale", "PHYSIQUEMORALE", kPersonKinds)
               << choice(
                      "Type des Montants Servis au titre\nde Hon., comm., court., loyers et "
                      "\nrémunérations des activités non commerciales",
                      "TYPEMONTANTS", kinds)
               << makeField("Type de la Retenue", "TYPERETENUE") << wording
               << makeField("Taux de la Retenue", "TAUX")
               << makeField("Factures/Objet", "LISTEFACTURE")
               << makeField("Montant Brut", "MONTANTBRUT")
               << outsideTabOrder(makeField("Montant de la Retenue", "MONTANTRETENUE"))
               << makeField("Date de déclaration", "DATEDECLARATION", FieldKind::Date);
  entry.focusField = QStringLiteral("DATERETENUE");
  entry.formColumns = 2;
  return entry;
}

// Must name the computed column that salaryList appends and salaryEntry shows locked.
QStringList calculatedColumns() {
  return {QStringLiteral("NETSERVIS")};
}

}  // namespace sorel::withholdings
