// Annexe VI: rebates, flat-rate sales, cash receipts, game winnings, small distributors' sales
// and wine sales. It has no net amount.

#include "annexes/core/annexdefinitions.h"

namespace sorel::annexes {
namespace {

// Only gambling winnings and small-distributor sales trigger a withholding, each at the row's
// TAUXRETENUE, into its own RETENUE column. Every other field, including VENTESVIN, does nothing
// here. Unlike annex V, no other amount is zeroed and no net is recomputed, so one row can carry
// several amounts at once.
void leave(EntryChange& change, const QString& field) {
  // Comparing against QLatin1String avoids building a QString for each test.
  if (field == QLatin1String("MONTANTJEUX"))
    withholdAtRate(change, field, QStringLiteral("TAUXRETENUE"), QStringLiteral("RETENUEJEUX"));
  else if (field == QLatin1String("MONTANTINF20000"))
    withholdAtRate(change, field, QStringLiteral("TAUXRETENUE"), QStringLiteral("RETENUEINF20000"));
}

}  // namespace

namespace {

// What the printed listing, cover page and transmittal page say of this annex.
PrintedTexts printedTexts() {
  PrintedTexts t;
  // The description lists the kinds of amount with markers that point to the notes; the cover text
  // repeats it with its own marker numbering.
  t.description = QStringLiteral(
      "- Ristournes commerciales et non commerciales.\n"
      "- Ventes effectuées par les entreprises industrielles et les entreprises de "
      "commerce en gros aux personnes physiques soumises à l'impôt sur le revenu selon "
      "le régime forfaitaire(1')\n"
      "- Montants perçus en espèces au titre des marchandises vendues et services "
      "rendus.(4)\n"
      "- Retenue à la source au titre des revenus des jeux de pari, de hasard et de "
      "loterie (2)\n"
      "- Ventes des entreprises industrielles et de commerce au profit des intervenants "
      "dans la distribution\n"
      "de biens et de produits et services, qui ne dépassent pas 20.000 dinars par an "
      "(3)");
  // The shared identifier-code and foreign-code notes come first, then this annex's footnotes.
  t.notes =
      kIdentifierCodeNote + kForeignCodeNote +
      QStringLiteral(
          "\n(1') L'avance est calculée sur le montant brut de la facture y compris toutes les "
          "taxes.\n"
          "(2) Les revenus des jeux de pari sont exonérés à partir du 1er janvier 2018.\n"
          "(3) La proportion sera appliquée sur le montant brut de la facture y compris toutes les "
          " "
          "taxes\n"
          "(4) Montants perçus en espèces supérieurs à 5000 dinars à partir du 1er janvier 2016.");
  t.coverText = QStringLiteral(
      "- Ristournes commerciales et non commerciales.\n"
      "- Ventes effectuées par les entreprises industrielles et les entreprises de "
      "commerce en gros aux personnes physiques soumises à l’impôt sur le revenu "
      "selon le régime forfaitaire(1)\n"
      "- Montants perçus en espèces au titre des marchandises vendues et services "
      "rendus.(2)\n"
      "- Retenue à la source au titre des revenus des jeux de pari, de hasard et de "
      "loterie\n"
      "- Ventes des entreprises industrielles et de commerce au profit des "
      "intervenants dans la distribution\n"
      "de biens et de produits et services, qui ne dépassent pas 20.000 dinars par an "
      "(3)");
  // The cover footer explains the markers (1) to (3) used in coverText.
  t.coverFooter = QStringLiteral(
      "(1) Vente des Entreprises Industrielles et des entreprises de ventes en Gros "
      "pour des personnes soumises au régime forfaitaire\n"
      "des bénéfices industrièls ou commercial ou selon une base forfaitaire pour les "
      "professions non commerciales soumis à une avance de 1%\n"
      "(2) Pour les marchandises, biens et services payés en espèce avec un montant "
      "supérieur à 5000 Dinars.\n"
      "(3) Ventes des entreprises industrielles ou commerciales pour des "
      "distributeurs de produits et services et dont sa valeur annuelle ne dépasse "
      "pas les 20000 Dinars");
  // The transmittal net is an expression, not a column: the five gross amounts less the flat-rate
  // advance and the two withholdings. Example: ristournes 1000 and winnings 500 with 125 withheld,
  // all else 0, give 1375. VENTESVIN and RETENUESVIN are not part of it.
  t.transmittalNet = QStringLiteral(
      "MONTANTRISTOURNES + MONTANTPPFORFAITAIRE + MONTESPECEMARCHANDISE + "
      "MONTANTJEUX + MONTANTINF20000 - AVANCEPPFORFAITAIRE - RETENUEJEUX - "
      "RETENUEINF20000");
  return t;
}

}  // namespace

AnnexDescriptor annexeVI() {
  // Starts from the shared beneficiary layout for annex number 6.
  AnnexDescriptor a = beneficiaryAnnex(6);
  // Annex-specific columns. TYPERISTOURNE and PHYSIQUEMORALE are one-character codes, TAUXRETENUE
  // is NUMERIC(9,2), and NUMEROTYPE is an integer; the rest are amounts.
  a.columns = beneficiaryColumns({
      QStringLiteral("MONTANTRISTOURNES DOUBLE PRECISION"),
      QStringLiteral("PHYSIQUEMORALE CHAR(1)"),
      QStringLiteral("MONTANTPPFORFAITAIRE DOUBLE PRECISION"),
      QStringLiteral("AVANCEPPFORFAITAIRE DOUBLE PRECISION"),
      QStringLiteral("MONTESPECEMARCHANDISE DOUBLE PRECISION"),
      QStringLiteral("MONTANTJEUX DOUBLE PRECISION"),
      QStringLiteral("RETENUEJEUX DOUBLE PRECISION"),
      QStringLiteral("MONTANTINF20000 DOUBLE PRECISION"),
      QStringLiteral("RETENUEINF20000 DOUBLE PRECISION"),
      QStringLiteral("NUMEROTYPE INTEGER"),
      QStringLiteral("TAUXRETENUE NUMERIC(9,2)"),
      QStringLiteral("TYPERISTOURNE CHAR(1)"),
      QStringLiteral("VENTESVIN DOUBLE PRECISION"),
      QStringLiteral("RETENUESVIN DOUBLE PRECISION"),
  });
  // New rows start at zero in seven columns. The winnings and small-distributor amounts and their
  // withholdings get no value until verification.
  a.newRowValues = zeros(
      {QStringLiteral("MONTANTRISTOURNES"), QStringLiteral("AVANCEPPFORFAITAIRE"),
       QStringLiteral("MONTANTPPFORFAITAIRE"), QStringLiteral("MONTESPECEMARCHANDISE"),
       QStringLiteral("TAUXRETENUE"), QStringLiteral("VENTESVIN"), QStringLiteral("RETENUESVIN")});
  // Verification defaults cover exactly the eight columns named in transmittalNet, so that
  // expression has a value for each of its terms.
  a.verifyDefaults =
      zeros({QStringLiteral("MONTANTRISTOURNES"), QStringLiteral("AVANCEPPFORFAITAIRE"),
             QStringLiteral("MONTANTPPFORFAITAIRE"), QStringLiteral("MONTESPECEMARCHANDISE"),
             QStringLiteral("MONTANTJEUX"), QStringLiteral("RETENUEJEUX"),
             QStringLiteral("MONTANTINF20000"), QStringLiteral("RETENUEINF20000")});
  // Post adds the rate and the two wine columns to the verification defaults; verifyDefaults is
  // assigned first because this line copies it. NUMEROTYPE and the two code columns get no default
  // here.
  a.postDefaults =
      a.verifyDefaults + zeros({QStringLiteral("TAUXRETENUE"), QStringLiteral("VENTESVIN"),
                                QStringLiteral("RETENUESVIN")});

  // The names of the queries, windows and report are kept exactly as spelled, case included.
  a.listQuery = QStringLiteral("IannexeVI");
  a.reportQuery = QStringLiteral("irequetteannexeVI");
  a.totalsQuery = QStringLiteral("Totauxannexevi");
  a.previousYearQuery = QStringLiteral("IannexeVIn_1");
  a.listWindowClass = QStringLiteral("TFrmAnnexevI");
  a.listCaption = QStringLiteral("Annexe VI");
  a.banner =
      QStringLiteral("<<<  Annexe VI:Ristournes commerciales et non commerciales et Autres >>>");
  a.entryWindowClass = QStringLiteral("TFrmAnnexevimaj");
  a.entryCaption = QStringLiteral("Mise à Jour Annexe VI");
  a.reportClass = QStringLiteral("TFrmannexevietat");

  // The grid leaves out TYPERISTOURNE, the wine columns and the rate.
  a.grid = {
      {QStringLiteral("IDENTIFIANT"), QStringLiteral("Code declarant")},
      {QStringLiteral("EXERCICE"), QStringLiteral("Exercice")},
      {QStringLiteral("NUMEROORDRE"), QStringLiteral("N°Ordre")},
      {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("Id. Bénéficiaire")},
      {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Nom & Prénom")},
      {QStringLiteral("MONTANTRISTOURNES"), QStringLiteral("Montant Ristournes")},
      {QStringLiteral("MONTANTPPFORFAITAIRE"), QStringLiteral("Montants Vente.Forf.")},
      {QStringLiteral("AVANCEPPFORFAITAIRE"), QStringLiteral("Avances Forf")},
      {QStringLiteral("MONTANTJEUX"), QStringLiteral("Montant Jeux")},
      {QStringLiteral("RETENUEJEUX"), QStringLiteral("Ret.Sour. Jeux")},
      {QStringLiteral("MONTANTINF20000"), QStringLiteral("Montant<20000")},
      {QStringLiteral("RETENUEINF20000"), QStringLiteral("Retenue/Mont<20000")},
      {QStringLiteral("MONTESPECEMARCHANDISE"), QStringLiteral("Montant Espèce")},
  };
  // Annex V sets no totals heading; this one does.
  a.totalsHeading = QStringLiteral("Totaux");
  // The totals follow the grid's amount columns in the same order. Nombre carries no column.
  a.totals = {
      {QStringLiteral("Nombre"), {}},
      {QStringLiteral("Montant Ristournes"), QStringLiteral("MONTANTRISTOURNES")},
      {QStringLiteral("Ventes Forfaitaires"), QStringLiteral("MONTANTPPFORFAITAIRE")},
      {QStringLiteral("Avances Forfaitaires"), QStringLiteral("AVANCEPPFORFAITAIRE")},
      {QStringLiteral("Montant Jeux"), QStringLiteral("MONTANTJEUX")},
      {QStringLiteral("Retenues Jeux"), QStringLiteral("RETENUEJEUX")},
      {QStringLiteral("Montant < 2000"), QStringLiteral("MONTANTINF20000")},
      {QStringLiteral("Ret/Montant<2000"), QStringLiteral("RETENUEINF20000")},
      {QStringLiteral("Montant Rec Espèces"), QStringLiteral("MONTESPECEMARCHANDISE")},
  };
  // Search offers the grid headers for order number, beneficiary id and name, plus the ristournes
  // amount.
  a.search = {
      {QStringLiteral("N°Ordre"), QStringLiteral("NUMEROORDRE")},
      {QStringLiteral("Id. Bénéficiaire"), QStringLiteral("IDENTIFIANTBENEFICIAIRE")},
      {QStringLiteral("Nom & Prénom"), QStringLiteral("RAISONSOCIALE")},
      {QStringLiteral("Montant Ristournes"), QStringLiteral("MONTANTRISTOURNES")},
  };
  // The export starts with TYPERISTOURNE, which the grid lacks, then gives the grid's amounts in
  // grid order.
  a.spreadsheetColumns = beneficiarySpreadsheet(
      {QStringLiteral("TYPERISTOURNE"), QStringLiteral("MONTANTRISTOURNES"),
       QStringLiteral("MONTANTPPFORFAITAIRE"), QStringLiteral("AVANCEPPFORFAITAIRE"),
       QStringLiteral("MONTANTJEUX"), QStringLiteral("RETENUEJEUX"),
       QStringLiteral("MONTANTINF20000"), QStringLiteral("RETENUEINF20000"),
       QStringLiteral("MONTESPECEMARCHANDISE")});

  // There are two placeholders: %1 opens the label and %2 sits inside "servi%2ces". The
  // MONTANTINF20000 field passes "\n" for %2, which splits that word across two lines.
  const QString distributors = QStringLiteral(
      "%1 Eses industrielles et de\ncommerce au profit des intervenants dans la \ndistribution des "
      "biens et des produits et servi%2ces qui ne dépassent pas 20.000 DT par an. ");
  // The rate is left out of this list and appended after the heading below.
  a.entryFields = {
      {.column = QStringLiteral("EXERCICE"), .label = QStringLiteral("Exercice")},
      {.column = QStringLiteral("NUMEROORDRE"), .label = QStringLiteral("N°Ordre")},
      {.column = QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
       .label = QStringLiteral("Identifiant du\nBénéficiaire")},
      {.column = QStringLiteral("TYPEIDENTIFIANT"),
       .label = QStringLiteral("Type Identifiant"),
       .items = kIdentifierItems},
      {.column = QStringLiteral("RAISONSOCIALE"), .label = QStringLiteral("Raison Sociale")},
      {.column = QStringLiteral("ACTIVITE"), .label = QStringLiteral("Activité")},
      {.column = QStringLiteral("ADRESSE"),
       .label = QStringLiteral("Dernière Adresse du Bénéficiaire")},
      {.column = QStringLiteral("MONTANTRISTOURNES"),
       .label = QStringLiteral("Montant des ristournes Commerciales \net non Commerciales servis")},
      {.column = QStringLiteral("MONTANTPPFORFAITAIRE"),
       .label = QStringLiteral("Montant des ventes aux P.P\n soumises au régime forfaitaire.")},
      {.column = QStringLiteral("AVANCEPPFORFAITAIRE"),
       .label = QStringLiteral("Montant de l’avance sur les ventes \naux P.P soumises à l’impôt "
                               "sur \nle revenu selon le régime forfaitaire")},
      {.column = QStringLiteral("MONTANTJEUX"),
       .label = QStringLiteral("Montant des Revenus au titre des Jeux\nde pari de hasard et de "
                               "loterie")},
      {.column = QStringLiteral("RETENUEJEUX"),
       .label = QStringLiteral("Retenue à la Source sur les Revenus au\ntitre des Jeux de pari de "
                               "hasard et de loterie")},
      {.column = QStringLiteral("MONTANTINF20000"),
       .label = distributors.arg(QStringLiteral("Montants de Vente des"), QStringLiteral("\n"))},
      {.column = QStringLiteral("RETENUEINF20000"),
       .label = QStringLiteral("R.S sur les Vente des Eses industrielles et de\ncommerce au profit "
                               "des intervenants dans la \ndistribution des biens et des produits "
                               "et services \nqui ne dépassent pas 20.000 DT par an. ")},
      {.column = QStringLiteral("MONTESPECEMARCHANDISE"),
       .label = QStringLiteral("Montant Recouvrés en espèce en \ncontrepartie de la fourniture "
                               "aux clients \nde marchandises, de services ou de biens")},
      {.column = QStringLiteral("NUMEROTYPE"), .label = QStringLiteral("Type Retenue")},
      {.column = QStringLiteral("TYPERISTOURNE"),
       .label = QStringLiteral("Types des ristournes "),
       .items = {QStringLiteral("1: Ristournes commerciales"),
                 QStringLiteral("2: Ristournes non commerciales"), QStringLiteral("0:Autres cas")}},
      {.column = QStringLiteral("VENTESVIN"),
       .label = QStringLiteral("Avances dues sur les ventes des\nfabricants et embouteilleurs  de "
                               "vin,\nde bière et de boissons alcoolisées")},
      {.column = QStringLiteral("RETENUESVIN"), .label = QStringLiteral("Retenues")},
  };
  // Passes false here, where annex V passes true to readOnlyHeading.
  a.entryFields += readOnlyHeading(false);
  // TAUXRETENUE is shown read-only and skipped by Tab, so the user cannot type it. leave still
  // reads it for both withholdings.
  a.entryFields.append({.column = QStringLiteral("TAUXRETENUE"),
                        .label = QStringLiteral("Taux Retenue"),
                        .tabStop = false,
                        .readOnly = true});
  // leave is this file's two-field handler; typePicked shares copyTypeRate with annex V.
  a.leave = leave;
  a.typePicked = copyTypeRate;
  a.printed = printedTexts();
  return a;
}

}  // namespace sorel::annexes
