// Annexe IV: amounts paid to persons not resident or not established in Tunisia, each kind of
// amount with its own rate.

#include "annexes/core/annexdefinitions.h"

namespace sorel::annexes {
namespace {

// The net amount, the same in the entry window and in the verification.
const Computation& net() {
  // Built once as a function-local static; leave and the verification list both draw on this
  // definition. NETSERVIS is the seven amounts minus RETENUS. For example, MONTANTBRUTS 1000 and
  // MONTANPARADIS 200 with RETENUS 180 and the rest zero give 1200 - 180 = 1020. RETENUESURTVA and
  // RISTOURNES are not part of the sum.
  static const Computation computation{
      QStringLiteral("NETSERVIS"),
      sumOf({QStringLiteral("MONTANTBRUTS"), QStringLiteral("REMUNIRATIONS"),
             QStringLiteral("PLUSVALUE"), QStringLiteral("REVENUSVELEURMOBILIER"),
             QStringLiteral("MONTACTNONCOMM"), QStringLiteral("MONTANTPLUSVALUE"),
             QStringLiteral("MONTANPARADIS")}) -
          amount(QStringLiteral("RETENUS"))};
  return computation;
}

// Each amount and the rate it is withheld at. The second field on RETENUESURTVA applies the
// line of MONTANPARADIS.
const QHash<QString, std::pair<QString, QString>>& ratedAmounts() {
  // Keyed by the field being left. Each value pairs the amount column to withhold on with its rate
  // column. REVENUSVELEURMOBILIER and MONTANPARADIS both map to TAUXVALEURMOBILIERE, so one rate
  // serves both amounts. A field missing from the table finds nothing, and leave uses that to
  // choose its branch.
  static const QHash<QString, std::pair<QString, QString>> rates{
      {QStringLiteral("MONTANTBRUTS"),
       {QStringLiteral("MONTANTBRUTS"), QStringLiteral("TAUXMONTANT")}},
      {QStringLiteral("REMUNIRATIONS"),
       {QStringLiteral("REMUNIRATIONS"), QStringLiteral("TAUXREMUNIRATIONS")}},
      {QStringLiteral("PLUSVALUE"), {QStringLiteral("PLUSVALUE"), QStringLiteral("TAUXPLUSVALUE")}},
      {QStringLiteral("MONTANTPLUSVALUE"),
       {QStringLiteral("MONTANTPLUSVALUE"), QStringLiteral("TAUXPLUSVALUECESSION")}},
      {QStringLiteral("REVENUSVELEURMOBILIER"),
       {QStringLiteral("REVENUSVELEURMOBILIER"), QStringLiteral("TAUXVALEURMOBILIERE")}},
      {QStringLiteral("MONTANPARADIS"),
       {QStringLiteral("MONTANPARADIS"), QStringLiteral("TAUXVALEURMOBILIERE")}},
      {QStringLiteral("RETENUESURTVA2"),
       {QStringLiteral("MONTANPARADIS"), QStringLiteral("TAUXVALEURMOBILIERE")}},
  };
  return rates;
}

// These are the five per-amount rate columns that typePicked overwrites. TAUXRETENUE is not among
// them and is left to copyTypeRate. The list is built once, the same way as the tables above.
const QStringList& specificRates() {
  static const QStringList rates{QStringLiteral("TAUXMONTANT"), QStringLiteral("TAUXREMUNIRATIONS"),
                                 QStringLiteral("TAUXPLUSVALUE"),
                                 QStringLiteral("TAUXPLUSVALUECESSION"),
                                 QStringLiteral("TAUXVALEURMOBILIERE")};
  return rates;
}

// Assigned to a.leave below and called with the entry-window field being left. It updates the
// withholding and the net of change.row, depending on which field that is.
void leave(EntryChange& change, const QString& field) {
  // The if-initializer looks the field up once. On a hit, the mapped amount, its rate and RETENUS
  // go to withholdAtRate: leaving MONTANTBRUTS, for instance, passes MONTANTBRUTS, TAUXMONTANT and
  // RETENUS. Leaving RETENUS or RETENUESURTVA skips the withholding but still reaches the net.
  // Every other field returns with the row as it was.
  if (const auto rated = ratedAmounts().constFind(field); rated != ratedAmounts().constEnd())
    withholdAtRate(change, rated->first, rated->second, QStringLiteral("RETENUS"));
  else if (field != QLatin1String("RETENUS") && field != QLatin1String("RETENUESURTVA"))
    return;
  // The net is applied last so it reads whatever RETENUS the withholding step left in the row.
  applyTo(change.row, {net()});
}

// The type's rate goes into TAUXRETENUE and into every specific rate, which the user may change.
void typePicked(EntryChange& change, std::optional<double> rate) {
  // copyTypeRate receives the optional as it is, empty or not. The specific rates are considered
  // only after it returns.
  copyTypeRate(change, rate);
  // With no rate, the five specific rates keep their current values. With a rate of 15, each of
  // TAUXMONTANT, TAUXREMUNIRATIONS, TAUXPLUSVALUE, TAUXPLUSVALUECESSION and TAUXVALEURMOBILIERE
  // becomes 15, replacing whatever was there. This function does not itself recompute RETENUS or
  // NETSERVIS.
  if (rate)
    for (const QString& column : specificRates()) change.row.insert(column, *rate);
}

}  // namespace

namespace {

// What the printed listing, cover page and transmittal page say of this annex.
PrintedTexts printedTexts() {
  PrintedTexts t;
  // The description carries its own line breaks, so its layout on the printed listing is set here.
  t.description = QStringLiteral(
      "Montants servis à des personnes non résidentes ou non établies en Tunisie au "
      "titre des honoraires, loyers, redevances,\n"
      "jetons de présence, plus-value immobilière, plus-value de cession des actions et "
      "des parts sociales, rémunérations ou\n"
      "revenus servis à des personnes résidentes ou établies dans des paradis fiscaux et "
      "autres revenus servis à des non\n"
      "résidents et non établis, rémunérations payées en contrepartie de la performance "
      "dans la prestation des services\n"
      "pour le compte d'autrui, montants servis aux non résidents établis en Tunisie et "
      "qui ne procèdent pas au dépôt de la\n"
      "déclaration d'existence avant d'entamer leur activité.");
  // Unlike annex III, these notes are written out in full instead of being built from the shared
  // code notes.
  t.notes = QStringLiteral(
      "(1) Code: 1 - N°Carte Séjour pour les étrangers\n"
      "              2 - Identifiant des personne physiques non résidentes ou non domiciliées en "
      "Tunisie s'il existe\n"
      "(1') Les montants pour lesquels la convention de non double imposition prévoit un taux "
      "inférieur à 15%.\n"
      "(2) Taux de 17,64% pour les rémunérations de la performance en l'absence de convention.\n"
      "(3) La plus-value nette des frais d'acquisition et de cession.\n"
      "(4) Jetons de présence et rémunérations des membres des conseils.\n"
      "(5) Les actions et parts sociales lorsque la convention prévoit un taux inférieur à 10%.\n"
      "(6) Mettez:1 - Pour les Honoraires   2 - Pour les commissions   3 - Pour les Loyers      4 "
      "- "
      " "
      "Pour les courtages  5 - Pour les Rémunérations des activités non commerciales\n"
      "       6 - Pour les redevances   7 - Pour les autres revenus\n"
      "(7) Indiquez la proportion\n"
      "(8) Taux de 5%, 10% et 15% au titre des travaux de construction, de montage et des autres "
      "services.\n"
      "(9) Taux plafonnés au titre de la cession des actions et des parts sociales.");
  // This text repeats the description but with different spacing and a (*) marker, so the two
  // strings have to be edited separately.
  t.coverText = QStringLiteral(
      "Montants servis à des personnes non résidentes ou non établies en Tunisie au "
      "titre des honoraires, loyers, redevances,\n"
      "jetons de présence(*),  plus-value immobilière,  plus-value de cession  des "
      "actions et  des parts sociales, rémunérations ou\n"
      "revenus servis à  des personnes  résidentes  ou établies  dans des paradis  "
      "fiscaux et autres revenus servis à   des  non\n"
      "résidents  et  non établis,  Rémunérations  payées en  contrepartie  de  la "
      "performance  dans la prestation  des   services\n"
      "pour  le compte d'autrui,  Montants servis  aux non résidents établis  en "
      "Tunisie  et qui ne procèdent pas  au dépôt de la \n"
      "déclaration d'existence avant d'entamer leur activité.");
  t.coverFooter = kBoardMembersNote;
  // NETSERVIS is again the column named as the net on the transmittal page.
  t.transmittalNet = QStringLiteral("NETSERVIS");
  return t;
}

}  // namespace

AnnexDescriptor annexeIV() {
  // Starts from the shared beneficiary descriptor for annex 4. Only the members assigned below are
  // overridden.
  AnnexDescriptor a = beneficiaryAnnex(4);
  // Column declarations, each a name and its SQL type. Most rates are NUMERIC(9,2), but
  // TAUXVALEURMOBILIERE and TAUXPLUSVALUECESSION are DOUBLE PRECISION. TYPEMONTANTSERVIS and the
  // checkbox fields ACTIONPART, BIENFONCIER and JETONPRESENCE are CHAR(1) columns.
  a.columns = beneficiaryColumns({
      QStringLiteral("TYPEMONTANTSERVIS CHAR(1)"),
      QStringLiteral("TAUXMONTANT NUMERIC(9,2)"),
      QStringLiteral("MONTANTBRUTS DOUBLE PRECISION"),
      QStringLiteral("TAUXREMUNIRATIONS NUMERIC(9,2)"),
      QStringLiteral("REMUNIRATIONS DOUBLE PRECISION"),
      QStringLiteral("TAUXPLUSVALUE NUMERIC(9,2)"),
      QStringLiteral("TAUXVALEURMOBILIERE DOUBLE PRECISION"),
      QStringLiteral("REVENUSVELEURMOBILIER DOUBLE PRECISION"),
      QStringLiteral("RETENUS DOUBLE PRECISION"),
      QStringLiteral("NETSERVIS DOUBLE PRECISION"),
      QStringLiteral("RISTOURNES DOUBLE PRECISION"),
      QStringLiteral("PLUSVALUE DOUBLE PRECISION"),
      QStringLiteral("PHYSIQUEMORALE CHAR(1)"),
      QStringLiteral("TYPEJETONVALMOBILIERE CHAR(1)"),
      QStringLiteral("TAUXPLUSVALUECESSION DOUBLE PRECISION"),
      QStringLiteral("MONTANTPLUSVALUE DOUBLE PRECISION"),
      QStringLiteral("TYPEMONTACTCOM CHAR(1)"),
      QStringLiteral("MONTACTNONCOMM DOUBLE PRECISION"),
      QStringLiteral("MONTANPARADIS DOUBLE PRECISION"),
      QStringLiteral("BIENFONCIER CHAR(1)"),
      QStringLiteral("ACTIONPART CHAR(1)"),
      QStringLiteral("JETONPRESENCE CHAR(1)"),
      QStringLiteral("NUMEROTYPE INTEGER"),
      QStringLiteral("TAUXRETENUE NUMERIC(9,2)"),
      QStringLiteral("RETENUESURTVA DOUBLE PRECISION"),
  });
  // Zeros for a new row cover every rate and amount except MONTACTNONCOMM, MONTANPARADIS,
  // RETENUESURTVA and TAUXRETENUE.
  a.newRowValues =
      zeros({QStringLiteral("TAUXMONTANT"), QStringLiteral("MONTANTBRUTS"),
             QStringLiteral("TAUXREMUNIRATIONS"), QStringLiteral("REMUNIRATIONS"),
             QStringLiteral("TAUXPLUSVALUE"), QStringLiteral("PLUSVALUE"),
             QStringLiteral("TAUXVALEURMOBILIERE"), QStringLiteral("REVENUSVELEURMOBILIER"),
             QStringLiteral("RETENUS"), QStringLiteral("NETSERVIS"), QStringLiteral("RISTOURNES"),
             QStringLiteral("TAUXPLUSVALUECESSION"), QStringLiteral("MONTANTPLUSVALUE")});
  // Posting adds zeros for MONTACTNONCOMM and MONTANPARADIS and sets TYPEMONTANTSERVIS to the
  // string 0, which is the code of the last item in the type list. This line reads newRowValues,
  // so it must stay below the assignment above.
  a.postDefaults = a.newRowValues +
                   zeros({QStringLiteral("MONTACTNONCOMM"), QStringLiteral("MONTANPARADIS")}) +
                   QList<Default>{{QStringLiteral("TYPEMONTANTSERVIS"), QStringLiteral("0")}};
  // The verification defaults hold everything newRowValues has, plus MONTACTNONCOMM, MONTANPARADIS
  // and RETENUESURTVA. TAUXRETENUE is in none of the three default lists. This list is spelled
  // out, not derived, so a new amount column has to be added here as well as to newRowValues.
  a.verifyDefaults =
      zeros({QStringLiteral("TAUXMONTANT"), QStringLiteral("MONTANTBRUTS"),
             QStringLiteral("TAUXREMUNIRATIONS"), QStringLiteral("REMUNIRATIONS"),
             QStringLiteral("TAUXPLUSVALUE"), QStringLiteral("PLUSVALUE"),
             QStringLiteral("TAUXVALEURMOBILIERE"), QStringLiteral("REVENUSVELEURMOBILIER"),
             QStringLiteral("MONTACTNONCOMM"), QStringLiteral("RETENUS"),
             QStringLiteral("NETSERVIS"), QStringLiteral("RISTOURNES"),
             QStringLiteral("TAUXPLUSVALUECESSION"), QStringLiteral("MONTANTPLUSVALUE"),
             QStringLiteral("MONTANPARADIS"), QStringLiteral("RETENUESURTVA")});
  a.computed = {net()};

  a.listQuery = QStringLiteral("iannexeiv");
  a.reportQuery = QStringLiteral("irequetteannexeiV");
  a.totalsQuery = QStringLiteral("Totauxannexeiv");
  a.previousYearQuery = QStringLiteral("iannexeivn_1");
  a.listWindowClass = QStringLiteral("TFrmannexeIV");
  a.listCaption = QStringLiteral("Annexe IV");
  a.banner = QStringLiteral(
      "<<<  Annexe IV Montants servis à des non résidents: Courtage,Loyer, Honoraires,revenus "
      "immobiliers ...>>>");
  a.entryWindowClass = QStringLiteral("TFrmannexeivmaj");
  a.entryCaption = QStringLiteral("Mise à Jour de l'Annexe IV");
  a.reportClass = QStringLiteral("TFrmannexeivetat");

  // The grid leaves out MONTACTNONCOMM, RISTOURNES, TAUXRETENUE and every per-amount rate column.
  a.grid = {
      {QStringLiteral("IDENTIFIANT"), QStringLiteral("Code declarant")},
      {QStringLiteral("EXERCICE"), QStringLiteral("Exercice")},
      {QStringLiteral("NUMEROORDRE"), QStringLiteral("N°Ordre")},
      {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("Id.Bénéficiaire")},
      {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Nom Prénom Ou Raison Sociale")},
      {QStringLiteral("MONTANTBRUTS"), QStringLiteral("Mont N.Rés ")},
      {QStringLiteral("REMUNIRATIONS"), QStringLiteral("Hon. & Com<6m")},
      {QStringLiteral("PLUSVALUE"), QStringLiteral("Plus Valu Imm.")},
      {QStringLiteral("MONTANTPLUSVALUE"), QStringLiteral("Plus Value Cession")},
      {QStringLiteral("REVENUSVELEURMOBILIER"), QStringLiteral("Revenu Val Mob.")},
      {QStringLiteral("MONTANPARADIS"), QStringLiteral("Montant Paradis")},
      {QStringLiteral("RETENUESURTVA"), QStringLiteral("Retenue/TVA")},
      {QStringLiteral("RETENUS"), QStringLiteral("Ret. Opérées")},
      {QStringLiteral("NETSERVIS"), QStringLiteral("Net Servis")},
  };
  // Nombre names no column. Each of the other nine totals names one amount column, and
  // RETENUESURTVA comes before MONTANPARADIS here, the reverse of the grid order.
  a.totals = {
      {QStringLiteral("Nombre"), {}},
      {QStringLiteral("Montant Brut "), QStringLiteral("MONTANTBRUTS")},
      {QStringLiteral("Honoraire Per<6mois"), QStringLiteral("REMUNIRATIONS")},
      {QStringLiteral("Plus Value Imm."), QStringLiteral("PLUSVALUE")},
      {QStringLiteral("Plus Value Cession"), QStringLiteral("MONTANTPLUSVALUE")},
      {QStringLiteral("Rev Valeur Mobilière"), QStringLiteral("REVENUSVELEURMOBILIER")},
      {QStringLiteral("Retenues/TVA"), QStringLiteral("RETENUESURTVA")},
      {QStringLiteral("Montant Paradis"), QStringLiteral("MONTANPARADIS")},
      {QStringLiteral("Retenues Opérés"), QStringLiteral("RETENUS")},
      {QStringLiteral("Montant Net Servi"), QStringLiteral("NETSERVIS")},
  };
  // There are only three search keys. The N°Ordre entry alone carries a third string, listing
  // IDENTIFIANT, EXERCICE and NUMEROORDRE.
  a.search = {
      {QStringLiteral("N°Ordre"), QStringLiteral("NUMEROORDRE"),
       QStringLiteral("IDENTIFIANT, EXERCICE, NUMEROORDRE")},
      {QStringLiteral("Id.Bénéficiaire"), QStringLiteral("IDENTIFIANTBENEFICIAIRE")},
      {QStringLiteral("Nom Prénom Ou Raison Sociale"), QStringLiteral("RAISONSOCIALE")},
  };
  // After TYPEMONTANTSERVIS, each rate precedes its amount. MONTANPARADIS follows
  // REVENUSVELEURMOBILIER with no rate column of its own, since the two share TAUXVALEURMOBILIERE.
  // RETENUS, RETENUESURTVA and NETSERVIS close the list, and MONTACTNONCOMM and RISTOURNES are not
  // exported.
  a.spreadsheetColumns = beneficiarySpreadsheet(
      {QStringLiteral("TYPEMONTANTSERVIS"), QStringLiteral("TAUXMONTANT"),
       QStringLiteral("MONTANTBRUTS"), QStringLiteral("TAUXREMUNIRATIONS"),
       QStringLiteral("REMUNIRATIONS"), QStringLiteral("TAUXPLUSVALUE"),
       QStringLiteral("PLUSVALUE"), QStringLiteral("TAUXPLUSVALUECESSION"),
       QStringLiteral("MONTANTPLUSVALUE"), QStringLiteral("TAUXVALEURMOBILIERE"),
       QStringLiteral("REVENUSVELEURMOBILIER"), QStringLiteral("MONTANPARADIS"),
       QStringLiteral("RETENUS"), QStringLiteral("RETENUESURTVA"), QStringLiteral("NETSERVIS")});

  // This is the label of the first RETENUESURTVA field. The second field on that column sets its
  // own, differently worded label.
  const QString vatLabel = QStringLiteral(
      "Retenues opérées sur les montants servis au titre des opérations\nréalisées avec les "
      "personnes n'ayant pas d'établissement en Tunisie\net dont la retenue à la source au titre "
      "de la TVA est de 100%");
  // Each item of the type list begins with its one-character code, 1 to 9 and then 0, to match the
  // CHAR(1) column and the 0 posting default. RETENUESURTVA appears twice: the first field, keyed
  // by its column, only recomputes the net when left. The second field's id, RETENUESURTVA2, is a
  // ratedAmounts key, so leaving it withholds on MONTANPARADIS at TAUXVALEURMOBILIERE into
  // RETENUS. BIENFONCIER and JETONPRESENCE are hidden checkboxes.
  a.entryFields = {
      {.column = QStringLiteral("EXERCICE"), .label = QStringLiteral("Exercice")},
      {.column = QStringLiteral("NUMEROORDRE"), .label = QStringLiteral("N°Ordre:")},
      {.column = QStringLiteral("TYPEIDENTIFIANT"),
       .label = QStringLiteral("Type Identifiant"),
       .items = {QStringLiteral("3: N°Carte Séjour"), QStringLiteral("4: Id.P.Non Domiciliées")}},
      {.column = QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
       .label = QStringLiteral("Identifiant du Bénéficiaire:")},
      {.column = QStringLiteral("RAISONSOCIALE"),
       .label = QStringLiteral("Raison Sociale du Bénéficiaire:")},
      {.column = QStringLiteral("ACTIVITE"), .label = QStringLiteral("Activité du Bénéficiaire:")},
      {.column = QStringLiteral("PHYSIQUEMORALE"),
       .label = QStringLiteral("Physique/Morale"),
       .items = kPersonItems},
      {.column = QStringLiteral("ADRESSE"),
       .label = QStringLiteral("Dernière Adresse du Bénéficiaire")},
      {.column = QStringLiteral("TYPEMONTANTSERVIS"),
       .label = QStringLiteral("Type des Montants servis aux titre des\n honoraires, commissions, "
                               "courtages, loyers. \nrémunérationsdes activites non "
                               "\ncommerciales et autres revenus."),
       .items =
           {QStringLiteral("1: Honoraires"), QStringLiteral("2: Commissions"),
            QStringLiteral("3: Courtages"), QStringLiteral("4: Loyers"),
            QStringLiteral("5: Rémunérations au titre des activités non commerciales"),
            QStringLiteral("6: Autres Revenus"),
            QStringLiteral("7: Montants servis aux non résidents qui ne procèdent pas au dépôt "
                           "de la déclaration avant d'entamer leur activité:personnes etablis en "
                           "Tunisie et résident dans un territoire dont le régime fiscal est "
                           "priviliié"),
            QStringLiteral("8: Montants servis aux non résidents etablis en Tunisie: autres "
                           "étabissements stables"),
            QStringLiteral("9: Rémunération payées en contre partie de la performance dans la "
                           "prestation"),
            QStringLiteral("0: Lorsqu'il s'agit d'une charge comptabilisée et non encore payée "
                           "(dans ce cas le montant brit est égal au montant net servis)")}},
      {.column = QStringLiteral("MONTANTBRUTS"), .label = QStringLiteral("Montants ")},
      {.column = QStringLiteral("TAUXMONTANT"),
       .label = QStringLiteral("Taux des Montants servis aux titre des Honoraires, \ncommissions, "
                               "montants servis aux non résidents établis \nen Tunisie et qui ne "
                               "procèdent pas au dépôt de la déclaration dexistance.")},
      {.column = QStringLiteral("REMUNIRATIONS"),
       .label = QStringLiteral("Montants Honoraires ..:")},
      {.column = QStringLiteral("TAUXREMUNIRATIONS"),
       .label = QStringLiteral("Taux des Honoraires servis aux personnes  non résidentes\net "
                               "établies qui réalisent des travaux de constructions  ou \ndes "
                               "opérations de montage ou des services de contrôles\nconnexes ou "
                               "d'autres pour une période ne dépassant pas 6 Mois:")},
      {.column = QStringLiteral("MONTANTPLUSVALUE"),
       .label = QStringLiteral("Montant de la Plus value de cession:"),
       .hint = QStringLiteral("Veuillez cocher  Actions/Parts Socizales ou Jetons de présence  si "
                              "c'est le cas")},
      {.column = QStringLiteral("TAUXPLUSVALUECESSION"),
       .label = QStringLiteral("Taux de la Plus value de cession des actions, des parts sociale "
                               "\nou des parts de fonds prévues par la législation:")},
      {.column = QStringLiteral("REVENUSVELEURMOBILIER"),
       .label = QStringLiteral("Montant Rev. Valeurs mobilières:")},
      {.column = QStringLiteral("TAUXVALEURMOBILIERE"),
       .label = QStringLiteral("Taux des revenus de valeurs mobilières y compris jetons de "
                               "présence, \nrémunérations et primes attribuées au membres des "
                               "conseils, des \ndirectoires et des comités des sociétés, actions "
                               "et parts sociales:")},
      {.column = QStringLiteral("ACTIONPART"),
       .label = QStringLiteral("Actions/Parts Sociales"),
       .checkBox = true},
      {.column = QStringLiteral("RETENUESURTVA"), .label = vatLabel},
      {.column = QStringLiteral("MONTANPARADIS"),
       .label = QStringLiteral("Le Montant des rémunérations ou revenus servis à des "
                               "\npersonnes résidentes ou établies dans un Etat ou un "
                               "\nterritoire dont le régime fiscal est privilégié.")},
      {.column = QStringLiteral("RETENUS"), .label = QStringLiteral("Retenus Opérées:")},
      {.column = QStringLiteral("NETSERVIS"), .label = QStringLiteral("Montants Nets Servis")},
      {.column = QStringLiteral("PLUSVALUE"),
       .label = QStringLiteral("Montant Plus Value Immobilière:")},
      {.column = QStringLiteral("TAUXPLUSVALUE"),
       .label = QStringLiteral("Taux Plus Value Immobilière:")},
      {.column = QStringLiteral("RETENUESURTVA"),
       .label = QStringLiteral("Retenues opérées sur les montants servis au titre des opérations "
                               "réalisées \navec les  personnes n’ayant pas d’établissement en "
                               "Tunisie et dont la\n retenue à la source au titre de la TVA est "
                               "de 100%"),
       .id = QStringLiteral("RETENUESURTVA2")},
      {.column = QStringLiteral("BIENFONCIER"),
       .label = QStringLiteral("Bien Foncier"),
       .checkBox = true,
       .hidden = true},
      {.column = QStringLiteral("JETONPRESENCE"),
       .label = QStringLiteral("jeton de Présence"),
       .checkBox = true,
       .hidden = true},
  };
  // The read-only heading fields go after all the fields above, including the second RETENUESURTVA
  // field and the hidden checkboxes.
  a.entryFields += readOnlyHeading(true);
  a.leave = leave;
  // Unlike annex III, picking a type also spreads its rate over the five specific rate columns.
  a.typePicked = typePicked;
  a.printed = printedTexts();
  return a;
}

}  // namespace sorel::annexes
