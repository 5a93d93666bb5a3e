/*
 * Turns reconciliation lines into one table shared by the window, the printed document and the
 * xlsx export. kColumns drives all three: its headings, its report field names and its positions
 * on the page. reconciliationValues returns a line's values in kColumns order: key, name, the
 * three source totals, the gap and the uncovered months. reconciliationReport pairs those values
 * with the field names by index, so a column added to one must be added to the other at the same
 * place. The window, the print and the export therefore show the same columns with the same
 * values.
 */
#include "review/core/reconciliationprints.h"

#include "datastore/core/error.h"
#include "exchange/core/xlsxwriter.h"
#include "report/core/reportdefinition.h"

namespace sorel::review {
namespace {

// The columns of the table: heading, source of the row in the printed document, x and width in
// millimetres on a landscape page, amount or not.
struct Column {
  const char* heading;
  const char* field;
  double x, width;
  bool amount;
};
// Each x is the previous x plus its width, so the columns run edge to edge from 0 to 281 mm.
constexpr Column kColumns[] = {{"Bénéficiaire", "BENEFICIAIRE", 0, 28, false},
                               {"Nom", "NOM", 28, 78, false},
                               {"Quotidien", "QUOTIDIEN", 106, 32, true},
                               {"Annexes", "ANNEXES", 138, 32, true},
                               {"TEJ", "TEJ", 170, 32, true},
                               {"Écart", "ECART", 202, 32, true},
                               {"Mois non couverts (TEJ)", "MOIS", 234, 47, false}};

// {3, 5} gives "03, 05", and an empty list gives an empty text.
QString monthsText(const QList<int>& months) {
  QStringList texts;
  for (const int month : months) texts << QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
  return texts.join(QStringLiteral(", "));
}

}  // namespace

const QStringList& reconciliationHeadings() {
  // Built once, on the first call, and shared by the window model, the export and the report
  // headings.
  static const QStringList headings = [] {
    QStringList list;
    for (const Column& column : kColumns) list << QString::fromUtf8(column.heading);
    return list;
  }();
  return headings;
}

QVariantList reconciliationValues(const BeneficiaryLine& line) {
  QVariantList values{line.key, line.name};
  // Sources come in enum order (Daily, Annexes, Tej), with a null QVariant where the beneficiary
  // is absent so the cell shows empty.
  for (const SourceTotal& total : line.sources)
    values << (total.present ? QVariant(total.withheld) : QVariant());
  values << line.gap() << monthsText(line.uncoveredMonths);
  return values;
}

// differences() filters with BeneficiaryLine::differs, so the printed and exported lines are the
// ones on screen.
QList<BeneficiaryLine> shownLines(const Reconciliation& year, bool differencesOnly) {
  return differencesOnly ? year.differences() : year.lines;
}

report::PreparedReport reconciliationReport(const ActiveCompany& company,
                                            const QList<BeneficiaryLine>& lines) {
  using namespace report;
  ReportDefinition definition;
  definition.name = QStringLiteral("Rapprochement");
  definition.title = QStringLiteral("Rapprochement des retenues");
  definition.orientation = QPageLayout::Landscape;
  const double width = definition.printableWidth();
  // The header band is 22 mm high: the title at y 0, the company and exercise at y 8, and the
  // column headings added below at y 15.
  Band header{
      BandKind::PageHeader,
      22,
      {{CellKind::Caption, QStringLiteral("RAPPROCHEMENT DES RETENUES : QUOTIDIEN, ANNEXES, TEJ"),
        0, 0, width, 7, Style{12, true, Qt::AlignHCenter}},
       {CellKind::Parameter, QStringLiteral("RAISON_SOCIALE"), 0, 8, 150, 5, Style{}.bolded()},
       {CellKind::Parameter, QStringLiteral("EXERCICE"), 160, 8, 40, 5, Style{},
        QStringLiteral("Exercice ")}}};
  Band detail{BandKind::Detail, 5, {}, {{0, 5, width, 5, true}}};
  for (const Column& column : kColumns) {
    const Qt::Alignment align = column.amount ? Qt::AlignRight : Qt::AlignLeft;
    header.cells << Cell{CellKind::Caption,
                         QString::fromUtf8(column.heading),
                         column.x,
                         15,
                         column.width,
                         6,
                         Style{7, true, align}.framed()};
    detail.cells << Cell{CellKind::Column,
                         QString::fromLatin1(column.field),
                         column.x,
                         0,
                         column.width,
                         5,
                         column.amount ? style::amount.sized(7) : Style{7}.wrapped()};
  }
  definition.bands << header << detail << pageFooter(width);
  for (const BeneficiaryLine& line : lines) {
    const QVariantList values = reconciliationValues(line);
    Row row;
    // Value i goes under kColumns[i].field; reconciliationValues yields seven values for the seven
    // columns.
    for (qsizetype i = 0; i < values.size(); ++i)
      row.insert(QString::fromLatin1(kColumns[i].field), values.at(i));
    definition.rows << row;
  }
  return {definition, companyParameters(company)};
}

int exportReconciliation(const QList<BeneficiaryLine>& lines, const QString& path) {
  // An empty path throws before any writer is created; otherwise the count returned is the number
  // of lines given.
  if (path.isEmpty()) throw Error(QStringLiteral("Aucun fichier d'export n'est donné."));
  exchange::XlsxWriter writer(path);
  writer.addHeading(reconciliationHeadings());
  for (const BeneficiaryLine& line : lines) writer.addRow(reconciliationValues(line));
  writer.close();
  return int(lines.size());
}

}  // namespace sorel::review
