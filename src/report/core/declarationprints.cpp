// The printed declaration: the declaration with its page footers, the transmittal page of the
// filing (in Arabic) and the listing of the summary table. Each page is a table of placed cells.

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"
#include "declaration/core/summary.h"
#include "report/core/documents.h"
#include "report/core/formparts.h"

namespace sorel::report {
namespace {

using namespace Qt::StringLiterals;
using enum CellKind;

// The amounts of a summary row as the summary window shows them (ZONE2 / 1000, ZONE4 / 1000).
void summaryAmounts(Row& row, const QString& base, const QString& withheld, const QString& rate,
                    const QString& designation) {
  // The row's ORDRE, the four zones and DESIGNATION feed declaration::calculatedFields. Its
  // results are written back under the column names the caller chose.
  declaration::SummaryRow summary;
  summary.ordre = row.value(u"ORDRE"_s).toInt();
  summary.zone1 = row.value(u"ZONE1"_s).toString();
  summary.zone2 = row.value(u"ZONE2"_s).toString();
  summary.zone3 = row.value(u"ZONE3"_s).toString();
  summary.zone4 = row.value(u"ZONE4"_s).toString();
  const declaration::SummaryCalculated calculated =
      declaration::calculatedFields(summary, row.value(u"DESIGNATION"_s).toString());
  // An empty name skips that result. A result without a value is written as a null QVariant, so a
  // cell reading it prints blank.
  const auto put = [&](const QString& name, const std::optional<double>& value) {
    if (!name.isEmpty()) row.insert(name, value ? QVariant(*value) : QVariant());
  };
  put(base, calculated.montantsbrut);
  put(withheld, calculated.retenues);
  put(rate, calculated.taux);
  if (!designation.isEmpty()) row.insert(designation, calculated.libelleretenue);
}

// The least height of a page's footer text: 179 of the form's units (1/96 inch).
constexpr double kFooterTextMm = 179 * 25.4 / 96;

// The first page of the declaration: heading, identity, the annexes filed.
Band declarationTitle(double w) {
  const Style bold9 = style::boldLabel.sized(9), box = style::headingBox.bolded(false);
  const Style boxed9 = style::headingBox.sized(9);
  // The first page takes a 200 mm title band under the ministry heading.
  Band title{BandKind::Title, 200,
             ministryHeading(bold9, 80, 5, true, {u"DIRECTION GENERALE DES IMPOTS"_s})};
  title.cells << QList<Cell>{
      {Caption, u"D.G.I"_s, 160, 0, 30, 5, style::headingBox.sized(10)},
      {Caption, u"DECLARATION D'EMPLOYEUR"_s, 0, 22, w, 5, style::title.sized(14)},
      {Caption, u"RETENUES A LA SOURCE"_s, 0, 30, w, 5, style::title.sized(11)},
      {Caption, u"Code Déclaration"_s, 40, 42, 40, 5, style::label},
      {Parameter, u"CODEDECLARATION"_s, 80, 42, 12, 5, boxed9},
      {Caption, u"Année"_s, 110, 42, 20, 5, style::label},
      {Parameter, u"EXERCICE"_s, 130, 42, 20, 5, boxed9}};
  title.cells << identifierBoxes(20, 56, {50, 30, 30}, 5, box, boxed9);
  title.cells << QList<Cell>{
      {Caption, u"Prénom:"_s, 10, 76, 35, 5, style::label},
      {Caption, u"Nom:"_s, 10, 83, 35, 5, style::label},
      {Caption, u"Raison Sociale:"_s, 10, 90, 35, 5, style::label},
      {Parameter, u"RAISON_SOCIALE"_s, 45, 90, 140, 5, bold9},
      {Caption, u"Adresse:"_s, 10, 97, 35, 5, style::label},
      {Parameter, u"RUE"_s, 45, 97, 140, 5, bold9},
      {Parameter, u"VILLE"_s, 45, 104, 80, 5, bold9},
      {Caption, u"Code Postal:"_s, 130, 104, 25, 5, style::label},
      {Parameter, u"CODEPOSTAL"_s, 155, 104, 30, 5, bold9},
      {Caption, u"Le Déclarant utilise-il l'informatique ?Oui/Non"_s, 10, 116, 90, 5, style::label},
      {Caption, QString(), 110, 116, 8, 5, box},
      {Caption, QString(), 125, 116, 8, 5, box},
      {Caption, u"Annexes de cette Déclaration"_s, 10, 128, 100, 5, bold9}};
  // The boxes repeat 25 mm apart, one per entry of annexNumbers(). The lower box reads the ANNEXE
  // parameters that declarationFor sets to "X" for each annex holding rows.
  title.cells << repeated({{Caption, u"Annexe %1"_s, 10, 135, 25, 5, box},
                           {Parameter, u"ANNEXE%2"_s, 10, 140, 25, 5, style::headingBox.sized(10)}},
                          25, annexNumbers());
  // These five dotted rules sit at the bottoms of the 5 mm lines starting at 76, 83, 90, 97 and
  // 104 mm, beside the name and address captions.
  for (const double y : {81.0, 88.0, 95.0, 102.0, 109.0}) title.rules << Rule{45, y, 185, y, true};
  return title;
}

}  // namespace

std::array<bool, 7> annexesPresent(const QSqlDatabase& db, const Scope& scope) {
  std::array<bool, 7> present{};
  for (int n = 1; n <= 7; ++n) {
    const annexes::AnnexDescriptor& annex = annexes::annex(n);
    // Each annex is present when its table has at least one row for the company code and year,
    // bound as query parameters.
    present[n - 1] =
        scalar(db,
               u"select count(*) from %1 where %2 = :code and EXERCICE = :exercice"_s.arg(
                   annex.table, annex.companyColumn),
               {{u"code"_s, scope.codeSociete}, {u"exercice"_s, scope.exercice}})
            .toInt() > 0;
  }
  return present;
}

ReportDefinition declarationReport() {
  ReportDefinition report;
  report.name = u"TFrmentetedeclaration"_s;
  report.title = u"Déclaration d'employeur"_s;
  // The summary row and the page's footer text are left-joined, with the company scope inside the
  // join. Every type with a page and an order number therefore prints, with empty amounts when the
  // company has no summary row for it.
  report.sql =
      u"select T.NUMEROTYPE, T.NUMEROPAGE, T.NUMEROORDRE, T.LIBELLERETENUE, T.LIBELLEPROPORTION, "
      "T.DESIGNATION, R.ORDRE, R.ZONE1, R.ZONE2, R.ZONE3, R.ZONE4, P.TEXTE "
      "from TYPERETENUE T "
      "left join RECAPSOCIETE R on R.ORDRE = T.NUMEROTYPE and %1 "
      "left join PIEDDECLARATION P on P.NUMEROPAGE = T.NUMEROPAGE "
      "where T.NUMEROPAGE is not null and T.NUMEROORDRE is not null "
      "order by T.NUMEROPAGE, T.NUMEROORDRE, T.NUMEROTYPE"_s.arg(
          scopeCondition(u"R.CODESOCIETE"_s, u"R.EXERCICE"_s));
  // Grouping on the page number gives each page of the declaration its own header, total and
  // footer bands.
  report.groupColumn = u"NUMEROPAGE"_s;
  report.computeRow = [](Row& row) {
    // No rate or designation name is given, so only the base and the withheld amount are computed
    // here.
    summaryAmounts(row, u"TOTALBASE"_s, u"TOTALRETENUE"_s, {}, {});
  };
  const double w = report.printableWidth();
  // Each value cell is paired with an empty framed cell in the same rectangle. The designation's
  // 110 mm cover both the "Désignations" and "(4)" heading boxes.
  const Style box = Style{}.framed(), text = style::label.sized(7.5);
  report.bands << declarationTitle(w)
               // Each page of the withholdings starts with its column titles.
               << Band{BandKind::GroupHeader,
                       8,
                       {{Caption, u"Désignations"_s, 0, 0, 100, 8, style::headingBox},
                        {Caption, u"(4)"_s, 100, 0, 10, 8, style::headingBox},
                        {Caption, u"Bases Retenues"_s, 110, 0, 30, 8, style::headingBox},
                        {Caption, u"Taux %"_s, 140, 0, 24, 8, style::headingBox},
                        {Caption, u"Retenues"_s, 164, 0, 30, 8, style::headingBox}},
                       {},
                       true}
               << Band{BandKind::Detail,
                       6,
                       {{Column, u"LIBELLERETENUE"_s, 0, 0, 110, 6, text},
                        {Caption, QString(), 0, 0, 110, 6, box},
                        {Column, u"TOTALBASE"_s, 110, 0, 30, 6, style::amount},
                        {Caption, QString(), 110, 0, 30, 6, box},
                        {Column, u"LIBELLEPROPORTION"_s, 140, 0, 24, 6,
                         text.aligned(Qt::AlignHCenter)},
                        {Caption, QString(), 140, 0, 24, 6, box},
                        {Column, u"TOTALRETENUE"_s, 164, 0, 30, 6, style::amount},
                        {Caption, QString(), 164, 0, 30, 6, box}}}
               // The last page closes with the total of the withheld amounts printed above it.
               << Band{BandKind::GroupFooter,
                       8,
                       {{Caption, u"Totaux"_s, 110, 1, 54, 5, style::headingBox.sized(9)},
                        {Sum, u"TOTALRETENUE"_s, 164, 1, 30, 5, style::amount.bolded().framed()}},
                       {},
                       false,
                       true}  // The footer text of the page: chosen by the page number of the
                              // group, as high as it is.
               << Band{BandKind::GroupFooter,
                       kFooterTextMm,
                       {{Column, u"TEXTE"_s, 0, 1, w, kFooterTextMm - 1, text}}}
               << pageFooter(w);
  return report;
}

PreparedReport declarationFor(const QSqlDatabase& db, const ActiveCompany& company, int kind) {
  // The company is checked before the kind, so a missing company is reported first.
  requireCompany(company.scope());
  if (kind < 1 || kind > 5)
    throw Error(u"Type de déclaration inconnu : %1 (de 1 à 5)."_s.arg(kind));
  PreparedReport prepared{declarationReport(), companyParameters(company)};
  prepared.parameters.insert(u"CODEDECLARATION"_s, QString::number(kind));
  const std::array<bool, 7> present = annexesPresent(db, company.scope());
  // ANNEXE1 to ANNEXE7 are "X" for each annex with rows and empty otherwise.
  for (int n = 1; n <= 7; ++n)
    prepared.parameters.insert(u"ANNEXE%1"_s.arg(n), present[n - 1] ? u"X"_s : QString());
  return prepared;
}

namespace {

// Counts and net sums of every annex taken when printing; an annex without rows prints blank.
void transmittalQuery(ReportDefinition& report) {
  QStringList selects;
  // Each annex adds two scalar subqueries to the single select: N with its row count and T with
  // the sum of its transmittal net column. For annex 3 the first reads "(select count(*) from
  // <table> where <scope>) as N3".
  for (const annexes::AnnexDescriptor* annex : annexes::allAnnexes()) {
    const QString where =
        u"from %1 where %2"_s.arg(annex->table, scopeCondition(annex->companyColumn));
    selects << u"(select count(*) %1) as N%2"_s.arg(where).arg(annex->number)
            << u"(select sum(%1) %2) as T%3"_s.arg(annex->printed.transmittalNet, where)
                   .arg(annex->number);
  }
  // RDB$DATABASE is Firebird's one-row system table, so the report gets exactly one row holding
  // every count and sum.
  report.sql = u"select %1 from RDB$DATABASE"_s.arg(selects.join(u", "_s));
  report.computeRow = [](Row& row) {
    for (int n = 1; n <= 7; ++n) {
      const bool present = row.value(u"N%1"_s.arg(n)).toLongLong() > 0;
      const QString t = u"T%1"_s.arg(n);
      row.insert(u"A%1"_s.arg(n), present ? u"X"_s : QString());
      // An annex without rows gets its count and sum cleared so both print blank, not 0. When rows
      // exist but the sum is null, it becomes 0.0.
      if (!present) {
        row.insert(u"N%1"_s.arg(n), QVariant());
        row.insert(t, QVariant());
      } else {
        row.insert(t, row.value(t).isNull() ? 0.0 : row.value(t).toDouble());
      }
    }
  };
}

// The transmittal page, right to left as the paper form: heading, date, identity, medium.
QList<Cell> transmittalHead() {
  const Style arabic8 = style::arabic.sized(8), arabicBold = style::arabic.bolded();
  const Style shown = Style{9, true, Qt::AlignHCenter},
              boxedHead = arabic8.aligned(Qt::AlignHCenter).framed();
  const Style line = shown.aligned(Qt::AlignRight).wrapped(), box = style::headingBox.bolded(false);
  // Positions run from the left edge. The Arabic captions sit at the right, roughly 124 to 194 mm,
  // with their values to their left, as the paper form is read right to left.
  QList<Cell> cells =
      stacked(arabicBold.sized(10),
              {u"الجمهورية التونسية"_s, u"وزارة المالية"_s, u"الإدارة العامة للأداءات"_s}, 124, 0,
              70, 6, 6);
  cells << QList<Cell>{
      {Caption, u"تصريح المؤجر لسنة"_s, 70, 24, 60, 6, arabicBold.sized(13)},
      {Parameter, u"EXERCICE"_s, 45, 24, 25, 6, shown.sized(13)},
      {Caption, u"تاريخ الإحالة    اليوم "_s, 144, 36, 50, 6, style::arabic},
      {Parameter, u"jour"_s, 132, 36, 12, 6, shown},
      {Caption, u"/"_s, 126, 36, 6, 6, shown},
      {Parameter, u"mois"_s, 114, 36, 12, 6, shown},
      {Caption, u"/"_s, 108, 36, 6, 6, shown},
      {Parameter, u"annee"_s, 92, 36, 16, 6, shown},
      {Caption, u"المعرف الجبائي"_s, 144, 48, 50, 10, boxedHead},
      {Parameter, u"mfiscal"_s, 144, 58, 50, 6, shown.sized(10).framed()},
      {Caption, u"رمز الأداء على \nالقيمة المضافة"_s, 104, 48, 40, 10, boxedHead},
      {Parameter, u"TVA"_s, 104, 58, 40, 6, shown.sized(10).framed()},
      {Caption, u"رمز الصنف"_s, 74, 48, 30, 10, boxedHead},
      {Parameter, u"CATEGORIE"_s, 74, 58, 30, 6, shown.sized(10).framed()},
      {Caption, u"الإسم واللقب او الاسم الاجتماعي"_s, 132, 70, 62, 6, style::arabic},
      {Parameter, u"nom"_s, 0, 70, 130, 6, line},
      {Caption, u"العنوان"_s, 132, 78, 62, 6, style::arabic},
      {Parameter, u"RUE"_s, 0, 78, 130, 6, line},
      {Caption, u"الترقيم البريدي"_s, 132, 86, 62, 6, style::arabic},
      {Parameter, u"CODEPOSTAL"_s, 0, 86, 130, 6, line},
      {Caption, u"نوعية الحامل "_s, 154, 98, 40, 6, arabicBold},
      {Caption, u"قرص لنظام القراءة بالليزر"_s, 84, 98, 60, 6, style::arabic},
      {Caption, u"دعائم مغناطيسية للمعالجة الألية للمعلومات"_s, 64, 105, 80, 6, style::arabic},
      {Caption, QString(), 144, 98.5, 5, 4, box},
      {Caption, QString(), 144, 105.5, 5, 4, box}};
  return cells;
}

// The annexes filed, "I" at the right to "VII" at the left, then the signature and the receipt.
Band transmittalPage(double w) {
  const Style arabic8 = style::arabic.sized(8), shown = Style{9, true, Qt::AlignHCenter};
  Band page{BandKind::Title, 270, transmittalHead()};
  page.cells << stacked(
      arabic8.framed(),
      {u"الملاحيق المودعة"_s, u"عدد المنتفعين"_s, u"المجموع الصافي \nالوارد بالملحق"_s}, 154, 130,
      40, 10, 10);
  page.cells << repeated(
      {{Caption, u"ملحق عدد "_s, 132, 118, 22, 6, arabic8.aligned(Qt::AlignHCenter)},
       {Caption, u"%1"_s, 132, 124, 22, 6, shown},
       {Column, u"A%2"_s, 132, 130, 22, 10, shown.sized(10).framed()},
       {Column, u"N%2"_s, 132, 140, 22, 10, shown.framed().masked(u"####0"_s)},
       {Column, u"T%2"_s, 132, 150, 22, 10,
        shown.sized(6).framed().aligned(Qt::AlignRight).masked(style::amount.mask)}},
      -22, annexNumbers());
  // The dotted lines of the name, the address and the post code.
  for (const double y : {76.0, 84.0, 92.0}) page.rules << Rule{0, y, w - 64, y, true};
  for (int k = 0; k < 7; ++k) {  // the top and sides of each annex's heading
    // The same x as each annex column from the template above, so the rules frame each heading
    // from 118 to 130 mm.
    const double cx = 132 - 22.0 * k;
    page.rules << Rule{cx, 118, cx + 22, 118} << Rule{cx, 118, cx, 130}
               << Rule{cx + 22, 118, cx + 22, 130};
  }
  page.cells << QList<Cell>{
      {Caption, u"إني الممضي أسفله أشهد بصحة المعلومات المتضمنة بهذا الحامل"_s, 44, 162, 150, 6,
       style::arabic},
      {Caption, u"ختم وإمضاء المصرح"_s, 10, 172, 50, 6, style::arabic.bolded()},
      {Caption, u"وصل تسليم"_s, 77, 205, 40, 6, style::arabic.sized(12).bolded()}};
  // The five kinds of filing repeat 38 mm apart, leftward from x 164 (164, 126, 88, 50, 12), each
  // with a 5 mm box 6 mm to the left of its caption.
  page.cells << repeated(
      {{Caption, u"%1"_s, 164, 216, 30, 6, style::arabic},
       {Caption, QString(), 158, 217, 5, 4, style::headingBox.bolded(false)}},
      -38, {{u"وقتي"_s}, {u"أولي"_s}, {u"تصحيحي أول"_s}, {u"تصحيحي ثاني"_s}, {u"نهائي"_s}});
  // A dotted rule across the page, 5 mm above the receipt caption, separates the receipt at the
  // bottom from the declaration above.
  page.rules << Rule{0, 200, w, 200, true};
  // Three dotted lines, 9 mm apart, are left for writing on the receipt.
  for (const double y : {232.0, 241.0, 250.0}) page.rules << Rule{10, y, w - 10, y, true};
  return page;
}

}  // namespace

ReportDefinition transmittalPage() {
  ReportDefinition report;
  report.name = u"Tfrmrecap"_s;
  report.title = u"Page récapitulative de la télédéclaration"_s;
  // transmittalQuery sets both the query and the row hook that makes the A, N and T columns.
  transmittalQuery(report);
  report.bands << transmittalPage(report.printableWidth());
  return report;
}

PreparedReport transmittalFor(const ActiveCompany& company, const QDate& date) {
  // An invalid date is refused before the report is built.
  if (!date.isValid()) throw Error(u"La date de la déclaration n'est pas valide."_s);
  PreparedReport prepared{transmittalPage(), companyParameters(company)};
  QVariantMap& p = prepared.parameters;
  // The numbers are printed without padding, so 5 March prints as 5 / 3.
  p.insert(u"jour"_s, QString::number(date.day()));
  p.insert(u"mois"_s, QString::number(date.month()));
  p.insert(u"annee"_s, QString::number(date.year()));
  // The tax identifier prints as the trimmed identifier followed at once by the trimmed key.
  p.insert(u"mfiscal"_s, company.Identifiant.trimmed() + company.Cle.trimmed());
  // Two spaces separate the company name from its city on the name line.
  p.insert(u"nom"_s, company.RaisonSociale.trimmed() + u"  "_s + company.Ville.trimmed());
  return prepared;
}

ReportDefinition summaryListing() {
  ReportDefinition report;
  report.name = u"TableauRecapitulatif"_s;
  report.title = u"Tableau récapitulatif"_s;
  report.orientation = QPageLayout::Landscape;
  // Each summary row of the company is shown with its type's designation, ordered by order number
  // then ZONE1. A row without a matching type still prints.
  report.sql =
      u"select R.ORDRE, R.ZONE1, R.ZONE2, R.ZONE3, R.ZONE4, T.DESIGNATION "
      "from RECAPSOCIETE R left join TYPERETENUE T on T.NUMEROTYPE = R.ORDRE "
      "where %1 order by R.ORDRE, R.ZONE1"_s.arg(
          scopeCondition(u"R.CODESOCIETE"_s, u"R.EXERCICE"_s));
  report.computeRow = [](Row& row) {
    // Unlike the declaration, this listing also fills the rate and the withholding label.
    summaryAmounts(row, u"MONTANTSBRUT"_s, u"RETENUES"_s, u"TAUX"_s, u"LIBELLERETENUE"_s);
  };
  const double w = report.printableWidth();
  const Style bold9 = style::boldLabel.sized(9), value = Style{7.5};
  const Style amount = style::amount.sized(7.5), right = value.aligned(Qt::AlignRight);
  // The heading boxes run from 0 to 281 mm, and the detail cells below reuse the same x positions
  // and widths.
  report.bands << Band{BandKind::PageHeader,
                       24,
                       {{Caption, u"TABLEAU  RECAPITULATIF"_s, 0, 0, w, 7, style::title.sized(13)},
                        {Parameter, u"IDENTIFIANT"_s, 0, 9, 25, 5, bold9},
                        {Parameter, u"CLE"_s, 25, 9, 8, 5, bold9},
                        {Parameter, u"RAISON_SOCIALE"_s, 40, 9, 150, 5, bold9},
                        {Parameter, u"EXERCICE"_s, 200, 9, 30, 5, bold9},
                        {Caption, u"N°"_s, 0, 17, 12, 6, style::headingBox},
                        {Caption, u"Libellé Retenue"_s, 12, 17, 160, 6, style::headingBox},
                        {Caption, u"Montant"_s, 172, 17, 35, 6, style::headingBox},
                        {Caption, u"taux"_s, 207, 17, 20, 6, style::headingBox},
                        {Caption, u"Retenue"_s, 227, 17, 35, 6, style::headingBox},
                        {Caption, u"Type"_s, 262, 17, 19, 6, style::headingBox}}}
               << Band{BandKind::Detail,
                       5,
                       {{Column, u"ORDRE"_s, 0, 0, 12, 5, right},
                        {Column, u"LIBELLERETENUE"_s, 12, 0, 160, 5, value.wrapped()},
                        {Column, u"MONTANTSBRUT"_s, 172, 0, 35, 5, amount},
                        {Column, u"TAUX"_s, 207, 0, 20, 5,
                         right.masked(QString::fromLatin1(values::kRateMask))},
                        {Column, u"RETENUES"_s, 227, 0, 35, 5, amount},
                        {Column, u"ZONE1"_s, 262, 0, 19, 5, value.aligned(Qt::AlignHCenter)}},
                       {{0, 5, w, 5, true}}}
               << pageFooter(w);
  return report;
}

PreparedReport summaryListingFor(const ActiveCompany& company) {
  return {summaryListing(), companyParameters(company)};
}

}  // namespace sorel::report
