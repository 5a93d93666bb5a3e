#include "building/core/salaries.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "annexes/core/annexdescriptor.h"
#include "building/core/annexrowbuilder.h"
#include "building/core/creation.h"
#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"

namespace sorel::building {

SalariesResult annexeIFromSalaries(const QSqlDatabase& db, const ActiveCompany& company) {
  requireCompany(company.scope());
  const annexes::AnnexDescriptor& annex = annexes::annex(1);
  const Scope scope = company.scope();

  QHash<QString, Row> personnel;
  {
    QSqlQuery query = runQuery(db, QStringLiteral("SELECT * FROM PERSONNEL"));
    while (nextRecord(query)) {
      const Row row = currentRow(query);
      personnel.insert(row.value(QStringLiteral("MATRICULE")).toString(), row);
    }
  }

  QList<Row> rows;
  QStringList matricules;
  SalariesResult result;
  QSqlQuery sums =
      runQuery(db,
               QStringLiteral("SELECT MATRICULE, SUM(REVENUIMPOSABLE), SUM(AVANTAGENATURE), "
                              "SUM(REVENUREINVESTI), SUM(RETENUE), SUM(RETENUE20), "
                              "SUM(CONTRIBUTIONSOCIALE), SUM(REDEVANCECOMPENSATION) "
                              "FROM RETENUEPERSONNEL WHERE CODESOCIETE = :codesociete "
                              "AND EXERCICE = :exercice GROUP BY MATRICULE ORDER BY MATRICULE"),
               scopeParameters(scope));
  while (nextRecord(sums)) {
    const QString matricule = sums.value(0).toString();
    const auto sum = [&](int i) { return sums.value(i).isNull() ? 0.0 : sums.value(i).toDouble(); };
    Row row = newAnnexRow(annex, scope);
    row.insert(QStringLiteral("NUMEROORDRE"), int(rows.size()) + 1);
    const double total = sum(1) + sum(2);
    row.insert(QStringLiteral("REVENUIMPOSABLE"), sum(1));
    row.insert(QStringLiteral("AVANTAGENATURE"), sum(2));
    row.insert(QStringLiteral("REVENUREINVESTI"), sum(3));
    row.insert(QStringLiteral("TOTALREVENU"), total);
    row.insert(QStringLiteral("RETENUEOPERES"), sum(4));
    row.insert(QStringLiteral("RETENUES20"), sum(5));
    row.insert(QStringLiteral("RETENUECONJONCTURELLE"), sum(6));
    row.insert(QStringLiteral("REDEVANCECOMPENSATION"), sum(7));
    row.insert(QStringLiteral("MONTANTNET"), std::max(0.0, total - sum(4) - sum(5) - sum(6)));
    if (const auto it = personnel.constFind(matricule); it != personnel.constEnd()) {
      const Row& person = it.value();
      for (const char* column : {"NOMPRENOM", "TYPEIDENTIFIANT", "EMPLOIOCCUPE", "ADRESSE",
                                 "ETATCIVIL", "ENFANT", "DATEDEBUT", "DATEFIN"})
        row.insert(QLatin1String(column), person.value(QLatin1String(column)));
      row.insert(QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
                 person.value(QStringLiteral("IDENTIFIANT")));
      for (const QString& column : annex.padded) {
        const QString text = row.value(column).toString();
        row.insert(column, text.leftJustified(annex.column(column).width, u' ', true));
      }
    } else {
      result.withoutIdentity << matricule;
    }
    rows.append(row);
    matricules.append(matricule);
  }

  // The rows are numbered from 1 whatever Annexe I holds: a clash is refused before writing.
  QList<int> clashes;
  for (int number : existingNumbers(db, annex, scope))
    if (number >= 1 && number <= rows.size()) clashes << number;
  if (!clashes.isEmpty())
    throw Error(QStringLiteral("L'Annexe I de %1 pour l'exercice %2 contient déjà les N° d'ordre "
                               "%3, que la création à partir des retenues sur salaires donne à "
                               "ses lignes (N° 1 à %4) : rien n'a été écrit. Effacez ces lignes "
                               "de l'Annexe I puis recommencez.")
                    .arg(scope.codeSociete, scope.exercice, numberRuns(clashes))
                    .arg(rows.size()));

  Transaction transaction(db);
  {
    AnnexWriter writer(db, annex);
    for (qsizetype i = 0; i < rows.size(); ++i)
      writer.insert(rows[i],
                    QStringLiteral("Matricule %1, N° d'ordre %2").arg(matricules[i]).arg(i + 1));
  }
  transaction.commit();
  result.rows = int(rows.size());
  return result;
}

QString salariesReport(const SalariesResult& result) {
  QString text = kSalariesDone;
  text += QStringLiteral("\n%1 ligne(s) ajoutée(s) à l'Annexe I.").arg(result.rows);
  if (!result.withoutIdentity.isEmpty())
    text += QStringLiteral(
                "\nMatricules absents du fichier du personnel (lignes sans identité) : "
                "%1.")
                .arg(result.withoutIdentity.join(QStringLiteral(", ")));
  return text;
}

}  // namespace sorel::building
