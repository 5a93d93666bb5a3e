// The withholding certificates (supplier, client, salary) and the period reports of the daily
// withholdings: descriptions laid out by the report engine, the fixed forms as tables of placed
// cells.

#include "report/core/withholdingprints.h"

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/activecompany.h"
#include "datastore/core/companyrecords.h"
#include "datastore/core/error.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"
#include "report/core/formparts.h"
#include "withholdings/core/printchoices.h"

namespace sorel::report {
namespace {

using namespace Qt::StringLiterals;
using enum CellKind;

// Amount cells are told apart by this mask: certificateTotals keeps only the line cells that carry
// it, and amountColumn gives it to every summed column of the period reports.
const QString kAmount = QString::fromLatin1(values::kAmountMask);
// The rate mask sets TAUX apart from the amounts, so the rate is printed under its own mask and is
// never picked up as a total.
const QString kRate = QString::fromLatin1(values::kRateMask);

double number(const Row& row, const char* column) {
  return row.value(QLatin1String(column)).toDouble();
}

// NET: the gross amount less the amount withheld.
void withNet(Row& row) {
  // Set as computeRow, so NET is on the row before its cells print and before any Sum adds it up;
  // for example, gross 1000 and withheld 15 give NET 985.
  row.insert(u"NET"_s, number(row, "MONTANTBRUT") - number(row, "MONTANTRETENUE"));
}

// The column's text with its leading and trailing blanks removed, so padded values print and
// compare without them.
QString trimmed(const Row& row, const char* column) {
  return row.value(QLatin1String(column)).toString().trimmed();
}

// Only the first row is read. When the query returns nothing, an empty Row comes back, and callers
// test isEmpty() to report a missing record.
Row oneRow(const QSqlDatabase& db, const QString& sql, const QVariantMap& parameters) {
  QSqlQuery query = runQuery(db, sql, parameters);
  return nextRecord(query) ? currentRow(query) : Row();
}

// The parts of the supplier and client certificates, each with its top at 0.

QList<Cell> certificateHead(double w, const QString& title) {
  // The title spans the full width w at 14 mm, under the ministry heading, and is 8 mm high.
  return ministryHeading(style::label, 80, 5, false) +
         QList<Cell>{{Caption, title, 0, 14, w, 8, style::title}};
}

// A block of identity: its heading, then name, address and identification under their captions.
QList<Cell> certificateIdentity(double w, const QString& heading, const QString& nameCaption,
                                CellKind kind, const QStringList& sources) {
  // sources must hold at least three entries: name, address and identification, read by index 0 to
  // 2. kind decides whether they come from the run's parameters or from the current row. Captions
  // take the first 45 mm and values fill the rest, w − 45. heading may be empty.
  return {{Caption, heading, 0, 0, 80, 5, style::boldLabel.sized(9)},
          {Caption, nameCaption, 0, 6, 45, 5, style::label},
          {kind, sources[0], 45, 6, w - 45, 5, style::value},
          {Caption, u"Adresse"_s, 0, 12, 45, 5, style::label},
          {kind, sources[1], 45, 12, w - 45, 5, style::value},
          {Caption, u"Identification Fiscale"_s, 0, 18, 45, 5, style::label},
          {kind, sources[2], 45, 18, w - 45, 5, style::value}};
}

// The column heads sit at x 0, 78, 108, 124 and 159 with widths 78, 30, 16, 35 and 35, 194 mm in
// all. certificateLine uses the same positions, so each value sits under its head.
QList<Cell> certificateHeads(const QString& withheldCaption) {
  return {{Caption, u"Détails des Retenues"_s, 0, 0, 80, 5, style::boldLabel.sized(9)},
          {Caption, u"Libellé des Retenues"_s, 0, 7, 78, 6, style::headingBox},
          {Caption, u"Montant Bruts"_s, 78, 7, 30, 6, style::headingBox},
          {Caption, u"Taux%"_s, 108, 7, 16, 6, style::headingBox},
          {Caption, withheldCaption, 124, 7, 35, 6, style::headingBox},
          {Caption, u"Montant Nets"_s, 159, 7, 35, 6, style::headingBox}};
}

// One line of withholding; the totals: "Totaux" and the three amounts, summed or as given.
QList<Cell> certificateLine() {
  // NET is not a stored column: it exists only because the report's computeRow (withNet) has set
  // it. TAUX takes the rate mask instead of the amount mask.
  return {{Column, u"LIBELLERETENUE"_s, 0, 0, 78, 5, style::value},
          {Column, u"MONTANTBRUT"_s, 78, 0, 30, 5, style::amount},
          {Column, u"TAUX"_s, 108, 0, 16, 5, style::amount.masked(kRate)},
          {Column, u"MONTANTRETENUE"_s, 124, 0, 35, 5, style::amount},
          {Column, u"NET"_s, 159, 0, 35, 5, style::amount}};
}

// kind is Sum when totals are added over the printed lines (supplier) and Column when the current
// row's values are printed as they are (client).
QList<Cell> certificateTotals(CellKind kind) {
  QList<Cell> cells{{Caption, u"Totaux"_s, 0, 0, 78, 5, style::boldLabel.sized(9)}};
  // Each cell is a copy, so changing its kind does not touch the list certificateLine built. Since
  // style::amount carries the amount mask, the filter keeps the gross, withheld and net cells,
  // which sit at the same x as their heads.
  for (Cell cell : certificateLine())
    if (cell.style.mask == kAmount) {
      cell.kind = kind;
      cells << cell;
    }
  return cells;
}

// The payer's stamp on the left, 95 mm wide, and the beneficiary's from 110 mm to the right edge
// of the 194 mm table.
QList<Cell> certificateSignatures() {
  return {{Caption, u"Cachet & Signature de l'Organisme Payeur"_s, 0, 0, 95, 5, style::label},
          {Caption, u"Cachet & Signature du bénéficiaire"_s, 110, 0, 84, 5, style::label}};
}

QList<Cell> certificateAttestation(double w, const QString& firstLine) {
  return {{Caption, firstLine, 0, 0, w, 5, style::label.sized(7)},
          {Caption, u"par la loi pour toute inexactitude"_s, 0, 7, w, 5, style::label.sized(7)}};
}

// Aggregate initialisation sets only fontSize. The other fields keep their defaults: no wrap, left
// aligned, no mask.
const Style kDate = Style{8};  // a date on one line

}  // namespace

// ---- Supplier certificate ----------------------------------------------------------------------

ReportDefinition supplierCertificate() {
  // The document is built in three bands: the title band holds the payer and the column heads, one
  // detail band prints per withholding line, and a summary holds the totals and the beneficiary.
  ReportDefinition report;
  report.name = u"TFrmcertificat"_s;
  report.title = u"Certificat de retenue à la source"_s;
  // One row per detail line, in the order of the types; the copies of the summary line on each.
  report.sql = QStringLiteral(
      "select R.NUMERO, R.DATERETENUE, R.TYPEIDENTIFIANT, R.IDENTIFIANT, R.NOMBENEFICIARE, "
      "R.ADRESSE, R.ACTIVITE, R.CODE, R.PHYSIQUEMORALE, R.DATEDECLARATION, R.EXERCICE, "
      "R.CODESOCIETE, L.TYPERETENUE, L.MONTANTBRUT, L.TAUX, L.LIBELLERETENUE, L.MONTANTRETENUE, "
      "L.LISTEFACTURE from RTENUEALASOURCERECAP R join RTENUEALASOURCE L on "
      "L.CODESOCIETE = R.CODESOCIETE and L.EXERCICE = R.EXERCICE and L.NUMERO = R.NUMERO "
      "where R.NUMERO = :numero and R.CODESOCIETE = :codesociete and R.EXERCICE = :exercice "
      "order by L.TYPERETENUE");
  // NET is computed for each joined line, so the Sum of NET in the summary adds the nets of the
  // printed lines.
  report.computeRow = withNet;
  // Every cell that spans the page is sized from this width, so the layout follows the page and
  // its margins.
  const double w = report.printableWidth();

  // 76 mm holds the heading, the payer block at 28 and the column heads at 60; the heads end at 73
  // (60 + 7 + 6).
  Band title{BandKind::Title, 76, certificateHead(w, u"CERTIFICAT DE RETENUE A LA SOURCE"_s)};
  // The payer's three values are Parameter cells, filled by supplierCertificateFor from the active
  // company.
  title.cells << moved(certificateIdentity(
                           w, u"Organisme Payeur"_s, u"Nom ou Raison Sociale"_s, Parameter,
                           {u"PAYEUR_NOM"_s, u"PAYEUR_ADRESSE"_s, u"PAYEUR_IDENTIFICATION"_s}),
                       0, 28)
              << moved(certificateHeads(u"Montants Ret."_s), 0, 60);
  // After the last line: totals of the lines printed, invoices, beneficiary, signatures.
  Band end{BandKind::Summary, 100, moved(certificateTotals(Sum), 0, 2), {{0, 0.5, w, 0.5}}};
  // The beneficiary and DATERETENUE are read as Column cells. They come from the recap table,
  // which the join repeats on every line row, so any row read gives the same values.
  end.cells << QList<Cell>{{Caption, u"Retenues/Fres:"_s, 0, 10, 30, 5, style::label},
                           {Parameter, u"FACTURES"_s, 30, 10, w - 30, 5, style::value}}
            << moved(certificateIdentity(w, u"Bénéficiaire"_s, u"Raison Sociale"_s, Column,
                                         {u"NOMBENEFICIARE"_s, u"ADRESSE"_s, u"IDENTIFIANT"_s}),
                     0, 24)
            << QList<Cell>{{Parameter, u"FAIT_A"_s, 0, 52, 100, 5, style::value},
                           {Column, u"DATERETENUE"_s, 100, 52, 40, 5, kDate}}
            << moved(certificateSignatures(), 0, 62)
            << moved(certificateAttestation(
                         w,
                         u"Je soussigné, certifie exacts les renseignements figurant sur le "
                         "présent certificat et m'expose aux sanctions prévues"_s),
                     0, 88);
  // The detail cells are moved 1 mm down inside a 6 mm band, which leaves a gap between the lines.
  report.bands << title << Band{BandKind::Detail, 6, moved(certificateLine(), 0, 1)} << end;
  return report;
}

PreparedReport supplierCertificateFor(const QSqlDatabase& db, const ActiveCompany& company,
                                      int numero) {
  // Both checks and the report filter on the company and exercise, so a company must be active
  // before any query runs.
  requireCompany(company.scope());
  // The key holds numero plus the scope's parameters, which supply :codesociete and :exercice. It
  // is used by both checks and by the report's own SQL.
  const QVariantMap key = scopeParameters(company.scope(), {{QStringLiteral("numero"), numero}});
  // Only the recap's existence is checked here. A missing operation stops the run with a message
  // instead of printing an empty certificate.
  const Row header =
      oneRow(db,
             QStringLiteral("select NUMERO from RTENUEALASOURCERECAP where NUMERO = :numero and "
                            "CODESOCIETE = :codesociete and EXERCICE = :exercice"),
             key);
  // arg(numero) fills %1, then the two-string arg fills %2 and %3 with the company code and the
  // exercise.
  const QString which = u"L'opération N° %1 de la société %2, exercice %3"_s.arg(numero).arg(
      company.CodeSociete, company.Exercice);
  // Thrown before the report is built, so nothing is printed for an unknown operation.
  if (header.isEmpty()) throw Error(which + u" n'existe pas : aucun certificat n'est imprimé."_s);
  // The invoices of every line, in the order the lines print.
  QSqlQuery lines = runQuery(
      db,
      QStringLiteral("select LISTEFACTURE from RTENUEALASOURCE where NUMERO = :numero and "
                     "CODESOCIETE = :codesociete and EXERCICE = :exercice order by TYPERETENUE"),
      key);
  // The lines are read in the same TYPERETENUE order as the report, so the invoices are listed in
  // the order the lines print.
  int count = 0;
  QStringList invoices;
  while (nextRecord(lines)) {
    ++count;
    const QString list = fieldValue(lines, 0).toString().trimmed();
    // Lists that are empty or already seen are skipped. For example, the lists "F1", "", "F1" and
    // "F2" give count 4 and FACTURES "F1 ; F2".
    if (!list.isEmpty() && !invoices.contains(list)) invoices << list;
  }
  // A recap with no line would make the join return no row, so this is reported instead of
  // printing an empty certificate.
  if (count == 0)
    throw Error(which + u" n'a aucune ligne de retenue : aucun certificat n'est imprimé."_s);

  // The parameters start from the key, so the report's SQL gets :numero, :codesociete and
  // :exercice; the printed parameters are added next to them.
  PreparedReport prepared{supplierCertificate(), key};
  QVariantMap& p = prepared.parameters;
  p.insert(u"PAYEUR_NOM"_s, company.RaisonSociale.trimmed());
  // The street and the city are joined by two spaces, each trimmed first.
  p.insert(u"PAYEUR_ADRESSE"_s, company.Rue.trimmed() + u"  "_s + company.Ville.trimmed());
  // The company's identification parts are joined in this order, with the key glued to the
  // identifier and slashes between the other parts.
  p.insert(u"PAYEUR_IDENTIFICATION"_s,
           company.Identifiant.trimmed() + company.Cle.trimmed() + u'/' + company.Tva.trimmed() +
               u'/' + company.Categorie.trimmed() + u'/' + company.EtabSecondaire.trimmed());
  p.insert(u"FACTURES"_s, invoices.join(u" ; "_s));
  // The text ends with "le" because the DATERETENUE cell prints right after it, at x = 100.
  p.insert(u"FAIT_A"_s, u"Fait à %1, le"_s.arg(company.Ville.trimmed()));
  return prepared;
}

// ---- Client certificate ------------------------------------------------------------------------

ReportDefinition clientCertificate() {
  // The whole certificate is one Title band. Its Column cells read the withholding row, and the
  // beneficiary's Parameter cells are filled by clientCertificateFor.
  ReportDefinition report;
  report.name = u"TFrmcertificatclient"_s;
  report.title = u"Certificat de retenue à la source (client)"_s;
  // Only the number selects the row; this query does not filter on company or exercise.
  report.sql = u"select * from RETENUECLIENT where NUMERO = :numero"_s;
  // NET is set on the row, so both the line cell and the totals cell can print it.
  report.computeRow = withNet;
  const double w = report.printableWidth();

  // A rule at 78 mm separates the single line, printed at 70, from the totals at 80.
  Band band{BandKind::Title,
            190,
            certificateHead(w, u"Certificat de Retenue à la Source"_s),
            {{0, 78, w, 78}}};
  // The identity block gets an empty heading here. The client's name, address and identifier come
  // from the withholding row; the beneficiary block further down takes parameters.
  band.cells << moved(certificateIdentity(w, QString(), u"Nom ou Raison Sociale"_s, Column,
                                          {u"NOMBENEFICIARE"_s, u"ADRESSE"_s, u"IDENTIFIANT"_s}),
                      0, 28)
             << moved(certificateHeads(u"Montants Retenues"_s), 0, 56)
             << moved(certificateLine(), 0, 70) << moved(certificateTotals(Column), 0, 80)
             << QList<Cell>{{Caption, u"Retenues/Fres:"_s, 0, 90, 30, 5, style::label},
                            {Column, u"LISTEFACTURE"_s, 30, 90, w - 30, 5, style::value}}
             << moved(certificateIdentity(w, u"Bénéficiaire"_s, u"Raison Sociale"_s, Parameter,
                                          {u"BENEFICIAIRE_NOM"_s, u"BENEFICIAIRE_ADRESSE"_s,
                                           u"BENEFICIAIRE_IDENTIFICATION"_s}),
                      0, 102)
             << moved(certificateAttestation(
                          w,
                          u"Je soussigné, certifie axacts les renseignements figurant sur le "
                          "présent certificat et m'expose aux sanctions prévues"_s),
                      0, 130)
             << QList<Cell>{{Caption, u"Fait à ..................., le"_s, 0, 146, 60, 5,
                             style::label},
                            {Column, u"DATERETENUE"_s, 60, 146, 40, 5, kDate}}
             << moved(certificateSignatures(), 0, 156);
  // A single band; none of its cells is of kind Sum, so the totals print the row's own values
  // (certificateTotals(Column)).
  report.bands << band;
  return report;
}

// No active company is needed: the company is found from the code stored on the withholding
// itself.
PreparedReport clientCertificateFor(const QSqlDatabase& db, int numero) {
  const Row withholding =
      oneRow(db, u"select CODESOCIETE from RETENUECLIENT where NUMERO = :numero"_s,
             {{u"numero"_s, numero}});
  // An unknown number stops the run with a message instead of printing a blank certificate.
  if (withholding.isEmpty())
    throw Error(QStringLiteral("La retenue client N° %1 n'existe pas : aucun certificat n'est "
                               "imprimé.")
                    .arg(numero));
  // The beneficiary is the company the withholding was entered for.
  const QString code = trimmed(withholding, "CODESOCIETE");
  // A code that matches no company comes back as an empty Row, which is tested next.
  const Row company = companyByCode(db, code);
  if (company.isEmpty())
    throw Error(QStringLiteral("La retenue client N° %1 porte le code société « %2 », qui "
                               "n'existe pas : aucun certificat n'est imprimé.")
                    .arg(numero)
                    .arg(code));
  // The only query parameter is numero, which is all the report's SQL uses.
  PreparedReport prepared{clientCertificate(), {{u"numero"_s, numero}}};
  QVariantMap& p = prepared.parameters;
  p.insert(u"BENEFICIAIRE_NOM"_s, trimmed(company, "RAISON_SOCIALE"));
  p.insert(u"BENEFICIAIRE_ADRESSE"_s,
           trimmed(company, "RUE") + u"  "_s + trimmed(company, "VILLE"));
  // The beneficiary's identification is the company code taken from the withholding.
  p.insert(u"BENEFICIAIRE_IDENTIFICATION"_s, code);
  return prepared;
}

// ---- Salary certificates -----------------------------------------------------------------------

namespace {

// Codes 1 to 4 give the family status; any other code, empty included, gives an empty string, so
// the cell prints blank.
QString familyStatus(const QString& code) {
  if (code == QLatin1String("1")) return u"Célibataire"_s;
  if (code == QLatin1String("2")) return u"Marié"_s;
  if (code == QLatin1String("3")) return u"Divorcé"_s;
  if (code == QLatin1String("4")) return u"Veuf"_s;
  return {};
}

// Set as computeRow, this runs on each ANNEXEI row before its certificate prints, adding PERIODE,
// SITUATIONFAMILIALE and NET.
void salaryRow(Row& row) {
  // The period of work in months; blank when a date is missing or the dates are reversed.
  const QDate start = row.value(u"DATEDEBUT"_s).toDate();
  const QDate end = row.value(u"DATEFIN"_s).toDate();
  // Days divided by 30.0. For example, 1 January to 31 December of a non-leap year is 364 days,
  // about 12.13, then printed under the "##" mask. An invalid result is a null value, so the "
  // MOIS" suffix is dropped too, since it follows only a non-empty value.
  row.insert(u"PERIODE"_s, start.isValid() && end.isValid() && start <= end
                               ? QVariant(start.daysTo(end) / 30.0)
                               : QVariant());
  // ETATCIVIL is trimmed, so a padded code still matches.
  row.insert(u"SITUATIONFAMILIALE"_s, familyStatus(trimmed(row, "ETATCIVIL")));
  // The net of Annexe I, computed by its own rule, so certificate and annex agree.
  Row annexRow = row;
  // The annex rule runs on a copy, so the row's own columns, including the stored MONTANTNET, are
  // left as read. Only its MONTANTNET result is kept, as NET.
  annexes::applyTo(annexRow, annexes::annex(1).computed);
  row.insert(u"NET"_s, annexRow.value(u"MONTANTNET"_s));
}

// One copy of the salary certificate, its top at 0: heading, payer, beneficiary, amounts.
Band salaryCopy(double w, bool lower) {
  // Copy-local sizes: 7.5 points for text and 8.5 for headings, so two copies fit on one page.
  const Style label = style::label.sized(7.5), bold = style::boldLabel.sized(8.5);
  const Style value = style::value.sized(7.5), title = style::title.sized(8.5);
  // The band serves only as a holder of cells and rules: salaryCertificates takes them into its
  // own page band, so height 0 is never used.
  Band copy{BandKind::Detail,
            0,
            ministryHeading(style::label.sized(7), 60, 4, true,
                            {u"DIRECTION GENERALE"_s, u"DU CONTROLE FISCAL"_s}),
            {{0.5, 16.5, 34, 16.5}, {90, 15.5, 182, 15.5}}};
  // Captions take the first 62 mm and values the rest, w − 62. The amounts that follow are seven
  // columns, each w/7 wide: repeated puts each entry's caption in "%1" and its column in "%2", one
  // step of w/7 further right each time.
  copy.cells << QList<Cell>{
      {Caption, u"CERTIFICAT DE RETENUE D'IMPOT SUR LE REVENU AU TITRE"_s, 62, 0, w - 62, 5, title},
      {Caption, u"DES TRAITEMENTS, SALAIRES, PENSIONS ET RENTES VIAGERES"_s, 62, 5, w - 62, 5,
       title},
      {Caption, u"RETENUES EFFECTUEES DURANT L'ANNEE"_s, 62, 10, 100, 5,
       bold.aligned(Qt::AlignRight)},
      {Parameter, u"EXERCICE"_s, 163, 10, 20, 5, value.sized(8.5).bolded()},
      {Caption, u"A- EMPLOYEUR OU ORGANISME PAYEUR"_s, 0, 20, 100, 5, bold},
      {Caption, u"IDENTIFIANT"_s, 0, 26, 62, 5, label},
      {Parameter, u"IDENTIFIANT"_s, 62, 26, w - 62, 5, value},
      {Caption, u"NOM PRENOM OU RAISON SOCIALE"_s, 0, 31, 62, 5, label},
      {Parameter, u"NOM"_s, 62, 31, w - 62, 5, value},
      {Caption, u"ADRESSE"_s, 0, 36, 62, 5, label},
      {Parameter, u"ADRESSE"_s, 62, 36, w - 62, 5, value},
      {Caption, u"B- IDENTITE DU BENEFICIAIRE"_s, 0, 43, 100, 5, bold},
      {Caption, u"SITUATION FAMILIALE"_s, 0, 49, 62, 5, label},
      {Column, u"SITUATIONFAMILIALE"_s, 62, 49, 40, 5, value},
      {Caption, u"NOMBRE D'ENFANT"_s, 110, 49, 40, 5, label},
      {Column, u"ENFANT"_s, 150, 49, 20, 5, value.wrapped(false).masked(u"####0"_s)},
      {Caption, u"NOM PRENOM "_s, 0, 54, 62, 5, label},
      {Column, u"NOMPRENOM"_s, 62, 54, w - 62, 5, value},
      {Caption, u"CIN"_s, 0, 59, 62, 5, label},
      {Column, u"IDENTIFIANTBENEFICIAIRE"_s, 62, 59, w - 62, 5, value},
      {Caption, u"ADRESSE"_s, 0, 64, 62, 5, label},
      {Column, u"ADRESSE"_s, 62, 64, w - 62, 5, value},
      {Caption, u"EMPLOI OCCUPE"_s, 0, 69, 62, 5, label},
      {Column, u"EMPLOIOCCUPE"_s, 62, 69, w - 62, 5, value},
      {Caption, u"PERIODE DE TRAVAIL"_s, 0, 74, 62, 5, label},
      {Column, u"PERIODE"_s, 62, 74, 20, 5, value.wrapped(false).masked(u"##"_s), {}, u" MOIS"_s}};
  // The amounts: the 20 % withholding beside the tax withheld, both deducted from the net.
  copy.cells << repeated({{Caption, u"%1"_s, 0, 82, w / 7, 8, style::headingBox.sized(7)},
                          {Column, u"%2"_s, 0, 90, w / 7, 6, style::amount.sized(7.5).framed()}},
                         w / 7,
                         {{u"REVENUS IMPOSABLES"_s, u"REVENUIMPOSABLE"_s},
                          {u"AVANTAGES . NATURE"_s, u"AVANTAGENATURE"_s},
                          {u"REVENU REINVESTI"_s, u"REVENUREINVESTI"_s},
                          {u"RETENUES D'IMPOT"_s, u"RETENUEOPERES"_s},
                          {u"RETENUES 20 %"_s, u"RETENUES20"_s},
                          {u"RETENUES C.S.S"_s, u"RETENUECONJONCTURELLE"_s},
                          {u"REVENUS NETS "_s, u"NET"_s}});
  // Centred within the 84 mm from x 110, under the employer's signature area.
  const Style centred = label.aligned(Qt::AlignHCenter);
  copy.cells << QList<Cell>{
      {Caption,
       u"Je soussigné(e), certifie exacts et sincères les renseignemants figurants sur le présent "
       "certificat et m'expose aux sanctions prévues par la loi pour toute inexactitude."_s,
       0, 100, w, 5, style::label.sized(7)},
      {Caption, u"Cachet et Signature de l'Employeur"_s, 110, 110, 84, 5, centred},
      {Caption, lower ? u"ou du Débirentier"_s : u"ou du Débirenter"_s, 110, 114, 84, 5, centred}};
  // The copy's top is at 0, so the caller can place it anywhere by moving it.
  return copy;
}

}  // namespace

// Each ANNEXEI row gives one page with two identical copies of its certificate.
ReportDefinition salaryCertificates() {
  ReportDefinition report;
  report.name = u"Tfrmcertificatimpot"_s;
  report.title = u"Certificats de retenue d'impôt sur le revenu"_s;
  // BETWEEN includes both ends, so numbers 5 to 12 print eight certificates when all of them
  // exist.
  report.sql = QStringLiteral(
      "select NUMEROORDRE, NOMPRENOM, ENFANT, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, "
      "IDENTIFIANTBENEFICIAIRE, DATEDEBUT, DATEFIN, REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, "
      "REVENUREINVESTI, RETENUEOPERES, MONTANTNET, NBJOURS, RETENUECONJONCTURELLE, RETENUES20, "
      "CONTRIBUTIONE2020 "
      "from ANNEXEI where CODESOCIETE = :codesociete and EXERCICE = :exercice and "
      "NUMEROORDRE between :numero1 and :numero2 order by NUMEROORDRE");
  // PERIODE, SITUATIONFAMILIALE and NET are set on each row before it is laid out.
  report.computeRow = salaryRow;
  // Two copies a page, the lower one under a dotted cut line.
  const double w = report.printableWidth();
  // The two copies differ only in the text of the last signature caption, chosen by the lower
  // flag.
  const Band upper = salaryCopy(w, false), lower = salaryCopy(w, true);
  // The lower copy is 142 mm below the upper one, with a dotted cut line at 135 mm between them,
  // all in one 270 mm band.
  Band page{BandKind::Detail, 270, upper.cells + moved(lower.cells, 0, 142),
            upper.rules + QList<Rule>{{0, 135, w, 135, true}} + moved(lower.rules, 0, 142)};
  // The next row goes on a new page, so each page holds the two copies of one certificate.
  page.pageBreakAfter = true;
  report.bands << page;
  return report;
}

// Reads the two boxes as whole numbers, blanks trimmed, and returns them in ascending order. For
// example, "12 " and " 5" give (5, 12).
std::pair<int, int> orderRange(const QString& from, const QString& to) {
  const auto whole = [](const QString& box, const QString& text) {
    // An empty or non-numeric text fails toInt, and the error names the box it came from.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
      throw Error(u"« %1 » : « %2 » n'est pas un numéro d'ordre (nombre entier)."_s.arg(
          box, text.trimmed()));
    return n;
  };
  const int a = whole(u"Du N°"_s, from);
  const int b = whole(u"Au N°"_s, to);
  // A reversed range is swapped, not rejected.
  return a <= b ? std::pair{a, b} : std::pair{b, a};
}

PreparedReport salaryCertificatesFor(const QSqlDatabase& db, const ActiveCompany& company, int from,
                                     int to) {
  requireCompany(company.scope());
  // The same ordering as orderRange, so callers that pass the numbers directly also get an
  // ascending, inclusive range.
  if (from > to) std::swap(from, to);
  // numero1 and numero2 join the scope's :codesociete and :exercice, for both the count and the
  // report.
  PreparedReport prepared{salaryCertificates(),
                          scopeParameters(company.scope(), {{QStringLiteral("numero1"), from},
                                                            {QStringLiteral("numero2"), to}})};
  // The rows are counted first, so an empty range fails with a message instead of printing
  // nothing.
  QSqlQuery count = runQuery(
      db,
      QStringLiteral("select count(*) from ANNEXEI where CODESOCIETE = :codesociete and EXERCICE "
                     "= :exercice and NUMEROORDRE between :numero1 and :numero2"),
      prepared.parameters);
  // A query that returns no record is treated the same as a count of zero.
  if (!nextRecord(count) || fieldValue(count, 0).toInt() == 0)
    throw Error(QStringLiteral("Aucune ligne de l'annexe I de la société %1, exercice %2, ne "
                               "porte un numéro d'ordre de %3 à %4 : aucun certificat n'est "
                               "imprimé.")
                    .arg(company.CodeSociete, company.Exercice)
                    .arg(from)
                    .arg(to));
  QVariantMap& p = prepared.parameters;
  // The payer block prints the company code as its identifier and the exercise in the title line.
  p.insert(u"IDENTIFIANT"_s, company.CodeSociete);
  p.insert(u"EXERCICE"_s, company.Exercice);
  p.insert(u"NOM"_s, company.RaisonSociale.trimmed());
  p.insert(u"ADRESSE"_s, company.Rue.trimmed());
  return prepared;
}

// ---- Period reports ----------------------------------------------------------------------------

namespace {

// Columns are laid out left to right, and each column's x is the sum of the widths before it. A
// column with no mask prints as text; summed adds a Sum cell to the summary.
struct ReportColumn {
  QString caption;
  QString source;
  double width;
  QString mask = {};
  // Only columns made by amountColumn set this.
  bool summed = false;
};

// What tells the members of the family apart.
struct ReportShape {
  QString name;
  QString title;
  bool landscape = false;
  // Within the FROM clause, rebates use their table without an alias, which is why selectOf adds
  // no "R." prefix for them.
  QString table;       // the FROM clause
  QString dateColumn;  // the column the period applies to
  QString filter;      // more conditions
  QString order;
  // Picks the extra block that periodHeader adds, along with the parameters withholdingReportFor
  // must supply.
  QString heading;  // "tiers", "type" or empty: the block under the period
  QList<ReportColumn> columns;
};

// Amount columns always take the amount mask and a total.
ReportColumn amountColumn(const QString& caption, const QString& source, double width) {
  return {caption, source, width, kAmount, true};
}

// Every beneficiary column reads NOMBENEFICIARE; only the caption and the width change.
ReportColumn beneficiaryColumn(const QString& caption, double width) {
  return {caption, u"NOMBENEFICIARE"_s, width};
}

// The two reports of the rebates; none for the other kinds.
ReportShape rebateShape(WithholdingReportKind kind) {
  // Kinds other than Periodic and ThirdParty leave name empty, and withholdingReport rejects such
  // a shape.
  ReportShape s;
  s.table = u"RISTOURNE"_s;
  s.dateColumn = u"DATERISTOURNE"_s;
  // Rebates are ordered only by number; shapeOf returns before it sets its date ordering.
  s.order = u"NUMERO"_s;
  const ReportColumn rebateDate{u"Date"_s, u"DATERISTOURNE"_s, 20};
  // The widths add up to 194 mm, a portrait page.
  if (kind == WithholdingReportKind::Periodic) {
    s.name = u"Tfrmristourneperiodique"_s;
    s.title = u"Etat Périodique des Ristournes"_s;
    s.columns = {rebateDate,
                 {u"Identifiant"_s, u"IDENTIFIANT"_s, 26},
                 beneficiaryColumn(u"Nom Bénéficiaire"_s, 44),
                 amountColumn(u"Ventes P.P"_s, u"VENTEPERSONNEPHYSIQUE"_s, 26),
                 amountColumn(u"Montants Rist."_s, u"MONTANTRISTOURNE"_s, 26),
                 amountColumn(u"Avance Impot"_s, u"AVANCEIMPOTPP"_s, 26),
                 amountColumn(u"Montant Esp."_s, u"MONTANTESPECE"_s, 26)};
  } else if (kind == WithholdingReportKind::ThirdParty) {
    s.name = u"Tfrmristournetiers"_s;
    s.title = u"Etat Périodique des Retenues à la Source"_s;
    // :tiers is set by withholdingReportFor from the third party that was asked for.
    s.filter = u"CODE = :tiers"_s;
    s.heading = u"tiers"_s;
    // A masked column prints on one line like an amount, but summed stays false, so it has no
    // total.
    s.columns = {{u"N°"_s, u"NUMERO"_s, 20, u"####0"_s},
                 rebateDate,
                 amountColumn(u"Montants Bruts"_s, u"MONTANTRISTOURNE"_s, 40)};
  }
  return s;
}

// Builds the shape of a report kind for the suppliers' or clients' withholdings; rebates go to
// rebateShape.
ReportShape shapeOf(WithholdingSource source, WithholdingReportKind kind) {
  if (source == WithholdingSource::Rebates) return rebateShape(kind);
  using K = WithholdingReportKind;
  ReportShape s;
  const ReportColumn date{u"Date"_s, u"DATERETENUE"_s, 20};
  const ReportColumn declared{u"Date Dec."_s, u"DATEDECLARATION"_s, 20};
  const ReportColumn id{u"Identifiant"_s, u"IDENTIFIANT"_s, 28};
  const auto name = beneficiaryColumn;
  const auto type = [](double width) {
    return ReportColumn{u"Type de la Retenue"_s, u"LIBELLERETENUE"_s, width};
  };
  // These four take 100 mm; the rate is masked but has no total.
  const QList<ReportColumn> amounts{amountColumn(u"Montants Bruts"_s, u"MONTANTBRUT"_s, 28),
                                    {u"Taux"_s, u"TAUX"_s, 16, kRate},
                                    amountColumn(u"Montants Ret."_s, u"MONTANTRETENUE"_s, 28),
                                    amountColumn(u"Nets Servis"_s, u"NET"_s, 28)};
  const QString periodTitle = u"Etat Périodique des Retenues à la Source"_s;

  const bool suppliers = source == WithholdingSource::Suppliers;
  // Clients' rows are aliased R too, so every "R." column, filter and ordering works for both
  // sources.
  s.table = suppliers ? QStringLiteral(
                            "RTENUEALASOURCERECAP R join RTENUEALASOURCE L on L.CODESOCIETE "
                            "= R.CODESOCIETE and L.EXERCICE = R.EXERCICE and L.NUMERO = "
                            "R.NUMERO")
                      : u"RETENUECLIENT R"_s;
  s.dateColumn = u"DATERETENUE"_s;
  s.title = periodTitle;
  // The type is on the line table for suppliers and on the client row itself.
  const QString lineType = suppliers ? u"L.TYPERETENUE"_s : u"R.TYPERETENUE"_s;
  switch (kind) {
    // Landscape widths: 20 + 28 + 55 + 77 + 100 = 280 mm; Declared and Pending also add up to 280.
    case K::Periodic:
      s.name = suppliers ? u"TFRMRETENUEPERIODIQUE"_s : u"TFRMRETENUEPERIODIQUEclient"_s;
      s.landscape = true;
      s.columns =
          QList<ReportColumn>{date, id, name(u"Nom Bénéficiaire"_s, 55), type(77)} + amounts;
      break;
    // Portrait: 20 + 74 + 100 = 194 mm.
    case K::ThirdParty:
      s.name = suppliers ? u"TFrmretenuetiers"_s : u"Tfrmretenueclient"_s;
      s.filter = u"R.CODE = :tiers"_s;
      s.heading = u"tiers"_s;
      s.columns = QList<ReportColumn>{date, type(74)} + amounts;
      break;
    // The period applies to the declaration date here, so only rows declared in the period are
    // selected.
    case K::Declared:
      s.name = suppliers ? u"TFrmretenuesdeclares"_s : u"Tfrmretenuesdeclareesclient"_s;
      s.landscape = true;
      s.title = periodTitle + u" déclarées"_s;
      s.dateColumn = u"DATEDECLARATION"_s;
      s.columns =
          QList<ReportColumn>{date, declared, id, name(u"Nom Bénéficiaire"_s, 55), type(57)} +
          amounts;
      break;
    // The period still applies to the withholding date; the filter keeps the rows with no
    // declaration date.
    case K::Pending:
      s.name = suppliers ? u"TFrmretenueseninstance"_s : u"Tfrmretenuenondeclareesclient"_s;
      s.landscape = true;
      s.title = periodTitle + u" non déclarées"_s;
      s.filter = u"R.DATEDECLARATION is null"_s;
      s.columns =
          QList<ReportColumn>{date, id, name(u"Nom Bénéficiaire"_s, 55), type(77)} + amounts;
      break;
    // The amount widths are narrowed so the row fits a portrait page: 20 + 26 + 52 + 26 + 14 + 28
    // + 28 = 194 mm.
    case K::ByType: {
      s.name = suppliers ? u"TFrmretenuetype"_s : u"Tfrmretenuetypeclient"_s;
      s.title = periodTitle + u" par Type"_s;
      // The type filter is on L for suppliers and on R for clients; :type comes from the request.
      s.filter = lineType + u" = :type"_s;
      s.heading = u"type"_s;
      QList<ReportColumn> portrait = amounts;
      portrait[0].width = 26;
      portrait[1].width = 14;
      portrait[3].width = 28;
      s.columns =
          QList<ReportColumn>{
              date, {u"Identifiant"_s, u"IDENTIFIANT"_s, 26}, name(u"Nom du bénéficiaire"_s, 52)} +
          portrait;
      break;
    }
  }
  // Rows of the same day by number, then type.
  s.order = u"R.%1, R.NUMERO, %2"_s.arg(s.dateColumn, lineType);
  return s;
}

// Builds the full SELECT from the shape; its parameters are :codesociete, :exercice, :datedu and
// :lendemain, plus any the filter uses.
QString selectOf(const ReportShape& s, WithholdingSource source) {
  const bool suppliers = source == WithholdingSource::Suppliers;
  QString columns;
  // Suppliers list columns from both tables, naming each once; the rebates and the clients take
  // all the columns of their single table.
  if (source == WithholdingSource::Rebates)
    columns = u"*"_s;
  else if (suppliers)
    columns = QStringLiteral(
        "R.NUMERO, R.DATERETENUE, R.DATEDECLARATION, R.CODE, R.IDENTIFIANT, R.NOMBENEFICIARE, "
        "R.ADRESSE, L.TYPERETENUE, L.LIBELLERETENUE, L.MONTANTBRUT, L.TAUX, L.MONTANTRETENUE");
  else
    columns = u"R.*"_s;
  const QString prefix = source == WithholdingSource::Rebates ? QString() : u"R."_s;
  // Every row dated on the last day counts, whatever the time of day a date carries.
  QString where = QStringLiteral(
                      "%1CODESOCIETE = :codesociete and %1EXERCICE = :exercice and "
                      "%1%2 >= :datedu and %1%2 < :lendemain")
                      .arg(prefix, s.dateColumn);
  // The shape's own condition is ANDed after the company, exercise and period conditions.
  if (!s.filter.isEmpty()) where += u" and "_s + s.filter;
  // For rebates, for example: "select * from RISTOURNE where CODESOCIETE = … order by NUMERO".
  return u"select %1 from %2 where %3 order by %4"_s.arg(columns, s.table, where, s.order);
}

}  // namespace

// Builds the whole shape only to read its name, which is empty for a rebate kind that has no
// report.
QString withholdingReportName(WithholdingSource source, WithholdingReportKind kind) {
  return shapeOf(source, kind).name;
}

namespace {

// On every page: the title, the period, whom or what the report is for, the column heads.
Band periodHeader(const ReportShape& s, double w) {
  // Repeated on every page: the title, the period and the column heads, so each page can be read
  // on its own.
  const Style bold = style::boldLabel;
  // The height is set at the end, once y has grown through the optional block.
  Band header{BandKind::PageHeader,
              0,
              {{Caption, s.title, 0, 0, w, 7, style::title.sized(11)},
               {Caption, u"Du:"_s, 0, 9, 10, 5, bold},
               {Parameter, u"DU"_s, 10, 9, 25, 5, style::value},
               {Caption, u"Au:"_s, 40, 9, 10, 5, bold},
               {Parameter, u"AU"_s, 50, 9, 25, 5, style::value}}};
  // The period line runs from 9 to 14 mm, so the next block starts at 16.
  double y = 16;
  if (s.heading == QLatin1String("tiers")) {
    header.cells << moved({{Caption, u"Bénéficiaire:"_s, 0, 0, 25, 5, bold},
                           {Parameter, u"TIERS_NOM"_s, 25, 0, w - 25, 5, style::value},
                           {Parameter, u"TIERS_ADRESSE"_s, 25, 5, w - 25, 5, style::value},
                           {Caption, u"Identifiant"_s, 0, 10, 25, 5, bold},
                           {Parameter, u"TIERS_IDENTIFIANT"_s, 25, 10, w - 25, 5, style::value}},
                          0, y);
    // Three lines of 5 mm take 15 mm; 17 leaves a gap of 2.
    y += 17;
  } else if (s.heading == QLatin1String("type")) {
    header.cells << moved({{Caption, u"Type:"_s, 0, 0, 25, 5, bold},
                           {Parameter, u"TYPE_LIBELLE"_s, 25, 0, w - 25, 5, style::value}},
                          0, y);
    // One line of 5 mm, with the same kind of gap before the heads.
    y += 12;
  }
  double x = 0;
  // Each head gets the x its column will have in periodLines, so heads and values line up.
  for (const ReportColumn& c : s.columns) {
    header.cells << Cell{Caption, c.caption, x, y, c.width, 8, style::headingBox.sized(7.5)};
    x += c.width;
  }
  // The 8 mm heads plus 1 mm. For example, with the third-party block y = 33, so the header is 42
  // mm high.
  header.height = y + 9;
  return header;
}

// The lines, then the totals of the summed columns, "Totaux:" left of the first.
QList<Band> periodLines(const ReportShape& s, double w) {
  // One detail cell per column, and one Sum cell for each summed column, under it at the same x.
  Band detail{BandKind::Detail, 5};
  Band summary{BandKind::Summary, 7, {}, {{0, 0.5, w, 0.5}}};
  double x = 0;
  for (const ReportColumn& c : s.columns) {
    // Amounts, dates and numbers never wrap; every other text column wraps and makes its line
    // grow.
    const bool oneLine = !c.mask.isEmpty() || c.source.startsWith(QLatin1String("DATE")) ||
                         c.source == QLatin1String("NUMERO");
    const Style look = c.mask.isEmpty() ? style::value.sized(7.5).wrapped(!oneLine)
                                        : style::amount.sized(7.5).masked(c.mask);
    detail.cells << Cell{Column, c.source, x, 0.5, c.width, 5, look};
    if (c.summed) {
      // The caption goes only before the first summed column, and only when there are 20 mm to its
      // left. For example, for the suppliers' Periodic report the first summed column is at x 180,
      // so "Totaux:" sits from 160 to 180. A first summed column below x 20 gets no caption.
      if (summary.cells.isEmpty() && x >= 20)
        summary.cells << Cell{
            Caption, u"Totaux:"_s, x - 20, 1.5, 20, 5, style::boldLabel.aligned(Qt::AlignRight)};
      // Same position and mask as the detail cell, in bold, so each total sits under its column.
      summary.cells << Cell{Sum, c.source, x, 1.5, c.width, 5, look.bolded()};
    }
    x += c.width;
  }
  // The detail band comes first, so the summary follows the lines.
  return {detail, summary};
}

}  // namespace

ReportDefinition withholdingReport(WithholdingSource source, WithholdingReportKind kind) {
  const ReportShape s = shapeOf(source, kind);
  // Only the rebate shapes can come back without a name.
  if (s.name.isEmpty())
    throw Error(u"Les ristournes n'ont qu'un état périodique et un état par tiers."_s);
  ReportDefinition report;
  report.name = s.name;
  report.title = s.title;
  // Landscape for the wide reports, whose columns add up to 280 mm.
  report.orientation = s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  report.sql = selectOf(s, source);
  // Rebate rows have no withheld amount to net, so no NET is computed for them.
  if (source != WithholdingSource::Rebates) report.computeRow = withNet;
  const double w = report.printableWidth();
  // Order of the bands: the page header, the lines, the totals at the end, then the page number on
  // every page.
  report.bands << periodHeader(s, w) << periodLines(s, w) << pageFooter(w);
  return report;
}

PreparedReport withholdingReportFor(const QSqlDatabase& db,
                                    const WithholdingReportRequest& request) {
  // The period is checked before any report or parameter is built.
  withholdings::checkPeriod(request.from, request.to);
  // :lendemain is the day after the last day, as selectOf's strict upper bound needs.
  PreparedReport prepared{
      withholdingReport(request.source, request.kind),
      scopeParameters(request.scope, {{QStringLiteral("datedu"), request.from},
                                      {QStringLiteral("lendemain"), request.to.addDays(1)}})};
  QVariantMap& p = prepared.parameters;
  // DU and AU are the printed texts of the dates; the query takes the dates themselves.
  p.insert(u"DU"_s, values::dateText(request.from));
  p.insert(u"AU"_s, values::dateText(request.to));
  // The heading names the third party or type picked, even when the period holds no row.
  if (request.kind == WithholdingReportKind::ThirdParty) {
    // A third-party report with no third party given is refused.
    if (!request.thirdParty) throw Error(u"L'état par tiers demande un tiers (son code)."_s);
    const Row tiers =
        oneRow(db,
               QStringLiteral(
                   "select NOMBENEFICIAIRE, ADRESSE, IDENTIFIANT from TIERS where CODE = :code"),
               {{u"code"_s, *request.thirdParty}});
    // An unknown code is refused, so the heading never prints blank.
    if (tiers.isEmpty())
      throw Error(u"Le tiers de code %1 n'existe pas."_s.arg(*request.thirdParty));
    // Fills the :tiers of the shape's filter.
    p.insert(u"tiers"_s, *request.thirdParty);
    // The three TIERS_ values fill the "tiers" block of the page header.
    p.insert(u"TIERS_NOM"_s, trimmed(tiers, "NOMBENEFICIAIRE"));
    p.insert(u"TIERS_ADRESSE"_s, trimmed(tiers, "ADRESSE"));
    p.insert(u"TIERS_IDENTIFIANT"_s, trimmed(tiers, "IDENTIFIANT"));
  } else if (request.kind == WithholdingReportKind::ByType) {
    // A report by type with no type given is refused.
    if (!request.type) throw Error(u"L'état par type demande un type de retenue (son numéro)."_s);
    const Row type = oneRow(db, u"select DESIGNATION from TYPERETENUE where NUMEROTYPE = :type"_s,
                            {{u"type"_s, *request.type}});
    if (type.isEmpty()) throw Error(u"Le type de retenue N° %1 n'existe pas."_s.arg(*request.type));
    // Fills :type in the filter; TYPE_LIBELLE is the type's name for the heading.
    p.insert(u"type"_s, *request.type);
    p.insert(u"TYPE_LIBELLE"_s, trimmed(type, "DESIGNATION"));
  }
  return prepared;
}

}  // namespace sorel::report
