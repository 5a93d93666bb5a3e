#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "datastore/core/activecompany.h"
#include "datastore/core/row.h"

namespace sorel::building {

inline const QString kPayrollDone = QStringLiteral("Importation Terminée");

// One employee of the payroll database, with the sums of the months declared to the CNSS.
struct PayrollEmployee {
  QString matricule;
  QString name;
  int months = 0;
  double base = 0;
  double tax = 0;
  double extraTax = 0;
  double contribution = 0;  // Contribution Sociale Solidaire
  double covid = 0;         // Don Covid 19
};

// The whole payroll read and checked, and the Annexe I rows it gives, before anything is written.
struct PayrollPreview {
  QString path;
  QList<PayrollEmployee> employees;
  QList<Row> rows;  // numbered 1 … n in employee-number order
  QStringList warnings;
  int months() const;
  double totalBase() const;
  double totalTax() const;
};

// The payroll database path of the active company (SOCIETE.LIENPAIE), trimmed.
QString payrollPath(const QSqlDatabase& db, const ActiveCompany& company);

// Opens the payroll database at path (embedded, or "host:path"), reads every employee and the
// sums of the months declared to the CNSS (COLONNECNSS > 0: base, tax, additional tax, solidarity
// contribution, Covid donation) and builds the Annexe I rows. Writes nothing. Throws Error in
// French naming the path when the file cannot be read or lacks the payroll tables, and naming
// every employee hired after the exercise or gone before it.
PayrollPreview readPayroll(const QString& path, const ActiveCompany& company);

// Employees, months, total base and tax, one line per employee, and the warnings.
QString previewText(const PayrollPreview& preview);

// Replaces the company's Annexe I rows of the exercise by the preview's rows: one transaction.
void replaceAnnexeI(const QSqlDatabase& db, const ActiveCompany& company,
                    const PayrollPreview& preview);

}  // namespace sorel::building
