/*
 * Builds one fixed list of import and export descriptions, one ImportTarget per table, and answers
 * lookups and model requests from it. makeTargets appends the annex targets in the order
 * allAnnexes gives them, then third parties, personnel, companies, salary withholdings, and the
 * supplier withholding operations followed by their detail lines. importTargets builds that list
 * on its first call, and every other function here reads the same static list. importTarget finds
 * a target by table name or caption, modelPath and modelXlsxName locate a target's model in a
 * folder, and writeModels writes a heading-only .xlsx for each target that has fixed columns.
 */
#include "exchange/core/importtargets.h"

#include <QDir>
#include <QFileInfo>

#include "annexes/core/annexdescriptor.h"
#include "annexes/core/annexlist.h"
#include "datastore/core/error.h"
#include "exchange/core/xlsxwriter.h"
#include "reference/core/referencelists.h"
#include "withholdings/core/operation.h"
#include "withholdings/core/withholdinglists.h"

namespace sorel::exchange {
namespace {

// Padding, codes and yes/no columns as the entry window of the table has them.
void takeEntry(ImportTarget& target, const EntryDefinition& entry) {
  // Padding is tested apart from the kind, so one field can be both padded and a code or yes/no
  // column. Choice and Check are two values of one kind, so a field lands in at most one of codes
  // and checks.
  for (const EntryField& field : entry.fields) {
    if (field.padOnExit) target.padded << field.column;
    // A second field on the same column replaces the width stored for it, because QMap::insert
    // overwrites.
    if (field.kind == FieldKind::Choice) target.codes.insert(field.column, field.codeWidth);
    if (field.kind == FieldKind::Check) target.checks << field.column;
  }
}

// The caption keeps the annex name's second space-separated word: a name "Annexe I …" gives
// "Annexe I". A name without a space gives "Annexe " and nothing after it.
ImportTarget annexTarget(const annexes::AnnexDescriptor& annex) {
  ImportTarget target;
  target.table = annex.table;
  target.caption = QStringLiteral("Annexe ") + annex.name.section(u' ', 1);
  target.fixedColumns = annex.spreadsheetColumns;
  target.modelFile = annex.spreadsheetModel;
  target.padded = annex.padded;
  for (const annexes::EntryField& field : annex.entryFields) {
    // A field with items or amount kinds is a code column. It keeps as many characters as its
    // column is wide, and at least one, so a width of 0 still keeps one character.
    if (!field.items.isEmpty() || field.amountKinds)
      target.codes.insert(field.column, qMax(1, annex.column(field.column).width));
    if (field.checkBox) target.checks << field.column;
  }
  target.companyColumn = annex.companyColumn;
  // The company column comes from the descriptor, but every annex uses EXERCICE for the exercise.
  target.exerciseColumn = QStringLiteral("EXERCICE");
  target.list = annexes::annexList(annex);
  return target;
}

// Supplier withholdings: the operations read by their headings; an operation's third party
// fills the identity the file leaves empty. The export writes the list's columns first.
ImportTarget operationTarget() {
  ImportTarget target;
  target.table = QStringLiteral("RTENUEALASOURCERECAP");
  target.caption = QStringLiteral("Retenues récapitulatives");
  takeEntry(target, withholdings::operationEntry());
  target.companyColumn = QStringLiteral("CODESOCIETE");
  target.exerciseColumn = QStringLiteral("EXERCICE");
  target.list = withholdings::operationList();
  // These columns lead the export because this target has no fixedColumns. exportColumns uses
  // exportFirst only in that case.
  target.exportFirst = {QStringLiteral("CODESOCIETE"),
                        QStringLiteral("EXERCICE"),
                        QStringLiteral("DATERETENUE"),
                        QStringLiteral("NUMERO"),
                        QStringLiteral("TYPEIDENTIFIANT"),
                        QStringLiteral("IDENTIFIANT"),
                        QStringLiteral("CODE"),
                        QStringLiteral("NOMBENEFICIARE"),
                        QStringLiteral("ADRESSE"),
                        QStringLiteral("ACTIVITE"),
                        QStringLiteral("MONTANTBRUT"),
                        QStringLiteral("MONTANTRETENUE")};
  // NETSERVI, the gross amount minus the withheld amount, is computed at export and is not a
  // column of the table.
  target.computedExport = {QStringLiteral("MONTANTBRUT-MONTANTRETENUE AS NETSERVI")};
  target.inImportWindow = false;
  // The outer lambda runs once per import with its database. It creates one ImportedRows, so every
  // row of that import goes through the same instance. The row lambda holds a shared_ptr copy,
  // which keeps that instance alive for as long as the row lambda exists.
  target.completer = [](const QSqlDatabase& db) {
    auto rows = std::make_shared<withholdings::ImportedRows>(db);
    return [rows](Row& row) { return rows->completeOperation(row); };
  };
  return target;
}

// Their detail lines: each belongs to a written operation, whose totals follow the lines.
ImportTarget detailLineTarget() {
  ImportTarget target;
  target.table = QStringLiteral("RTENUEALASOURCE");
  target.caption = QStringLiteral("Retenues détail");
  target.codes = {{QStringLiteral("CATEGORIERETENUE"), 1},
                  {QStringLiteral("TYPEMONTANTS"), 1},
                  {QStringLiteral("TYPERETENUEXPORT"), 1}};
  target.companyColumn = QStringLiteral("CODESOCIETE");
  target.exerciseColumn = QStringLiteral("EXERCICE");
  target.list = withholdings::detailLineList();
  target.inImportWindow = false;
  // The detail lines get the same per-import sharing of one ImportedRows, but each row is
  // completed as a line rather than as an operation.
  target.completer = [](const QSqlDatabase& db) {
    auto rows = std::make_shared<withholdings::ImportedRows>(db);
    return [rows](Row& row) { return rows->completeLine(row); };
  };
  // After the last line is written, and still inside the writing transaction, the operation totals
  // are rewritten from the keys of the lines just written.
  target.afterWrite = withholdings::writeOperationTotals;
  return target;
}

// The order of appends here is the order that importTargets returns and that writeModels follows.
QList<ImportTarget> makeTargets() {
  QList<ImportTarget> targets;
  for (const annexes::AnnexDescriptor* annex : annexes::allAnnexes())
    targets << annexTarget(*annex);

  // Third parties and personnel get no company or exercise column, and no fixed columns or model,
  // so their files are read by the headings of row 1.
  ImportTarget tiers;
  tiers.table = QStringLiteral("TIERS");
  tiers.caption = QStringLiteral("Tiers");
  takeEntry(tiers, thirdPartyEntry());
  tiers.list = thirdPartyList();
  targets << tiers;

  ImportTarget personnel;
  personnel.table = QStringLiteral("PERSONNEL");
  personnel.caption = QStringLiteral("Personnel");
  takeEntry(personnel, personnelEntry());
  personnel.list = personnelList();
  targets << personnel;

  // The company entry window lives in the shell, above this subsystem: its filled-to-width
  // fields and check boxes are repeated here.
  ImportTarget societe;
  // No list is set, so this target stays without an export, and it has no company or exercise
  // column.
  societe.table = QStringLiteral("SOCIETE");
  societe.caption = QStringLiteral("Sociétés");
  societe.padded = {QStringLiteral("RAISON_SOCIALE"), QStringLiteral("ACTIVITE"),
                    QStringLiteral("VILLE"),          QStringLiteral("RUE"),
                    QStringLiteral("NUMERO"),         QStringLiteral("CODEPOSTAL")};
  societe.checks = {QStringLiteral("ACTIVEON"), QStringLiteral("AJOUTERANNEXEVII")};
  targets << societe;

  // Salary withholdings: the model "Retenuesalaires.xls" and the export of the salary list.
  ImportTarget salaries;
  salaries.table = QStringLiteral("RETENUEPERSONNEL");
  salaries.caption = QStringLiteral("Retenues sur salaires");
  // These names are the model's columns A to K in this order. writeModels writes them as the
  // heading row, and exportColumns puts them first.
  salaries.fixedColumns = {QStringLiteral("CODESOCIETE"),
                           QStringLiteral("EXERCICE"),
                           QStringLiteral("MATRICULE"),
                           QStringLiteral("MOIS"),
                           QStringLiteral("NOMPRENOM"),
                           QStringLiteral("REVENUIMPOSABLE"),
                           QStringLiteral("AVANTAGENATURE"),
                           QStringLiteral("REVENUREINVESTI"),
                           QStringLiteral("RETENUE"),
                           QStringLiteral("RETENUE20"),
                           QStringLiteral("CONTRIBUTIONSOCIALE")};
  // modelXlsxName turns this name into "Retenuesalaires.xlsx" for the written model.
  salaries.modelFile = QStringLiteral("Retenuesalaires.xls");
  salaries.companyColumn = QStringLiteral("CODESOCIETE");
  salaries.exerciseColumn = QStringLiteral("EXERCICE");
  // The salary list is built here, ordered by employee number and then month, and scoped by the
  // same company and exercise columns as the target.
  ListDefinition salaryList;
  salaryList.table = salaries.table;
  salaryList.baseOrder = QStringLiteral("MATRICULE, MOIS");
  salaryList.companyColumn = salaries.companyColumn;
  salaryList.exerciseColumn = salaries.exerciseColumn;
  salaries.list = salaryList;
  salaries.computedExport = {QStringLiteral(
      "REVENUIMPOSABLE+AVANTAGENATURE-RETENUE-RETENUE20-CONTRIBUTIONSOCIALE AS NETSERVI")};
  salaries.inImportWindow = false;
  targets << salaries;
  // Operations come before their detail lines in the list.
  targets << operationTarget() << detailLineTarget();
  return targets;
}

}  // namespace

// Example: fixedColumns is empty, exportFirst is {A, B} and tableColumns is {B, C, A, D}, which
// gives {A, B, C, D}. Any column already placed is skipped, and prefix columns stay in even when
// the table lacks them.
QStringList ImportTarget::exportColumns(const QStringList& tableColumns) const {
  QStringList columns = fixedColumns.isEmpty() ? exportFirst : fixedColumns;
  for (const QString& column : tableColumns)
    if (!columns.contains(column)) columns << column;
  return columns;
}

const QList<ImportTarget>& importTargets() {
  // A function-local static is initialised once, and thread-safely, so the returned reference and
  // references to its items stay valid until the program ends.
  static const QList<ImportTarget> targets = makeTargets();
  return targets;
}

// Table names are compared ignoring case, and captions with their spaces removed on both sides.
// Example: "annexei" matches the caption "Annexe I". The first match in list order wins.
const ImportTarget& importTarget(const QString& tableOrCaption) {
  const QString wanted = tableOrCaption.trimmed();
  // "Annexe I" is also found written "AnnexeI", as it used to be listed.
  const auto joined = [](QString text) { return text.remove(QLatin1Char(' ')); };
  for (const ImportTarget& target : importTargets())
    if (target.table.compare(wanted, Qt::CaseInsensitive) == 0 ||
        joined(target.caption).compare(joined(wanted), Qt::CaseInsensitive) == 0)
      return target;
  // The error lists the table names of all targets, in list order.
  QStringList names;
  for (const ImportTarget& target : importTargets()) names << target.table;
  throw Error(QStringLiteral("La table « %1 » ne s'importe pas ; tables importables : %2.")
                  .arg(wanted, names.join(QStringLiteral(", "))));
}

QString modelXlsxName(const ImportTarget& target) {
  // Only the last suffix is replaced: "annexe1.xls" becomes "annexe1.xlsx" and "a.b.xls" becomes
  // "a.b.xlsx". An empty modelFile gives ".xlsx".
  return QFileInfo(target.modelFile).completeBaseName() + QStringLiteral(".xlsx");
}

QString modelPath(const QString& directory, const ImportTarget& target) {
  const QDir dir(directory);
  // If the file exists under its declared name it is used. Otherwise the .xlsx path is returned
  // without checking that it exists.
  if (QFileInfo::exists(dir.filePath(target.modelFile))) return dir.filePath(target.modelFile);
  return dir.filePath(modelXlsxName(target));
}

// A missing or empty folder throws before any file is written.
QStringList writeModels(const QString& directory) {
  if (directory.isEmpty() || !QFileInfo(directory).isDir())
    throw Error(QStringLiteral("Le dossier des modèles « %1 » n'existe pas.").arg(directory));
  QStringList written;
  for (const ImportTarget& target : importTargets()) {
    // Targets read by their headings get no model.
    if (target.fixedColumns.isEmpty()) continue;
    const QString path = QDir(directory).filePath(modelXlsxName(target));
    XlsxWriter writer(path);
    writer.addHeading(target.fixedColumns);
    writer.close();
    written << path;
  }
  return written;
}

}  // namespace sorel::exchange
