#include "datastore/core/companyrecords.h"

#include <QSqlQuery>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"

namespace sorel {

const QList<CompanyTable>& companyTables() {
  static const QList<CompanyTable> tables = [] {
    const QString code = QStringLiteral("CODESOCIETE");
    const QString identifiant = QStringLiteral("IDENTIFIANT");
    // Detail rows before the rows they belong to.
    return QList<CompanyTable>{
        {QStringLiteral("ANNEXEI"), code},
        {QStringLiteral("ANNEXEII"), identifiant},
        {QStringLiteral("ANNEXEIII"), identifiant},
        {QStringLiteral("ANNEXEIV"), identifiant},
        {QStringLiteral("ANNEXEV"), identifiant},
        {QStringLiteral("ANNEXEVI"), identifiant},
        {QStringLiteral("ANNEXEVII"), identifiant},
        {QStringLiteral("RECAPSOCIETE"), code},
        {QStringLiteral("RTENUEALASOURCETEJ"), code},
        {QStringLiteral("RTENUEALASOURCE"), code},
        {QStringLiteral("RTENUEALASOURCERECAP"), code},
        {QStringLiteral("RETENUEPERSONNEL"), code},
        {QStringLiteral("RISTOURNE"), code},
        {QStringLiteral("RETENUECLIENT"), code},
        {QStringLiteral("TEJCERTIFICAT"), code},
        {QStringLiteral("TEJDEPOT"), code},
        {QStringLiteral("SOCIETETEJ"), code},
        {QStringLiteral("TRANSFERTANNEXES"), code},
        {QStringLiteral("DECLARATIONDEPOT"), code},
        // The company's numbering rows: made again at its next turn.
        {QStringLiteral("NUMEROTATION"), code},
    };
  }();
  return tables;
}

namespace {

const QString kCompanyCondition = QStringLiteral(
    "IDENTIFIANT = :identifiant AND CLE = :cle AND CATEGORIE = :categorie AND "
    "ETABSECONDAIRE = :etab");

QVariantMap companyKey(const Row& company) {
  return {{QStringLiteral("identifiant"), company.value(QStringLiteral("IDENTIFIANT"))},
          {QStringLiteral("cle"), company.value(QStringLiteral("CLE"))},
          {QStringLiteral("categorie"), company.value(QStringLiteral("CATEGORIE"))},
          {QStringLiteral("etab"), company.value(QStringLiteral("ETABSECONDAIRE"))}};
}

}  // namespace

Row companyByCode(const QSqlDatabase& db, const QString& code12) {
  QSqlQuery query = runQuery(db,
                             QStringLiteral("SELECT * FROM SOCIETE WHERE IDENTIFIANT || CLE || "
                                            "CATEGORIE || ETABSECONDAIRE = :code"),
                             {{QStringLiteral("code"), code12}});
  return nextRecord(query) ? currentRow(query) : Row();
}

bool companyExists(const QSqlDatabase& db, const QString& code12) {
  return !companyByCode(db, code12).isEmpty();
}

int deleteCompanyRecords(const QSqlDatabase& db, const Row& company) {
  const QString code = declarantCode(company);
  requireCompany({code, {}});
  Transaction transaction(db);
  int removed = 0;
  for (const CompanyTable& t : companyTables()) {
    const QSqlQuery query =
        runQuery(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :code").arg(t.table, t.column),
                 {{QStringLiteral("code"), code}});
    removed += query.numRowsAffected();
  }
  const QSqlQuery query = runQuery(
      db, QStringLiteral("DELETE FROM SOCIETE WHERE ") + kCompanyCondition, companyKey(company));
  if (query.numRowsAffected() == 0)
    throw Error(QStringLiteral("La société %1 n'existe plus : rien n'a été supprimé.").arg(code));
  transaction.commit();
  return removed;
}

}  // namespace sorel
