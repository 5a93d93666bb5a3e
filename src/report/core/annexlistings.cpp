// The seven annex listings and their cover pages: one builder driven by a small table per annex
// (columns left to right, a pair printed one above the other); the texts of each annex are in
// its descriptor.

#include <QStringList>
#include <algorithm>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/error.h"
#include "datastore/core/scope.h"
#include "datastore/core/values.h"
#include "report/core/documents.h"
#include "report/core/formparts.h"

namespace sorel::report {
namespace {

using namespace Qt::StringLiterals;

// listingHeadings starts its search for the tallest caption from this value, so a headings band is
// never lower than 16 mm, even when every caption is short.
constexpr double kHeadingHeight = 16;  // at least
// captionHeight turns a caption's line count into millimetres as lines × 2.4 + 1.5; a four-line
// caption such as the "Total des Revenus Bruts Imposables" heading needs 4 × 2.4 + 1.5 = 11.1.
constexpr double kCaptionLine = 2.4;   // one line of a heading caption
// A detail band is one of these high, or 6.8 when any column holds a pair; the totals band adds 3
// to that.
constexpr double kLine = 3.4;          // one detail line
constexpr double kDetailFont = 5.5;
constexpr double kAmountFont = 5;  // the longest amount, 999 999 999 999,999, fits 21 mm
constexpr double kHeadingFont = 5.5;

// The kind picks the cell style in cellFor. Only Amount values with total set are repeated in the
// totals band.
enum class Kind { Text, Code, Number, Amount, Rate };

// One line of a column: the value printed and whether its total is printed.
struct Value {
  // The row column read into the cell.
  QString column;
  Kind kind = Kind::Amount;
  // Only consulted for Amount values; the helper amount() is the only one that sets it true.
  bool total = true;
  // Handed to the cell after the style, as the last field; Annex IV uses "%" on the second line of
  // its rate column.
  QString suffix = {};
};

// The top value always prints on the detail's first line. When bottom is set, it prints on the
// second line and the heading box is cut in two, with bottomHeading in the lower half. Widths are
// millimetres; build adds them up and refuses a listing wider than the page.
struct Column {
  QString heading;
  // In millimetres, for both the heading box and the detail frame.
  double width;
  Value top;
  std::optional<Value> bottom = {};
  QString bottomHeading = {};
};

// The listing of an annex; its texts are the annex descriptor's.
struct Listing {
  // The annex number, 1 to 7, used by build to fetch the descriptor that holds the table, texts
  // and report name.
  int annex;
  // Printed ahead of the EXERCICE parameter in the title. Annexes V to VII pass "Exercice:"
  // instead.
  QString exerciceCaption = u"Exercice"_s;
  QList<Column> columns = {};
  bool totalsBold = false;
  QString spanHeading = {};  // over the columns from spanFirst on, spanCount of them
  // Indexes into columns; with an empty spanHeading both are ignored.
  int spanFirst = 0, spanCount = 0;
  // Given to the report as its row hook, to fill columns the table lacks before they are printed.
  std::function<void(Row&)> computeRow = {};
};

// Of these four helpers only amount() marks its value for a total; text, codes and order numbers
// are never summed.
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
// The six identity columns are 9 + 8 + 21 + nameWidth + 18 + the adjusted address width wide.
QList<Column> identity(double nameWidth, double addressWidth) {
  // The caller's address width assumes a 17 mm identifier. The 4 mm the wider identifier takes
  // come off the address, so identity(36, 28) gives a 24 mm address.
  addressWidth -= kIdentifierWidth - 17;
  return {
      {u"N°"_s, 9, number(u"NUMEROORDRE"_s)},
      {u"Code\n(1)"_s, 8, code(u"TYPEIDENTIFIANT"_s)},
      {u"Identifiant\nBénéficiaire"_s, kIdentifierWidth, text(u"IDENTIFIANTBENEFICIAIRE"_s)},
      {u"Nom, Prénom ou\nRaison Sociale"_s, nameWidth, text(u"RAISONSOCIALE"_s)},
      {u"Activité"_s, 18, text(u"ACTIVITE"_s)},
      {u"Adresse"_s, addressWidth, text(u"ADRESSE"_s)},
  };
}

// A missing or null column converts to 0, so row hooks can test amounts with > 0 without a null
// check.
double amountOf(const Row& row, const char* column) {
  return row.value(QLatin1String(column)).toDouble();
}

Listing listingI() {
  // Annex 1, the default caption, columns filled below, and bold "Totaux".
  Listing i{1, u"Exercice"_s, {}, true};
  // These widths add up to 272 mm, which build compares with the page's printable width. The
  // period column has no bottomHeading, so the lower half of its heading box prints empty, while
  // DATEFIN still prints under DATEDEBUT.
  i.columns = {
      {u"N°"_s, 9, number(u"NUMEROORDRE"_s)},
      {u"Code\n(1)"_s, 8, code(u"TYPEIDENTIFIANT"_s)},
      {u"Identifiant\nBénéficiaire"_s, 16, text(u"IDENTIFIANTBENEFICIAIRE"_s)},
      {u"Nom & Prénom"_s, 32, text(u"NOMPRENOM"_s)},
      {u"Emploi Occupé"_s, 20, text(u"EMPLOIOCCUPE"_s)},
      {u"Adresse"_s, 34, text(u"ADRESSE"_s)},
      {u"Etat\nCivil\n(2)"_s, 7, code(u"ETATCIVIL"_s)},
      {u"Nbr\nEnf"_s, 6, number(u"ENFANT"_s)},
      {u"Période\nde Travail\nDu: Au:\n(3)"_s, 14, text(u"DATEDEBUT"_s), text(u"DATEFIN"_s)},
      {u"Revenus\nImposables\n(D)"_s, 21, amount(u"REVENUIMPOSABLE"_s), amount(u"AVANTAGENATURE"_s),
       u"Avantages\nEn Nature (D)"_s},
      {u"Total des\nRevenus\nBruts\nImposables (D)"_s, 21, amount(u"TOTALREVENU"_s)},
      {u"Revenus\nRéinvestis\n(1') (D)"_s, 21, amount(u"REVENUREINVESTI"_s)},
      {u"Retenues \nà la Source\n(D)"_s, 21, amount(u"RETENUEOPERES"_s), amount(u"RETENUES20"_s),
       u"Retenue 20%\n(D)"_s},
      {u"C.S.S\n(2') (D)"_s, 21, amount(u"RETENUECONJONCTURELLE"_s), amount(u"CONTRIBUTIONE2020"_s),
       u"Autres Ret\n(D)"_s},
      {u"Montants\nNets\nServis (D)"_s, 21, amount(u"MONTANTNET"_s)},
  };
  return i;
}

Listing listingII() {
  Listing ii{2, u"Exercice"_s, {}, true};
  // The identity columns take 9 + 8 + 21 + 36 + 18 + 24 = 116 mm. With the type and six pair
  // columns, the listing is 249 mm wide.
  ii.columns = identity(36, 28);
  ii.columns << Column{u"Type\n(2)"_s, 7, code(u"TYPEMONTANTSERVIS"_s)}
             << Column{u"Honoraires,\ncommissions,\ncourtages, loyers\n(1') (D)"_s, 21,
                       amount(u"MONTANTBRUT"_s), amount(u"HREEL"_s),
                       u"Honoraires\nrégime réel (3) (D)"_s}
             << Column{u"Honoraires\nrégime non réel\n(4) (D)"_s, 21, amount(u"HFORFAIT"_s),
                       amount(u"MONTANTPRIMESCONSEIL"_s),
                       u"Jetons, actions\net parts (5) (6) (D)"_s}
             << Column{u"Rémunérations\ntravail\noccasionnel (D)"_s, 21, amount(u"REMUNIRATIONS"_s),
                       amount(u"PLUSVALUE"_s), u"Plus-value\nimmobilière (7) (D)"_s}
             << Column{u"Loyers des\nhôtels (D)"_s, 21, amount(u"LOYERSHOTELS"_s),
                       amount(u"REMUNERATIONARTISTES"_s), u"Rémunérations\ndes artistes (D)"_s}
             << Column{u"Base retenue\nTVA (8) (D)"_s, 21, amount(u"BASERETENUETVA"_s),
                       amount(u"RETENUESURTVA"_s), u"Retenue\nsur TVA (D)"_s}
             << Column{u"Retenues \nOpérées \n(D)"_s, 21, amount(u"RETENUESOPERES"_s),
                       amount(u"NETSERVIS"_s), u"Montants\nNets Servis (D)"_s};
  // The table has one fee column, and the listing splits it by the trimmed flag. With flag "O" and
  // fees 1500, HFORFAIT gets 1500 and HREEL 0. With "N" the two swap. Any other flag, blank
  // included, leaves both at 0.
  ii.computeRow = [](Row& row) {
    const QString flag = row.value(u"NONSOUMISEREGIMEREEL"_s).toString().trimmed();
    const double fees = amountOf(row, "HONORAIRESERVIS");
    row.insert(u"HFORFAIT"_s, flag == QLatin1String("O") ? fees : 0.0);
    row.insert(u"HREEL"_s, flag == QLatin1String("N") ? fees : 0.0);
  };
  return ii;
}

Listing listingIII() {
  // No bold totals and no row hook; every printed column comes straight from the table.
  Listing iii{3, u"Exercice"_s};
  iii.columns = identity(44, 44);
  iii.columns << Column{u"Intérêts des\nComptes (1') (D)"_s, 21, amount(u"INTERETDESCOMPTES"_s)}
              << Column{u"Intérêts des\nPrêts (D)"_s, 21, amount(u"INTERETPRETS"_s)}
              << Column{u"Intérêts des\nCapitaux (D)"_s, 21, amount(u"INTERETCAPITAUX"_s)}
              << Column{u"Retenues\nOpérées (2) (D)"_s, 21, amount(u"MONTANTRETENUES"_s)}
              << Column{u"Montants\nNets Servis (D)"_s, 21, amount(u"NETSERVIS"_s)};
  return iii;
}

Listing listingIV() {
  Listing iv{4, u"Exercice"_s};
  iv.columns = identity(30, 26);
  // Rates never join the totals and are printed through the rate mask in cellFor.
  const Value rate = {u"TAUXMONTANT"_s, Kind::Rate, false};
  // Annex IV pairs amounts with rates and codes. Only the amount halves get a cell in the totals
  // band, on the same line as their value. For example, the first column totals MONTANTBRUTS on
  // the first line but nothing for TYPEMONTANTSERVIS under it.
  iv.columns << Column{u"Honoraires,\nloyers (1')"_s, 21, amount(u"MONTANTBRUTS"_s),
                       code(u"TYPEMONTANTSERVIS"_s), u"Type (6)"_s}
             << Column{u"Taux"_s, 21, rate, Value{u"TAUXMONTANT"_s, Kind::Rate, false, u"%"_s},
                       u"Taux"_s}
             << Column{u"Rémunérations\nperformance (2)"_s, 21, amount(u"REMUNIRATIONS"_s),
                       Value{u"TAUXPLUSVALUE"_s, Kind::Rate, false}, u"Taux"_s}
             << Column{u"Taux"_s, 21, Value{u"TAUXPLUSVALUE"_s, Kind::Rate, false},
                       amount(u"PLUSVALUE"_s), u"Plus-value\nimmobilière (3)"_s}
             << Column{u"Plus-value\ncession (5)"_s, 21, amount(u"MONTANTPLUSVALUE"_s),
                       Value{u"TAUXPLUSVALUECESSION"_s, Kind::Rate, false}, u"Taux (9)"_s}
             << Column{u"Type (7)"_s, 21, code(u"TYPEMONTACTCOM"_s),
                       amount(u"REVENUSVELEURMOBILIER"_s), u"Jetons, valeurs\nmobilières (4)"_s}
             << Column{u"Activités non\ncommerciales (8)"_s, 21, amount(u"MONTACTNONCOMM"_s),
                       amount(u"MONTANPARADIS"_s), u"Paradis\nfiscaux"_s}
             << Column{u"Retenues\nOpérées"_s, 21, amount(u"RETENUS"_s), amount(u"NETSERVIS"_s),
                       u"Montants\nNets Servis"_s};
  return iv;
}

Listing listingV() {
  Listing v{5, u"Exercice:"_s};
  v.columns = identity(30, 26);
  // Each pair is 25 mm wide: a gross amount over the withheld amount R1 to R5, which the row hook
  // fills.
  const auto pair = [](const char* gross, const char* withheld) {
    return Column{u"Montant Brut"_s, 25, amount(QLatin1String(gross)),
                  amount(QLatin1String(withheld)), u"Retenue"_s};
  };
  // The identity columns fill indexes 0 to 5, so the five pairs land at 6 to 10 and the net amount
  // at 11.
  v.columns << pair("EXPORT10", "R1") << pair("MONTANT15", "R2") << pair("MONTANT2_3_10", "R3")
            << pair("MARCHES", "R4") << pair("ASSIETETVA", "R5")
            << Column{u"Montant Net\nServi"_s, 21, amount(u"NETSERVIS"_s)};
  // The headings are numbered by index, which relies on identity() returning exactly six columns.
  // The span below relies on the same indexes.
  v.columns[6].heading = u"(1)\nMontant Brut"_s;
  v.columns[7].heading = u"(2)\nMontant Brut"_s;
  v.columns[8].heading = u"(3)\nMontant Brut"_s;
  v.columns[9].heading = u"(4)\nMontant Brut"_s;
  v.columns[10].heading = u"(5)\nMontant Brut"_s;
  v.spanHeading = QStringLiteral(
      "Retenues à la source au titre des montants\nsupérieurs à 1000 Dinars y compris la TVA");
  // The span covers the five pairs, from 6 through 10; listingHeadings measures spanX and spanW
  // from their widths.
  v.spanFirst = 6;
  v.spanCount = 5;
  // The one withheld amount RETENUESMARCHES is copied to each R column whose gross amount is
  // positive. With EXPORT10 = 2000, MARCHES = 500 and RETENUESMARCHES = 120, R1 and R4 get 120 and
  // R2, R3 and R5 get 0.
  v.computeRow = [](Row& row) {
    const double withheld = amountOf(row, "RETENUESMARCHES");
    const char* sources[] = {"EXPORT10", "MONTANT15", "MONTANT2_3_10", "MARCHES", "ASSIETETVA"};
    for (int k = 0; k < 5; ++k)
      row.insert(u"R%1"_s.arg(k + 1), amountOf(row, sources[k]) > 0 ? withheld : 0.0);
  };
  return v;
}

Listing listingVI() {
  Listing vi{6, u"Exercice:"_s};
  // The address comes out at 32 mm here: 36 less the 4 mm the identifier takes.
  vi.columns = identity(40, 36);
  vi.columns << Column{u"Ristournes\n(D)"_s, 25, amount(u"MONTANTRISTOURNES"_s)}
             << Column{u"Ventes aux\nforfaitaires (1') (D)"_s, 25,
                       amount(u"MONTANTPPFORFAITAIRE"_s), amount(u"AVANCEPPFORFAITAIRE"_s),
                       u"Avance\n1% (D)"_s}
             << Column{u"Jeux de pari\n(2) (D)"_s, 25, amount(u"MONTANTJEUX"_s),
                       amount(u"RETENUEJEUX"_s), u"Retenue\n(D)"_s}
             << Column{u"Ventes\n< 20 000 (3) (D)"_s, 25, amount(u"MONTANTINF20000"_s),
                       amount(u"RETENUEINF20000"_s), u"Retenue\n(D)"_s}
             << Column{u"Montants en\nespèces (4) (D)"_s, 25, amount(u"MONTESPECEMARCHANDISE"_s)};
  return vi;
}

Listing listingVII() {
  Listing vii{7, u"Exercice:"_s};
  // With 50 and 46 mm for name and address, the identity columns take 152 mm; the four columns
  // that follow bring the listing to 229 mm.
  vii.columns = identity(50, 50);
  vii.columns << Column{u"Type des\nMontants\nPayés\n(*)"_s, 14, code(u"TYPEMONTANT"_s)}
              << Column{u"Montants\nPayés (D)"_s, 21, amount(u"MONTANTPAYES"_s)}
              << Column{u"Retenues à\nla Source (D)"_s, 21, amount(u"RETENUALASOURCE"_s)}
              << Column{u"Montants\nNets Servis (D)"_s, 21, amount(u"MONTANTNETSERVIS"_s)};
  return vii;
}

// Every style starts from the detail font. Amounts instead take the amount style at 5 points, so
// the longest amount fits a 21 mm column. The cell is a Column cell that reads value.column from
// the row, and it carries value.suffix as its last field.
Cell cellFor(const Value& value, double x, double y, double width, double height) {
  Style look{kDetailFont};
  switch (value.kind) {
    case Kind::Text:
      look = look.wrapped();
      break;
    case Kind::Code:
      look = look.wrapped().aligned(Qt::AlignHCenter);
      break;
    case Kind::Number:
      look = look.aligned(Qt::AlignRight);
      break;
    case Kind::Rate:
      look = look.aligned(Qt::AlignRight).masked(QString::fromLatin1(values::kRateMask));
      break;
    case Kind::Amount:
      look = style::amount.sized(kAmountFont);
      break;
  }
  return {CellKind::Column, value.column, x, y, width, height, look, {}, value.suffix};
}

// The company at the left, the annex's name and description at the centre.
Band listingTitle(const Listing& listing, const annexes::AnnexDescriptor& annex) {
  // The three parameter lines stack at 0, 4 and 8 mm in the left 70 mm. The EXERCICE cell also
  // gets the listing's caption plus a space, such as "Exercice: ", in the field that cellFor
  // leaves empty.
  const Style left = style::value.sized(7.5);
  return {BandKind::Title,
          14,
          {{CellKind::Parameter, u"RAISON_SOCIALE"_s, 0, 0, 70, 4, left},
           {CellKind::Parameter, u"CODESOCIETE"_s, 0, 4, 70, 4, left},
           {CellKind::Parameter, u"EXERCICE"_s, 0, 8, 70, 4, left,
            listing.exerciceCaption + QLatin1Char(' ')},
           {CellKind::Caption, annex.name, 75, 0, 131, 5, Style{11, true, Qt::AlignHCenter}},
           {CellKind::Caption, annex.printed.description, 50, 6, 181, 4, style::title.sized(7)}}};
}

// Column headings, in boxes, printed once: as high as the tallest caption needs, a column
// holding a pair being cut in two halves, the span heading over its columns.
Band listingHeadings(const Listing& listing) {
  // The line count comes from the newlines. An empty caption counts as one line, 3.9 mm.
  const auto captionHeight = [](const QString& caption) {
    return double(caption.count(u'\n') + 1) * kCaptionLine + 1.5;
  };
  double captions = kHeadingHeight;
  for (const Column& column : listing.columns)
    captions = std::max(captions, column.bottom ? 2 * std::max(captionHeight(column.heading),
                                                               captionHeight(column.bottomHeading))
                                                : captionHeight(column.heading));
  const bool span = !listing.spanHeading.isEmpty();
  // A span heading adds a 6 mm strip at the top. The spanned columns start below it; the others
  // run the full height.
  const double headingHeight = captions + (span ? 6 : 0);
  Band headings{BandKind::Title, headingHeight + 1};
  const Style box = style::headingBox.sized(kHeadingFont).bolded(false);
  double x = 0;
  double spanX = 0, spanW = 0;
  // Columns are placed left to right at the running x, so their order in the table is their order
  // on the page.
  for (int c = 0; c < listing.columns.size(); ++c) {
    const Column& column = listing.columns[c];
    const bool inSpan = span && c >= listing.spanFirst && c < listing.spanFirst + listing.spanCount;
    const double top = inSpan ? 6 : 0;
    const double h = headingHeight - top;
    if (inSpan) {
      // The span starts at the x of its first column and widens by each spanned width. In Annex V
      // that is x = 108 for 125 mm.
      if (c == listing.spanFirst) spanX = x;
      spanW += column.width;
    }
    // A pair's two boxes split whatever height the column has below the span strip.
    if (column.bottom) {
      headings.cells
          << Cell{CellKind::Caption, column.heading, x, top, column.width, h / 2, box}
          << Cell{
                 CellKind::Caption, column.bottomHeading, x, top + h / 2, column.width, h / 2, box};
    } else {
      headings.cells << Cell{CellKind::Caption, column.heading, x, top, column.width, h, box};
    }
    x += column.width;
  }
  if (span) headings.cells << Cell{CellKind::Caption, listing.spanHeading, spanX, 0, spanW, 6, box};
  return headings;
}

// Detail: one line, or two when a column holds a pair; a box per column. Totals under the
// amounts, "Totaux" left of the first.
QList<Band> listingLines(const Listing& listing) {
  // A single pair makes every detail line two lines high. Single-valued columns then print on the
  // first line inside a frame that covers both.
  bool pairs = false;
  for (const Column& column : listing.columns) pairs = pairs || column.bottom.has_value();
  Band detail{BandKind::Detail, pairs ? 2 * kLine : kLine};
  Band totals{BandKind::Summary, (pairs ? 2 * kLine : kLine) + 3};
  double x = 0;
  double firstAmount = -1;
  for (const Column& column : listing.columns) {
    // An empty framed cell over the whole detail height draws each column's box behind its values.
    detail.cells << Cell{CellKind::Caption, QString(),       x, 0, column.width,
                         detail.height,     Style{}.framed()};
    detail.cells << cellFor(column.top, x, 0, column.width, kLine);
    if (column.bottom) detail.cells << cellFor(*column.bottom, x, kLine, column.width, kLine);
    int line = 0;
    // line counts the top as 0 and the bottom as 1, even when bottom is empty. Each total
    // therefore sits on the same line as the value it adds up.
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
  totals.cells << Cell{CellKind::Caption,
                       u"Totaux"_s,
                       0,
                       0,
                       firstAmount,
                       kLine,
                       Style{7, listing.totalsBold, Qt::AlignRight}};
  // The rule runs the full width of the columns, 1.5 mm above the bottom of the totals band.
  totals.rules << Rule{0, totals.height - 1.5, x, totals.height - 1.5};
  return {detail, totals};
}

ReportDefinition build(const Listing& listing) {
  const annexes::AnnexDescriptor& annex = annexes::annex(listing.annex);
  ReportDefinition report;
  report.name = annex.reportClass;
  report.title = annex.name;
  report.orientation = QPageLayout::Landscape;
  // Rows come from the annex's table, limited by the scope condition on its company column and in
  // order-number order.
  report.sql = u"select * from %1 where %2 order by NUMEROORDRE"_s.arg(
      annex.table, scopeCondition(annex.companyColumn));
  report.computeRow = listing.computeRow;
  const double w = report.printableWidth();
  double total = 0;
  // The sum of the column widths must not pass the printable width. Otherwise the report is
  // refused with both figures in millimetres, before any band is built.
  for (const Column& column : listing.columns) total += column.width;
  if (total > w)
    throw Error(u"État « %1 » : les colonnes font %2 mm pour %3 mm de page."_s.arg(report.name)
                    .arg(total)
                    .arg(w));
  // The bands go title, headings, detail, totals, then the annex's notes and the page footer.
  report.bands << listingTitle(listing, annex) << listingHeadings(listing) << listingLines(listing)
               << Band{BandKind::Summary,
                       4,
                       {{CellKind::Caption, annex.printed.notes, 0, 1, w, 3,
                         style::label.sized(5.5)}}}
               << pageFooter(w, 7, 5);
  return report;
}

void checkAnnex(int annex) {
  if (annex < 1 || annex > 7) throw Error(u"Annexe inconnue : %1 (de 1 à 7)."_s.arg(annex));
}

}  // namespace

QVariantMap companyParameters(const ActiveCompany& company) {
  // Each name here is a parameter that Parameter cells read. Every text except the company code
  // and the year is trimmed before printing.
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

ReportDefinition annexListing(int annex) {
  checkAnnex(annex);
  // The seven tables are built once, on the first call. build still runs on every call, so the
  // width check is repeated each time.
  static const QList<Listing> all{listingI(), listingII(), listingIII(), listingIV(),
                                  listingV(), listingVI(), listingVII()};
  // checkAnnex has already kept annex within 1 to 7, so annex - 1 indexes the list.
  return build(all[annex - 1]);
}

PreparedReport annexListingFor(const ActiveCompany& company, int annex) {
  return {annexListing(annex), companyParameters(company)};
}

ReportDefinition coverPage(int annex) {
  checkAnnex(annex);
  const annexes::AnnexDescriptor& descriptor = annexes::annex(annex);
  ReportDefinition report;
  report.name = u"TFrmpremierepage"_s;
  report.title = u"Première page, %1"_s.arg(descriptor.name);
  report.orientation = QPageLayout::Landscape;
  // The count of rows, whatever their order numbers.
  report.sql = u"select count(*) as NOMBRE from %1 where %2"_s.arg(
      descriptor.table, scopeCondition(descriptor.companyColumn));
  const double w = report.printableWidth();
  const Style label = style::label.sized(10);
  Band title{
      BandKind::Title,
      120,
      {{CellKind::Caption, u"ANNEXE "_s + annexes::romanNumeral(annex), 90, 4, 101, 10,
        style::title.sized(18)},
       {CellKind::Caption, descriptor.printed.coverText, 10, 18, w - 20, 6, style::title.sized(8)},
       {CellKind::Caption, u"Personne ou Entreprises Payante:"_s, 20, 58, 70, 6, label},
       {CellKind::Parameter, u"RAISON_SOCIALE"_s, 90, 58, 170, 6, label.bolded()}},
      {{80, 105, 140, 105, true}}};
  title.cells << identifierBoxes(20, 70, {60, 35, 35}, 6, style::headingBox.sized(9).bolded(false),
                                 style::headingBox.sized(10));
  title.cells << QList<Cell>{
      {CellKind::Caption, u"Nombre de Bénéficiaire"_s, 20, 90, 60, 6, label},
      {CellKind::Column, u"NOMBRE"_s, 80, 90, 30, 6, Style{10, true}.masked(u"# ##0"_s)},
      {CellKind::Caption, u"Nombre de Page"_s, 20, 100, 60, 6, label}};
  report.bands << title;
  // The footer band exists only for annexes whose descriptor has a cover footer; the others end
  // with the title band.
  if (!descriptor.printed.coverFooter.isEmpty())
    report.bands << Band{
        BandKind::PageFooter,
        20,
        {{CellKind::Caption, descriptor.printed.coverFooter, 0, 0, w, 6, style::label.sized(6.5)}}};
  return report;
}

PreparedReport coverPageFor(const ActiveCompany& company, int annex) {
  return {coverPage(annex), companyParameters(company)};
}

}  // namespace sorel::report
