// Annexe II: fees, commissions, brokerage, rents and other amounts paid to residents.

#include "annexes/core/annexdefinitions.h"

namespace sorel::annexes {
namespace {

// The net amount of the entry window; the verification's own (below) adds the same amounts in
// another order and does not subtract the levy.
const Computation& entryNet() {
  // Built once and shared by every call. For example, a gross amount of 2000 withheld at 15 gives
  // RETENUESOPERES 300; with no other amount and no levy, NETSERVIS is 2000 − 300 = 1700.
  // HONORAIREBUREAU and MONTANTBRUTACTEXPORT count here although no entry field shows them, so any
  // values they already hold reach the net.
  static const Computation net{
      QStringLiteral("NETSERVIS"),
      sumOf({QStringLiteral("MONTANTBRUT"), QStringLiteral("HONORAIRESERVIS"),
             QStringLiteral("MONTANTPRIMESCONSEIL"), QStringLiteral("REMUNIRATIONS"),
             QStringLiteral("PLUSVALUE"), QStringLiteral("HONORAIREBUREAU"),
             QStringLiteral("REMUNERATIONARTISTES"), QStringLiteral("MONTANTBRUTACTEXPORT"),
             QStringLiteral("LOYERSHOTELS")}) -
          amount(QStringLiteral("RETENUESOPERES")) - amount(QStringLiteral("REDEVANCE_C_G_C"))};
  return net;
}

// The withholding follows the last positive amount left, at the type's rate; leaving the VAT
// withholding applies the fees' rule, leaving the VAT base the export activities' rule.
void leave(EntryChange& change, const QString& field) {
  // Maps the field left to the amount its withholding is computed from. Each amount field maps to
  // itself, the VAT withholding maps to HONORAIRESERVIS, and the VAT base maps to
  // MONTANTBRUTACTEXPORT. Each amount left overwrites RETENUESOPERES, so the amounts are not added
  // up: leaving 1000 of fees and then 500 of rent at 15 leaves a withholding of 75.
  static const QHash<QString, QString> amountOf{
      {QStringLiteral("MONTANTBRUT"), QStringLiteral("MONTANTBRUT")},
      {QStringLiteral("HONORAIRESERVIS"), QStringLiteral("HONORAIRESERVIS")},
      {QStringLiteral("MONTANTPRIMESCONSEIL"), QStringLiteral("MONTANTPRIMESCONSEIL")},
      {QStringLiteral("REMUNIRATIONS"), QStringLiteral("REMUNIRATIONS")},
      {QStringLiteral("PLUSVALUE"), QStringLiteral("PLUSVALUE")},
      {QStringLiteral("LOYERSHOTELS"), QStringLiteral("LOYERSHOTELS")},
      {QStringLiteral("REMUNERATIONARTISTES"), QStringLiteral("REMUNERATIONARTISTES")},
      {QStringLiteral("RETENUESURTVA"), QStringLiteral("HONORAIRESERVIS")},
      {QStringLiteral("BASERETENUETVA"), QStringLiteral("MONTANTBRUTACTEXPORT")},
  };
  // Leaving an amount withholds and then recomputes the net. RETENUESOPERES is not in the map, so
  // leaving a hand-typed withholding only recomputes the net. Any other field changes nothing.
  if (amountOf.contains(field))
    withholdAtRate(change, amountOf.value(field), QStringLiteral("TAUXRETENUE"),
                   QStringLiteral("RETENUESOPERES"));
  else if (field != QLatin1String("RETENUESOPERES"))
    return;
  // The net is recomputed even when withholdAtRate kept a typed withholding or found no rate, so
  // after each of these fields NETSERVIS matches the row's current amounts.
  applyTo(change.row, {entryNet()});
}

}  // namespace

namespace {

// What the printed listing, cover page and transmittal page say of this annex.
PrintedTexts printedTexts() {
  // The listing's description; the cover text below repeats it with other line breaks and a (*)
  // mark.
  PrintedTexts t;
  t.description = QStringLiteral(
      "Montants servis à des résidents en Tunisie au titre des honoraires, commissions, "
      "courtages, rémunérations payées  aux  salariés\n"
      "et aux non salariés en contrepartie d'un travail occasionnel ou accidentel en "
      "dehors de leur activité principale, loyers, loyers des hôtels,\n"
      "honoraires servis à des personnes soumises au régime réel, jetons de présence, "
      "actions et parts sociales et plus-value immobilière,\n"
      "rémunérations payées en contrepartie de la performance dans la prestation des "
      "services pour le compte d'autrui.");
  // The shared note for identifier codes 1 and 2 comes first, then this annex's own numbered
  // notes. kForeignCodeNote is not included, which matches the two identifier kinds the entry
  // window offers.
  t.notes =
      kIdentifierCodeNote +
      QStringLiteral(
          "\n(1') Y Compris le montant de la commission revenant aux distributeurs agréés par les "
          "opérateurs téléphoniques.\n"
          "(2) Mettez:     1 - Honoraires     2 - Courtages     3 - Loyers     4 - Rémunérations "
          "au "
          "titre des activités non commerciales     5 - Rémunérations en contre partie de la "
          "performance dans la prestation\n"
          "(3) Honoraires servis aux personnes soumises au régime réel.\n"
          "(4) Honoraires servis aux personnes non soumises au régime réel.\n"
          "(5) Rémunérations et primes servies aux membres des conseils, des directoires et des "
          "comités.\n"
          "(6) Actions et parts sociales, retenue au taux de 20%.\n"
          "(7) Plus-value immobilière, retenue au taux de 10%.\n"
          "(8) Concerne les retenues à la source sur les montants payés pour acquisition de "
          "marchandises, matériels, équipements et services\n"
          "      au titre de la taxe sur la valeur ajoutée, sont exclus de cette retenue:\n"
          "      - les montants payés par les personnes physiques non soumises à l'impôt selon le "
          "régime réel,\n"
          "      - les montants égaux ou inférieurs à 1000 dinars y compris la taxe,\n"
          "      - les montants payés au titre des contrats de location, de l'électricité, de "
          "l'eau "
          "et du téléphone,\n"
          "      - les montants payés par l'État, les collectivités locales et les établissements "
          "publics à caractère administratif.");
  t.coverText = QStringLiteral(
      "Montants servis à des résidents en Tunisie au titre des honoraires, "
      "commissions, courtages, rémunérations payées  aux  salariés\n"
      "et aux non salariés en contrepartie d’un travail occasionnel ou accidentel en "
      "dehors de leur activité principale, loyers, loyers des\n"
      " hôtels, honoraires servis à des personnes soumises au régime réel, jetons de "
      "présence, actions et parts sociales  et  plus-value \n"
      "immobilière (*), Rémunérations payées en contrepartie de la performance dans la "
      "prestation des services pour le compte d'autrui.");
  // This footer explains the (*) in the cover text.
  t.coverFooter = kBoardMembersNote;
  // The transmittal page sums NETSERVIS as stored, whether the entry window or the verification
  // wrote it last.
  t.transmittalNet = QStringLiteral("NETSERVIS");
  return t;
}

}  // namespace

AnnexDescriptor annexeII() {
  // Starts from the shared head: the name Annexe II, the table ANNEXEII, the company column
  // IDENTIFIANT, the padded identity, the types of annex 2 and the model annexe2.xls.
  AnnexDescriptor a = beneficiaryAnnex(2);
  // The eight common head columns are followed by these 25, in table order. PHYSIQUEMORALE, which
  // the spreadsheet reads as column F, is declared here among the annex's own columns.
  a.columns = beneficiaryColumns({
      QStringLiteral("TYPEMONTANTSERVIS CHAR(1)"),
      QStringLiteral("MONTANTBRUT DOUBLE PRECISION"),
      QStringLiteral("HONORAIRESERVIS DOUBLE PRECISION"),
      QStringLiteral("JETONSPRESENCES DOUBLE PRECISION"),
      QStringLiteral("REMUNIRATIONS DOUBLE PRECISION"),
      QStringLiteral("PLUSVALUE DOUBLE PRECISION"),
      QStringLiteral("LOYERSHOTELS DOUBLE PRECISION"),
      QStringLiteral("RETENUESOPERES DOUBLE PRECISION"),
      QStringLiteral("NETSERVIS DOUBLE PRECISION"),
      QStringLiteral("RISTOURNES DOUBLE PRECISION"),
      QStringLiteral("PHYSIQUEMORALE CHAR(1)"),
      QStringLiteral("REMUNERATIONARTISTES DOUBLE PRECISION"),
      QStringLiteral("HONORAIREBUREAU DOUBLE PRECISION"),
      QStringLiteral("TYPEMONTSERVISEXPORTATION CHAR(1)"),
      QStringLiteral("MONTANTBRUTACTEXPORT DOUBLE PRECISION"),
      QStringLiteral("REDEVANCE_C_G_C DOUBLE PRECISION"),
      QStringLiteral("OPERATEURTELEPHONIQUE CHAR(1)"),
      QStringLiteral("ACTIONJETON CHAR(1)"),
      QStringLiteral("MONTANTPERFORMANCE DOUBLE PRECISION"),
      QStringLiteral("MONTANTPRIMESCONSEIL DOUBLE PRECISION"),
      QStringLiteral("NUMEROTYPE INTEGER"),
      QStringLiteral("TAUXRETENUE NUMERIC(9,2)"),
      QStringLiteral("RETENUESURTVA DOUBLE PRECISION"),
      QStringLiteral("BASERETENUETVA DOUBLE PRECISION"),
      QStringLiteral("NONSOUMISEREGIMEREEL CHAR(1)"),
  });

  // Shared by new rows and by posts. TAUXRETENUE is a rate, not an amount, but it also starts at
  // 0, so withholdAtRate withholds nothing until a type with a positive rate is picked.
  const QList<Default> amounts =
      zeros({QStringLiteral("MONTANTBRUT"), QStringLiteral("HONORAIRESERVIS"),
             QStringLiteral("JETONSPRESENCES"), QStringLiteral("REMUNIRATIONS"),
             QStringLiteral("PLUSVALUE"), QStringLiteral("LOYERSHOTELS"),
             QStringLiteral("RETENUESOPERES"), QStringLiteral("NETSERVIS"),
             QStringLiteral("RISTOURNES"), QStringLiteral("HONORAIREBUREAU"),
             QStringLiteral("REMUNERATIONARTISTES"), QStringLiteral("MONTANTBRUTACTEXPORT"),
             QStringLiteral("REDEVANCE_C_G_C"), QStringLiteral("TAUXRETENUE")});
  // A new row starts with the "Non Soumises au Régime Réel" box unticked ("N").
  a.newRowValues =
      QList<Default>{{QStringLiteral("NONSOUMISEREGIMEREEL"), QStringLiteral("N")}} + amounts;
  // At post, nulls are filled in the amounts, in the four columns added here, and in
  // TYPEMONTSERVISEXPORTATION with the code "0". NONSOUMISEREGIMEREEL is not among them, so only a
  // new row or the verification gives it "N".
  a.postDefaults =
      amounts +
      zeros({QStringLiteral("MONTANTPERFORMANCE"), QStringLiteral("MONTANTPRIMESCONSEIL"),
             QStringLiteral("RETENUESURTVA"), QStringLiteral("BASERETENUETVA")}) +
      QList<Default>{{QStringLiteral("TYPEMONTSERVISEXPORTATION"), QStringLiteral("0")}};

  // Nulls filled by the verification. TAUXRETENUE is not here, so a null rate survives this step
  // and becomes 0 only through the post defaults that end every verification.
  a.verifyDefaults = QList<Default>{{QStringLiteral("NONSOUMISEREGIMEREEL"), QStringLiteral("N")}} +
                     zeros({QStringLiteral("MONTANTBRUT"), QStringLiteral("MONTANTPRIMESCONSEIL"),
                            QStringLiteral("REMUNIRATIONS"), QStringLiteral("PLUSVALUE"),
                            QStringLiteral("LOYERSHOTELS"), QStringLiteral("REMUNERATIONARTISTES"),
                            QStringLiteral("RETENUESURTVA"), QStringLiteral("BASERETENUETVA"),
                            QStringLiteral("HONORAIRESERVIS"), QStringLiteral("RETENUESOPERES"),
                            QStringLiteral("NETSERVIS")});
  // These six are zeroed on every verification, whatever they hold. None of them has an entry
  // field, so any value they got outside the entry window is lost.
  a.cleared = {QStringLiteral("JETONSPRESENCES"), QStringLiteral("RISTOURNES"),
               QStringLiteral("HONORAIREBUREAU"), QStringLiteral("MONTANTBRUTACTEXPORT"),
               QStringLiteral("REDEVANCE_C_G_C"), QStringLiteral("MONTANTPERFORMANCE")};
  // Runs after the clearing, so HONORAIREBUREAU and MONTANTBRUTACTEXPORT are already 0 and
  // REDEVANCE_C_G_C would subtract 0; the result therefore equals the entry window's net for the
  // same row. For example, a gross amount of 2000, rents of 1000 and a withholding of 450 give
  // 2550.
  a.computed = {{QStringLiteral("NETSERVIS"),
                 sumOf({QStringLiteral("MONTANTBRUT"), QStringLiteral("HONORAIRESERVIS"),
                        QStringLiteral("MONTANTPRIMESCONSEIL"), QStringLiteral("REMUNIRATIONS"),
                        QStringLiteral("PLUSVALUE"), QStringLiteral("LOYERSHOTELS"),
                        QStringLiteral("REMUNERATIONARTISTES"), QStringLiteral("HONORAIREBUREAU"),
                        QStringLiteral("MONTANTBRUTACTEXPORT")}) -
                     amount(QStringLiteral("RETENUESOPERES"))}};

  a.listQuery = QStringLiteral("iannexeii");
  a.reportQuery = QStringLiteral("irequetteannexeii");
  a.totalsQuery = QStringLiteral("Totauxannexeii");
  a.previousYearQuery = QStringLiteral("iannexeiin_1");
  a.listWindowClass = QStringLiteral("TFrmAnnexeII");
  a.listCaption = QStringLiteral("AnnexeII");
  a.banner = QStringLiteral(
      "<<<  Annexe II Montants servis à des résidents en Tunisie: Courtage,Loyer, "
      "Honoraires,revenus immobiliers ...>>>");
  a.entryWindowClass = QStringLiteral("TFrmAnnexeIImaj");
  a.entryCaption = QStringLiteral("Mise à Jour Annexe II");
  a.reportClass = QStringLiteral("TFrmannexeiietat");

  // No titleColor is set, so every title takes the grid's default colour.
  a.grid = {
      {QStringLiteral("IDENTIFIANT"), QStringLiteral("Code declarant")},
      {QStringLiteral("EXERCICE"), QStringLiteral("Exercice")},
      {QStringLiteral("NUMEROORDRE"), QStringLiteral("N°Ordre")},
      {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("Id.Bénéficiaire")},
      {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Nom Prénom Ou Raison Sociale")},
      {QStringLiteral("MONTANTBRUT"), QStringLiteral("Montant Brut Hon/Com")},
      {QStringLiteral("HONORAIRESERVIS"), QStringLiteral("Hon.  Sté PP ")},
      {QStringLiteral("MONTANTPRIMESCONSEIL"), QStringLiteral("Mt Primes Cons")},
      {QStringLiteral("REMUNIRATIONS"), QStringLiteral("Remun Salariés")},
      {QStringLiteral("PLUSVALUE"), QStringLiteral("Plus Value Imm")},
      {QStringLiteral("LOYERSHOTELS"), QStringLiteral("Loyers Hotels")},
      {QStringLiteral("REMUNERATIONARTISTES"), QStringLiteral("Rem. Artistes")},
      {QStringLiteral("RETENUESURTVA"), QStringLiteral("Retenues/TVA")},
      {QStringLiteral("RETENUESOPERES"), QStringLiteral("Ret. Opérées")},
      {QStringLiteral("NETSERVIS"), QStringLiteral("Net Servis")},
  };
  // Eleven values: the row count, then ten sums over the same amounts the grid shows, in the same
  // order.
  a.totals = {
      {QStringLiteral("Nombre"), {}},
      {QStringLiteral("Montant Brut Hon/Comm"), QStringLiteral("MONTANTBRUT")},
      {QStringLiteral("Hon. Sté/PP"), QStringLiteral("HONORAIRESERVIS")},
      {QStringLiteral("Mont. Primes Conseil"), QStringLiteral("MONTANTPRIMESCONSEIL")},
      {QStringLiteral("Rémun. Salariés"), QStringLiteral("REMUNIRATIONS")},
      {QStringLiteral("Plus Value Immob."), QStringLiteral("PLUSVALUE")},
      {QStringLiteral("Loyers Hotels"), QStringLiteral("LOYERSHOTELS")},
      {QStringLiteral("Remun. Artistes"), QStringLiteral("REMUNERATIONARTISTES")},
      {QStringLiteral("Retenues/TVA"), QStringLiteral("RETENUESURTVA")},
      {QStringLiteral("Montant Retenue"), QStringLiteral("RETENUESOPERES")},
      {QStringLiteral("Montant Net Servi"), QStringLiteral("NETSERVIS")},
  };
  // The order-number search sorts its result by company, then exercise, then number. The two text
  // searches sort by the column they match.
  a.search = {
      {QStringLiteral("N°Ordre"), QStringLiteral("NUMEROORDRE"),
       QStringLiteral("IDENTIFIANT, EXERCICE, NUMEROORDRE")},
      {QStringLiteral("Id.Bénéficiaire"), QStringLiteral("IDENTIFIANTBENEFICIAIRE")},
      {QStringLiteral("Nom Prénom Ou Raison Sociale"), QStringLiteral("RAISONSOCIALE")},
  };
  a.spreadsheetColumns = beneficiarySpreadsheet(
      {QStringLiteral("MONTANTBRUT"), QStringLiteral("TYPEMONTANTSERVIS"),
       QStringLiteral("HONORAIRESERVIS"), QStringLiteral("MONTANTPRIMESCONSEIL"),
       QStringLiteral("REMUNIRATIONS"), QStringLiteral("PLUSVALUE"), QStringLiteral("LOYERSHOTELS"),
       QStringLiteral("REMUNERATIONARTISTES"), QStringLiteral("RETENUESURTVA"),
       QStringLiteral("RETENUESOPERES"), QStringLiteral("NETSERVIS")});

  // Tab order is as listed, except PLUSVALUE, which Tab skips but which stays editable.
  // TYPEIDENTIFIANT offers only the first two identifier kinds. TYPEMONTANTSERVIS stores the
  // item's leading code, from 0 to 6. The three check boxes store O or N.
  a.entryFields = {
      {.column = QStringLiteral("EXERCICE"), .label = QStringLiteral("Exercice")},
      {.column = QStringLiteral("NUMEROORDRE"), .label = QStringLiteral("N°Ordre:")},
      {.column = QStringLiteral("TYPEIDENTIFIANT"),
       .label = QStringLiteral("Type Identifiant:"),
       .items = kIdentifierItems.mid(0, 2)},
      {.column = QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
       .label = QStringLiteral("Identifiant du Bénéficiaire:")},
      {.column = QStringLiteral("PHYSIQUEMORALE"),
       .label = QStringLiteral("Physique/Morale"),
       .items = kPersonItems},
      {.column = QStringLiteral("RAISONSOCIALE"), .label = QStringLiteral("Raison Sociale:")},
      {.column = QStringLiteral("ACTIVITE"), .label = QStringLiteral("Activité du Bénéficiaire:")},
      {.column = QStringLiteral("ADRESSE"),
       .label = QStringLiteral("Dernière Adresse du Bénéficiaire")},
      {.column = QStringLiteral("TYPEMONTANTSERVIS"),
       .label = QStringLiteral("Type des Montant Servis:"),
       .items = {QStringLiteral("1: Honoraires"), QStringLiteral("2: Commissions"),
                 QStringLiteral("3: Courtages"), QStringLiteral("4: Loyers"),
                 QStringLiteral("5: Pour les rémunérations au titre des activités non "
                                "commerciales"),
                 QStringLiteral("6: Pour les rémunérations en contre partie de la performance "
                                "dans la prestation"),
                 QStringLiteral("0: lorsqu'il s'agit d'une charge comptablisée et non encore "
                                "payée (dans ce cas le montant brut est égal au montant net "
                                "servis)")}},
      {.column = QStringLiteral("MONTANTBRUT"),
       .label = QStringLiteral("Montant Brut des Honoraires, Commisions,\nCourtages, loyers et "
                               "rémunérations payées\nen contre partie de la performance dans "
                               "\nla prestation et les rémunération au titre des \nactivités "
                               "non commerciales servis à des \npersonnes résidentes et "
                               "établies"),
       .hint = QStringLiteral("S'il s'agit de commission  des distributeurs téléphonique "
                              "\nveuillez cocher la case d'opérateurs téléphonique")},
      {.column = QStringLiteral("MONTANTPRIMESCONSEIL"),
       .label = QStringLiteral("Rémunérations et Primes attribuées aux membres\nde conseils, des "
                               "directoires et des comités des\nsociétés, actions et part "
                               "sociale"),
       .hint = QStringLiteral("S'il s'agit d'actions et parts sociales\nveuillez cocher la case "
                              "action/parts sociales ")},
      {.column = QStringLiteral("REMUNIRATIONS"),
       .label = QStringLiteral("Rémunérations Payées Aux Salariés\net aux non salariés en contre "
                               "partie d'un \nTravail occasionnel ou accidentel en hors\nde "
                               "leur activité principale")},
      {.column = QStringLiteral("PLUSVALUE"),
       .label = QStringLiteral("Plus Value Immobilière:\n(prix de l'immeuble déclaré dans "
                               "l'acte)"),
       .tabStop = false},
      {.column = QStringLiteral("LOYERSHOTELS"),
       .label = QStringLiteral("Loyers des Hotels payés aux sociétés \net aux personnes "
                               "physiques soumises\nau régime réel:")},
      {.column = QStringLiteral("REMUNERATIONARTISTES"),
       .label = QStringLiteral("Rémunérations servis\naux Artistes et créateurs:")},
      {.column = QStringLiteral("BASERETENUETVA"),
       .label = QStringLiteral("Base de la Retenue sur la TVA au titre des montants égaux ou "
                               "supérieurs \nà 1000D y compris la TVA, payés par les "
                               "entreprises et les établissements \npublics et soumis à la "
                               "retenue à la source au titre de la TVA")},
      {.column = QStringLiteral("RETENUESOPERES"),
       .label = QStringLiteral("Montants des Retenues Opérées:")},
      {.column = QStringLiteral("HONORAIRESERVIS"),
       .label = QStringLiteral("Honoraires servis aux sociétés et aux \npersonnes physiques")},
      {.column = QStringLiteral("RETENUESURTVA"),
       .label = QStringLiteral("Montant de la Retenue Sur TVA")},
      {.column = QStringLiteral("NETSERVIS"), .label = QStringLiteral("Montants Nets Servis:")},
      {.column = QStringLiteral("ACTIONJETON"),
       .label = QStringLiteral("Action et Part Sociale"),
       .checkBox = true},
      {.column = QStringLiteral("OPERATEURTELEPHONIQUE"),
       .label = QStringLiteral("Commissions Opérateurs Téléphoniques"),
       .checkBox = true},
      {.column = QStringLiteral("NONSOUMISEREGIMEREEL"),
       .label = QStringLiteral("Non Soumises\nau Régime Réel"),
       .checkBox = true},
  };
  // Appends IDENTIFIANT, NUMEROTYPE and TAUXRETENUE, read-only and outside the tab order. In this
  // window, the rate is shown but changes only through the type button.
  a.entryFields += readOnlyHeading(true);
  a.leave = leave;
  // Picking a type stores its rate but does not withhold by itself; the next amount left applies
  // the new rate.
  a.typePicked = copyTypeRate;
  // This printedTexts is the one defined in this file, separate from Annexe I's function of the
  // same name.
  a.printed = printedTexts();
  return a;
}

}  // namespace sorel::annexes
