// Annexe V: purchases of 1000 dinars or more and the value-added tax on them.

#include "annexes/core/annexdefinitions.h"

namespace sorel::annexes {
namespace {

// The kinds of amount a row may carry, one at a time.
const QStringList& kinds() {
  // The five amount columns a row of this annex can fill, and the only fields that trigger the
  // one-kind handling in leave. As a function-local static, the list is built once on first call
  // and returned by reference, so every caller shares it. RETENUESMARCHES is not among them: it is
  // the column named as the withholding for whichever kind is filled.
  static const QStringList columns{QStringLiteral("EXPORT10"), QStringLiteral("MONTANT15"),
                                   QStringLiteral("MONTANT2_3_10"), QStringLiteral("MARCHES"),
                                   QStringLiteral("ASSIETETVA")};
  return columns;
}

// Leaving a positive amount makes it the row's only kind, withheld at the type's rate.
void leave(EntryChange& change, const QString& field) {
  // Changes go straight into the row held by the change. The zeroing below is therefore visible to
  // withholdAtRate, which takes the whole change, and to the net computed after it.
  Row& row = change.row;
  const QString withheld = QStringLiteral("RETENUESMARCHES");
  // Editing the withholding by hand keeps the typed value and only recomputes the net, as the sum
  // of all five kinds minus the withholding. This is the same formula as the computed NETSERVIS in
  // annexeV, so the two must change together. Example: MARCHES 5000, the other kinds 0 and
  // RETENUESMARCHES typed as 50 give NETSERVIS 4950.
  if (field == withheld) {
    applyTo(row, {{QStringLiteral("NETSERVIS"),
                   sumOf({QStringLiteral("EXPORT10"), QStringLiteral("ASSIETETVA"),
                          QStringLiteral("MONTANT15"), QStringLiteral("MONTANT2_3_10"),
                          QStringLiteral("MARCHES")}) -
                       amount(withheld)}});
    return;
  }
  // Nothing happens for fields outside the five kinds, or when the value read from the row is zero
  // or negative. Clearing a kind back to 0 therefore leaves the other kinds, the withholding and
  // the net untouched by leave. amountIn reads the row's value now, whereas the amount(...) terms
  // are passed to applyTo.
  if (!kinds().contains(field) || amountIn(row, field) <= 0) return;
  // Zeroing the other kinds first keeps the row to one kind. Example: typing 2000 into MONTANT15
  // after MARCHES held 3000 sets MARCHES to 0 before the withholding is worked out.
  for (const QString& other : kinds())
    if (other != field) row.insert(other, 0.0);
  // The withholding on the left field uses the row's TAUXRETENUE, with RETENUESMARCHES named as
  // the withheld column. It runs before the net so that the net subtracts the new withholding
  // rather than a stale one.
  withholdAtRate(change, field, QStringLiteral("TAUXRETENUE"), withheld);
  // With the other kinds at zero, the net is just this kind less the withholding. Example:
  // MONTANT15 of 2000 with 20 withheld gives NETSERVIS 1980.
  applyTo(row, {{QStringLiteral("NETSERVIS"), amount(field) - amount(withheld)}});
}

}  // namespace

namespace {

// What the printed listing, cover page and transmittal page say of this annex.
PrintedTexts printedTexts() {
  PrintedTexts t;
  t.description = QStringLiteral("Autres montants payés et soumis à la retenue à la source.");
  // The shared identifier-code and foreign-code notes come first, then this annex's own footnotes
  // after a line break.
  t.notes =
      kIdentifierCodeNote + kForeignCodeNote +
      QStringLiteral(
          "\n(2) Cette  retenue  à  la source ne sera pas appliquée aux montants payés au titre "
          "des "
          "opérations exonérées, des exportations,\n"
          "      des acquisitions des entreprises totalement exportatrices, des marchés financés "
          "par "
          "des dons ou des crédits extérieurs,\n"
          "      des contrats de location, de l'électricité, de l'eau et du téléphone,\n"
          "      des montants égaux ou inférieurs à 1000 dinars y compris la taxe,\n"
          "      et des montants payés par les personnes physiques non soumises au régime réel.\n"
          "(2) Le taux de la Retenue à la source est de 0.5%\n"
          "(3) Le taux de la Retenue à la source est de 1%\n"
          "(4) Le taux de la Retenue à la source est de 0.5%\n"
          "(5) Concerne les retenues à la source sur les montants payés pour acquisition de "
          "marchandises, matériels, équipements et services\n"
          "      au titre de la taxe sur la valeur ajoutée, au taux de 25% de la taxe due,\n"
          "      par l'État, les collectivités locales, les établissements publics et les "
          "entreprises "
          "publiques,\n"
          "      sur les montants supérieurs à 1000 dinars y compris la taxe,\n"
          "      à l'exclusion des contrats de location, de l'électricité, de l'eau et du "
          "téléphone,\n"
          "      et des montants payés aux entreprises totalement exportatrices.");
  t.coverText = QStringLiteral(
      "Déclaration des Autres Montants Payés et Soumis  à la Retenue à la "
      "Source");
  // Here the transmittal net is the single column NETSERVIS, whereas annex VI gives an expression
  // over several columns.
  t.transmittalNet = QStringLiteral("NETSERVIS");
  return t;
}

}  // namespace

AnnexDescriptor annexeV() {
  // Starts from the shared beneficiary layout for annex number 5, then overrides what differs for
  // this annex.
  AnnexDescriptor a = beneficiaryAnnex(5);
  // Annex-specific columns as SQL name and type pairs, passed to beneficiaryColumns with the
  // shared ones. The amounts are DOUBLE PRECISION, TAUXRETENUE is NUMERIC(9,2), and PHYSIQUEMORALE
  // and ENTREPRISEPUBLIQUE are one-character codes.
  a.columns = beneficiaryColumns({
      QStringLiteral("MARCHES DOUBLE PRECISION"),
      QStringLiteral("RETENUESMARCHES DOUBLE PRECISION"),
      QStringLiteral("ASSIETETVA DOUBLE PRECISION"),
      QStringLiteral("RETENUESURTVA DOUBLE PRECISION"),
      QStringLiteral("MARCHEETRANGER DOUBLE PRECISION"),
      QStringLiteral("RETENUEMARCHEETRANGER DOUBLE PRECISION"),
      QStringLiteral("NETSERVIS DOUBLE PRECISION"),
      QStringLiteral("RISTOURNES DOUBLE PRECISION"),
      QStringLiteral("PHYSIQUEMORALE CHAR(1)"),
      QStringLiteral("RETENUETVANONDOMICILIE DOUBLE PRECISION"),
      QStringLiteral("MONTANTC_G_C DOUBLE PRECISION"),
      QStringLiteral("EXPORT10 DOUBLE PRECISION"),
      QStringLiteral("RETENUEEXPORT10 DOUBLE PRECISION"),
      QStringLiteral("MONTANT2_3_10 DOUBLE PRECISION"),
      QStringLiteral("RETENUEMONTANT2_3_10 DOUBLE PRECISION"),
      QStringLiteral("NUMEROTYPE INTEGER"),
      QStringLiteral("TAUXRETENUE NUMERIC(9,2)"),
      QStringLiteral("MONTANT15 DOUBLE PRECISION"),
      QStringLiteral("ENTREPRISEPUBLIQUE CHAR(1)"),
  });
  // New rows start at zero in ten amounts and the rate; EXPORT10, MONTANT15 and MONTANT2_3_10 get
  // no starting value here. postDefaults below is built from this list, so this assignment must
  // come first.
  a.newRowValues = zeros({QStringLiteral("MARCHES"), QStringLiteral("RETENUESMARCHES"),
                          QStringLiteral("ASSIETETVA"), QStringLiteral("RETENUESURTVA"),
                          QStringLiteral("MARCHEETRANGER"), QStringLiteral("RETENUEMARCHEETRANGER"),
                          QStringLiteral("NETSERVIS"), QStringLiteral("RISTOURNES"),
                          QStringLiteral("RETENUETVANONDOMICILIE"), QStringLiteral("MONTANTC_G_C"),
                          QStringLiteral("TAUXRETENUE")});
  // MONTANT15 gets no default before post; the verification gives it one.
  a.postDefaults = a.newRowValues +
                   zeros({QStringLiteral("EXPORT10"), QStringLiteral("RETENUEEXPORT10"),
                          QStringLiteral("MONTANT2_3_10"), QStringLiteral("RETENUEMONTANT2_3_10")});
  // Verification defaults cover the five kinds, the withholding and the net, which are the columns
  // read by leave and by the computed net.
  a.verifyDefaults = zeros({QStringLiteral("EXPORT10"), QStringLiteral("MONTANT15"),
                            QStringLiteral("MONTANT2_3_10"), QStringLiteral("MARCHES"),
                            QStringLiteral("ASSIETETVA"), QStringLiteral("NETSERVIS"),
                            QStringLiteral("RETENUESMARCHES")});
  // None of these eight columns appears in this annex's grid, totals or entry fields.
  a.cleared = {QStringLiteral("RETENUEEXPORT10"),        QStringLiteral("RETENUEMONTANT2_3_10"),
               QStringLiteral("RETENUESURTVA"),          QStringLiteral("MARCHEETRANGER"),
               QStringLiteral("RETENUEMARCHEETRANGER"),  QStringLiteral("RISTOURNES"),
               QStringLiteral("RETENUETVANONDOMICILIE"), QStringLiteral("MONTANTC_G_C")};
  // The net is the sum of the five kinds less the withholding, matching what leave applies when
  // RETENUESMARCHES is edited. Example: EXPORT10 1200 and RETENUESMARCHES 12 give 1188.
  a.computed = {
      {QStringLiteral("NETSERVIS"),
       sumOf({QStringLiteral("MARCHES"), QStringLiteral("ASSIETETVA"), QStringLiteral("MONTANT15"),
              QStringLiteral("MONTANT2_3_10"), QStringLiteral("EXPORT10")}) -
           amount(QStringLiteral("RETENUESMARCHES"))}};

  // The query, window-class and report names are plain identifiers. Their case is kept exactly as
  // given and differs from annex VI's.
  a.listQuery = QStringLiteral("iannexev");
  a.reportQuery = QStringLiteral("IrequetteAnnexeV");
  a.totalsQuery = QStringLiteral("TotauxannexeV");
  a.previousYearQuery = QStringLiteral("iannexevn_1");
  a.listWindowClass = QStringLiteral("TFrmAnnexeV");
  a.listCaption = QStringLiteral("Annexe V");
  a.banner =
      QStringLiteral("<<<  Annexe V:Autres montants payés et soumis à la retenue à la source.>>>");
  a.entryWindowClass = QStringLiteral("TFrmannexeVmaj");
  a.entryCaption = QStringLiteral("Mise à Jour de l'Annexe V");
  a.reportClass = QStringLiteral("TFrmannexevetat");

  // Each grid entry pairs a column with its header. The amount columns follow the same order as in
  // the totals and the spreadsheet export.
  a.grid = {
      {QStringLiteral("IDENTIFIANT"), QStringLiteral("Code déclarant")},
      {QStringLiteral("EXERCICE"), QStringLiteral("Année")},
      {QStringLiteral("NUMEROORDRE"), QStringLiteral("N°Ord.")},
      {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("Id.Bénéficiaire")},
      {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Nom Prénom Ou Raison Sociale")},
      {QStringLiteral("EXPORT10"), QStringLiteral("Mt Soum.10%")},
      {QStringLiteral("MONTANT15"), QStringLiteral("Mt S.15%")},
      {QStringLiteral("MONTANT2_3_10"), QStringLiteral("Mt S.D.2/3")},
      {QStringLiteral("MARCHES"), QStringLiteral("Marchés")},
      {QStringLiteral("ASSIETETVA"), QStringLiteral("Marchés Pub.")},
      {QStringLiteral("RETENUESMARCHES"), QStringLiteral("Montant Retenu")},
      {QStringLiteral("NETSERVIS"), QStringLiteral("Net Servis")},
  };
  // Each total pairs a label with a column; the Nombre line has no column. The other lines follow
  // the grid's amount order.
  a.totals = {
      {QStringLiteral("Nombre"), {}},
      {QStringLiteral("Mont Acqu. Soumis à 10%"), QStringLiteral("EXPORT10")},
      {QStringLiteral("Mont  Soumis à 15%"), QStringLiteral("MONTANT15")},
      {QStringLiteral("Mt S.D 2/3"), QStringLiteral("MONTANT2_3_10")},
      {QStringLiteral("Marchés"), QStringLiteral("MARCHES")},
      {QStringLiteral("TVA/Acqu>1000"), QStringLiteral("ASSIETETVA")},
      {QStringLiteral("Montant Retenues"), QStringLiteral("RETENUESMARCHES")},
      {QStringLiteral("Nets Servis"), QStringLiteral("NETSERVIS")},
  };
  // The search labels reuse the grid headers word for word.
  a.search = {
      {QStringLiteral("N°Ord."), QStringLiteral("NUMEROORDRE")},
      {QStringLiteral("Id.Bénéficiaire"), QStringLiteral("IDENTIFIANTBENEFICIAIRE")},
      {QStringLiteral("Nom Prénom Ou Raison Sociale"), QStringLiteral("RAISONSOCIALE")},
  };
  // The spreadsheet amounts are the five kinds, then the withholding, then the net, in the grid's
  // order.
  a.spreadsheetColumns = beneficiarySpreadsheet(
      {QStringLiteral("EXPORT10"), QStringLiteral("MONTANT15"), QStringLiteral("MONTANT2_3_10"),
       QStringLiteral("MARCHES"), QStringLiteral("ASSIETETVA"), QStringLiteral("RETENUESMARCHES"),
       QStringLiteral("NETSERVIS")});

  // The %1 placeholder is filled by arg with the rate, so arg(10) ends the label in "taux de 10%";
  // the % after it is literal.
  const QString purchases = QStringLiteral(
      "Montant des acquisitions de marchandises , matériels,\néquipements et services égaux ou "
      "supérieurs à 1000 Dinars \ny compris la TVA provenant des entreprises soumises \nà l'IS ou "
      "taux de %1%");
  // Designated initializers name only the members each field sets, and the rest keep their
  // defaults. ENTREPRISEPUBLIQUE is the only check box in this list.
  a.entryFields = {
      {.column = QStringLiteral("EXERCICE"), .label = QStringLiteral("Exercice")},
      {.column = QStringLiteral("NUMEROORDRE"), .label = QStringLiteral("N°Ordre:")},
      {.column = QStringLiteral("TYPEIDENTIFIANT"),
       .label = QStringLiteral("Type Identifiant"),
       .items = identifiers::kindItems(identifiers::KindWording::AnnexeV)},
      {.column = QStringLiteral("PHYSIQUEMORALE"),
       .label = QStringLiteral("Physique/Morale"),
       .items = kPersonItems},
      {.column = QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
       .label = QStringLiteral("Identifiant du Bénéficiaire:")},
      {.column = QStringLiteral("RAISONSOCIALE"),
       .label = QStringLiteral("Raison Sociale du Bénéficiaire:")},
      {.column = QStringLiteral("ACTIVITE"), .label = QStringLiteral("Activité du Bénéficiaire:")},
      {.column = QStringLiteral("ADRESSE"),
       .label = QStringLiteral("Dernière Adresse du Bénéficiaire:")},
      {.column = QStringLiteral("EXPORT10"), .label = purchases.arg(10)},
      {.column = QStringLiteral("MONTANT15"), .label = purchases.arg(15)},
      {.column = QStringLiteral("MONTANT2_3_10"),
       .label = QStringLiteral("Montants des acquisitions de marchandises, matériels, "
                               "\néquipements et de services égaux ou supérieurs à 1000D \ny "
                               "compris la TVA provenant des entreprises individuelles "
                               "\nbénéficiant de la déduction des 2/3 ")},
      {.column = QStringLiteral("MARCHES"),
       .label = QStringLiteral("Montants des acquisitions de marchandises, matériels, "
                               "\néquipements et de services égaux ou supérieurs à 1000D \ny "
                               "compris la TVA provenant des autres entreprises")},
      {.column = QStringLiteral("ASSIETETVA"),
       .label = QStringLiteral("TVA sur des acquisitions de marchandises,\nmatériels, équipements "
                               "et de services égaux \nsupérieurs à 1000D")},
      {.column = QStringLiteral("RETENUESMARCHES"),
       .label = QStringLiteral("Montants des Retenus")},
      {.column = QStringLiteral("NETSERVIS"), .label = QStringLiteral("Montants Net Servis")},
      {.column = QStringLiteral("ENTREPRISEPUBLIQUE"),
       .label = QStringLiteral("Etat, Collectivités locales , Eses & Etab. et Publics"),
       .checkBox = true},
  };
  // The read-only heading is added after the editable fields, with true here where annex VI passes
  // false.
  a.entryFields += readOnlyHeading(true);
  // Wires in the one-kind handler above; typePicked shares copyTypeRate with annex VI.
  a.leave = leave;
  a.typePicked = copyTypeRate;
  a.printed = printedTexts();
  return a;
}

}  // namespace sorel::annexes
