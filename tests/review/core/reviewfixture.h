#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "tej/core/tejfiling.h"
#include "tej/core/tejfixture.h"

// The TEJ month fixture (company 1234567AM000, exercise 2026) with its annexes written to agree
// with the bookkeeping: Annexe V for the supplier whose tax number the annex keeps in its long
// 13-character form, Annexe II for the resident, Annexe IV for the non-resident, Annexe I for the
// employee.
namespace sorel::review::test {

using tej::test::kCompany;

inline const Scope kScope{QStringLiteral("1234567AM000"), QStringLiteral("2026")};

inline void addAnnexRow(RecordStore& store, const char* table, const Row& values) {
  Row row = store.newRow(QString::fromLatin1(table), kScope);
  for (auto it = values.cbegin(); it != values.cend(); ++it) row.insert(it.key(), it.value());
  store.post(QString::fromLatin1(table), row);
}

inline void addAgreeingAnnexes(const QSqlDatabase& db) {
  RecordStore store(db);
  Transaction transaction(db);
  addAnnexRow(store, "ANNEXEV",
              {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")},
               {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("7654321BAM000")},
               {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Équipements du Sud")},
               {QStringLiteral("MARCHES"), 3580.0},
               {QStringLiteral("RETENUESMARCHES"), 53.7}});
  addAnnexRow(store, "ANNEXEII",
              {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
               {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("01234567")},
               {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Ben Salah Mohamed")},
               {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("1")},
               {QStringLiteral("TYPEMONTANTSERVIS"), QStringLiteral("1")},
               {QStringLiteral("MONTANTBRUT"), 1250.2505},
               {QStringLiteral("RETENUESOPERES"), 107.50755}});
  addAnnexRow(store, "ANNEXEIV",
              {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("4")},
               {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("fr40123456789")},
               {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Conseil Europe SAS")},
               {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("2")},
               {QStringLiteral("TYPEMONTANTSERVIS"), QStringLiteral("1")},
               {QStringLiteral("MONTANTBRUTS"), 5000.0},
               {QStringLiteral("RETENUS"), 750.0}});
  addAnnexRow(store, "ANNEXEI",
              {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
               {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("09876543")},
               {QStringLiteral("NOMPRENOM"), QStringLiteral("Trabelsi Amira")},
               {QStringLiteral("TOTALREVENU"), 2600.0},
               {QStringLiteral("RETENUEOPERES"), 412.345},
               {QStringLiteral("RETENUES20"), 0.0},
               {QStringLiteral("RETENUECONJONCTURELLE"), 13.0}});
  transaction.commit();
}

// A second company, exercise 2026, without bookkeeping: the firm keeps several.
inline void addSecondCompany(const QSqlDatabase& db) {
  Row second{{QStringLiteral("IDENTIFIANT"), QStringLiteral("7654321")},
             {QStringLiteral("CLE"), QStringLiteral("B")},
             {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
             {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")},
             {QStringLiteral("RAISON_SOCIALE"), QStringLiteral("Seconde")},
             {QStringLiteral("EXERCICE"), 2026}};
  RecordStore(db).post(QStringLiteral("SOCIETE"), second);
}

// Files the month's certificates (the act proposed: initial, or rectifying after changes).
inline void fileMonth(const QSqlDatabase& db, int month) {
  QTemporaryDir folder;
  tej::fileMonth(db, kCompany, 2026, month, -1, folder.path());
}

}  // namespace sorel::review::test
