// The printed declaration: the declaration with its page footers, the transmittal page of the
// filing (in Arabic) and the listing of the summary table.

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"
#include "declaration/core/summary.h"
#include "report/core/documents.h"

namespace sorel::report {
namespace {

Cell text(CellKind kind, const QString& source, double x, double y, double width, double size = 8,
          bool bold = false) {
  Cell cell{kind, source, x, y, width, 5};
  cell.fontSize = size;
  cell.bold = bold;
  cell.wrap = kind != CellKind::Column && kind != CellKind::Sum && kind != CellKind::PageNumber;
  return cell;
}

Cell boxed(Cell cell) {
  cell.frame = true;
  cell.align = Qt::AlignHCenter;
  return cell;
}

// The amounts of a summary row as the summary window shows them (ZONE2 / 1000, ZONE4 / 1000).
void summaryAmounts(Row& row, const QString& base, const QString& withheld, const QString& rate,
                    const QString& designation) {
  declaration::SummaryRow summary;
  summary.ordre = row.value(QStringLiteral("ORDRE")).toInt();
  summary.zone1 = row.value(QStringLiteral("ZONE1")).toString();
  summary.zone2 = row.value(QStringLiteral("ZONE2")).toString();
  summary.zone3 = row.value(QStringLiteral("ZONE3")).toString();
  summary.zone4 = row.value(QStringLiteral("ZONE4")).toString();
  const declaration::SummaryCalculated calculated =
      declaration::calculatedFields(summary, row.value(QStringLiteral("DESIGNATION")).toString());
  const auto put = [&](const QString& name, const std::optional<double>& value) {
    if (!name.isEmpty()) row.insert(name, value ? QVariant(*value) : QVariant());
  };
  put(base, calculated.montantsbrut);
  put(withheld, calculated.retenues);
  put(rate, calculated.taux);
  if (!designation.isEmpty()) row.insert(designation, calculated.libelleretenue);
}

constexpr double kPortraitWidth = 194;  // A4 portrait less two margins of 8 mm
// The least height of a page's footer text: 179 of the form's units (1/96 inch).
constexpr double kFooterTextMm = 179 * 25.4 / 96;

}  // namespace

std::array<bool, 7> annexesPresent(const QSqlDatabase& db, const Scope& scope) {
  std::array<bool, 7> present{};
  for (int n = 1; n <= 7; ++n) {
    const annexes::AnnexDescriptor& annex = annexes::annex(n);
    present[n - 1] =
        scalar(db,
               QStringLiteral("select count(*) from %1 where %2 = :code and EXERCICE = :exercice")
                   .arg(annex.table, annex.companyColumn),
               {{QStringLiteral("code"), scope.codeSociete},
                {QStringLiteral("exercice"), scope.exercice}})
            .toInt() > 0;
  }
  return present;
}

ReportDefinition declarationReport() {
  ReportDefinition report;
  report.name = QStringLiteral("TFrmentetedeclaration");
  report.title = QStringLiteral("Déclaration d'employeur");
  report.sql = QStringLiteral(
      "select T.NUMEROTYPE, T.NUMEROPAGE, T.NUMEROORDRE, T.LIBELLERETENUE, T.LIBELLEPROPORTION, "
      "T.DESIGNATION, R.ORDRE, R.ZONE1, R.ZONE2, R.ZONE3, R.ZONE4, P.TEXTE "
      "from TYPERETENUE T "
      "left join RECAPSOCIETE R on R.ORDRE = T.NUMEROTYPE and R.CODESOCIETE = :codesociete "
      "and R.EXERCICE = :exercice "
      "left join PIEDDECLARATION P on P.NUMEROPAGE = T.NUMEROPAGE "
      "where T.NUMEROPAGE is not null and T.NUMEROORDRE is not null "
      "order by T.NUMEROPAGE, T.NUMEROORDRE, T.NUMEROTYPE");
  report.groupColumn = QStringLiteral("NUMEROPAGE");
  report.computeRow = [](Row& row) {
    summaryAmounts(row, QStringLiteral("TOTALBASE"), QStringLiteral("TOTALRETENUE"), {}, {});
  };

  Band title{BandKind::Title, 200};
  const double w = kPortraitWidth;
  const auto centred = [&](const QString& caption, double y, double size, bool bold = true) {
    Cell cell = text(CellKind::Caption, caption, 0, y, w, size, bold);
    cell.align = Qt::AlignHCenter;
    return cell;
  };
  title.cells << text(CellKind::Caption, QStringLiteral("REPUBLIQUE TUNISIENNE"), 0, 0, 80, 9, true)
              << text(CellKind::Caption, QStringLiteral("MINISTERE DES FINANCES"), 0, 5, 80, 9,
                      true)
              << text(CellKind::Caption, QStringLiteral("DIRECTION GENERALE DES IMPOTS"), 0, 10, 80,
                      9, true)
              << boxed(text(CellKind::Caption, QStringLiteral("D.G.I"), 160, 0, 30, 10, true))
              << centred(QStringLiteral("DECLARATION D'EMPLOYEUR"), 22, 14)
              << centred(QStringLiteral("RETENUES A LA SOURCE"), 30, 11);
  title.cells << text(CellKind::Caption, QStringLiteral("Code Déclaration"), 40, 42, 40)
              << boxed(text(CellKind::Parameter, QStringLiteral("CODEDECLARATION"), 80, 42, 12, 9,
                            true))
              << text(CellKind::Caption, QStringLiteral("Année"), 110, 42, 20)
              << boxed(text(CellKind::Parameter, QStringLiteral("EXERCICE"), 130, 42, 20, 9, true));
  const QStringList heads{QStringLiteral("Matricule Fiscal"), QStringLiteral("Code TVA"),
                          QStringLiteral("Code Catégorie")};
  const QStringList values{QStringLiteral("IDENTIFIANT"), QStringLiteral("TVA"),
                           QStringLiteral("CATEGORIE")};
  const double widths[] = {50, 30, 30};
  double x = 20;
  for (int k = 0; k < 3; ++k) {
    title.cells << boxed(text(CellKind::Caption, heads[k], x, 56, widths[k]))
                << boxed(text(CellKind::Parameter, values[k], x, 61, widths[k], 9, true));
    x += widths[k];
  }
  const auto line = [&](const QString& caption, const QString& parameter, double y) {
    title.cells << text(CellKind::Caption, caption, 10, y, 35);
    if (!parameter.isEmpty())
      title.cells << text(CellKind::Parameter, parameter, 45, y, 140, 9, true);
    title.rules << Rule{45, y + 5, 185, y + 5, true};
  };
  line(QStringLiteral("Prénom:"), {}, 76);
  line(QStringLiteral("Nom:"), {}, 83);
  line(QStringLiteral("Raison Sociale:"), QStringLiteral("RAISON_SOCIALE"), 90);
  line(QStringLiteral("Adresse:"), QStringLiteral("RUE"), 97);
  title.cells << text(CellKind::Parameter, QStringLiteral("VILLE"), 45, 104, 80, 9, true)
              << text(CellKind::Caption, QStringLiteral("Code Postal:"), 130, 104, 25)
              << text(CellKind::Parameter, QStringLiteral("CODEPOSTAL"), 155, 104, 30, 9, true);
  title.rules << Rule{45, 109, 185, 109, true};
  title.cells << text(CellKind::Caption,
                      QStringLiteral("Le Déclarant utilise-il l'informatique ?Oui/Non"), 10, 116,
                      90)
              << boxed(text(CellKind::Caption, QString(), 110, 116, 8))
              << boxed(text(CellKind::Caption, QString(), 125, 116, 8));
  title.cells << text(CellKind::Caption, QStringLiteral("Annexes de cette Déclaration"), 10, 128,
                      100, 9, true);
  for (int n = 1; n <= 7; ++n) {
    const double cx = 10 + (n - 1) * 25;
    title.cells << boxed(text(CellKind::Caption, QStringLiteral("Annexe %1").arg(roman(n)), cx, 135,
                              25))
                << boxed(text(CellKind::Parameter, QStringLiteral("ANNEXE%1").arg(n), cx, 140, 25,
                              10, true));
  }
  report.bands << title;

  // Each page of the withholdings starts with its column titles.
  Band header{BandKind::GroupHeader, 8};
  header.newPage = true;
  header.cells << boxed(text(CellKind::Caption, QStringLiteral("Désignations"), 0, 0, 100, 8, true))
               << boxed(text(CellKind::Caption, QStringLiteral("(4)"), 100, 0, 10, 8, true))
               << boxed(text(CellKind::Caption, QStringLiteral("Bases Retenues"), 110, 0, 30, 8,
                             true))
               << boxed(text(CellKind::Caption, QStringLiteral("Taux %"), 140, 0, 24, 8, true))
               << boxed(text(CellKind::Caption, QStringLiteral("Retenues"), 164, 0, 30, 8, true));
  for (Cell& cell : header.cells) cell.height = 8;
  report.bands << header;

  Band detail{BandKind::Detail, 6};
  Cell designation = text(CellKind::Column, QStringLiteral("LIBELLERETENUE"), 0, 0, 110, 7.5);
  designation.wrap = true;
  designation.height = 6;
  Cell base = text(CellKind::Column, QStringLiteral("TOTALBASE"), 110, 0, 30, 8);
  base.mask = QString::fromLatin1(values::kAmountMask);
  base.align = Qt::AlignRight;
  Cell rate = text(CellKind::Column, QStringLiteral("LIBELLEPROPORTION"), 140, 0, 24, 7.5);
  rate.wrap = true;
  rate.align = Qt::AlignHCenter;
  Cell withheld = text(CellKind::Column, QStringLiteral("TOTALRETENUE"), 164, 0, 30, 8);
  withheld.mask = QString::fromLatin1(values::kAmountMask);
  withheld.align = Qt::AlignRight;
  for (Cell* cell : {&designation, &base, &rate, &withheld}) {
    cell->height = 6;
    detail.cells << *cell;
    Cell box{CellKind::Caption, QString(), cell->x, 0, cell->width, 6};
    box.frame = true;
    detail.cells << box;
  }
  report.bands << detail;

  // The last page closes with the total of the withheld amounts printed above it.
  Band totals{BandKind::GroupFooter, 8};
  totals.onlyAtEnd = true;
  Cell caption = boxed(text(CellKind::Caption, QStringLiteral("Totaux"), 110, 1, 54, 9, true));
  Cell sum = text(CellKind::Sum, QStringLiteral("TOTALRETENUE"), 164, 1, 30, 8, true);
  sum.mask = QString::fromLatin1(values::kAmountMask);
  sum.align = Qt::AlignRight;
  sum.frame = true;
  totals.cells << caption << sum;
  report.bands << totals;

  // The footer text of the page: chosen by the page number of the group, as high as it is.
  Band footerText{BandKind::GroupFooter, kFooterTextMm};
  Cell memo = text(CellKind::Column, QStringLiteral("TEXTE"), 0, 1, kPortraitWidth, 7.5);
  memo.wrap = true;
  memo.height = kFooterTextMm - 1;
  footerText.cells << memo;
  report.bands << footerText;
  report.bands << pageFooter(kPortraitWidth);
  return report;
}

PreparedReport declarationFor(const QSqlDatabase& db, const ActiveCompany& company, int kind) {
  requireCompany(company.scope());
  if (kind < 1 || kind > 5)
    throw Error(QStringLiteral("Type de déclaration inconnu : %1 (de 1 à 5).").arg(kind));
  PreparedReport prepared{declarationReport(), companyParameters(company)};
  prepared.parameters.insert(QStringLiteral("CODEDECLARATION"), QString::number(kind));
  const std::array<bool, 7> present = annexesPresent(db, company.scope());
  for (int n = 1; n <= 7; ++n)
    prepared.parameters.insert(QStringLiteral("ANNEXE%1").arg(n),
                               present[n - 1] ? QStringLiteral("X") : QString());
  return prepared;
}

ReportDefinition transmittalPage() {
  ReportDefinition report;
  report.name = QStringLiteral("Tfrmrecap");
  report.title = QStringLiteral("Page récapitulative de la télédéclaration");
  // Counts and net sums taken when printing.
  const QStringList nets{
      QStringLiteral("MONTANTNET"),
      QStringLiteral("NETSERVIS"),
      QStringLiteral("NETSERVIS"),
      QStringLiteral("NETSERVIS"),
      QStringLiteral("NETSERVIS"),
      QStringLiteral("MONTANTRISTOURNES + MONTANTPPFORFAITAIRE + MONTESPECEMARCHANDISE + "
                     "MONTANTJEUX + MONTANTINF20000 - AVANCEPPFORFAITAIRE - RETENUEJEUX - "
                     "RETENUEINF20000"),
      QStringLiteral("MONTANTNETSERVIS")};
  QStringList selects;
  for (int n = 1; n <= 7; ++n) {
    const annexes::AnnexDescriptor& annex = annexes::annex(n);
    const QString where = QStringLiteral("from %1 where %2 = :codesociete and EXERCICE = :exercice")
                              .arg(annex.table, annex.companyColumn);
    selects << QStringLiteral("(select count(*) %1) as N%2").arg(where).arg(n)
            << QStringLiteral("(select sum(%1) %2) as T%3").arg(nets[n - 1], where).arg(n);
  }
  report.sql =
      QStringLiteral("select %1 from RDB$DATABASE").arg(selects.join(QStringLiteral(", ")));
  report.computeRow = [](Row& row) {
    for (int n = 1; n <= 7; ++n) {
      const bool present = row.value(QStringLiteral("N%1").arg(n)).toLongLong() > 0;
      const QString t = QStringLiteral("T%1").arg(n);
      row.insert(QStringLiteral("A%1").arg(n), present ? QStringLiteral("X") : QString());
      if (!present) {
        row.insert(QStringLiteral("N%1").arg(n), QVariant());
        row.insert(t, QVariant());
      } else if (row.value(t).isNull()) {
        row.insert(t, 0.0);
      } else {
        row.insert(t, row.value(t).toDouble());
      }
    }
  };

  const double w = kPortraitWidth;
  Band page{BandKind::Title, 270};
  // An Arabic text, right to left, right-aligned whatever the direction.
  const auto arabic = [](const QString& caption, double right, double y, double width,
                         double size = 9, bool bold = false) {
    Cell cell{CellKind::Caption, caption, right - width, y, width, 6};
    cell.fontSize = size;
    cell.bold = bold;
    cell.wrap = true;
    cell.rightToLeft = true;
    cell.align = Qt::AlignRight;
    return cell;
  };
  const auto value = [](CellKind kind, const QString& source, double x, double y, double width,
                        double size = 9) {
    Cell cell{kind, source, x, y, width, 6};
    cell.fontSize = size;
    cell.bold = true;
    cell.align = Qt::AlignHCenter;
    return cell;
  };
  page.cells << arabic(QStringLiteral("الجمهورية التونسية"), w, 0, 70, 10, true)
             << arabic(QStringLiteral("وزارة المالية"), w, 6, 70, 10, true)
             << arabic(QStringLiteral("الإدارة العامة للأداءات"), w, 12, 70, 10, true);
  Cell year = arabic(QStringLiteral("تصريح المؤجر لسنة"), 130, 24, 60, 13, true);
  page.cells << year << value(CellKind::Parameter, QStringLiteral("EXERCICE"), 45, 24, 25, 13);
  page.cells << arabic(QStringLiteral("تاريخ الإحالة    اليوم "), w, 36, 50)
             << value(CellKind::Parameter, QStringLiteral("jour"), 132, 36, 12)
             << value(CellKind::Caption, QStringLiteral("/"), 126, 36, 6)
             << value(CellKind::Parameter, QStringLiteral("mois"), 114, 36, 12)
             << value(CellKind::Caption, QStringLiteral("/"), 108, 36, 6)
             << value(CellKind::Parameter, QStringLiteral("annee"), 92, 36, 16);

  // Identifiers, each under its heading, in boxes from right to left.
  struct Id {
    QString heading;
    QString parameter;
    double width;
  };
  const Id ids[] = {{QStringLiteral("المعرف الجبائي"), QStringLiteral("mfiscal"), 50},
                    {QStringLiteral("رمز الأداء على \nالقيمة المضافة"), QStringLiteral("TVA"), 40},
                    {QStringLiteral("رمز الصنف"), QStringLiteral("CATEGORIE"), 30}};
  double right = w;
  for (const Id& id : ids) {
    Cell heading = arabic(id.heading, right, 48, id.width, 8);
    heading.align = Qt::AlignHCenter;
    heading.frame = true;
    heading.height = 10;
    Cell shown = value(CellKind::Parameter, id.parameter, right - id.width, 58, id.width, 10);
    shown.frame = true;
    page.cells << heading << shown;
    right -= id.width;
  }
  const auto labelled = [&](const QString& caption, const QString& parameter, double y) {
    page.cells << arabic(caption, w, y, 62);
    Cell shown = value(CellKind::Parameter, parameter, 0, y, w - 64, 9);
    shown.align = Qt::AlignRight;
    shown.wrap = true;
    page.cells << shown;
    page.rules << Rule{0, y + 6, w - 64, y + 6, true};
  };
  labelled(QStringLiteral("الإسم واللقب او الاسم الاجتماعي"), QStringLiteral("nom"), 70);
  labelled(QStringLiteral("العنوان"), QStringLiteral("RUE"), 78);
  labelled(QStringLiteral("الترقيم البريدي"), QStringLiteral("CODEPOSTAL"), 86);

  // The kind of medium.
  page.cells << arabic(QStringLiteral("نوعية الحامل "), w, 98, 40, 9, true)
             << arabic(QStringLiteral("قرص لنظام القراءة بالليزر"), w - 50, 98, 60)
             << arabic(QStringLiteral("دعائم مغناطيسية للمعالجة الألية للمعلومات"), w - 50, 105,
                       80);
  page.cells << boxed(text(CellKind::Caption, QString(), w - 50, 98.5, 5))
             << boxed(text(CellKind::Caption, QString(), w - 50, 105.5, 5));
  for (Cell& cell : page.cells)
    if (cell.frame && cell.source.isEmpty() && cell.kind == CellKind::Caption) cell.height = 4;

  // The annexes, "I" at the right to "VII" at the left, one column each.
  const double top = 118, label = 40, column = 22;
  const QString rows[] = {QStringLiteral("الملاحيق المودعة"), QStringLiteral("عدد المنتفعين"),
                          QStringLiteral("المجموع الصافي \nالوارد بالملحق")};
  for (int r = 0; r < 3; ++r) {
    Cell caption = arabic(rows[r], w, top + 12 + r * 10, label, 8);
    caption.frame = true;
    caption.height = 10;
    page.cells << caption;
  }
  for (int n = 1; n <= 7; ++n) {
    const double cx = w - label - n * column;
    Cell heading = arabic(QStringLiteral("ملحق عدد "), cx + column, top, column, 8);
    heading.align = Qt::AlignHCenter;
    Cell number = value(CellKind::Caption, roman(n), cx, top + 6, column, 9);
    Cell a = value(CellKind::Column, QStringLiteral("A%1").arg(n), cx, top + 12, column, 10);
    Cell count = value(CellKind::Column, QStringLiteral("N%1").arg(n), cx, top + 22, column, 9);
    count.mask = QStringLiteral("####0");
    Cell net = value(CellKind::Column, QStringLiteral("T%1").arg(n), cx, top + 32, column, 6);
    net.mask = QString::fromLatin1(values::kAmountMask);
    net.align = Qt::AlignRight;
    for (Cell* cell : {&a, &count, &net}) {
      cell->frame = true;
      cell->height = 10;
    }
    heading.frame = number.frame = false;
    page.cells << heading << number << a << count << net;
    page.rules << Rule{cx, top, cx + column, top} << Rule{cx, top, cx, top + 12}
               << Rule{cx + column, top, cx + column, top + 12};
  }

  page.cells << arabic(QStringLiteral("إني الممضي أسفله أشهد بصحة المعلومات المتضمنة بهذا الحامل"),
                       w, 162, 150)
             << arabic(QStringLiteral("ختم وإمضاء المصرح"), 60, 172, 50, 9, true);
  page.rules << Rule{0, 200, w, 200, true};
  page.cells << arabic(QStringLiteral("وصل تسليم"), w / 2 + 20, 205, 40, 12, true);
  const QStringList kinds{QStringLiteral("وقتي"), QStringLiteral("أولي"),
                          QStringLiteral("تصحيحي أول"), QStringLiteral("تصحيحي ثاني"),
                          QStringLiteral("نهائي")};
  for (int k = 0; k < kinds.size(); ++k) {
    const double r = w - k * 38;
    page.cells << arabic(kinds[k], r, 216, 30);
    Cell box = boxed(text(CellKind::Caption, QString(), r - 36, 217, 5));
    box.height = 4;
    page.cells << box;
  }
  for (int k = 0; k < 3; ++k) page.rules << Rule{10, 232.0 + k * 9, w - 10, 232.0 + k * 9, true};
  report.bands << page;
  return report;
}

PreparedReport transmittalFor(const ActiveCompany& company, const QDate& date) {
  if (!date.isValid()) throw Error(QStringLiteral("La date de la déclaration n'est pas valide."));
  PreparedReport prepared{transmittalPage(), companyParameters(company)};
  QVariantMap& p = prepared.parameters;
  p.insert(QStringLiteral("jour"), QString::number(date.day()));
  p.insert(QStringLiteral("mois"), QString::number(date.month()));
  p.insert(QStringLiteral("annee"), QString::number(date.year()));
  p.insert(QStringLiteral("mfiscal"), company.Identifiant.trimmed() + company.Cle.trimmed());
  p.insert(QStringLiteral("nom"),
           company.RaisonSociale.trimmed() + QStringLiteral("  ") + company.Ville.trimmed());
  return prepared;
}

ReportDefinition summaryListing() {
  ReportDefinition report;
  report.name = QStringLiteral("TableauRecapitulatif");
  report.title = QStringLiteral("Tableau récapitulatif");
  report.orientation = QPageLayout::Landscape;
  report.sql = QStringLiteral(
      "select R.ORDRE, R.ZONE1, R.ZONE2, R.ZONE3, R.ZONE4, T.DESIGNATION "
      "from RECAPSOCIETE R left join TYPERETENUE T on T.NUMEROTYPE = R.ORDRE "
      "where R.CODESOCIETE = :codesociete and R.EXERCICE = :exercice order by R.ORDRE, R.ZONE1");
  report.computeRow = [](Row& row) {
    summaryAmounts(row, QStringLiteral("MONTANTSBRUT"), QStringLiteral("RETENUES"),
                   QStringLiteral("TAUX"), QStringLiteral("LIBELLERETENUE"));
  };
  const double w = 281;
  Band header{BandKind::PageHeader, 24};
  Cell title = text(CellKind::Caption, QStringLiteral("TABLEAU  RECAPITULATIF"), 0, 0, w, 13, true);
  title.align = Qt::AlignHCenter;
  title.height = 7;
  header.cells << title
               << text(CellKind::Parameter, QStringLiteral("IDENTIFIANT"), 0, 9, 25, 9, true)
               << text(CellKind::Parameter, QStringLiteral("CLE"), 25, 9, 8, 9, true)
               << text(CellKind::Parameter, QStringLiteral("RAISON_SOCIALE"), 40, 9, 150, 9, true)
               << text(CellKind::Parameter, QStringLiteral("EXERCICE"), 200, 9, 30, 9, true);
  struct Heading {
    QString caption;
    double x, width;
  };
  const Heading headings[] = {
      {QStringLiteral("N°"), 0, 12},        {QStringLiteral("Libellé Retenue"), 12, 160},
      {QStringLiteral("Montant"), 172, 35}, {QStringLiteral("taux"), 207, 20},
      {QStringLiteral("Retenue"), 227, 35}, {QStringLiteral("Type"), 262, 19}};
  for (const Heading& h : headings) {
    Cell cell = boxed(text(CellKind::Caption, h.caption, h.x, 17, h.width, 8, true));
    cell.height = 6;
    header.cells << cell;
  }
  report.bands << header;
  Band detail{BandKind::Detail, 5};
  const auto column = [](const QString& source, double x, double width, Qt::Alignment align,
                         const QString& mask = {}) {
    Cell cell{CellKind::Column, source, x, 0, width, 5};
    cell.fontSize = 7.5;
    cell.align = align;
    cell.mask = mask;
    return cell;
  };
  Cell libelle = column(QStringLiteral("LIBELLERETENUE"), 12, 160, Qt::AlignLeft);
  libelle.wrap = true;
  detail.cells << column(QStringLiteral("ORDRE"), 0, 12, Qt::AlignRight) << libelle
               << column(QStringLiteral("MONTANTSBRUT"), 172, 35, Qt::AlignRight,
                         QString::fromLatin1(values::kAmountMask))
               << column(QStringLiteral("TAUX"), 207, 20, Qt::AlignRight,
                         QString::fromLatin1(values::kRateMask))
               << column(QStringLiteral("RETENUES"), 227, 35, Qt::AlignRight,
                         QString::fromLatin1(values::kAmountMask))
               << column(QStringLiteral("ZONE1"), 262, 19, Qt::AlignHCenter);
  detail.rules << Rule{0, 5, w, 5, true};
  report.bands << detail << pageFooter(w);
  return report;
}

PreparedReport summaryListingFor(const ActiveCompany& company) {
  return {summaryListing(), companyParameters(company)};
}

}  // namespace sorel::report
