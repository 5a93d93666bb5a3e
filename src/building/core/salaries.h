#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "datastore/core/activecompany.h"

namespace sorel::building {

inline const QString kSalariesQuestion =
    QStringLiteral("Confirmez vous l'importation des retenues sur salaires mensuels ?");
inline const QString kSalariesDone = QStringLiteral("Création Terminée");

struct SalariesResult {
  int rows = 0;                 // Annexe I rows written, numbered 1 … rows
  QStringList withoutIdentity;  // employee numbers with no PERSONNEL row
};

// Annexe I from the salary withholdings of the company's exercise: one row per employee number
// (ascending, as text), numbered 1, 2, 3 …, with the sums of the months and the identity from
// the personnel file; the solidarity contribution is the sum of CONTRIBUTIONSOCIALE and the
// compensation levy the sum of REDEVANCECOMPENSATION. One transaction. Throws Error, writing
// nothing, when Annexe I already holds one of those numbers (the numbers are named).
SalariesResult annexeIFromSalaries(const QSqlDatabase& db, const ActiveCompany& company);

// "Création Terminée" and, when some employees have no personnel record, their numbers.
QString salariesReport(const SalariesResult& result);

}  // namespace sorel::building
