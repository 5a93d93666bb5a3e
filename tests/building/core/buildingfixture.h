/*
 * Seeds third parties and daily withholding lines and reads annex rows back for the building
 * tests: addThirdParty and addLine insert rows through insertRow, while annexRows and annexCount
 * read what a creation wrote for kCompany and one exercise.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariantMap>

#include "declaration/core/declarationfixture.h"

namespace sorel::test {

// A third party: code, person kind ("1"/"2"), identifier kind ("1" to "4"), name.
inline void addThirdParty(const QSqlDatabase& db, int code, const QString& person,
                          const QString& identifierKind, const QString& name) {
  // The identifier is the code padded to seven digits, e.g. 7 gives "0000007".
  insertRow(
      db, QStringLiteral("TIERS"),
      {{QStringLiteral("CODE"), code},
       {QStringLiteral("PHYSIQUEMORALE"), person},
       {QStringLiteral("TYPEIDENTIFIANT"), identifierKind},
       {QStringLiteral("IDENTIFIANT"), QStringLiteral("%1").arg(code, 7, 10, QLatin1Char('0'))},
       {QStringLiteral("NOMBENEFICIAIRE"), name},
       {QStringLiteral("ACTIVITE"), QStringLiteral("COMMERCE")},
       {QStringLiteral("ADRESSE"), QStringLiteral("RUE DE LA KASBAH TUNIS")}});
}

// One detail line of a withholding entry, as the daily withholdings store it.
struct Line {
  // Every field has a default, so a test names only what it varies; the defaults place a line on
  // 15 March 2023 for kCompany and exercise 2023.
  int operation = 1;
  int code = 1;
  int type = 4;
  double gross = 0;
  double withheld = 0;
  double rate = 0;
  QVariant kind = {};  // TYPEMONTANTS; null when none
  QDateTime date = QDateTime(QDate(2023, 3, 15), QTime(10, 0));
  QString company = kCompany;
  QString exercise = QStringLiteral("2023");
};

inline void addLine(const QSqlDatabase& db, const Line& line) {
  insertRow(db, QStringLiteral("RTENUEALASOURCE"),
            {{QStringLiteral("CODESOCIETE"), line.company},
             {QStringLiteral("EXERCICE"), line.exercise},
             {QStringLiteral("NUMERO"), line.operation},
             {QStringLiteral("TYPERETENUE"), line.type},
             {QStringLiteral("MONTANTBRUT"), line.gross},
             {QStringLiteral("MONTANTRETENUE"), line.withheld},
             {QStringLiteral("TAUX"), line.rate},
             {QStringLiteral("TYPEMONTANTS"), line.kind},
             {QStringLiteral("CODE"), line.code},
             {QStringLiteral("DATERETENUE"), line.date}});
}

// The rows of a table for the company and exercise, ordered by order number.
inline QList<QVariantMap> annexRows(const QSqlDatabase& db, int annex,
                                    const QString& exercise = QStringLiteral("2023")) {
  // The table name and its company column come from the annex descriptor, so one query serves
  // every annex.
  const annexes::AnnexDescriptor& table = annexes::annex(annex);
  QSqlQuery query = runQuery(db,
                             QStringLiteral("SELECT * FROM %1 WHERE %2 = :c AND EXERCICE = :e "
                                            "ORDER BY NUMEROORDRE")
                                 .arg(table.table, table.companyColumn),
                             {{QStringLiteral("c"), kCompany}, {QStringLiteral("e"), exercise}});
  QList<QVariantMap> rows;
  while (query.next()) rows.append(currentRow(query));
  return rows;
}

inline int annexCount(const QSqlDatabase& db, int annex) {
  // Counts only the rows of kCompany for exercise 2023.
  return int(annexRows(db, annex).size());
}

}  // namespace sorel::test
