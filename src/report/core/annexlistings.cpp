// The seven annex listings and their cover pages: one builder driven by a small table per annex
// (columns left to right, a pair printed one above the other, notes), next to the annex
// descriptors whose tables and names they use.

#include <QStringList>
#include <algorithm>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/error.h"
#include "datastore/core/scope.h"
#include "datastore/core/values.h"
#include "report/core/documents.h"

namespace sorel::report {
namespace {

constexpr double kWidth = 281;         // A4 landscape less two margins of 8 mm
constexpr double kHeadingHeight = 16;  // at least
constexpr double kCaptionLine = 2.4;   // one line of a heading caption
constexpr double kLine = 3.4;          // one detail line
constexpr double kDetailFont = 5.5;
constexpr double kAmountFont = 5;  // the longest amount, 999 999 999 999,999, fits 21 mm
constexpr double kHeadingFont = 5.5;

enum class Kind { Text, Code, Number, Amount, Rate };

// One line of a column: the value printed and whether its total is printed.
struct Value {
  QString column;
  Kind kind = Kind::Amount;
  bool total = true;
  QString suffix = {};
};

struct Column {
  QString heading;
  double width;
  Value top;
  std::optional<Value> bottom = {};
  QString bottomHeading = {};
};

struct Listing {
  int annex;
  QString description;
  bool descriptionBold = false;
  QString exerciceCaption = QStringLiteral("Exercice");
  QList<Column> columns = {};
  QString notes = {};
  bool totalsBold = false;
  QString spanHeading = {};  // over the columns from spanFirst on, spanCount of them
  int spanFirst = 0, spanCount = 0;
  std::function<void(Row&)> computeRow = {};
};

Value text(const QString& column) {
  return {column, Kind::Text, false};
}
Value code(const QString& column) {
  return {column, Kind::Code, false};
}
Value number(const QString& column) {
  return {column, Kind::Number, false};
}
Value amount(const QString& column) {
  return {column, Kind::Amount, true};
}

// N°, code, identifier, name, activity, address: the identity columns of Annexes II to VII. The
// identifier's column holds its 13 characters on one line; the address gives what it takes.
constexpr double kIdentifierWidth = 21;
QList<Column> identity(double nameWidth, double addressWidth) {
  addressWidth -= kIdentifierWidth - 17;
  return {
      {QStringLiteral("N°"), 9, number(QStringLiteral("NUMEROORDRE"))},
      {QStringLiteral("Code\n(1)"), 8, code(QStringLiteral("TYPEIDENTIFIANT"))},
      {QStringLiteral("Identifiant\nBénéficiaire"), kIdentifierWidth,
       text(QStringLiteral("IDENTIFIANTBENEFICIAIRE"))},
      {QStringLiteral("Nom, Prénom ou\nRaison Sociale"), nameWidth,
       text(QStringLiteral("RAISONSOCIALE"))},
      {QStringLiteral("Activité"), 18, text(QStringLiteral("ACTIVITE"))},
      {QStringLiteral("Adresse"), addressWidth, text(QStringLiteral("ADRESSE"))},
  };
}

const QString kCodes2 = QStringLiteral(
    "(1)Code:1- Matricule Fiscal Pour les sociétés et les personnes physiques qui exercent une "
    "activité commerciale ou industrielle ou services ou artisanales ou autres activités non "
    "commerciales\n"
    "            2 - Carte d'identité nationale pour les personnes physiques  n'ayant pas un "
    "matricule fiscal");
const QString kCodes34 = QStringLiteral(
    "\n            3 - Carte de Séjour pour les Etrangers\n"
    "            4 - Identifiant des Personnes non Résidents ou non domiciliées en Tunisie s'il "
    "existe");

double amountOf(const Row& row, const char* column) {
  return row.value(QLatin1String(column)).toDouble();
}

QList<Listing> listings() {
  QList<Listing> all;

  Listing i{1,
            QStringLiteral("Traitements, salaires, pensions et rentes viagères payés et les "
                           "contributions sociales solidaires"),
            true,
            QStringLiteral("Exercice"),
            {},
            {},
            true};
  i.columns = {
      {QStringLiteral("N°"), 9, number(QStringLiteral("NUMEROORDRE"))},
      {QStringLiteral("Code\n(1)"), 8, code(QStringLiteral("TYPEIDENTIFIANT"))},
      {QStringLiteral("Identifiant\nBénéficiaire"), 16,
       text(QStringLiteral("IDENTIFIANTBENEFICIAIRE"))},
      {QStringLiteral("Nom & Prénom"), 32, text(QStringLiteral("NOMPRENOM"))},
      {QStringLiteral("Emploi Occupé"), 20, text(QStringLiteral("EMPLOIOCCUPE"))},
      {QStringLiteral("Adresse"), 34, text(QStringLiteral("ADRESSE"))},
      {QStringLiteral("Etat\nCivil\n(2)"), 7, code(QStringLiteral("ETATCIVIL"))},
      {QStringLiteral("Nbr\nEnf"), 6, number(QStringLiteral("ENFANT"))},
      {QStringLiteral("Période\nde Travail\nDu: Au:\n(3)"), 14, text(QStringLiteral("DATEDEBUT")),
       text(QStringLiteral("DATEFIN"))},
      {QStringLiteral("Revenus\nImposables\n(D)"), 21, amount(QStringLiteral("REVENUIMPOSABLE")),
       amount(QStringLiteral("AVANTAGENATURE")), QStringLiteral("Avantages\nEn Nature (D)")},
      {QStringLiteral("Total des\nRevenus\nBruts\nImposables (D)"), 21,
       amount(QStringLiteral("TOTALREVENU"))},
      {QStringLiteral("Revenus\nRéinvestis\n(1') (D)"), 21,
       amount(QStringLiteral("REVENUREINVESTI"))},
      {QStringLiteral("Retenues \nà la Source\n(D)"), 21, amount(QStringLiteral("RETENUEOPERES")),
       amount(QStringLiteral("RETENUES20")), QStringLiteral("Retenue 20%\n(D)")},
      {QStringLiteral("C.S.S\n(2') (D)"), 21, amount(QStringLiteral("RETENUECONJONCTURELLE")),
       amount(QStringLiteral("CONTRIBUTIONE2020")), QStringLiteral("Autres Ret\n(D)")},
      {QStringLiteral("Montants\nNets\nServis (D)"), 21, amount(QStringLiteral("MONTANTNET"))},
  };
  i.notes = QStringLiteral(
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
  all << i;

  Listing ii{2,
             QStringLiteral(
                 "Montants servis à des résidents en Tunisie au titre des honoraires, commissions, "
                 "courtages, rémunérations payées  aux  salariés\n"
                 "et aux non salariés en contrepartie d'un travail occasionnel ou accidentel en "
                 "dehors de leur activité principale, loyers, loyers des hôtels,\n"
                 "honoraires servis à des personnes soumises au régime réel, jetons de présence, "
                 "actions et parts sociales et plus-value immobilière,\n"
                 "rémunérations payées en contrepartie de la performance dans la prestation des "
                 "services pour le compte d'autrui."),
             true,
             QStringLiteral("Exercice"),
             {},
             {},
             true};
  ii.columns = identity(36, 28);
  ii.columns << Column{QStringLiteral("Type\n(2)"), 7, code(QStringLiteral("TYPEMONTANTSERVIS"))}
             << Column{QStringLiteral("Honoraires,\ncommissions,\ncourtages, loyers\n(1') (D)"), 21,
                       amount(QStringLiteral("MONTANTBRUT")), amount(QStringLiteral("HREEL")),
                       QStringLiteral("Honoraires\nrégime réel (3) (D)")}
             << Column{QStringLiteral("Honoraires\nrégime non réel\n(4) (D)"), 21,
                       amount(QStringLiteral("HFORFAIT")),
                       amount(QStringLiteral("MONTANTPRIMESCONSEIL")),
                       QStringLiteral("Jetons, actions\net parts (5) (6) (D)")}
             << Column{QStringLiteral("Rémunérations\ntravail\noccasionnel (D)"), 21,
                       amount(QStringLiteral("REMUNIRATIONS")), amount(QStringLiteral("PLUSVALUE")),
                       QStringLiteral("Plus-value\nimmobilière (7) (D)")}
             << Column{QStringLiteral("Loyers des\nhôtels (D)"), 21,
                       amount(QStringLiteral("LOYERSHOTELS")),
                       amount(QStringLiteral("REMUNERATIONARTISTES")),
                       QStringLiteral("Rémunérations\ndes artistes (D)")}
             << Column{QStringLiteral("Base retenue\nTVA (8) (D)"), 21,
                       amount(QStringLiteral("BASERETENUETVA")),
                       amount(QStringLiteral("RETENUESURTVA")),
                       QStringLiteral("Retenue\nsur TVA (D)")}
             << Column{QStringLiteral("Retenues \nOpérées \n(D)"), 21,
                       amount(QStringLiteral("RETENUESOPERES")),
                       amount(QStringLiteral("NETSERVIS")),
                       QStringLiteral("Montants\nNets Servis (D)")};
  ii.notes =
      kCodes2 +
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
  ii.computeRow = [](Row& row) {
    const QString flag = row.value(QStringLiteral("NONSOUMISEREGIMEREEL")).toString().trimmed();
    const double fees = amountOf(row, "HONORAIRESERVIS");
    row.insert(QStringLiteral("HFORFAIT"), flag == QLatin1String("O") ? fees : 0.0);
    row.insert(QStringLiteral("HREEL"), flag == QLatin1String("N") ? fees : 0.0);
  };
  all << ii;

  Listing iii{3, QStringLiteral("Intérêts des Comptes, Capitaux et des Prets"), true,
              QStringLiteral("Exercice")};
  iii.columns = identity(44, 44);
  iii.columns << Column{QStringLiteral("Intérêts des\nComptes (1') (D)"), 21,
                        amount(QStringLiteral("INTERETDESCOMPTES"))}
              << Column{QStringLiteral("Intérêts des\nPrêts (D)"), 21,
                        amount(QStringLiteral("INTERETPRETS"))}
              << Column{QStringLiteral("Intérêts des\nCapitaux (D)"), 21,
                        amount(QStringLiteral("INTERETCAPITAUX"))}
              << Column{QStringLiteral("Retenues\nOpérées (2) (D)"), 21,
                        amount(QStringLiteral("MONTANTRETENUES"))}
              << Column{QStringLiteral("Montants\nNets Servis (D)"), 21,
                        amount(QStringLiteral("NETSERVIS"))};
  iii.notes =
      kCodes2 + kCodes34 +
      QStringLiteral(
          "\n(1') Les montants pour lesquels la convention de non double imposition prévoit un "
          "taux "
          "inférieur à 10%.\n"
          "(2) Dans le cas ou la retenue à la source est libre de l'impôt pour les montants "
          "revenants aux non résidents");
  all << iii;

  Listing iv{
      4,
      QStringLiteral(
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
          "déclaration d'existence avant d'entamer leur activité."),
      true, QStringLiteral("Exercice")};
  iv.columns = identity(30, 26);
  const Value rate = {QStringLiteral("TAUXMONTANT"), Kind::Rate, false};
  iv.columns << Column{QStringLiteral("Honoraires,\nloyers (1')"), 21,
                       amount(QStringLiteral("MONTANTBRUTS")),
                       code(QStringLiteral("TYPEMONTANTSERVIS")), QStringLiteral("Type (6)")}
             << Column{QStringLiteral("Taux"), 21, rate,
                       Value{QStringLiteral("TAUXMONTANT"), Kind::Rate, false, QStringLiteral("%")},
                       QStringLiteral("Taux")}
             << Column{QStringLiteral("Rémunérations\nperformance (2)"), 21,
                       amount(QStringLiteral("REMUNIRATIONS")),
                       Value{QStringLiteral("TAUXPLUSVALUE"), Kind::Rate, false},
                       QStringLiteral("Taux")}
             << Column{QStringLiteral("Taux"), 21,
                       Value{QStringLiteral("TAUXPLUSVALUE"), Kind::Rate, false},
                       amount(QStringLiteral("PLUSVALUE")),
                       QStringLiteral("Plus-value\nimmobilière (3)")}
             << Column{QStringLiteral("Plus-value\ncession (5)"), 21,
                       amount(QStringLiteral("MONTANTPLUSVALUE")),
                       Value{QStringLiteral("TAUXPLUSVALUECESSION"), Kind::Rate, false},
                       QStringLiteral("Taux (9)")}
             << Column{QStringLiteral("Type (7)"), 21, code(QStringLiteral("TYPEMONTACTCOM")),
                       amount(QStringLiteral("REVENUSVELEURMOBILIER")),
                       QStringLiteral("Jetons, valeurs\nmobilières (4)")}
             << Column{QStringLiteral("Activités non\ncommerciales (8)"), 21,
                       amount(QStringLiteral("MONTACTNONCOMM")),
                       amount(QStringLiteral("MONTANPARADIS")), QStringLiteral("Paradis\nfiscaux")}
             << Column{QStringLiteral("Retenues\nOpérées"), 21, amount(QStringLiteral("RETENUS")),
                       amount(QStringLiteral("NETSERVIS")),
                       QStringLiteral("Montants\nNets Servis")};
  iv.notes = QStringLiteral(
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
  all << iv;

  Listing v{5, QStringLiteral("Autres montants payés et soumis à la retenue à la source."), true,
            QStringLiteral("Exercice:")};
  v.columns = identity(30, 26);
  const auto pair = [](const char* gross, const char* withheld) {
    return Column{QStringLiteral("Montant Brut"), 25, amount(QLatin1String(gross)),
                  amount(QLatin1String(withheld)), QStringLiteral("Retenue")};
  };
  v.columns << pair("EXPORT10", "R1") << pair("MONTANT15", "R2") << pair("MONTANT2_3_10", "R3")
            << pair("MARCHES", "R4") << pair("ASSIETETVA", "R5")
            << Column{QStringLiteral("Montant Net\nServi"), 21,
                      amount(QStringLiteral("NETSERVIS"))};
  v.columns[6].heading = QStringLiteral("(1)\nMontant Brut");
  v.columns[7].heading = QStringLiteral("(2)\nMontant Brut");
  v.columns[8].heading = QStringLiteral("(3)\nMontant Brut");
  v.columns[9].heading = QStringLiteral("(4)\nMontant Brut");
  v.columns[10].heading = QStringLiteral("(5)\nMontant Brut");
  v.spanHeading = QStringLiteral(
      "Retenues à la source au titre des montants\nsupérieurs à 1000 Dinars y compris la TVA");
  v.spanFirst = 6;
  v.spanCount = 5;
  v.notes =
      kCodes2 + kCodes34 +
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
  v.computeRow = [](Row& row) {
    const double withheld = amountOf(row, "RETENUESMARCHES");
    const char* sources[] = {"EXPORT10", "MONTANT15", "MONTANT2_3_10", "MARCHES", "ASSIETETVA"};
    for (int k = 0; k < 5; ++k)
      row.insert(QStringLiteral("R%1").arg(k + 1), amountOf(row, sources[k]) > 0 ? withheld : 0.0);
  };
  all << v;

  Listing vi{6,
             QStringLiteral(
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
                 "(3)"),
             true, QStringLiteral("Exercice:")};
  vi.columns = identity(40, 36);
  vi.columns << Column{QStringLiteral("Ristournes\n(D)"), 25,
                       amount(QStringLiteral("MONTANTRISTOURNES"))}
             << Column{QStringLiteral("Ventes aux\nforfaitaires (1') (D)"), 25,
                       amount(QStringLiteral("MONTANTPPFORFAITAIRE")),
                       amount(QStringLiteral("AVANCEPPFORFAITAIRE")),
                       QStringLiteral("Avance\n1% (D)")}
             << Column{QStringLiteral("Jeux de pari\n(2) (D)"), 25,
                       amount(QStringLiteral("MONTANTJEUX")), amount(QStringLiteral("RETENUEJEUX")),
                       QStringLiteral("Retenue\n(D)")}
             << Column{QStringLiteral("Ventes\n< 20 000 (3) (D)"), 25,
                       amount(QStringLiteral("MONTANTINF20000")),
                       amount(QStringLiteral("RETENUEINF20000")), QStringLiteral("Retenue\n(D)")}
             << Column{QStringLiteral("Montants en\nespèces (4) (D)"), 25,
                       amount(QStringLiteral("MONTESPECEMARCHANDISE"))};
  vi.notes =
      kCodes2 + kCodes34 +
      QStringLiteral(
          "\n(1') L'avance est calculée sur le montant brut de la facture y compris toutes les "
          "taxes.\n"
          "(2) Les revenus des jeux de pari sont exonérés à partir du 1er janvier 2018.\n"
          "(3) La proportion sera appliquée sur le montant brut de la facture y compris toutes les "
          " "
          "taxes\n"
          "(4) Montants perçus en espèces supérieurs à 5000 dinars à partir du 1er janvier 2016.");
  all << vi;

  Listing vii{7, QStringLiteral("Déclaration des Montants Payés pour le Compte d'Autrui"), true,
              QStringLiteral("Exercice:")};
  vii.columns = identity(50, 50);
  vii.columns << Column{QStringLiteral("Type des\nMontants\nPayés\n(*)"), 14,
                        code(QStringLiteral("TYPEMONTANT"))}
              << Column{QStringLiteral("Montants\nPayés (D)"), 21,
                        amount(QStringLiteral("MONTANTPAYES"))}
              << Column{QStringLiteral("Retenues à\nla Source (D)"), 21,
                        amount(QStringLiteral("RETENUALASOURCE"))}
              << Column{QStringLiteral("Montants\nNets Servis (D)"), 21,
                        amount(QStringLiteral("MONTANTNETSERVIS"))};
  vii.notes =
      QStringLiteral(
          "(1)Code:1- Matricule Fiscal Pour les sociétés et les personnes physiques qui exercent "
          "une "
          "activité commerciale, industrielle, services, artisanale ou autres activités non "
          "commerciales\n"
          "            2 - Carte d'identité nationale pour les personnes physiques  n'ayant pas un "
          "matricule fiscal") +
      kCodes34 +
      QStringLiteral(
          "\n(*) Voir la liste des types de retenues sur les montants payés pour le compte "
          "d'Autrui.");
  all << vii;
  return all;
}

Cell cellFor(const Value& value, double x, double y, double width, double height) {
  Cell cell{CellKind::Column, value.column, x, y, width, height};
  cell.fontSize = kDetailFont;
  cell.suffix = value.suffix;
  switch (value.kind) {
    case Kind::Text:
      cell.wrap = true;
      break;
    case Kind::Code:
      cell.align = Qt::AlignHCenter;
      cell.wrap = true;
      break;
    case Kind::Number:
      cell.align = Qt::AlignRight;
      break;
    case Kind::Rate:
      cell.align = Qt::AlignRight;
      cell.mask = QString::fromLatin1(values::kRateMask);
      break;
    case Kind::Amount:
      cell.align = Qt::AlignRight;
      cell.fontSize = kAmountFont;
      cell.mask = QString::fromLatin1(values::kAmountMask);
      break;
  }
  return cell;
}

ReportDefinition build(const Listing& listing) {
  const annexes::AnnexDescriptor& annex = annexes::annex(listing.annex);
  ReportDefinition report;
  report.name = annex.reportClass;
  report.title = annex.name;
  report.orientation = QPageLayout::Landscape;
  report.sql = QStringLiteral("select * from %1 where %2 order by NUMEROORDRE")
                   .arg(annex.table, scopeCondition(annex.companyColumn));
  report.computeRow = listing.computeRow;

  double total = 0;
  for (const Column& column : listing.columns) total += column.width;
  if (total > kWidth)
    throw Error(QStringLiteral("État « %1 » : les colonnes font %2 mm pour %3 mm de page.")
                    .arg(report.name)
                    .arg(total)
                    .arg(kWidth));

  // Title: the company at the left, the annex at the centre.
  Band title{BandKind::Title, 14};
  const auto left = [](CellKind kind, const QString& source, double y) {
    Cell cell{kind, source, 0, y, 70, 4};
    cell.fontSize = 7.5;
    cell.wrap = true;
    return cell;
  };
  title.cells << left(CellKind::Parameter, QStringLiteral("RAISON_SOCIALE"), 0)
              << left(CellKind::Parameter, QStringLiteral("CODESOCIETE"), 4);
  Cell exercice = left(CellKind::Parameter, QStringLiteral("EXERCICE"), 8);
  exercice.prefix = listing.exerciceCaption + QLatin1Char(' ');
  title.cells << exercice;
  Cell name{CellKind::Caption, annex.name, 75, 0, 131, 5};
  name.align = Qt::AlignHCenter;
  name.bold = true;
  name.fontSize = 11;
  Cell description{CellKind::Caption, listing.description, 50, 6, 181, 4};
  description.align = Qt::AlignHCenter;
  description.bold = listing.descriptionBold;
  description.fontSize = 7;
  description.wrap = true;
  title.cells << name << description;
  report.bands << title;

  // Column headings, in boxes, printed once.
  // As high as the tallest caption needs, a column holding a pair being cut in two halves.
  const auto captionHeight = [](const QString& caption) {
    return double(caption.count(u'\n') + 1) * kCaptionLine + 1.5;
  };
  double captions = kHeadingHeight;
  for (const Column& column : listing.columns)
    captions = std::max(captions, column.bottom ? 2 * std::max(captionHeight(column.heading),
                                                               captionHeight(column.bottomHeading))
                                                : captionHeight(column.heading));
  const bool span = !listing.spanHeading.isEmpty();
  const double headingHeight = captions + (span ? 6 : 0);
  Band headings{BandKind::Title, headingHeight + 1};
  const auto heading = [&](const QString& caption, double x, double y, double w, double h) {
    Cell cell{CellKind::Caption, caption, x, y, w, h};
    cell.fontSize = kHeadingFont;
    cell.align = Qt::AlignHCenter;
    cell.wrap = true;
    cell.frame = true;
    return cell;
  };
  double x = 0;
  double spanX = 0, spanW = 0;
  for (int c = 0; c < listing.columns.size(); ++c) {
    const Column& column = listing.columns[c];
    const bool inSpan = span && c >= listing.spanFirst && c < listing.spanFirst + listing.spanCount;
    const double top = inSpan ? 6 : 0;
    const double h = headingHeight - top;
    if (inSpan) {
      if (c == listing.spanFirst) spanX = x;
      spanW += column.width;
    }
    if (column.bottom) {
      headings.cells << heading(column.heading, x, top, column.width, h / 2)
                     << heading(column.bottomHeading, x, top + h / 2, column.width, h / 2);
    } else {
      headings.cells << heading(column.heading, x, top, column.width, h);
    }
    x += column.width;
  }
  if (span) headings.cells << heading(listing.spanHeading, spanX, 0, spanW, 6);
  report.bands << headings;

  // Detail: one line, or two when a column holds a pair; a box per column.
  bool pairs = false;
  for (const Column& column : listing.columns) pairs = pairs || column.bottom.has_value();
  Band detail{BandKind::Detail, pairs ? 2 * kLine : kLine};
  Band totals{BandKind::Summary, (pairs ? 2 * kLine : kLine) + 3};
  x = 0;
  double firstAmount = -1;
  for (const Column& column : listing.columns) {
    Cell box{CellKind::Caption, QString(), x, 0, column.width, detail.height};
    box.frame = true;
    detail.cells << box;
    detail.cells << cellFor(column.top, x, 0, column.width, kLine);
    if (column.bottom) detail.cells << cellFor(*column.bottom, x, kLine, column.width, kLine);
    int line = 0;
    for (const std::optional<Value>& value : {std::optional<Value>(column.top), column.bottom}) {
      if (value && value->kind == Kind::Amount && value->total) {
        if (firstAmount < 0) firstAmount = x;
        Cell sum = cellFor(*value, x, line * kLine, column.width, kLine);
        sum.kind = CellKind::Sum;  // "Totaux" is bold where the form has it, not the amounts
        totals.cells << sum;
      }
      ++line;
    }
    x += column.width;
  }
  Cell totaux{CellKind::Caption, QStringLiteral("Totaux"), 0, 0, firstAmount, kLine};
  totaux.align = Qt::AlignRight;
  totaux.bold = listing.totalsBold;
  totaux.fontSize = 7;
  totals.cells << totaux;
  totals.rules << Rule{0, totals.height - 1.5, x, totals.height - 1.5};
  report.bands << detail << totals;

  Band notes{BandKind::Summary, 4};
  Cell text{CellKind::Caption, listing.notes, 0, 1, kWidth, 3};
  text.fontSize = 5.5;
  text.wrap = true;
  notes.cells << text;
  report.bands << notes;

  Band footer{BandKind::PageFooter, 5};
  Cell page{CellKind::PageNumber, QString(), kWidth - 40, 1, 40, 4};
  page.prefix = QStringLiteral("Page: ");
  page.align = Qt::AlignRight;
  footer.cells << page;
  report.bands << footer;
  return report;
}

void checkAnnex(int annex) {
  if (annex < 1 || annex > 7)
    throw Error(QStringLiteral("Annexe inconnue : %1 (de 1 à 7).").arg(annex));
}

// Cover-page texts of each annex: title lines (centred, bold) and footer lines.
struct CoverTexts {
  QString title;
  QString footer;
};

CoverTexts coverTexts(int annex) {
  const QString boards = QStringLiteral(
      "(*) Rémunérations et primes  payées dans le cadre de la législation et des procédures en "
      "vigueur aux membres du conseil, des directoires,\n"
      " des comités des sociétés anonymes et des les sociétés de crédits par action.");
  switch (annex) {
    case 1:
      return {QStringLiteral("Traitements, salaires, pensions et rentes viagères payés et les "
                             "contributions sociales solidaires"),
              {}};
    case 2:
      return {QStringLiteral(
                  "Montants servis à des résidents en Tunisie au titre des honoraires, "
                  "commissions, courtages, rémunérations payées  aux  salariés\n"
                  "et aux non salariés en contrepartie d’un travail occasionnel ou accidentel en "
                  "dehors de leur activité principale, loyers, loyers des\n"
                  " hôtels, honoraires servis à des personnes soumises au régime réel, jetons de "
                  "présence, actions et parts sociales  et  plus-value \n"
                  "immobilière (*), Rémunérations payées en contrepartie de la performance dans la "
                  "prestation des services pour le compte d'autrui."),
              boards};
    case 3:
      return {QStringLiteral("Déclaration des Revenues de Capitaux mobiliers"), {}};
    case 4:
      return {QStringLiteral(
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
                  "déclaration d'existence avant d'entamer leur activité."),
              boards};
    case 5:
      return {QStringLiteral("Déclaration des Autres Montants Payés et Soumis  à la Retenue à la "
                             "Source"),
              {}};
    case 6:
      return {QStringLiteral(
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
                  "(3)"),
              QStringLiteral(
                  "(1) Vente des Entreprises Industrielles et des entreprises de ventes en Gros "
                  "pour des personnes soumises au régime forfaitaire\n"
                  "des bénéfices industrièls ou commercial ou selon une base forfaitaire pour les "
                  "professions non commerciales soumis à une avance de 1%\n"
                  "(2) Pour les marchandises, biens et services payés en espèce avec un montant "
                  "supérieur à 5000 Dinars.\n"
                  "(3) Ventes des entreprises industrielles ou commerciales pour des "
                  "distributeurs de produits et services et dont sa valeur annuelle ne dépasse "
                  "pas les 20000 Dinars")};
    default:
      return {QStringLiteral("Déclaration des Montants payés pour le Compte d'autrui *"),
              QStringLiteral("Sous paragraphe avant dernièr du paragraphe I de l'artile du code "
                             "de l'impôt sur les personnes physiques, et impôt sur les sociétés")};
  }
}

}  // namespace

QVariantMap companyParameters(const ActiveCompany& company) {
  return scopeParameters(company.scope(),
                         {{QStringLiteral("CODESOCIETE"), company.CodeSociete},
                          {QStringLiteral("EXERCICE"), company.Exercice},
                          {QStringLiteral("RAISON_SOCIALE"), company.RaisonSociale.trimmed()},
                          {QStringLiteral("IDENTIFIANT"), company.Identifiant.trimmed()},
                          {QStringLiteral("CLE"), company.Cle.trimmed()},
                          {QStringLiteral("TVA"), company.Tva.trimmed()},
                          {QStringLiteral("CATEGORIE"), company.Categorie.trimmed()},
                          {QStringLiteral("RUE"), company.Rue.trimmed()},
                          {QStringLiteral("VILLE"), company.Ville.trimmed()},
                          {QStringLiteral("CODEPOSTAL"), company.CodePostal.trimmed()}});
}

QString roman(int annex) {
  return annexes::romanNumeral(annex);
}

ReportDefinition annexListing(int annex) {
  checkAnnex(annex);
  static const QList<Listing> all = listings();
  return build(all[annex - 1]);
}

PreparedReport annexListingFor(const ActiveCompany& company, int annex) {
  return {annexListing(annex), companyParameters(company)};
}

ReportDefinition coverPage(int annex) {
  checkAnnex(annex);
  const annexes::AnnexDescriptor& descriptor = annexes::annex(annex);
  const CoverTexts texts = coverTexts(annex);
  ReportDefinition report;
  report.name = QStringLiteral("TFrmpremierepage");
  report.title = QStringLiteral("Première page, %1").arg(descriptor.name);
  report.orientation = QPageLayout::Landscape;
  // The count of rows, whatever their order numbers.
  report.sql = QStringLiteral(
                   "select count(*) as NOMBRE from %1 where %2 = :codesociete and "
                   "EXERCICE = :exercice")
                   .arg(descriptor.table, descriptor.companyColumn);
  Band title{BandKind::Title, 120};
  const auto cell = [](CellKind kind, const QString& source, double x, double y, double w,
                       double size = 10, bool bold = false) {
    Cell c{kind, source, x, y, w, 6};
    c.fontSize = size;
    c.bold = bold;
    c.wrap = true;
    return c;
  };
  Cell name =
      cell(CellKind::Caption, QStringLiteral("ANNEXE %1").arg(roman(annex)), 90, 4, 101, 18, true);
  name.align = Qt::AlignHCenter;
  name.height = 10;
  title.cells << name;
  Cell memo = cell(CellKind::Caption, texts.title, 10, 18, 261, 8, true);
  memo.align = Qt::AlignHCenter;
  title.cells << memo;
  title.cells << cell(CellKind::Caption, QStringLiteral("Personne ou Entreprises Payante:"), 20, 58,
                      70)
              << cell(CellKind::Parameter, QStringLiteral("RAISON_SOCIALE"), 90, 58, 170, 10, true);
  const double boxY = 70;
  const QStringList heads{QStringLiteral("Matricule Fiscal"), QStringLiteral("Code TVA"),
                          QStringLiteral("Code Catégorie")};
  const QStringList values{QStringLiteral("IDENTIFIANT"), QStringLiteral("TVA"),
                           QStringLiteral("CATEGORIE")};
  const double widths[] = {60, 35, 35};
  double x = 20;
  for (int k = 0; k < 3; ++k) {
    Cell head = cell(CellKind::Caption, heads[k], x, boxY, widths[k], 9);
    head.frame = true;
    head.align = Qt::AlignHCenter;
    Cell value = cell(CellKind::Parameter, values[k], x, boxY + 6, widths[k], 10, true);
    value.frame = true;
    value.align = Qt::AlignHCenter;
    title.cells << head << value;
    x += widths[k];
  }
  title.cells << cell(CellKind::Caption, QStringLiteral("Nombre de Bénéficiaire"), 20, 90, 60);
  Cell count = cell(CellKind::Column, QStringLiteral("NOMBRE"), 80, 90, 30, 10, true);
  count.mask = QStringLiteral("# ##0");
  count.wrap = false;
  title.cells << count;
  title.cells << cell(CellKind::Caption, QStringLiteral("Nombre de Page"), 20, 100, 60);
  title.rules << Rule{80, 105, 140, 105, true};
  report.bands << title;
  if (!texts.footer.isEmpty()) {
    Band footer{BandKind::PageFooter, 20};
    Cell memo2 = cell(CellKind::Caption, texts.footer, 0, 0, 281, 6.5);
    footer.cells << memo2;
    report.bands << footer;
  }
  return report;
}

PreparedReport coverPageFor(const ActiveCompany& company, int annex) {
  return {coverPage(annex), companyParameters(company)};
}

}  // namespace sorel::report
