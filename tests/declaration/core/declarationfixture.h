/*
 * Helpers for declaration tests that write rows straight into a test base for the company kCompany
 * and open it as the active company. insertRow is the one writer. addCompany and addAnnexRow add
 * the columns tying a row to that company and exercise before calling it.
 */
#pragma once

#include <QStringList>
#include <QVariantMap>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/activecompany.h"
#include "datastore/core/sql.h"

namespace sorel::test {

// Matches the SOCIETE row addCompany writes, its four code parts run together: 1234567 + A + M +
// 000.
inline const QString kCompany = QStringLiteral("1234567AM000");

// Inserts one row into table; values maps upper-case columns to values.
inline void insertRow(const QSqlDatabase& db, const QString& table, const QVariantMap& values) {
  QStringList names;
  QStringList holders;
  QVariantMap parameters;
  int i = 0;
  // Names and placeholders come from one pass, so with {CODE, NOM} the text is (CODE,NOM) VALUES
  // (:p0,:p1). Table and column names go into the text unbound; only values are parameters.
  for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
    names << it.key();
    holders << QStringLiteral(":p%1").arg(i);
    parameters.insert(QStringLiteral("p%1").arg(i), it.value());
  }
  runQuery(db,
           QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(table, names.join(QLatin1Char(',')), holders.join(QLatin1Char(','))),
           parameters);
}

// The company 1234567 A M 000; values override or add columns of SOCIETE.
inline void addCompany(const QSqlDatabase& db, const QVariantMap& values = {}) {
  QVariantMap row{{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567")},
                  {QStringLiteral("CLE"), QStringLiteral("A")},
                  {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
                  {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")},
                  {QStringLiteral("RAISON_SOCIALE"), QStringLiteral("Société Témoin")},
                  {QStringLiteral("EXERCICE"), 2023},
                  {QStringLiteral("AJOUTERANNEXEVII"), QStringLiteral("O")}};
  // insert replaces an existing key, so a caller's column overrides the default.
  for (auto it = values.cbegin(); it != values.cend(); ++it) row.insert(it.key(), it.value());
  insertRow(db, QStringLiteral("SOCIETE"), row);
}

// One row of annex n for the company, numbered orderNumber, in the exercise.
inline void addAnnexRow(const QSqlDatabase& db, int annex, int orderNumber, QVariantMap values,
                        const QString& exercise = QStringLiteral("2023")) {
  const annexes::AnnexDescriptor& table = annexes::annex(annex);
  // Inserted after the caller's values, the company, exercise and order number override any the
  // caller passed. The company column's name comes from the annex descriptor.
  values.insert(table.companyColumn, kCompany);
  values.insert(QStringLiteral("EXERCICE"), exercise);
  values.insert(QStringLiteral("NUMEROORDRE"), orderNumber);
  insertRow(db, table.table, values);
}

inline ActiveCompany company(const QSqlDatabase& db, const QString& exercise = {}) {
  return openCompany(db, kCompany, exercise);
}

}  // namespace sorel::test
