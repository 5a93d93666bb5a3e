// Annexe I: salaries, wages, pensions and the solidarity contribution, one row per employee.

#include <QDate>

#include "annexes/core/annexdefinitions.h"

namespace sorel::annexes {
namespace {

// The two steps are applied in order, so the net subtracts from the total just computed. For
// example, taxable income of 1000 and benefits of 200 give TOTALREVENU 1200. With 150 withheld
// under the common regime, 10 of solidarity contribution and nothing else, MONTANTNET is 1200 −
// 150 − 10 = 1040. The entry window and the verification use this same list, so both reach the
// same figures.
const QList<Computation>& totalAndNet() {
  static const QList<Computation> steps{
      {QStringLiteral("TOTALREVENU"),
       sumOf({QStringLiteral("REVENUIMPOSABLE"), QStringLiteral("AVANTAGENATURE")})},
      {QStringLiteral("MONTANTNET"),
       amount(QStringLiteral("TOTALREVENU")) - amount(QStringLiteral("REVENUREINVESTI")) -
           amount(QStringLiteral("RETENUEOPERES")) - amount(QStringLiteral("RETENUES20")) -
           amount(QStringLiteral("RETENUECONJONCTURELLE")) -
           amount(QStringLiteral("CONTRIBUTIONE2020"))}};
  return steps;
}

// Three independent rules, chosen by the field just left; any other field leaves the row and the
// field states untouched.
void leave(EntryChange& change, const QString& field) {
  Row& row = change.row;
  if (field == QLatin1String("ETATCIVIL")) {
    const QString children = QStringLiteral("ENFANT");
    // The column keeps only the code of the chosen item, so "1:Célibataire" is stored as 1,
    // trimmed of spaces. A single person has no dependent children, so ENFANT is forced to 0 and
    // locked.
    if (row.value(field).toString().trimmed() == QLatin1String("1")) {
      row.insert(children, 0);
      change.lock << children;
    } else {
      // Any other status, including an empty one, makes ENFANT editable again without changing its
      // value.
      change.unlock << children;
    }
  } else if (field == QLatin1String("DATEFIN")) {
    // Only leaving the end date recomputes the duration. Changing the start date afterwards keeps
    // the old NBJOURS until DATEFIN is left again.
    const QDate start = row.value(QStringLiteral("DATEDEBUT")).toDate();
    const QDate end = row.value(QStringLiteral("DATEFIN")).toDate();
    // Both ends of the period count, so a period that starts and ends on the same day lasts 1 day.
    // A missing or invalid date leaves NBJOURS as it was. The result is stored as a double to suit
    // the NUMERIC(9,2) column.
    if (start.isValid() && end.isValid())
      row.insert(QStringLiteral("NBJOURS"), double(start.daysTo(end) + 1));
  } else if (QStringList{QStringLiteral("REVENUIMPOSABLE"), QStringLiteral("AVANTAGENATURE"),
                         QStringLiteral("TOTALREVENU"), QStringLiteral("REVENUREINVESTI"),
                         QStringLiteral("RETENUEOPERES"), QStringLiteral("RETENUES20"),
                         QStringLiteral("RETENUECONJONCTURELLE")}
                 .contains(field)) {
    // Leaving TOTALREVENU itself also recomputes it, so a hand-typed total is replaced by taxable
    // income plus benefits. MONTANTNET is not in the list, so leaving it keeps whatever the user
    // typed.
    applyTo(row, totalAndNet());
  }
}

// Type 2 (salaries paid to foreigners) is withheld in RETENUES20 only; types 1, 3 and 4 in
// the common-regime withholding and the contribution. The locks apply whatever was picked.
void typePicked(EntryChange& change, std::optional<double>) {
  // The rate is ignored because ANNEXEI has no TAUXRETENUE column; only the number in NUMEROTYPE
  // decides the locks.
  const QStringList common{QStringLiteral("RETENUEOPERES"),
                           QStringLiteral("RETENUECONJONCTURELLE")};
  const QStringList foreign{QStringLiteral("RETENUES20")};
  switch (change.row.value(QStringLiteral("NUMEROTYPE")).toInt()) {
    case 1:
    case 3:
    case 4:
      // The lists are assigned, not appended, so any earlier lock and unlock requests in change
      // are replaced. Types 1, 3 and 4 make RETENUES20 read-only and reopen the common withholding
      // and the contribution.
      change.lock = foreign;
      change.unlock = common;
      break;
    case 2:
      change.lock = common;
      change.unlock = foreign;
      break;
    // Any other number, including 0 from a null NUMEROTYPE, requests no change of state.
    default:
      break;
  }
}

}  // namespace

namespace {

// What the printed listing, cover page and transmittal page say of this annex.
PrintedTexts printedTexts() {
  // coverFooter stays empty, so the cover page has no footer.
  PrintedTexts t;
  t.description = QStringLiteral(
      "Traitements, salaires, pensions et rentes viagères payés et les "
      "contributions sociales solidaires");
  t.notes = QStringLiteral(
      "(1) Code: 2 - Carte d'Identité Nationale  3 - Carte de Séjour\n"
      "(2) Situation Familiale le Jour de la Retenue: 1 -Célibataire  2 - Marié  3 -  Divorcé  4 "
      "- Veuf \n"
      "(3) Indiquer la période  de travail par jour, mois et année par rapport au montants sujets "
      "de la déclaration\n"
      "(1') Montants payés par les entreprises totalement exportatrices et par les entreprises "
      "bénéficiant des autres régimes privilégiés,\n"
      "      au titre des revenus réinvestis dans les conditions prévues par la législation en "
      "vigueur, ainsi que les salaires payés aux non-résidents\n"
      "      au titre d'un travail occasionnel dont la durée ne dépasse pas 6 mois,\n"
      "      dans la limite des montants déductibles.\n"
      "(2') La contribution sociale de solidarité ne sera pas appliquée aux personnes dont le "
      "revenu annuel net\n"
      "      ne dépasse pas 5000 dinars.");
  t.coverText = QStringLiteral(
      "Traitements, salaires, pensions et rentes viagères payés et les "
      "contributions sociales solidaires");
  // A single column here, so the transmittal page sums MONTANTNET as stored in the rows.
  t.transmittalNet = QStringLiteral("MONTANTNET");
  return t;
}

}  // namespace

// Built by hand rather than through beneficiaryAnnex. Its company column is CODESOCIETE, the
// beneficiary is described by NOMPRENOM and EMPLOIOCCUPE, and the table has no TAUXRETENUE.
AnnexDescriptor annexeI() {
  AnnexDescriptor a;
  a.number = 1;
  a.name = QStringLiteral("Annexe I");
  a.table = QStringLiteral("ANNEXEI");
  a.companyColumn = QStringLiteral("CODESOCIETE");
  // Table order, in which DATEFIN comes before DATEDEBUT, as it also does in the spreadsheet
  // model; the entry window asks for the start date first.
  a.columns = parseColumns({
      QStringLiteral("CODESOCIETE VARCHAR(12)"),
      QStringLiteral("EXERCICE VARCHAR(4)"),
      QStringLiteral("NUMEROORDRE INTEGER"),
      QStringLiteral("TYPEIDENTIFIANT CHAR(1)"),
      QStringLiteral("IDENTIFIANTBENEFICIAIRE VARCHAR(13)"),
      QStringLiteral("NOMPRENOM VARCHAR(40)"),
      QStringLiteral("EMPLOIOCCUPE VARCHAR(40)"),
      QStringLiteral("ADRESSE VARCHAR(120)"),
      QStringLiteral("ETATCIVIL CHAR(1)"),
      QStringLiteral("ENFANT INTEGER"),
      QStringLiteral("DATEFIN DATE"),
      QStringLiteral("DATEDEBUT DATE"),
      QStringLiteral("REVENUIMPOSABLE DOUBLE PRECISION"),
      QStringLiteral("AVANTAGENATURE DOUBLE PRECISION"),
      QStringLiteral("TOTALREVENU DOUBLE PRECISION"),
      QStringLiteral("REVENUREINVESTI DOUBLE PRECISION"),
      QStringLiteral("RETENUEOPERES DOUBLE PRECISION"),
      QStringLiteral("MONTANTNET DOUBLE PRECISION"),
      QStringLiteral("NBJOURS NUMERIC(9,2)"),
      QStringLiteral("RETENUES20 DOUBLE PRECISION"),
      QStringLiteral("REDEVANCECOMPENSATION DOUBLE PRECISION"),
      QStringLiteral("RETENUECONJONCTURELLE DOUBLE PRECISION"),
      QStringLiteral("CONTRIBUTIONE2020 DOUBLE PRECISION"),
      QStringLiteral("NUMEROTYPE INTEGER"),
  });
  // Right-padded to their declared widths of 13, 40, 40 and 120 characters.
  a.padded = {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("NOMPRENOM"),
              QStringLiteral("EMPLOIOCCUPE"), QStringLiteral("ADRESSE")};

  a.newRowValues = zeros({QStringLiteral("REVENUIMPOSABLE"), QStringLiteral("AVANTAGENATURE"),
                          QStringLiteral("TOTALREVENU"), QStringLiteral("REVENUREINVESTI"),
                          QStringLiteral("RETENUEOPERES"), QStringLiteral("MONTANTNET"),
                          QStringLiteral("NBJOURS")});
  // ENFANT gets an integer 0 to match its INTEGER column, and TYPEIDENTIFIANT starts with the code
  // 2.
  a.newRowValues += {{QStringLiteral("ENFANT"), 0}};
  a.newRowValues += zeros({QStringLiteral("RETENUES20"), QStringLiteral("RETENUECONJONCTURELLE")});
  a.newRowValues += {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
                     {QStringLiteral("REDEVANCECOMPENSATION"), 0.0}};
  // The same list plus CONTRIBUTIONE2020, so a null in any of these columns is replaced on every
  // post. CONTRIBUTIONE2020 has no entry field, so the post is where its null becomes 0.
  a.postDefaults = a.newRowValues + zeros({QStringLiteral("CONTRIBUTIONE2020")});

  a.verifyDefaults = a.newRowValues;
  // CONTRIBUTIONE2020 is kept: the net is recomputed from it on every run, so running the
  // verification again leaves the row as it is.
  a.computed = totalAndNet();

  // Copied rows bring the previous exercise's values into the new one, except the contribution,
  // which restarts at 0.
  a.copyCleared = {QStringLiteral("CONTRIBUTIONE2020")};
  a.copyEndMessage = QStringLiteral("Importation Terminée");

  a.listQuery = QStringLiteral("iannexei");
  a.reportQuery = QStringLiteral("irequetteannexeI");
  a.totalsQuery = QStringLiteral("Totauxannexei");
  a.previousYearQuery = QStringLiteral("iannexein_1");
  a.listWindowClass = QStringLiteral("TFrmAnnexeI");
  a.listCaption = QStringLiteral("Annexe I");
  a.banner = QStringLiteral(
      "<<<  Annexe I Traitements, salaires, pensions, rentes viagères payés et contribution "
      "sociale de solidarité>>>");
  a.entryWindowClass = QStringLiteral("TFrmAnnexeimaj");
  a.entryCaption = QStringLiteral("Mise à Jour Annexe I");
  a.reportClass = QStringLiteral("TFrmAnnexeIEtat");

  // Every grid title is blue except the solidarity contribution's, which is shown in red.
  const QString blue = QStringLiteral("blue");
  a.grid = {
      {QStringLiteral("CODESOCIETE"), QStringLiteral("Code declarant"), blue},
      {QStringLiteral("EXERCICE"), QStringLiteral("Année"), blue},
      {QStringLiteral("NUMEROORDRE"), QStringLiteral("N°Or."), blue},
      {QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("Type Id."), blue},
      {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("Id. Bénéficiaire"), blue},
      {QStringLiteral("NOMPRENOM"), QStringLiteral("Nom & Prénom"), blue},
      {QStringLiteral("REVENUIMPOSABLE"), QStringLiteral("Rev. Imposable"), blue},
      {QStringLiteral("AVANTAGENATURE"), QStringLiteral("Avantage Nature"), blue},
      {QStringLiteral("TOTALREVENU"), QStringLiteral("Total Revenus"), blue},
      {QStringLiteral("REVENUREINVESTI"), QStringLiteral("Revenu Réinvesti"), blue},
      {QStringLiteral("RETENUEOPERES"), QStringLiteral("Ret. Opérées"), blue},
      {QStringLiteral("RETENUES20"), QStringLiteral("Retenues Etr."), blue},
      {QStringLiteral("RETENUECONJONCTURELLE"), QStringLiteral("C S S"), QStringLiteral("red")},
      {QStringLiteral("MONTANTNET"), QStringLiteral("Net Servis"), blue},
  };
  // This order is the order of the totals strip and of the values totals() returns. The first
  // entry has no column and is the row count; the other nine are sums, including
  // CONTRIBUTIONE2020, which the grid does not show.
  a.totals = {
      {QStringLiteral("Nombre"), {}},
      {QStringLiteral("Rev. Imposable"), QStringLiteral("REVENUIMPOSABLE")},
      {QStringLiteral("Avantage en Nature"), QStringLiteral("AVANTAGENATURE")},
      {QStringLiteral("Total Revenu"), QStringLiteral("TOTALREVENU")},
      {QStringLiteral("Montant Reinvesti"), QStringLiteral("REVENUREINVESTI")},
      {QStringLiteral("Retenue Régime Normal"), QStringLiteral("RETENUEOPERES")},
      {QStringLiteral("Retenue 20%"), QStringLiteral("RETENUES20")},
      {QStringLiteral("Retenue C.S.S"), QStringLiteral("RETENUECONJONCTURELLE")},
      {QStringLiteral("Autres Rertenues"), QStringLiteral("CONTRIBUTIONE2020")},
      {QStringLiteral("Montant Net Servi"), QStringLiteral("MONTANTNET")},
  };
  // None of these has an orderBy, so each search orders its result by the column it matched.
  a.search = {
      {QStringLiteral("N°Or."), QStringLiteral("NUMEROORDRE")},
      {QStringLiteral("Id. Bénéficiaire"), QStringLiteral("IDENTIFIANTBENEFICIAIRE")},
      {QStringLiteral("Nom & Prénom"), QStringLiteral("NOMPRENOM")},
      {QStringLiteral("Rev. Imposable"), QStringLiteral("REVENUIMPOSABLE")},
      {QStringLiteral("Ret. Opérées"), QStringLiteral("RETENUEOPERES")},
      {QStringLiteral("Net Servis"), QStringLiteral("MONTANTNET")},
  };
  a.certificates = true;
  a.spreadsheetModel = QStringLiteral("annexe1.xls");
  // The columns are read from A to U in this order, so NBJOURS is column M and MONTANTNET is
  // column U. REDEVANCECOMPENSATION, CONTRIBUTIONE2020 and NUMEROTYPE are not imported, so
  // spreadsheetLetter returns "" for them.
  a.spreadsheetColumns = {
      QStringLiteral("CODESOCIETE"),
      QStringLiteral("EXERCICE"),
      QStringLiteral("NUMEROORDRE"),
      QStringLiteral("TYPEIDENTIFIANT"),
      QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
      QStringLiteral("NOMPRENOM"),
      QStringLiteral("EMPLOIOCCUPE"),
      QStringLiteral("ADRESSE"),
      QStringLiteral("ETATCIVIL"),
      QStringLiteral("ENFANT"),
      QStringLiteral("DATEFIN"),
      QStringLiteral("DATEDEBUT"),
      QStringLiteral("NBJOURS"),
      QStringLiteral("REVENUIMPOSABLE"),
      QStringLiteral("AVANTAGENATURE"),
      QStringLiteral("TOTALREVENU"),
      QStringLiteral("REVENUREINVESTI"),
      QStringLiteral("RETENUEOPERES"),
      QStringLiteral("RETENUES20"),
      QStringLiteral("RETENUECONJONCTURELLE"),
      QStringLiteral("MONTANTNET"),
  };

  // Tab order is as listed, and the last three fields are outside it. CODESOCIETE stays editable
  // here, unlike the read-only heading that readOnlyHeading provides. TOTALREVENU can be typed,
  // but leaving it recomputes it. NUMEROTYPE is read-only, and the type button writes it.
  a.entryFields = {
      {.column = QStringLiteral("EXERCICE"), .label = QStringLiteral("Exercice")},
      {.column = QStringLiteral("NUMEROORDRE"), .label = QStringLiteral("N°Ordre")},
      {.column = QStringLiteral("TYPEIDENTIFIANT"),
       .label = QStringLiteral("Type Identifiant"),
       .items = identifiers::kindItems(identifiers::KindWording::Employee)},
      {.column = QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
       .label = QStringLiteral("Identifiant du Bénéficiaire")},
      {.column = QStringLiteral("NOMPRENOM"), .label = QStringLiteral("Nom & Prénom")},
      {.column = QStringLiteral("EMPLOIOCCUPE"), .label = QStringLiteral("Emploi Occupé")},
      {.column = QStringLiteral("ADRESSE"),
       .label = QStringLiteral("Dernière Adresse du Bénéficiaire")},
      {.column = QStringLiteral("ETATCIVIL"),
       .label = QStringLiteral("Situation Familiale"),
       .items = {QStringLiteral("1:Célibataire"), QStringLiteral("2:Marié"),
                 QStringLiteral("3:Divorcé"), QStringLiteral("4:Veuf")}},
      {.column = QStringLiteral("ENFANT"), .label = QStringLiteral("Nombre d'Enfant à Charge")},
      {.column = QStringLiteral("DATEDEBUT"),
       .label = QStringLiteral("Date début de\n la Période de Travail")},
      {.column = QStringLiteral("DATEFIN"),
       .label = QStringLiteral("Date fin de la \nPériode de Travail")},
      {.column = QStringLiteral("NBJOURS"), .label = QStringLiteral("Durée (Nb Jours)")},
      {.column = QStringLiteral("REVENUIMPOSABLE"), .label = QStringLiteral("Revenu Imposable")},
      {.column = QStringLiteral("AVANTAGENATURE"),
       .label = QStringLiteral("Valeur des Avantages en Nature ")},
      {.column = QStringLiteral("REVENUREINVESTI"), .label = QStringLiteral("Revenu Réinvesti")},
      {.column = QStringLiteral("RETENUEOPERES"),
       .label = QStringLiteral("Montant des Retenues Opérées\nSelon le Régime Commun")},
      {.column = QStringLiteral("RETENUES20"),
       .label = QStringLiteral("Traitements, salaires, rémunérations, primes \net autres "
                               "avantages payés aux étrangers.")},
      {.column = QStringLiteral("RETENUECONJONCTURELLE"),
       .label = QStringLiteral("La contribution sociale de solidarité due sur les \ntraitements, "
                               "salaires, rémunérations, indemnités")},
      {.column = QStringLiteral("MONTANTNET"), .label = QStringLiteral("Montant Net Servi")},
      {.column = QStringLiteral("CODESOCIETE"),
       .label = QStringLiteral("Identité Déclarant"),
       .tabStop = false},
      {.column = QStringLiteral("NUMEROTYPE"),
       .label = QStringLiteral("Type Retenue"),
       .tabStop = false,
       .readOnly = true,
       .hint = QStringLiteral("Double Cliker  Pour Choisir le Type")},
      {.column = QStringLiteral("TOTALREVENU"),
       .label = QStringLiteral("Total du Revenue \nbrut Imposable"),
       .tabStop = false},
  };
  // The type button offers only the types of Annexe I; their rate reaches typePicked but is not
  // stored.
  a.typeAnnex = 1;
  a.leave = leave;
  a.typePicked = typePicked;
  a.printed = printedTexts();
  return a;
}

}  // namespace sorel::annexes
