// Annexe VII: amounts paid on behalf of others, each declared under a summary line.

#include "annexes/core/annexdefinitions.h"

namespace sorel::annexes {
namespace {

// Only leaving the withholding recomputes the net amount; no rate applies in this annex.
void leave(EntryChange& change, const QString& field) {
  if (field == QLatin1String("RETENUALASOURCE"))
    applyTo(change.row, {{QStringLiteral("MONTANTNETSERVIS"),
                          amount(QStringLiteral("MONTANTPAYES")) - amount(field)}});
}

}  // namespace

AnnexDescriptor annexeVII() {
  AnnexDescriptor a = beneficiaryAnnex(7);
  a.columns = beneficiaryColumns({
      QStringLiteral("MONTANTPAYES DOUBLE PRECISION"),
      QStringLiteral("RETENUALASOURCE DOUBLE PRECISION"),
      QStringLiteral("MONTANTNETSERVIS DOUBLE PRECISION"),
      QStringLiteral("PHYSIQUEMORALE CHAR(1)"),
      QStringLiteral("TYPEMONTANT VARCHAR(2)"),
      QStringLiteral("NUMERORECAP INTEGER"),
  });
  a.newRowValues = zeros({QStringLiteral("MONTANTPAYES"), QStringLiteral("RETENUALASOURCE"),
                          QStringLiteral("MONTANTNETSERVIS")});
  a.postDefaults = a.newRowValues;
  a.verifyDefaults = a.newRowValues;

  a.listQuery = QStringLiteral("iannexevii");
  a.reportQuery = QStringLiteral("IrequetteAnnexeVii");
  a.totalsQuery = QStringLiteral("TotauxannexeVII");
  a.previousYearQuery = QStringLiteral("iannexeviin_1");
  a.listWindowClass = QStringLiteral("TFrmAnnexeVII");
  a.listCaption = QStringLiteral("Saisie Annexe VII");
  a.banner = QStringLiteral("<<< AnnexeVII:Montants payés pour autrui >>>");
  a.entryWindowClass = QStringLiteral("TFrmannexeVIImaj");
  a.entryCaption = QStringLiteral("Mise à Jour Annexe VII");
  a.reportClass = QStringLiteral("TFrmannexeviietat");

  a.grid = {
      {QStringLiteral("IDENTIFIANT"), QStringLiteral("Code declarant")},
      {QStringLiteral("EXERCICE"), QStringLiteral("Exercice")},
      {QStringLiteral("NUMEROORDRE"), QStringLiteral("N°Ordre")},
      {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("Id. Bénéficiaire")},
      {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Nom & Prénom ou Raison Sociale")},
      {QStringLiteral("MONTANTPAYES"), QStringLiteral("Montants Payés")},
      {QStringLiteral("RETENUALASOURCE"), QStringLiteral("Ret. Opérées")},
      {QStringLiteral("MONTANTNETSERVIS"), QStringLiteral("Net Servis")},
      {QStringLiteral("NUMERORECAP"), QStringLiteral("N°Récap.")},
  };
  // The three sums stand under the heading, without captions of their own.
  a.totalsHeading = QStringLiteral("Totaux");
  a.totals = {
      {QStringLiteral("Nombre"), {}},
      {{}, QStringLiteral("MONTANTPAYES")},
      {{}, QStringLiteral("RETENUALASOURCE")},
      {{}, QStringLiteral("MONTANTNETSERVIS")},
  };
  a.search = {
      {QStringLiteral("N°Ordre"), QStringLiteral("NUMEROORDRE")},
      {QStringLiteral("Id. Bénéficiaire"), QStringLiteral("IDENTIFIANTBENEFICIAIRE")},
      {QStringLiteral("Nom & Prénom ou Raison Sociale"), QStringLiteral("RAISONSOCIALE")},
      {QStringLiteral("Montants Payés"), QStringLiteral("MONTANTPAYES")},
      {QStringLiteral("Ret. Opérées"), QStringLiteral("RETENUALASOURCE")},
      {QStringLiteral("Net Servis"), QStringLiteral("MONTANTNETSERVIS")},
  };
  a.spreadsheetColumns = beneficiarySpreadsheet(
      {QStringLiteral("TYPEMONTANT"), QStringLiteral("MONTANTPAYES"),
       QStringLiteral("RETENUALASOURCE"), QStringLiteral("MONTANTNETSERVIS")});

  a.entryFields = {
      {.column = QStringLiteral("EXERCICE"), .label = QStringLiteral("Exercice")},
      {.column = QStringLiteral("NUMEROORDRE"), .label = QStringLiteral("N°Ordre:")},
      {.column = QStringLiteral("TYPEIDENTIFIANT"),
       .label = QStringLiteral("Type Identifiant"),
       .items = kIdentifierItems},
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
      // Its items come from amountKindItems().
      {.column = QStringLiteral("TYPEMONTANT"),
       .label = QStringLiteral("Type des Montants Payés:")},
      {.column = QStringLiteral("NUMERORECAP"),
       .label = QStringLiteral("Type Retenue (Récap)"),
       .hint = QStringLiteral("Choisir Type des Retenues")},
      {.column = QStringLiteral("MONTANTPAYES"), .label = QStringLiteral("Montants Payés:")},
      {.column = QStringLiteral("RETENUALASOURCE"), .label = QStringLiteral("Retenus Opérées:")},
      {.column = QStringLiteral("MONTANTNETSERVIS"),
       .label = QStringLiteral("Montants Nets Servis:")},
  };
  a.entryFields += readOnlyHeading(false);
  a.typeAnnex = 0;
  a.typeColumn = QStringLiteral("NUMERORECAP");
  a.leave = leave;
  return a;
}

}  // namespace sorel::annexes
