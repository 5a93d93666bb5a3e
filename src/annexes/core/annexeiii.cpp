// Annexe III: interest and other income from movable capital.

#include "annexes/core/annexdefinitions.h"

namespace sorel::annexes {
namespace {

// The three interest columns. A function-local static builds the list once, on first call, and
// every caller shares that reference. The withholding test, the net sum, the default lists and the
// spreadsheet all read this one list, so a new interest column added here reaches all of them.
const QStringList& interests() {
  static const QStringList columns{QStringLiteral("INTERETDESCOMPTES"),
                                   QStringLiteral("INTERETCAPITAUX"),
                                   QStringLiteral("INTERETPRETS")};
  return columns;
}

// The entry window subtracts the levy from the net amount; the verification does not.
void leave(EntryChange& change, const QString& field) {
  // Leaving one of the three interests passes that interest, the TAUXRETENUE rate and the
  // MONTANTRETENUES target to withholdAtRate. Leaving MONTANTRETENUES itself skips the withholding
  // but still falls through to the net. Leaving any other field returns with the row untouched.
  if (interests().contains(field))
    withholdAtRate(change, field, QStringLiteral("TAUXRETENUE"), QStringLiteral("MONTANTRETENUES"));
  else if (field != QLatin1String("MONTANTRETENUES"))
    return;
  // The net is set after the withholding step so it reads the current MONTANTRETENUES. With
  // interests of 1000, 500 and 0, MONTANTRETENUES 150 and RETENUESC_G_C 50, NETSERVIS becomes 1500
  // - 150 - 50 = 1300.
  applyTo(change.row, {{QStringLiteral("NETSERVIS"), sumOf(interests()) -
                                                         amount(QStringLiteral("MONTANTRETENUES")) -
                                                         amount(QStringLiteral("RETENUESC_G_C"))}});
}

}  // namespace

namespace {

// What the printed listing, cover page and transmittal page say of this annex.
PrintedTexts printedTexts() {
  PrintedTexts t;
  t.description = QStringLiteral("Intérêts des Comptes, Capitaux et des Prets");
  // The two shared code notes come first, and the annex's own footnotes follow. The appended text
  // opens with a line break so that footnote (1') starts on its own line.
  t.notes =
      kIdentifierCodeNote + kForeignCodeNote +
      QStringLiteral(
          "\n(1') Les montants pour lesquels la convention de non double imposition prévoit un "
          "taux "
          "inférieur à 10%.\n"
          "(2) Dans le cas ou la retenue à la source est libre de l'impôt pour les montants "
          "revenants aux non résidents");
  t.coverText = QStringLiteral("Déclaration des Revenues de Capitaux mobiliers");
  // NETSERVIS is the column named as this annex's net on the transmittal page.
  t.transmittalNet = QStringLiteral("NETSERVIS");
  return t;
}

}  // namespace

AnnexDescriptor annexeIII() {
  // Starts from the shared beneficiary descriptor for annex 3. Only the members assigned below are
  // overridden; everything else keeps what beneficiaryAnnex set.
  AnnexDescriptor a = beneficiaryAnnex(3);
  // Each entry is a column name followed by its SQL type. The amounts are DOUBLE PRECISION, while
  // the single rate, TAUXRETENUE, is NUMERIC(9,2).
  a.columns = beneficiaryColumns({
      QStringLiteral("INTERETDESCOMPTES DOUBLE PRECISION"),
      QStringLiteral("INTERETCAPITAUX DOUBLE PRECISION"),
      QStringLiteral("INTERETPRETS DOUBLE PRECISION"),
      QStringLiteral("MONTANTRETENUES DOUBLE PRECISION"),
      QStringLiteral("NETSERVIS DOUBLE PRECISION"),
      QStringLiteral("PHYSIQUEMORALE CHAR(1)"),
      QStringLiteral("RETENUESC_G_C DOUBLE PRECISION"),
      QStringLiteral("NUMEROTYPE INTEGER"),
      QStringLiteral("TAUXRETENUE NUMERIC(9,2)"),
  });
  // The order of this line and the next two matters. newRowValues starts from this list and
  // postDefaults copies newRowValues, so each must be assigned before the line that reads it.
  a.verifyDefaults = zeros(interests() + QStringList{QStringLiteral("MONTANTRETENUES"),
                                                     QStringLiteral("NETSERVIS"),
                                                     QStringLiteral("RETENUESC_G_C")});
  // New rows also get a zero TAUXRETENUE, which the verification defaults leave out.
  a.newRowValues = a.verifyDefaults + zeros({QStringLiteral("TAUXRETENUE")});
  a.postDefaults = a.newRowValues;
  // With the figures used for the entry window above, this gives 1500 - 150 = 1350, which is 50
  // more than the entry window's 1300.
  a.computed = {{QStringLiteral("NETSERVIS"),
                 sumOf(interests()) - amount(QStringLiteral("MONTANTRETENUES"))}};

  a.listQuery = QStringLiteral("iannexeiii");
  a.reportQuery = QStringLiteral("irequetteannexeIII");
  a.totalsQuery = QStringLiteral("Totauxannexeiii");
  a.previousYearQuery = QStringLiteral("iannexeiiin_1");
  a.listWindowClass = QStringLiteral("TFrmAnnexeIII");
  a.listCaption = QStringLiteral("Saisie Annexe III");
  a.banner = QStringLiteral(
      "<<<Annexe III :Revenus des capitaux mobiliers, intérêts des comptes spéciaux d’épargne et "
      "intérêts des prêts.>>>");
  a.entryWindowClass = QStringLiteral("TFrmannexeIIImaj");
  a.entryCaption = QStringLiteral("Mise à Jour Annexe III");
  a.reportClass = QStringLiteral("TFrmannexeiiietat");

  // The grid shows the beneficiary and the amount columns but neither TAUXRETENUE nor
  // RETENUESC_G_C.
  a.grid = {
      {QStringLiteral("IDENTIFIANT"), QStringLiteral("Code declarant")},
      {QStringLiteral("EXERCICE"), QStringLiteral("Exercice")},
      {QStringLiteral("NUMEROORDRE"), QStringLiteral("N°Ordre")},
      {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("Id. Bénéficiaire")},
      {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Nom & Prénom ou Raison Sociale")},
      {QStringLiteral("INTERETDESCOMPTES"), QStringLiteral("Int. Comptes")},
      {QStringLiteral("INTERETCAPITAUX"), QStringLiteral("Interet Capitaux")},
      {QStringLiteral("INTERETPRETS"), QStringLiteral("Intérêts Prêts")},
      {QStringLiteral("MONTANTRETENUES"), QStringLiteral("Ret. Opérées")},
      {QStringLiteral("NETSERVIS"), QStringLiteral("Net Servis")},
  };
  // The Nombre line names no column, unlike the five amount totals after it.
  a.totals = {
      {QStringLiteral("Nombre"), {}},
      {QStringLiteral("Intérêt des Comptes"), QStringLiteral("INTERETDESCOMPTES")},
      {QStringLiteral("Intérêt des Capitaux"), QStringLiteral("INTERETCAPITAUX")},
      {QStringLiteral("Intérêt des Prêts"), QStringLiteral("INTERETPRETS")},
      {QStringLiteral("Montants Retenus"), QStringLiteral("MONTANTRETENUES")},
      {QStringLiteral("Montants Nets "), QStringLiteral("NETSERVIS")},
  };
  a.search = {
      {QStringLiteral("N°Ordre"), QStringLiteral("NUMEROORDRE")},
      {QStringLiteral("Id. Bénéficiaire"), QStringLiteral("IDENTIFIANTBENEFICIAIRE")},
      {QStringLiteral("Nom & Prénom ou Raison Sociale"), QStringLiteral("RAISONSOCIALE")},
      {QStringLiteral("Int. Comptes"), QStringLiteral("INTERETDESCOMPTES")},
      {QStringLiteral("Ret. Opérées"), QStringLiteral("MONTANTRETENUES")},
      {QStringLiteral("Net Servis"), QStringLiteral("NETSERVIS")},
  };
  // The interests come in list order, followed by the withheld amount and the net. RETENUESC_G_C
  // and TAUXRETENUE are not among the exported columns.
  a.spreadsheetColumns = beneficiarySpreadsheet(
      interests() + QStringList{QStringLiteral("MONTANTRETENUES"), QStringLiteral("NETSERVIS")});

  a.entryFields = {
      {.column = QStringLiteral("EXERCICE"), .label = QStringLiteral("Exercice")},
      {.column = QStringLiteral("NUMEROORDRE"), .label = QStringLiteral("N°Ordre:")},
      {.column = QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
       .label = QStringLiteral("Identifiant du Bénéficiaire:")},
      {.column = QStringLiteral("TYPEIDENTIFIANT"),
       .label = QStringLiteral("Type Identifiant"),
       .items = kIdentifierItems},
      {.column = QStringLiteral("PHYSIQUEMORALE"),
       .label = QStringLiteral("Physique/Morale"),
       .items = kPersonItems},
      {.column = QStringLiteral("RAISONSOCIALE"),
       .label = QStringLiteral("Raison Sociale du Bénéficiaire:")},
      {.column = QStringLiteral("ACTIVITE"), .label = QStringLiteral("Activité du Bénéficiaire:")},
      {.column = QStringLiteral("ADRESSE"),
       .label = QStringLiteral("Dernière Adresse du Bénéficiaire:")},
      {.column = QStringLiteral("INTERETDESCOMPTES"),
       .label = QStringLiteral("Intérêts des Comptes Spéciaux\nd'épargne ouverts auprès "
                               "des\nbanques et e la CENT:")},
      {.column = QStringLiteral("INTERETCAPITAUX"),
       .label = QStringLiteral("Intérêts des autres\nCapitaux mobiliers:")},
      {.column = QStringLiteral("INTERETPRETS"),
       .label = QStringLiteral("Intérêts des Prêts payés aux\nétablissements bancaires "
                               "non\nétablis en Tunisie:")},
      {.column = QStringLiteral("MONTANTRETENUES"), .label = QStringLiteral("Retenus Opérées:")},
      {.column = QStringLiteral("NETSERVIS"), .label = QStringLiteral("Montants Nets Servis:")},
  };
  // The read-only heading fields are appended after the annex's own fields, so they come last in
  // entryFields.
  a.entryFields += readOnlyHeading(true);
  // Picking a type here runs only copyTypeRate. No other rate column is filled from the picked
  // type.
  a.leave = leave;
  a.typePicked = copyTypeRate;
  a.printed = printedTexts();
  return a;
}

}  // namespace sorel::annexes
