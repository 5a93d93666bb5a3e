#include "withholdings/core/lookups.h"

#include <QSqlQuery>

#include "datastore/core/sql.h"
#include "withholdings/core/recordrules.h"
#include "withholdings/core/withholdinglists.h"

namespace sorel::withholdings {
namespace {

std::optional<Row> firstRow(const QSqlDatabase& db, const QString& statement,
                            const QVariantMap& parameters) {
  QSqlQuery query = runQuery(db, statement, parameters);
  if (!nextRecord(query)) return std::nullopt;
  return currentRow(query);
}

std::optional<int> number(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::optional<Row> thirdPartyByCode(const QSqlDatabase& db, const QString& text) {
  const auto code = number(text);
  if (!code) return std::nullopt;
  return firstRow(db, QStringLiteral("SELECT * FROM TIERS WHERE CODE = :code"),
                  {{QStringLiteral("code"), *code}});
}

std::optional<Row> employeeByMatricule(const QSqlDatabase& db, const QString& text) {
  const QString matricule = text.trimmed();
  if (matricule.isEmpty() || matricule.size() > 6) return std::nullopt;
  return firstRow(db, QStringLiteral("SELECT * FROM PERSONNEL WHERE MATRICULE = :matricule"),
                  {{QStringLiteral("matricule"), matricule}});
}

std::optional<Row> typeByNumber(const QSqlDatabase& db, const QString& text) {
  const auto type = number(text);
  if (!type) return std::nullopt;
  return firstRow(db, QStringLiteral("SELECT * FROM TYPERETENUE WHERE NUMEROTYPE = :numero"),
                  {{QStringLiteral("numero"), *type}});
}

Statement typesOfCategory(const QString& category) {
  const auto annex = number(category);
  if (!annex || *annex < 1 || *annex > 6)
    return {QStringLiteral("SELECT * FROM TYPERETENUE ORDER BY NUMEROTYPE"), {}};
  return {QStringLiteral("SELECT * FROM TYPERETENUE WHERE ANNEXE = :annexe ORDER BY NUMEROTYPE"),
          {{QStringLiteral("annexe"), *annex}}};
}

QList<GridColumn> typeHelpColumns() {
  return {{QStringLiteral("NUMEROTYPE"), QStringLiteral("N°Type")},
          {QStringLiteral("DESIGNATION"), QStringLiteral("Désignation")},
          {QStringLiteral("TAUX"), QStringLiteral("Taux%"), ColumnFormat::Rate}};
}

Row withThirdParty(Row row, const Row& thirdParty) {
  for (const char* column :
       {"CODE", "TYPEIDENTIFIANT", "IDENTIFIANT", "ADRESSE", "ACTIVITE", "PHYSIQUEMORALE"})
    row.insert(QString::fromLatin1(column), thirdParty.value(QString::fromLatin1(column)));
  row.insert(QStringLiteral("NOMBENEFICIARE"), thirdParty.value(QStringLiteral("NOMBENEFICIAIRE")));
  return row;
}

Row withEmployee(Row row, const Row& employee) {
  row.insert(QStringLiteral("MATRICULE"), employee.value(QStringLiteral("MATRICULE")));
  row.insert(QStringLiteral("NOMPRENOM"), employee.value(QStringLiteral("NOMPRENOM")));
  return row;
}

Row withType(Row row, const Row& type) {
  row.insert(QStringLiteral("TYPERETENUE"), type.value(QStringLiteral("NUMEROTYPE")));
  row.insert(QStringLiteral("LIBELLERETENUE"),
             type.value(QStringLiteral("DESIGNATION")).toString().left(250));
  row.insert(QStringLiteral("TAUX"), type.value(QStringLiteral("TAUX")));
  return row;
}

Row clientFieldLeft(Row row, const QString& field) {
  if (field != QLatin1String("MONTANTBRUT")) return row;
  bool grossOk = false;
  bool rateOk = false;
  const double gross = row.value(QStringLiteral("MONTANTBRUT")).toDouble(&grossOk);
  const double rate = row.value(QStringLiteral("TAUX")).toDouble(&rateOk);
  if (row.value(QStringLiteral("MONTANTBRUT")).isNull()) return row;
  if (grossOk && (rateOk || row.value(QStringLiteral("TAUX")).isNull()))
    row.insert(QStringLiteral("MONTANTRETENUE"), withheld(gross, rateOk ? rate : 0));
  return row;
}

Row salaryFieldLeft(Row row, const QString&) {
  row.insert(QStringLiteral("NETSERVIS"), salaryNet(row));
  return row;
}

Row storedColumns(Row row) {
  for (const QString& column : calculatedColumns()) row.remove(column);
  return row;
}

}  // namespace sorel::withholdings
