/*
 * Collects every error and warning of a company's filing in one pass without writing. check first
 * looks at the company record, then, inside a transaction that is never committed, builds the
 * declaration files with rows as verified and lets scan visit each row. Each row gets the
 * identifier check, annex 1 rows also get the period check, and every row feeds the summary
 * checks. Scan's result becomes the errors, and the withholding types, the summary's closing
 * checks and every check added through addCheck then add their warnings.
 */
#include "declaration/core/preflight.h"

#include <QDate>
#include <QSqlQuery>

#include "datastore/core/identifiers.h"
#include "datastore/core/sql.h"
#include "declaration/core/declarationfiles.h"
#include "declaration/core/recordlayout.h"
#include "declaration/core/summarychecks.h"

namespace sorel::declaration {
namespace {

using Severity = Problem::Severity;

// Builds a warning placed at the row, quoting the value the way fault messages show it.
Problem warning(int annex, int orderNumber, const QString& column, const QVariant& value,
                const QString& message) {
  return filingProblem(Severity::Warning, annex, orderNumber, rowPlace(annex, orderNumber), column,
                       filing::shownValue(value), message);
}

void checkIdentifier(const AnnexRowCursor& row, QList<Problem>& warnings) {
  const QString kind = row.value(QStringLiteral("TYPEIDENTIFIANT")).toString();
  const QVariant identifier = row.value(QStringLiteral("IDENTIFIANTBENEFICIAIRE"));
  // An empty text from identifiers::problem means the identifier fits its kind.
  const QString wrong = identifiers::problem(kind, identifier.toString());
  if (wrong.isEmpty()) return;
  // When the kind is known, the identifier is at fault and the warning names that column;
  // otherwise the kind column itself is named.
  if (identifiers::isKind(kind))
    warnings.append(warning(row.annex(), row.orderNumber(),
                            QStringLiteral("IDENTIFIANTBENEFICIAIRE"), identifier, wrong));
  else
    warnings.append(
        warning(row.annex(), row.orderNumber(), QStringLiteral("TYPEIDENTIFIANT"), kind, wrong));
}

void checkPeriod(const AnnexRowCursor& row, int year, QList<Problem>& warnings) {
  // Both dates of an annex 1 row are checked, and a null or unreadable date also warns. With
  // exercise 2023, a DATEFIN of 2024-01-01 warns.
  for (const char* column : {"DATEDEBUT", "DATEFIN"}) {
    const QVariant value = row.value(QLatin1String(column));
    const QDate date = value.toDate();
    if (!date.isValid() || date.year() != year)
      warnings.append(warning(row.annex(), row.orderNumber(), QLatin1String(column), value,
                              QStringLiteral("date hors de l'exercice %1").arg(year)));
  }
}

QList<Problem> companyWarnings(const ActiveCompany& company) {
  QList<Problem> warnings;
  const auto add = [&](const QString& column, const QString& value, const QString& message) {
    warnings.append(
        filingProblem(Severity::Warning, 0, 0, QStringLiteral("Société"), column, value, message));
  };
  // Company warnings use annex 0 and order 0 and are placed at the company.
  if (company.Categorie == QLatin1String("E"))
    add(QStringLiteral("CATEGORIE"), company.Categorie,
        QStringLiteral("la catégorie ne doit pas être « E »"));
  if (company.EtabSecondaire != QLatin1String("000"))
    add(QStringLiteral("ETABSECONDAIRE"), company.EtabSecondaire,
        QStringLiteral("le numéro d'établissement secondaire doit être « 000 »"));
  return warnings;
}

// The withholding types that give the 48 summary lines their fiscal code.
QList<Problem> typeWarnings(const QSqlDatabase& db) {
  QList<Problem> warnings;
  QSqlQuery query = runQuery(db, QStringLiteral("SELECT NUMEROTYPE, CODEFISCAL FROM TYPERETENUE "
                                                "ORDER BY NUMEROTYPE"));
  // Line k+1 takes the k-th type in NUMEROTYPE order, not the type numbered k+1, and types after
  // the last summary line are not read.
  int line = 0;
  for (; line < kSummaryLines && nextRecord(query); ++line) {
    const QString code = query.value(1).toString();
    // A code made only of blanks counts as missing.
    if (code.trimmed().isEmpty())
      warnings.append(filingProblem(
          Severity::Warning, 0, line + 1,
          QStringLiteral("Type de retenue %1").arg(query.value(0).toInt()),
          QStringLiteral("CODEFISCAL"), code,
          QStringLiteral("la ligne %1 du récapitulatif n'a pas de code fiscal").arg(line + 1)));
  }
  for (int missing = line + 1; missing <= kSummaryLines; ++missing)
    warnings.append(filingProblem(Severity::Warning, 0, missing,
                                  QStringLiteral("Tableau récapitulatif, ligne %1").arg(missing),
                                  QStringLiteral("CODEFISCAL"), QString(),
                                  QStringLiteral("aucun type de retenue pour cette ligne")));
  return warnings;
}

QList<AddedCheck>& addedChecks() {
  // A single list for the whole program, filled by addCheck and run in the order the checks were
  // added.
  static QList<AddedCheck> checks;
  return checks;
}

}  // namespace

void addCheck(const AddedCheck& added) {
  // The check is appended as given, so a check added twice runs twice.
  addedChecks() << added;
}

CheckReport check(const QSqlDatabase& db, const ActiveCompany& company) {
  CheckReport report;
  report.warnings = companyWarnings(company);
  // A non-numeric exercise gives 0, and then every annex 1 date warns.
  const int year = company.Exercice.toInt();
  // A snapshot that is rolled back: the check writes nothing.
  Transaction snapshot(db);
  DeclarationFiles files(db, company, 0, RowState::Verified);
  SummaryChecks summary(company);
  // scan returns the errors, while the callback adds warnings for each row it visits.
  report.errors = files.scan([&](int annex, const AnnexRowCursor& row) {
    checkIdentifier(row, report.warnings);
    if (annex == 1) checkPeriod(row, year, report.warnings);
    summary.add(row, report.warnings);
  });
  report.warnings += typeWarnings(db);
  // The summary checks are finished only after every row has been added.
  report.warnings += summary.finish(db);
  // Added checks run last, still inside the snapshot, and each result is appended as warnings.
  for (const AddedCheck& added : addedChecks()) report.warnings += added(db, company);
  return report;
}

}  // namespace sorel::declaration
