#include "annexes/core/entry.h"

#include <QDate>
#include <QSqlQuery>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"

namespace sorel::annexes {

EntryChange leaveField(const AnnexDescriptor& annex, const Row& row, const QString& field,
                       const QSet<QString>& typed) {
  EntryChange change{row, {}, {}, typed};
  if (annex.padded.contains(field))
    change.row.insert(field,
                      Expr::column(field).padded(annex.column(field).width).evaluate(change.row));
  if (annex.leave) annex.leave(change, field);
  return change;
}

EntryChange pickType(const AnnexDescriptor& annex, const Row& row,
                     std::optional<PickedType> picked) {
  EntryChange change{row, {}, {}};
  if (picked) change.row.insert(annex.typeColumn, picked->number);
  if (annex.typePicked)
    annex.typePicked(change, picked ? std::optional<double>(picked->rate) : std::nullopt);
  return change;
}

QString typeChoiceStatement(const AnnexDescriptor& annex) {
  if (annex.typeAnnex == 0) return QStringLiteral("SELECT * FROM TYPERETENUE ORDER BY NUMEROTYPE");
  return QStringLiteral("SELECT * FROM TYPERETENUE WHERE ANNEXE = %1 ORDER BY NUMEROTYPE")
      .arg(annex.typeAnnex);
}

Row employeeChosen(const Row& row, const Row& employee, const QString& exercice) {
  Row result = row;
  for (const char* column :
       {"TYPEIDENTIFIANT", "NOMPRENOM", "ADRESSE", "EMPLOIOCCUPE", "ETATCIVIL", "ENFANT"})
    result.insert(QString::fromLatin1(column), employee.value(QString::fromLatin1(column)));
  result.insert(QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
                employee.value(QStringLiteral("IDENTIFIANT")));
  const int year = exercice.trimmed().toInt();
  const QDate hired = employee.value(QStringLiteral("DATEDEBUT")).toDate();
  result.insert(QStringLiteral("DATEDEBUT"),
                hired.isValid() && hired.year() == year ? hired : QDate(year, 1, 1));
  result.insert(QStringLiteral("DATEFIN"), QDate(year, 12, 31));
  return result;
}

Row thirdPartyChosen(const Row& row, const Row& thirdParty) {
  Row result = row;
  for (const char* column : {"TYPEIDENTIFIANT", "ADRESSE", "ACTIVITE", "PHYSIQUEMORALE"})
    result.insert(QString::fromLatin1(column), thirdParty.value(QString::fromLatin1(column)));
  result.insert(QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
                thirdParty.value(QStringLiteral("IDENTIFIANT")));
  result.insert(QStringLiteral("RAISONSOCIALE"),
                thirdParty.value(QStringLiteral("NOMBENEFICIAIRE")));
  const QString kind = personKindOf(thirdParty.value(QStringLiteral("TYPEIDENTIFIANT")).toString(),
                                    thirdParty.value(QStringLiteral("IDENTIFIANT")).toString());
  if (thirdParty.value(QStringLiteral("PHYSIQUEMORALE")).toString().trimmed().isEmpty() &&
      !kind.isEmpty())
    result.insert(QStringLiteral("PHYSIQUEMORALE"), kind);
  return result;
}

QString personKindOf(const QString& typeIdentifiant, const QString& identifiant) {
  const QString kind = typeIdentifiant.trimmed();
  if (kind == QLatin1String("2") || kind == QLatin1String("3")) return QStringLiteral("1");
  // A tax number: 7 digits, the key, the VAT code, then the category.
  const QString number = identifiant.trimmed();
  if (kind != QLatin1String("1") || number.size() != 13) return {};
  if (number.at(9) == u'M') return QStringLiteral("2");
  if (number.at(9) == u'P') return QStringLiteral("1");
  return {};
}

void checkBeforeSave(const AnnexDescriptor& annex, const Row& row) {
  if (annex.number < 2 || annex.number > 4) return;
  if (!row.value(QStringLiteral("PHYSIQUEMORALE")).toString().trimmed().isEmpty()) return;
  throw Error(QStringLiteral("%1, N° d'ordre %2 : choisissez « Physique/Morale » (1 : Personne "
                             "Physique, 2 : Personne Morale) ; sans elle la retenue n'entre dans "
                             "aucune ligne du récapitulatif.")
                  .arg(annex.name, row.value(QStringLiteral("NUMEROORDRE")).toString()));
}

bool namesKnownBeneficiary(const QSqlDatabase& db, const AnnexDescriptor& annex,
                           const QString& identifier) {
  const QString text = identifier.trimmed();
  if (text.isEmpty()) return false;
  if (annex.number == 1)
    return scalar(db,
                  QStringLiteral("SELECT COUNT(*) FROM PERSONNEL WHERE UPPER(MATRICULE) = "
                                 "UPPER(CAST(:matricule AS VARCHAR(13)))"),
                  {{QStringLiteral("matricule"), text}})
               .toInt() > 0;
  bool isNumber = false;
  const int code = text.toInt(&isNumber);
  return isNumber && scalar(db, QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE CODE = :code"),
                            {{QStringLiteral("code"), code}})
                             .toInt() > 0;
}

QStringList amountKindItems(const QSqlDatabase& db) {
  QSqlQuery query = runQuery(
      db, QStringLiteral("SELECT NUMEROTYPE, DESIGNATION FROM TYPERETENUEANNEXEVII ORDER BY "
                         "NUMEROTYPE"));
  QStringList items;
  while (nextRecord(query)) {
    const int number = query.value(0).toInt();
    items << (number <= 9 ? QStringLiteral(" ") : QString()) + QString::number(number) +
                 QLatin1Char(':') + query.value(1).toString();
  }
  return items;
}

}  // namespace sorel::annexes
