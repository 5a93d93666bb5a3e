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

namespace {

// What the printed listing, cover page and transmittal page say of this annex.
PrintedTexts printedTexts() {
  PrintedTexts t;
  t.description = QStringLiteral("Déclaration des Montants Payés pour le Compte d'Autrui");
  t.notes =
      QStringLiteral(
          "(1)Code:1- Matricule Fiscal Pour les sociétés et les personnes physiques qui exercent "
          "une "
          "activité commerciale, industrielle, services, artisanale ou autres activités non "
          "commerciales\n"
          "            2 - Carte d'identité nationale pour les personnes physiques  n'ayant pas un "
          "matricule fiscal") +
      kForeignCodeNote +
      QStringLiteral(
          "\n(*) Voir la liste des types de retenues sur les montants payés pour le compte "
          "d'Autrui.");
  t.coverText = QStringLiteral("Déclaration des Montants payés pour le Compte d'autrui *");
  t.coverFooter = QStringLiteral(
      "Sous paragraphe avant dernièr du paragraphe I de l'artile du code "
      "de l'impôt sur les personnes physiques, et impôt sur les sociétés");
  t.transmittalNet = QStringLiteral("MONTANTNETSERVIS");
  return t;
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
      {.column = QStringLiteral("TYPEMONTANT"),
       .label = QStringLiteral("Type des Montants Payés:"),
       .amountKinds = true},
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
  a.printed = printedTexts();
  return a;
}

}  // namespace sorel::annexes
