// The withholding certificates (supplier, client, salary) and the period reports of the daily
// withholdings: descriptions laid out by the report engine.

#include "report/core/withholdingprints.h"

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/activecompany.h"
#include "datastore/core/companyrecords.h"
#include "datastore/core/error.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"
#include "withholdings/core/printchoices.h"

namespace sorel::report {
namespace {

constexpr double kPortrait = 194;   // A4 portrait less two margins of 8 mm
constexpr double kLandscape = 281;  // A4 landscape likewise
const QString kAmount = QString::fromLatin1(values::kAmountMask);
const QString kRate = QString::fromLatin1(values::kRateMask);

Cell caption(const QString& text, double x, double y, double width, double size = 8,
             bool bold = false) {
  Cell cell{CellKind::Caption, text, x, y, width, 5};
  cell.fontSize = size;
  cell.bold = bold;
  cell.wrap = true;
  return cell;
}

Cell centred(Cell cell) {
  cell.align = Qt::AlignHCenter;
  return cell;
}

// A value of the row or a parameter; texts wrap, numbers are right aligned under their mask.
Cell value(CellKind kind, const QString& source, double x, double y, double width,
           const QString& mask = {}, double size = 8) {
  Cell cell{kind, source, x, y, width, 5};
  cell.fontSize = size;
  cell.mask = mask;
  cell.wrap = mask.isEmpty() && kind != CellKind::Sum;
  if (!mask.isEmpty()) cell.align = Qt::AlignRight;
  return cell;
}

Cell column(const QString& source, double x, double y, double width, const QString& mask = {},
            double size = 8) {
  return value(CellKind::Column, source, x, y, width, mask, size);
}

Cell parameter(const QString& source, double x, double y, double width, double size = 8,
               bool bold = false) {
  Cell cell = value(CellKind::Parameter, source, x, y, width, {}, size);
  cell.bold = bold;
  return cell;
}

Cell boxed(Cell cell, double height) {
  cell.frame = true;
  cell.height = height;
  return cell;
}

double number(const Row& row, const char* column) {
  return row.value(QLatin1String(column)).toDouble();
}

// NET: the gross amount less the amount withheld.
void withNet(Row& row) {
  row.insert(QStringLiteral("NET"), number(row, "MONTANTBRUT") - number(row, "MONTANTRETENUE"));
}

QString trimmed(const Row& row, const char* column) {
  return row.value(QLatin1String(column)).toString().trimmed();
}

// The amounts of a certificate: heads, one line per withholding, and the totals.
struct AmountColumn {
  QString caption;
  QString source;
  double x, width;
  QString mask;
};

QList<AmountColumn> certificateColumns(const QString& withheldCaption) {
  return {{QStringLiteral("Libellé des Retenues"), QStringLiteral("LIBELLERETENUE"), 0, 78, {}},
          {QStringLiteral("Montant Bruts"), QStringLiteral("MONTANTBRUT"), 78, 30, kAmount},
          {QStringLiteral("Taux%"), QStringLiteral("TAUX"), 108, 16, kRate},
          {withheldCaption, QStringLiteral("MONTANTRETENUE"), 124, 35, kAmount},
          {QStringLiteral("Montant Nets"), QStringLiteral("NET"), 159, 35, kAmount}};
}

void addCertificateHead(Band& band, const QString& title, bool boldTitle) {
  band.cells << caption(QStringLiteral("République Tunisienne"), 0, 0, 80)
             << caption(QStringLiteral("Ministère des Finances"), 0, 5, 80);
  Cell heading = centred(caption(title, 0, 14, kPortrait, 12, boldTitle));
  heading.height = 8;
  band.cells << heading;
}

void addIdentity(Band& band, double y, const QString& heading, const QString& nameCaption,
                 const std::array<Cell, 3>& values) {
  band.cells << caption(heading, 0, y, 80, 9, true);
  const QString captions[] = {nameCaption, QStringLiteral("Adresse"),
                              QStringLiteral("Identification Fiscale")};
  for (int i = 0; i < 3; ++i) {
    band.cells << caption(captions[i], 0, y + 6 + 6 * i, 45);
    Cell cell = values[i];
    cell.x = 45;
    cell.y = y + 6 + 6 * i;
    cell.width = kPortrait - 45;
    band.cells << cell;
  }
}

void addColumnHeads(Band& band, double y, const QList<AmountColumn>& columns) {
  band.cells << caption(QStringLiteral("Détails des Retenues"), 0, y, 80, 9, true);
  for (const AmountColumn& c : columns)
    band.cells << centred(boxed(caption(c.caption, c.x, y + 7, c.width, 8, true), 6));
}

void addSignatures(Band& band, double y) {
  band.cells << caption(QStringLiteral("Cachet & Signature de l'Organisme Payeur"), 0, y, 95)
             << caption(QStringLiteral("Cachet & Signature du bénéficiaire"), 110, y, 84);
}

void addAttestation(Band& band, double y, const QString& firstLine) {
  band.cells << caption(firstLine, 0, y, kPortrait, 7)
             << caption(QStringLiteral("par la loi pour toute inexactitude"), 0, y + 7, kPortrait,
                        7);
}

Row oneRow(const QSqlDatabase& db, const QString& sql, const QVariantMap& parameters) {
  QSqlQuery query = runQuery(db, sql, parameters);
  return nextRecord(query) ? currentRow(query) : Row();
}

}  // namespace

// ---- Supplier certificate ----------------------------------------------------------------------

ReportDefinition supplierCertificate() {
  ReportDefinition report;
  report.name = QStringLiteral("TFrmcertificat");
  report.title = QStringLiteral("Certificat de retenue à la source");
  // One row per detail line, in the order of the types; the copies of the summary line on each.
  report.sql = QStringLiteral(
      "select R.NUMERO, R.DATERETENUE, R.TYPEIDENTIFIANT, R.IDENTIFIANT, R.NOMBENEFICIARE, "
      "R.ADRESSE, R.ACTIVITE, R.CODE, R.PHYSIQUEMORALE, R.DATEDECLARATION, R.EXERCICE, "
      "R.CODESOCIETE, L.TYPERETENUE, L.MONTANTBRUT, L.TAUX, L.LIBELLERETENUE, L.MONTANTRETENUE, "
      "L.LISTEFACTURE from RTENUEALASOURCERECAP R join RTENUEALASOURCE L on "
      "L.CODESOCIETE = R.CODESOCIETE and L.EXERCICE = R.EXERCICE and L.NUMERO = R.NUMERO "
      "where R.NUMERO = :numero and R.CODESOCIETE = :codesociete and R.EXERCICE = :exercice "
      "order by L.TYPERETENUE");
  report.computeRow = withNet;
  const QList<AmountColumn> columns = certificateColumns(QStringLiteral("Montants Ret."));

  Band title{BandKind::Title, 76};
  addCertificateHead(title, QStringLiteral("CERTIFICAT DE RETENUE A LA SOURCE"), true);
  addIdentity(title, 28, QStringLiteral("Organisme Payeur"),
              QStringLiteral("Nom ou Raison Sociale"),
              {parameter(QStringLiteral("PAYEUR_NOM"), 0, 0, 0),
               parameter(QStringLiteral("PAYEUR_ADRESSE"), 0, 0, 0),
               parameter(QStringLiteral("PAYEUR_IDENTIFICATION"), 0, 0, 0)});
  addColumnHeads(title, 60, columns);
  report.bands << title;

  Band detail{BandKind::Detail, 6};
  for (const AmountColumn& c : columns) detail.cells << column(c.source, c.x, 1, c.width, c.mask);
  report.bands << detail;

  // After the last line: totals of the lines printed, invoices, beneficiary, signatures.
  Band end{BandKind::Summary, 100};
  end.rules << Rule{0, 0.5, kPortrait, 0.5};
  Cell totals = caption(QStringLiteral("Totaux"), 0, 2, 78, 9, true);
  end.cells << totals;
  for (const AmountColumn& c : columns.mid(1))
    if (c.source != QLatin1String("TAUX"))
      end.cells << value(CellKind::Sum, c.source, c.x, 2, c.width, c.mask);
  end.cells << caption(QStringLiteral("Retenues/Fres:"), 0, 10, 30)
            << parameter(QStringLiteral("FACTURES"), 30, 10, kPortrait - 30);
  addIdentity(
      end, 24, QStringLiteral("Bénéficiaire"), QStringLiteral("Raison Sociale"),
      {column(QStringLiteral("NOMBENEFICIARE"), 0, 0, 0),
       column(QStringLiteral("ADRESSE"), 0, 0, 0), column(QStringLiteral("IDENTIFIANT"), 0, 0, 0)});
  end.cells << parameter(QStringLiteral("FAIT_A"), 0, 52, 100)
            << column(QStringLiteral("DATERETENUE"), 100, 52, 40);
  end.cells.last().wrap = false;
  addSignatures(end, 62);
  addAttestation(end, 88,
                 QStringLiteral("Je soussigné, certifie exacts les renseignements figurant sur le "
                                "présent certificat et m'expose aux sanctions prévues"));
  report.bands << end;
  return report;
}

PreparedReport supplierCertificateFor(const QSqlDatabase& db, const ActiveCompany& company,
                                      int numero) {
  requireCompany(company.scope());
  const QVariantMap key = scopeParameters(company.scope(), {{QStringLiteral("numero"), numero}});
  const Row header =
      oneRow(db,
             QStringLiteral("select NUMERO from RTENUEALASOURCERECAP where NUMERO = :numero and "
                            "CODESOCIETE = :codesociete and EXERCICE = :exercice"),
             key);
  const QString which = QStringLiteral("L'opération N° %1 de la société %2, exercice %3")
                            .arg(numero)
                            .arg(company.CodeSociete, company.Exercice);
  if (header.isEmpty())
    throw Error(which + QStringLiteral(" n'existe pas : aucun certificat n'est imprimé."));
  // The invoices of every line, in the order the lines print.
  QSqlQuery lines = runQuery(
      db,
      QStringLiteral("select LISTEFACTURE from RTENUEALASOURCE where NUMERO = :numero and "
                     "CODESOCIETE = :codesociete and EXERCICE = :exercice order by TYPERETENUE"),
      key);
  int count = 0;
  QStringList invoices;
  while (nextRecord(lines)) {
    ++count;
    const QString list = fieldValue(lines, 0).toString().trimmed();
    if (!list.isEmpty() && !invoices.contains(list)) invoices << list;
  }
  if (count == 0)
    throw Error(which +
                QStringLiteral(" n'a aucune ligne de retenue : aucun certificat n'est imprimé."));

  PreparedReport prepared{supplierCertificate(), key};
  QVariantMap& p = prepared.parameters;
  p.insert(QStringLiteral("PAYEUR_NOM"), company.RaisonSociale.trimmed());
  p.insert(QStringLiteral("PAYEUR_ADRESSE"),
           company.Rue.trimmed() + QStringLiteral("  ") + company.Ville.trimmed());
  p.insert(QStringLiteral("PAYEUR_IDENTIFICATION"),
           company.Identifiant.trimmed() + company.Cle.trimmed() + u'/' + company.Tva.trimmed() +
               u'/' + company.Categorie.trimmed() + u'/' + company.EtabSecondaire.trimmed());
  p.insert(QStringLiteral("FACTURES"), invoices.join(QStringLiteral(" ; ")));
  p.insert(QStringLiteral("FAIT_A"), QStringLiteral("Fait à %1, le").arg(company.Ville.trimmed()));
  return prepared;
}

// ---- Client certificate ------------------------------------------------------------------------

ReportDefinition clientCertificate() {
  ReportDefinition report;
  report.name = QStringLiteral("TFrmcertificatclient");
  report.title = QStringLiteral("Certificat de retenue à la source (client)");
  report.sql = QStringLiteral("select * from RETENUECLIENT where NUMERO = :numero");
  report.computeRow = withNet;
  const QList<AmountColumn> columns = certificateColumns(QStringLiteral("Montants Retenues"));

  Band band{BandKind::Title, 190};
  addCertificateHead(band, QStringLiteral("Certificat de Retenue à la Source"), true);
  addIdentity(
      band, 28, QString(), QStringLiteral("Nom ou Raison Sociale"),
      {column(QStringLiteral("NOMBENEFICIARE"), 0, 0, 0),
       column(QStringLiteral("ADRESSE"), 0, 0, 0), column(QStringLiteral("IDENTIFIANT"), 0, 0, 0)});
  addColumnHeads(band, 56, columns);
  for (const AmountColumn& c : columns) band.cells << column(c.source, c.x, 70, c.width, c.mask);
  band.rules << Rule{0, 78, kPortrait, 78};
  band.cells << caption(QStringLiteral("Totaux"), 0, 80, 78, 9, true);
  for (const AmountColumn& c : columns.mid(1))
    if (c.source != QLatin1String("TAUX")) band.cells << column(c.source, c.x, 80, c.width, c.mask);
  band.cells << caption(QStringLiteral("Retenues/Fres:"), 0, 90, 30)
             << column(QStringLiteral("LISTEFACTURE"), 30, 90, kPortrait - 30);
  addIdentity(band, 102, QStringLiteral("Bénéficiaire"), QStringLiteral("Raison Sociale"),
              {parameter(QStringLiteral("BENEFICIAIRE_NOM"), 0, 0, 0),
               parameter(QStringLiteral("BENEFICIAIRE_ADRESSE"), 0, 0, 0),
               parameter(QStringLiteral("BENEFICIAIRE_IDENTIFICATION"), 0, 0, 0)});
  addAttestation(band, 130,
                 QStringLiteral("Je soussigné, certifie axacts les renseignements figurant sur le "
                                "présent certificat et m'expose aux sanctions prévues"));
  band.cells << caption(QStringLiteral("Fait à ..................., le"), 0, 146, 60);
  Cell date = column(QStringLiteral("DATERETENUE"), 60, 146, 40);
  date.wrap = false;
  band.cells << date;
  addSignatures(band, 156);
  report.bands << band;
  return report;
}

PreparedReport clientCertificateFor(const QSqlDatabase& db, int numero) {
  const Row withholding =
      oneRow(db, QStringLiteral("select CODESOCIETE from RETENUECLIENT where NUMERO = :numero"),
             {{QStringLiteral("numero"), numero}});
  if (withholding.isEmpty())
    throw Error(QStringLiteral("La retenue client N° %1 n'existe pas : aucun certificat n'est "
                               "imprimé.")
                    .arg(numero));
  // The beneficiary is the company the withholding was entered for.
  const QString code = trimmed(withholding, "CODESOCIETE");
  const Row company = companyByCode(db, code);
  if (company.isEmpty())
    throw Error(QStringLiteral("La retenue client N° %1 porte le code société « %2 », qui "
                               "n'existe pas : aucun certificat n'est imprimé.")
                    .arg(numero)
                    .arg(code));
  PreparedReport prepared{clientCertificate(), {{QStringLiteral("numero"), numero}}};
  QVariantMap& p = prepared.parameters;
  p.insert(QStringLiteral("BENEFICIAIRE_NOM"), trimmed(company, "RAISON_SOCIALE"));
  p.insert(QStringLiteral("BENEFICIAIRE_ADRESSE"),
           trimmed(company, "RUE") + QStringLiteral("  ") + trimmed(company, "VILLE"));
  p.insert(QStringLiteral("BENEFICIAIRE_IDENTIFICATION"), code);
  return prepared;
}

// ---- Salary certificates -----------------------------------------------------------------------

namespace {

QString familyStatus(const QString& code) {
  if (code == QLatin1String("1")) return QStringLiteral("Célibataire");
  if (code == QLatin1String("2")) return QStringLiteral("Marié");
  if (code == QLatin1String("3")) return QStringLiteral("Divorcé");
  if (code == QLatin1String("4")) return QStringLiteral("Veuf");
  return {};
}

void salaryRow(Row& row) {
  // The period of work in months; blank when a date is missing or the dates are reversed.
  const QDate start = row.value(QStringLiteral("DATEDEBUT")).toDate();
  const QDate end = row.value(QStringLiteral("DATEFIN")).toDate();
  row.insert(QStringLiteral("PERIODE"), start.isValid() && end.isValid() && start <= end
                                            ? QVariant(start.daysTo(end) / 30.0)
                                            : QVariant());
  row.insert(QStringLiteral("SITUATIONFAMILIALE"), familyStatus(trimmed(row, "ETATCIVIL")));
  // The net of Annexe I, computed by its own rule, so certificate and annex agree.
  Row annexRow = row;
  annexes::applyTo(annexRow, annexes::annex(1).computed);
  row.insert(QStringLiteral("NET"), annexRow.value(QStringLiteral("MONTANTNET")));
}

// One copy of the salary certificate, its top at y.
void addSalaryCopy(Band& band, double y, bool lower) {
  const double w = kPortrait;
  band.cells << caption(QStringLiteral("REPUBLIQUE TUNISIENNE"), 0, y, 60, 7)
             << caption(QStringLiteral("MINISTERE DES FINANCES"), 0, y + 4, 60, 7)
             << caption(QStringLiteral("DIRECTION GENERALE"), 0, y + 8, 60, 7)
             << caption(QStringLiteral("DU CONTROLE FISCAL"), 0, y + 12, 60, 7);
  band.rules << Rule{0.5, y + 16.5, 34, y + 16.5};
  const auto title = [&](const QString& text, double at) {
    Cell cell = centred(caption(text, 62, at, w - 62, 8.5, true));
    band.cells << cell;
  };
  title(QStringLiteral("CERTIFICAT DE RETENUE D'IMPOT SUR LE REVENU AU TITRE"), y);
  title(QStringLiteral("DES TRAITEMENTS, SALAIRES, PENSIONS ET RENTES VIAGERES"), y + 5);
  Cell year =
      caption(QStringLiteral("RETENUES EFFECTUEES DURANT L'ANNEE"), 62, y + 10, 100, 8.5, true);
  year.align = Qt::AlignRight;
  band.cells << year << parameter(QStringLiteral("EXERCICE"), 163, y + 10, 20, 8.5, true);
  band.rules << Rule{90, y + 15.5, 182, y + 15.5};

  band.cells << caption(QStringLiteral("A- EMPLOYEUR OU ORGANISME PAYEUR"), 0, y + 20, 100, 8.5,
                        true);
  const std::pair<const char*, const char*> payer[] = {{"IDENTIFIANT", "IDENTIFIANT"},
                                                       {"NOM PRENOM OU RAISON SOCIALE", "NOM"},
                                                       {"ADRESSE", "ADRESSE"}};
  double at = y + 26;
  for (const auto& [label, source] : payer) {
    band.cells << caption(QString::fromUtf8(label), 0, at, 62, 7.5)
               << parameter(QString::fromLatin1(source), 62, at, w - 62, 7.5);
    at += 5;
  }

  band.cells << caption(QStringLiteral("B- IDENTITE DU BENEFICIAIRE"), 0, y + 43, 100, 8.5, true);
  band.cells << caption(QStringLiteral("SITUATION FAMILIALE"), 0, y + 49, 62, 7.5)
             << column(QStringLiteral("SITUATIONFAMILIALE"), 62, y + 49, 40, {}, 7.5)
             << caption(QStringLiteral("NOMBRE D'ENFANT"), 110, y + 49, 40, 7.5)
             << column(QStringLiteral("ENFANT"), 150, y + 49, 20, QStringLiteral("####0"), 7.5);
  band.cells.last().align = Qt::AlignLeft;
  const std::pair<const char*, const char*> person[] = {{"NOM PRENOM ", "NOMPRENOM"},
                                                        {"CIN", "IDENTIFIANTBENEFICIAIRE"},
                                                        {"ADRESSE", "ADRESSE"},
                                                        {"EMPLOI OCCUPE", "EMPLOIOCCUPE"}};
  at = y + 54;
  for (const auto& [label, source] : person) {
    band.cells << caption(QString::fromUtf8(label), 0, at, 62, 7.5)
               << column(QString::fromLatin1(source), 62, at, w - 62, {}, 7.5);
    at += 5;
  }
  band.cells << caption(QStringLiteral("PERIODE DE TRAVAIL"), 0, at, 62, 7.5);
  Cell period = column(QStringLiteral("PERIODE"), 62, at, 20, QStringLiteral("##"), 7.5);
  period.align = Qt::AlignLeft;
  period.suffix = QStringLiteral(" MOIS");
  band.cells << period;

  // The amounts: the 20 % withholding beside the tax withheld, both deducted from the net.
  const std::pair<const char*, const char*> amounts[] = {
      {"REVENUS IMPOSABLES", "REVENUIMPOSABLE"},
      {"AVANTAGES . NATURE", "AVANTAGENATURE"},
      {"REVENU REINVESTI", "REVENUREINVESTI"},
      {"RETENUES D'IMPOT", "RETENUEOPERES"},
      {"RETENUES 20 %", "RETENUES20"},
      {"RETENUES C.S.S", "RETENUECONJONCTURELLE"},
      {"REVENUS NETS ", "NET"}};
  const double cw = w / 7;
  double x = 0;
  for (const auto& [label, source] : amounts) {
    band.cells << centred(boxed(caption(QString::fromUtf8(label), x, y + 82, cw, 7, true), 8))
               << boxed(column(QString::fromLatin1(source), x, y + 90, cw, kAmount, 7.5), 6);
    x += cw;
  }

  band.cells << caption(QStringLiteral("Je soussigné(e), certifie exacts et sincères les "
                                       "renseignemants figurants sur le présent certificat et "
                                       "m'expose aux sanctions prévues par la loi pour toute "
                                       "inexactitude."),
                        0, y + 100, w, 7)
             << centred(caption(QStringLiteral("Cachet et Signature de l'Employeur"), 110, y + 110,
                                84, 7.5))
             << centred(caption(lower ? QStringLiteral("ou du Débirentier")
                                      : QStringLiteral("ou du Débirenter"),
                                110, y + 114, 84, 7.5));
}

}  // namespace

ReportDefinition salaryCertificates() {
  ReportDefinition report;
  report.name = QStringLiteral("Tfrmcertificatimpot");
  report.title = QStringLiteral("Certificats de retenue d'impôt sur le revenu");
  report.sql = QStringLiteral(
      "select NUMEROORDRE, NOMPRENOM, ENFANT, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, "
      "IDENTIFIANTBENEFICIAIRE, DATEDEBUT, DATEFIN, REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, "
      "REVENUREINVESTI, RETENUEOPERES, MONTANTNET, NBJOURS, RETENUECONJONCTURELLE, RETENUES20, "
      "CONTRIBUTIONE2020 "
      "from ANNEXEI where CODESOCIETE = :codesociete and EXERCICE = :exercice and "
      "NUMEROORDRE between :numero1 and :numero2 order by NUMEROORDRE");
  report.computeRow = salaryRow;
  Band page{BandKind::Detail, 270};
  page.pageBreakAfter = true;
  addSalaryCopy(page, 0, false);
  page.rules << Rule{0, 135, kPortrait, 135, true};
  addSalaryCopy(page, 142, true);
  report.bands << page;
  return report;
}

std::pair<int, int> orderRange(const QString& from, const QString& to) {
  const auto whole = [](const QString& box, const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
      throw Error(QStringLiteral("« %1 » : « %2 » n'est pas un numéro d'ordre (nombre entier).")
                      .arg(box, text.trimmed()));
    return n;
  };
  const int a = whole(QStringLiteral("Du N°"), from);
  const int b = whole(QStringLiteral("Au N°"), to);
  return a <= b ? std::pair{a, b} : std::pair{b, a};
}

PreparedReport salaryCertificatesFor(const QSqlDatabase& db, const ActiveCompany& company, int from,
                                     int to) {
  requireCompany(company.scope());
  if (from > to) std::swap(from, to);
  PreparedReport prepared{salaryCertificates(),
                          scopeParameters(company.scope(), {{QStringLiteral("numero1"), from},
                                                            {QStringLiteral("numero2"), to}})};
  QSqlQuery count = runQuery(
      db,
      QStringLiteral("select count(*) from ANNEXEI where CODESOCIETE = :codesociete and EXERCICE "
                     "= :exercice and NUMEROORDRE between :numero1 and :numero2"),
      prepared.parameters);
  if (!nextRecord(count) || fieldValue(count, 0).toInt() == 0)
    throw Error(QStringLiteral("Aucune ligne de l'annexe I de la société %1, exercice %2, ne "
                               "porte un numéro d'ordre de %3 à %4 : aucun certificat n'est "
                               "imprimé.")
                    .arg(company.CodeSociete, company.Exercice)
                    .arg(from)
                    .arg(to));
  QVariantMap& p = prepared.parameters;
  p.insert(QStringLiteral("IDENTIFIANT"), company.CodeSociete);
  p.insert(QStringLiteral("EXERCICE"), company.Exercice);
  p.insert(QStringLiteral("NOM"), company.RaisonSociale.trimmed());
  p.insert(QStringLiteral("ADRESSE"), company.Rue.trimmed());
  return prepared;
}

// ---- Period reports ----------------------------------------------------------------------------

namespace {

struct ReportColumn {
  QString caption;
  QString source;
  double width;
  QString mask = {};
  bool summed = false;
};

// What tells the members of the family apart.
struct ReportShape {
  QString name;
  QString title;
  bool landscape = false;
  QString table;       // the FROM clause
  QString dateColumn;  // the column the period applies to
  QString filter;      // more conditions
  QString order;
  QString heading;  // "tiers", "type" or empty: the block under the period
  QList<ReportColumn> columns;
};

ReportColumn amountColumn(const QString& caption, const QString& source, double width) {
  return {caption, source, width, kAmount, true};
}

ReportShape shapeOf(WithholdingSource source, WithholdingReportKind kind) {
  using K = WithholdingReportKind;
  ReportShape s;
  const ReportColumn date{QStringLiteral("Date"), QStringLiteral("DATERETENUE"), 20};
  const ReportColumn declared{QStringLiteral("Date Dec."), QStringLiteral("DATEDECLARATION"), 20};
  const ReportColumn id{QStringLiteral("Identifiant"), QStringLiteral("IDENTIFIANT"), 28};
  const auto name = [](const QString& caption, double width) {
    return ReportColumn{caption, QStringLiteral("NOMBENEFICIARE"), width};
  };
  const auto type = [](double width) {
    return ReportColumn{QStringLiteral("Type de la Retenue"), QStringLiteral("LIBELLERETENUE"),
                        width};
  };
  const QList<ReportColumn> amounts{
      amountColumn(QStringLiteral("Montants Bruts"), QStringLiteral("MONTANTBRUT"), 28),
      {QStringLiteral("Taux"), QStringLiteral("TAUX"), 16, kRate},
      amountColumn(QStringLiteral("Montants Ret."), QStringLiteral("MONTANTRETENUE"), 28),
      amountColumn(QStringLiteral("Nets Servis"), QStringLiteral("NET"), 28)};
  const QString periodTitle = QStringLiteral("Etat Périodique des Retenues à la Source");

  if (source == WithholdingSource::Rebates) {
    s.table = QStringLiteral("RISTOURNE");
    s.dateColumn = QStringLiteral("DATERISTOURNE");
    s.order = QStringLiteral("NUMERO");
    const ReportColumn rebateDate{QStringLiteral("Date"), QStringLiteral("DATERISTOURNE"), 20};
    if (kind == K::Periodic) {
      s.name = QStringLiteral("Tfrmristourneperiodique");
      s.title = QStringLiteral("Etat Périodique des Ristournes");
      s.columns = {
          rebateDate,
          {QStringLiteral("Identifiant"), QStringLiteral("IDENTIFIANT"), 26},
          name(QStringLiteral("Nom Bénéficiaire"), 44),
          amountColumn(QStringLiteral("Ventes P.P"), QStringLiteral("VENTEPERSONNEPHYSIQUE"), 26),
          amountColumn(QStringLiteral("Montants Rist."), QStringLiteral("MONTANTRISTOURNE"), 26),
          amountColumn(QStringLiteral("Avance Impot"), QStringLiteral("AVANCEIMPOTPP"), 26),
          amountColumn(QStringLiteral("Montant Esp."), QStringLiteral("MONTANTESPECE"), 26)};
    } else if (kind == K::ThirdParty) {
      s.name = QStringLiteral("Tfrmristournetiers");
      s.title = periodTitle;
      s.filter = QStringLiteral("CODE = :tiers");
      s.heading = QStringLiteral("tiers");
      s.columns = {
          {QStringLiteral("N°"), QStringLiteral("NUMERO"), 20, QStringLiteral("####0")},
          rebateDate,
          amountColumn(QStringLiteral("Montants Bruts"), QStringLiteral("MONTANTRISTOURNE"), 40)};
    }
    return s;
  }

  const bool suppliers = source == WithholdingSource::Suppliers;
  s.table = suppliers ? QStringLiteral(
                            "RTENUEALASOURCERECAP R join RTENUEALASOURCE L on L.CODESOCIETE "
                            "= R.CODESOCIETE and L.EXERCICE = R.EXERCICE and L.NUMERO = "
                            "R.NUMERO")
                      : QStringLiteral("RETENUECLIENT R");
  s.dateColumn = QStringLiteral("DATERETENUE");
  s.title = periodTitle;
  const QString lineType =
      suppliers ? QStringLiteral("L.TYPERETENUE") : QStringLiteral("R.TYPERETENUE");
  switch (kind) {
    case K::Periodic:
      s.name = suppliers ? QStringLiteral("TFRMRETENUEPERIODIQUE")
                         : QStringLiteral("TFRMRETENUEPERIODIQUEclient");
      s.landscape = true;
      s.columns =
          QList<ReportColumn>{date, id, name(QStringLiteral("Nom Bénéficiaire"), 55), type(77)} +
          amounts;
      break;
    case K::ThirdParty:
      s.name = suppliers ? QStringLiteral("TFrmretenuetiers") : QStringLiteral("Tfrmretenueclient");
      s.filter = QStringLiteral("R.CODE = :tiers");
      s.heading = QStringLiteral("tiers");
      s.columns = QList<ReportColumn>{date, type(74)} + amounts;
      break;
    case K::Declared:
      s.name = suppliers ? QStringLiteral("TFrmretenuesdeclares")
                         : QStringLiteral("Tfrmretenuesdeclareesclient");
      s.landscape = true;
      s.title = periodTitle + QStringLiteral(" déclarées");
      s.dateColumn = QStringLiteral("DATEDECLARATION");
      s.columns = QList<ReportColumn>{date, declared, id,
                                      name(QStringLiteral("Nom Bénéficiaire"), 55), type(57)} +
                  amounts;
      break;
    case K::Pending:
      s.name = suppliers ? QStringLiteral("TFrmretenueseninstance")
                         : QStringLiteral("Tfrmretenuenondeclareesclient");
      s.landscape = true;
      s.title = periodTitle + QStringLiteral(" non déclarées");
      s.filter = QStringLiteral("R.DATEDECLARATION is null");
      s.columns =
          QList<ReportColumn>{date, id, name(QStringLiteral("Nom Bénéficiaire"), 55), type(77)} +
          amounts;
      break;
    case K::ByType: {
      s.name =
          suppliers ? QStringLiteral("TFrmretenuetype") : QStringLiteral("Tfrmretenuetypeclient");
      s.title = periodTitle + QStringLiteral(" par Type");
      s.filter = lineType + QStringLiteral(" = :type");
      s.heading = QStringLiteral("type");
      QList<ReportColumn> portrait = amounts;
      portrait[0].width = 26;
      portrait[1].width = 14;
      portrait[3].width = 28;
      s.columns =
          QList<ReportColumn>{date,
                              {QStringLiteral("Identifiant"), QStringLiteral("IDENTIFIANT"), 26},
                              name(QStringLiteral("Nom du bénéficiaire"), 52)} +
          portrait;
      break;
    }
  }
  // Rows of the same day by number, then type.
  s.order = QStringLiteral("R.%1, R.NUMERO, %2").arg(s.dateColumn, lineType);
  return s;
}

QString selectOf(const ReportShape& s, WithholdingSource source) {
  const bool suppliers = source == WithholdingSource::Suppliers;
  QString columns;
  if (source == WithholdingSource::Rebates)
    columns = QStringLiteral("*");
  else if (suppliers)
    columns = QStringLiteral(
        "R.NUMERO, R.DATERETENUE, R.DATEDECLARATION, R.CODE, R.IDENTIFIANT, R.NOMBENEFICIARE, "
        "R.ADRESSE, L.TYPERETENUE, L.LIBELLERETENUE, L.MONTANTBRUT, L.TAUX, L.MONTANTRETENUE");
  else
    columns = QStringLiteral("R.*");
  const QString prefix = source == WithholdingSource::Rebates ? QString() : QStringLiteral("R.");
  // Every row dated on the last day counts, whatever the time of day a date carries.
  QString where = QStringLiteral(
                      "%1CODESOCIETE = :codesociete and %1EXERCICE = :exercice and "
                      "%1%2 >= :datedu and %1%2 < :lendemain")
                      .arg(prefix, s.dateColumn);
  if (!s.filter.isEmpty()) where += QStringLiteral(" and ") + s.filter;
  return QStringLiteral("select %1 from %2 where %3 order by %4")
      .arg(columns, s.table, where, s.order);
}

}  // namespace

QString withholdingReportName(WithholdingSource source, WithholdingReportKind kind) {
  return shapeOf(source, kind).name;
}

ReportDefinition withholdingReport(WithholdingSource source, WithholdingReportKind kind) {
  const ReportShape s = shapeOf(source, kind);
  if (s.name.isEmpty())
    throw Error(QStringLiteral("Les ristournes n'ont qu'un état périodique et un état par tiers."));
  ReportDefinition report;
  report.name = s.name;
  report.title = s.title;
  report.orientation = s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  report.sql = selectOf(s, source);
  if (source != WithholdingSource::Rebates) report.computeRow = withNet;
  const double w = s.landscape ? kLandscape : kPortrait;

  // On every page: the title, the period, whom or what the report is for, the column heads.
  Band header{BandKind::PageHeader, 0};
  Cell title = centred(caption(s.title, 0, 0, w, 11, true));
  title.height = 7;
  header.cells << title << caption(QStringLiteral("Du:"), 0, 9, 10, 8, true)
               << parameter(QStringLiteral("DU"), 10, 9, 25)
               << caption(QStringLiteral("Au:"), 40, 9, 10, 8, true)
               << parameter(QStringLiteral("AU"), 50, 9, 25);
  double y = 16;
  if (s.heading == QLatin1String("tiers")) {
    header.cells << caption(QStringLiteral("Bénéficiaire:"), 0, y, 25, 8, true)
                 << parameter(QStringLiteral("TIERS_NOM"), 25, y, w - 25)
                 << parameter(QStringLiteral("TIERS_ADRESSE"), 25, y + 5, w - 25)
                 << caption(QStringLiteral("Identifiant"), 0, y + 10, 25, 8, true)
                 << parameter(QStringLiteral("TIERS_IDENTIFIANT"), 25, y + 10, w - 25);
    y += 17;
  } else if (s.heading == QLatin1String("type")) {
    header.cells << caption(QStringLiteral("Type:"), 0, y, 25, 8, true)
                 << parameter(QStringLiteral("TYPE_LIBELLE"), 25, y, w - 25);
    y += 12;
  }
  double x = 0;
  for (const ReportColumn& c : s.columns) {
    header.cells << centred(boxed(caption(c.caption, x, y, c.width, 7.5, true), 8));
    x += c.width;
  }
  header.height = y + 9;
  report.bands << header;

  Band detail{BandKind::Detail, 5};
  x = 0;
  for (const ReportColumn& c : s.columns) {
    Cell cell = column(c.source, x, 0.5, c.width, c.mask, 7.5);
    if (c.source.startsWith(QLatin1String("DATE")) || c.source == QLatin1String("NUMERO"))
      cell.wrap = false;
    detail.cells << cell;
    x += c.width;
  }
  report.bands << detail;

  Band summary{BandKind::Summary, 7};
  summary.rules << Rule{0, 0.5, w, 0.5};
  x = 0;
  bool labelled = false;
  for (const ReportColumn& c : s.columns) {
    if (c.summed) {
      if (!labelled && x >= 20) {
        Cell label = caption(QStringLiteral("Totaux:"), x - 20, 1.5, 20, 8, true);
        label.align = Qt::AlignRight;
        summary.cells << label;
      }
      labelled = true;
      Cell sum = value(CellKind::Sum, c.source, x, 1.5, c.width, c.mask, 7.5);
      sum.bold = true;
      summary.cells << sum;
    }
    x += c.width;
  }
  report.bands << summary << pageFooter(w);
  return report;
}

PreparedReport withholdingReportFor(const QSqlDatabase& db,
                                    const WithholdingReportRequest& request) {
  withholdings::checkPeriod(request.from, request.to);
  PreparedReport prepared{
      withholdingReport(request.source, request.kind),
      scopeParameters(request.scope, {{QStringLiteral("datedu"), request.from},
                                      {QStringLiteral("lendemain"), request.to.addDays(1)}})};
  QVariantMap& p = prepared.parameters;
  p.insert(QStringLiteral("DU"), values::dateText(request.from));
  p.insert(QStringLiteral("AU"), values::dateText(request.to));
  // The heading names the third party or type picked, even when the period holds no row.
  if (request.kind == WithholdingReportKind::ThirdParty) {
    if (!request.thirdParty)
      throw Error(QStringLiteral("L'état par tiers demande un tiers (son code)."));
    const Row tiers =
        oneRow(db,
               QStringLiteral(
                   "select NOMBENEFICIAIRE, ADRESSE, IDENTIFIANT from TIERS where CODE = :code"),
               {{QStringLiteral("code"), *request.thirdParty}});
    if (tiers.isEmpty())
      throw Error(QStringLiteral("Le tiers de code %1 n'existe pas.").arg(*request.thirdParty));
    p.insert(QStringLiteral("tiers"), *request.thirdParty);
    p.insert(QStringLiteral("TIERS_NOM"), trimmed(tiers, "NOMBENEFICIAIRE"));
    p.insert(QStringLiteral("TIERS_ADRESSE"), trimmed(tiers, "ADRESSE"));
    p.insert(QStringLiteral("TIERS_IDENTIFIANT"), trimmed(tiers, "IDENTIFIANT"));
  } else if (request.kind == WithholdingReportKind::ByType) {
    if (!request.type)
      throw Error(QStringLiteral("L'état par type demande un type de retenue (son numéro)."));
    const Row type =
        oneRow(db, QStringLiteral("select DESIGNATION from TYPERETENUE where NUMEROTYPE = :type"),
               {{QStringLiteral("type"), *request.type}});
    if (type.isEmpty())
      throw Error(QStringLiteral("Le type de retenue N° %1 n'existe pas.").arg(*request.type));
    p.insert(QStringLiteral("type"), *request.type);
    p.insert(QStringLiteral("TYPE_LIBELLE"), trimmed(type, "DESIGNATION"));
  }
  return prepared;
}

}  // namespace sorel::report
