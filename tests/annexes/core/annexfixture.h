#pragma once

// Small helpers shared by the annex tests: rows written and read as they are, without rules.

#include <QSqlQuery>
#include <QSqlRecord>

#include "annexes/core/annexdescriptor.h"
#include "annexes/core/expression.h"
#include "annexes/core/verification.h"
#include "datastore/core/sql.h"
#include "support/testdatabase.h"

// Readable failure output for values.
inline void PrintTo(const QVariant& value, std::ostream* os) {
  *os << value.typeName() << " \"" << value.toString().toStdString() << '"';
}

namespace sorel::annexes::test {

inline const Scope kScope = sorel::test::TestDatabase::scope();
inline const Scope kOtherCompany{QStringLiteral("7654321BP000"), QStringLiteral("2023")};
inline const Scope kLastYear{QStringLiteral("1234567AM000"), QStringLiteral("2022")};

// Inserts the row as given into the annex table, in the scope, with this order number.
inline void insertRaw(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope,
                      int number, Row row = {}) {
  row.insert(annex.companyColumn, scope.codeSociete);
  row.insert(QStringLiteral("EXERCICE"), scope.exercice);
  row.insert(QStringLiteral("NUMEROORDRE"), number);
  QStringList columns = row.keys(), placeholders;
  for (const QString& column : columns) placeholders << QLatin1Char(':') + column;
  runQuery(
      db,
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
          .arg(annex.table, columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))),
      row);
}

// The rows a statement returns for the scope. The driver returns a CHAR(n) column of a UTF8
// database padded to 4n characters: the padding is cut so that values read as stored.
inline QList<Row> rows(const QSqlDatabase& db, const AnnexDescriptor& annex,
                       const QString& statement, const Scope& scope) {
  QSqlQuery query = runQuery(db, statement,
                             {{QStringLiteral("codesociete"), scope.codeSociete},
                              {QStringLiteral("exercice"), scope.exercice}});
  QList<Row> result;
  while (query.next()) {
    Row row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
      row.insert(record.fieldName(i).toUpper(), query.value(i));
    for (const AnnexColumn& column : annex.columns)
      if (column.sqlType.startsWith(QLatin1String("CHAR")) && !row.value(column.name).isNull())
        row.insert(column.name, row.value(column.name).toString().left(column.width));
    result << row;
  }
  return result;
}

// The rows of the scope as the verification would leave them, read as verifiedRows() says.
inline QList<Row> rows(const QSqlDatabase& db, const AnnexDescriptor& annex,
                       const VerifiedRows& verified, const Scope& scope) {
  QList<Row> result = rows(db, annex, verified.select, scope);
  for (Row& row : result)
    for (auto it = verified.padded.cbegin(); it != verified.padded.cend(); ++it)
      row.insert(it.key(), paddedText(row.value(it.key()), it.value()));
  return result;
}

// The stored rows of the scope, in order-number order.
inline QList<Row> stored(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope) {
  return rows(db, annex,
              QStringLiteral("SELECT * FROM %1 WHERE %2 = :codesociete AND EXERCICE = :exercice "
                             "ORDER BY NUMEROORDRE")
                  .arg(annex.table, annex.companyColumn),
              scope);
}

inline Row onlyRow(const QSqlDatabase& db, const AnnexDescriptor& annex,
                   const Scope& scope = kScope) {
  const QList<Row> all = stored(db, annex, scope);
  return all.size() == 1 ? all.first() : Row{};
}

// Each expected column holds its value; an expected null must be null whatever its type.
inline void expectValues(const Row& actual, const Row& expected) {
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    if (it.value().isNull())
      EXPECT_TRUE(actual.value(it.key()).isNull()) << it.key().toStdString();
    else
      EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();
  }
}

}  // namespace sorel::annexes::test
