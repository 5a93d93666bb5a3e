#include <gtest/gtest.h>

#include "datastore/core/error.h"
#include "datastore/core/procedures.h"
#include "datastore/core/sql.h"
#include "support/testdatabase.h"

namespace sorel {
namespace {

using test::TestDatabase;

int count(const QSqlDatabase& db, const QString& table, const QString& where = {}) {
  return scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(table, where)).toInt();
}

// Two exercises of everything a user types, for two companies.
void fill(const QSqlDatabase& db) {
  Transaction t(db);
  runQuery(db, QStringLiteral("INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, "
                              "EXERCICE) VALUES ('1234567', 'A', 'M', '000', 2023)"));
  runQuery(db, QStringLiteral("INSERT INTO TIERS (CODE) VALUES (1)"));
  runQuery(db, QStringLiteral("INSERT INTO PERSONNEL (MATRICULE) VALUES ('M1')"));
  runQuery(db, QStringLiteral("INSERT INTO PIEDDECLARATION (NUMEROPAGE) VALUES (1)"));
  runQuery(db, QStringLiteral("INSERT INTO TABLEAURECAPITULATIF VALUES (1, '001', '0', '0', '0')"));
  runQuery(db, QStringLiteral("INSERT INTO RECAPSOCIETE VALUES ('1234567AM000', 2023, 1, '001', "
                              "'0', '0', '0')"));
  runQuery(db, QStringLiteral("INSERT INTO TIERSTEJ (CODE) VALUES (1)"));
  runQuery(db, QStringLiteral("INSERT INTO TEJDEPOT (CODESOCIETE, ANNEE, MOIS, NUMERODEPOT, ACTE) "
                              "VALUES ('1234567AM000', 2023, 1, 1, '0')"));
  for (const char* company : {"1234567AM000", "7654321BP000"}) {
    for (const char* year : {"2022", "2023"}) {
      const QVariantMap p{{QStringLiteral("c"), QString::fromLatin1(company)},
                          {QStringLiteral("e"), QString::fromLatin1(year)}};
      runQuery(db,
               QStringLiteral(
                   "INSERT INTO ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE) VALUES (:c, :e, 1)"),
               p);
      runQuery(db,
               QStringLiteral(
                   "INSERT INTO ANNEXEVII (IDENTIFIANT, EXERCICE, NUMEROORDRE) VALUES (:c, :e, 1)"),
               p);
      runQuery(db,
               QStringLiteral("INSERT INTO RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, "
                              "CODE) VALUES (:c, :e, 1, 1)"),
               p);
      runQuery(db,
               QStringLiteral("INSERT INTO RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, "
                              "TYPERETENUE, CODE) VALUES (:c, :e, 1, 5, 1)"),
               p);
      runQuery(db,
               QStringLiteral("INSERT INTO RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, "
                              "MOIS) VALUES (:c, :e, 'M1', 1)"),
               p);
      runQuery(db,
               QStringLiteral("INSERT INTO RISTOURNE (NUMERO, CODESOCIETE, EXERCICE, CODE) VALUES "
                              "((SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM RISTOURNE), :c, :e, 1)"),
               p);
      runQuery(
          db,
          QStringLiteral("INSERT INTO RETENUECLIENT (NUMERO, CODESOCIETE, EXERCICE, CODE) VALUES "
                         "((SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM RETENUECLIENT), :c, :e, 1)"),
          p);
    }
  }
  t.commit();
}

TEST(Procedures, InitialisationErasesWhatUsersTypedAndKeepsTheDeclarationsLayout) {
  TestDatabase base;
  fill(base.db());
  procedures::initialisation(base.db());
  QSqlDatabase other = base.secondConnection();
  for (const char* table :
       {"SOCIETE", "TIERS", "PERSONNEL", "ANNEXEI", "ANNEXEVII", "RTENUEALASOURCERECAP",
        "RTENUEALASOURCE", "RETENUEPERSONNEL", "RISTOURNE", "RETENUECLIENT", "TABLEAURECAPITULATIF",
        "RECAPSOCIETE", "TIERSTEJ", "TEJDEPOT"})
    EXPECT_EQ(count(other, QString::fromLatin1(table)), 0) << table;
  EXPECT_EQ(count(other, QStringLiteral("TYPERETENUE")), 48);
  EXPECT_GT(count(other, QStringLiteral("TYPERETENUEANNEXEVII")), 0);
  EXPECT_EQ(count(other, QStringLiteral("PIEDDECLARATION")), 1);
}

TEST(Procedures, EffacerRecapEmptiesTheSummaryOnly) {
  TestDatabase base;
  fill(base.db());
  procedures::effacerRecap(base.db());
  QSqlDatabase other = base.secondConnection();
  EXPECT_EQ(count(other, QStringLiteral("TABLEAURECAPITULATIF")), 0);
  EXPECT_EQ(count(other, QStringLiteral("ANNEXEI")), 4);
}

TEST(Procedures, ApurementKeepsTheGivenExerciseOfTheBookkeepingAndEveryAnnex) {
  TestDatabase base;
  fill(base.db());
  // Five bookkeeping tables, two companies, one other year.
  EXPECT_EQ(procedures::apurement(base.db(), QStringLiteral("2023")), 10);
  QSqlDatabase other = base.secondConnection();
  for (const char* table : {"RTENUEALASOURCERECAP", "RTENUEALASOURCE", "RETENUEPERSONNEL",
                            "RISTOURNE", "RETENUECLIENT"}) {
    EXPECT_EQ(count(other, QString::fromLatin1(table), QStringLiteral("WHERE EXERCICE = '2022'")),
              0)
        << table;
    EXPECT_EQ(count(other, QString::fromLatin1(table), QStringLiteral("WHERE EXERCICE = '2023'")),
              2)
        << table;
  }
  EXPECT_EQ(count(other, QStringLiteral("ANNEXEI")), 4);
  EXPECT_EQ(count(other, QStringLiteral("ANNEXEVII")), 4);
}

TEST(DatastoreCli, SqlRunsOneStatementAndInitDbRefusesAnExistingBase) {
  TestDatabase base;
  QString out, err;
  EXPECT_EQ(
      base.cli({QStringLiteral("sql"),
                QStringLiteral("INSERT INTO TIERS (CODE, NOMBENEFICIAIRE) VALUES (3, 'Él''ève')")},
               &out, &err),
      0)
      << err.toStdString();
  EXPECT_EQ(out.trimmed(), QStringLiteral("Sql Exécuté"));

  EXPECT_EQ(
      base.cli({QStringLiteral("sql"), QStringLiteral("SELECT CODE, NOMBENEFICIAIRE FROM TIERS")},
               &out),
      0);
  EXPECT_EQ(out, QStringLiteral("CODE;NOMBENEFICIAIRE\n3;Él'ève\n"));

  // A rejected statement: the engine's message, a failure status, nothing committed.
  EXPECT_NE(base.cli({QStringLiteral("sql"), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (3)")},
                     &out, &err),
            0);
  EXPECT_TRUE(err.contains(QStringLiteral("PRIMARY"))) << err.toStdString();
  EXPECT_NE(
      base.cli({QStringLiteral("sql"), QStringLiteral("UPDATE TIERZ SET CODE = 1")}, &out, &err),
      0);
  EXPECT_TRUE(err.contains(QStringLiteral("TIERZ"))) << err.toStdString();
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 1);

  EXPECT_NE(base.cli({QStringLiteral("init-db")}, &out, &err), 0);
  EXPECT_TRUE(err.contains(QStringLiteral("existe déjà"))) << err.toStdString();
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 1);
}

TEST(DatastoreServer, TheServerTestsReallyGoThroughTheNetwork) {
  TestDatabase base;
  if (!base.overServer()) GTEST_SKIP() << "embedded run; the server run sets SOREL_TEST_SERVER";
  EXPECT_EQ(
      scalar(base.db(), QStringLiteral("SELECT TRIM(MON$REMOTE_PROTOCOL) FROM MON$ATTACHMENTS "
                                       "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
          .toString(),
      QStringLiteral("TCPv4"));
}

}  // namespace
}  // namespace sorel
