/*
 * Exercises the procedures wrapper, per-company deletion, and the sql and init-db commands against
 * a throwaway test base. fill() seeds one row in each shared table. For two companies and
 * exercises 2022 and 2023, it also seeds one row in each of seven per-exercise tables, so each of
 * those starts with 4 rows. Each test runs one operation on the test connection, then counts the
 * outcome through a second connection, which only sees committed work.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "datastore/core/companyrecords.h"
#include "datastore/core/error.h"
#include "datastore/core/procedures.h"
#include "datastore/core/sql.h"
#include "support/testdatabase.h"

namespace sorel {
namespace {

using test::TestDatabase;

// where is appended verbatim after the table name, so it must be a whole clause such as «WHERE X =
// 'y'». The default empty string just leaves a trailing space.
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
  // '1234567AM000' is the IDENTIFIANT, CLE, CATEGORIE and ETABSECONDAIRE of the SOCIETE row above
  // run together.
  runQuery(db, QStringLiteral("INSERT INTO RECAPSOCIETE VALUES ('1234567AM000', 2023, 1, '001', "
                              "'0', '0', '0')"));
  runQuery(db, QStringLiteral("INSERT INTO TIERSTEJ (CODE) VALUES (1)"));
  runQuery(db, QStringLiteral("INSERT INTO TEJDEPOT (CODESOCIETE, ANNEE, MOIS, NUMERODEPOT, ACTE) "
                              "VALUES ('1234567AM000', 2023, 1, 1, '0')"));
  // Two companies times two exercises give four rows per table below. Apurement on
  // ('1234567AM000', '2023') must keep the other company's two and the 2023 row, and remove only
  // the 2022 one.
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
      // NUMERO is one more than the current maximum, and COALESCE turns the empty table's null
      // into 0. The four inserts therefore get 1, 2, 3 and 4.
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
  // Reference data survives: TYPERETENUE keeps its 48 rows, TYPERETENUEANNEXEVII is not emptied,
  // and PIEDDECLARATION still holds one row.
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
  // Only the summary goes: ANNEXEI still holds the four rows fill inserted.
  EXPECT_EQ(count(other, QStringLiteral("ANNEXEI")), 4);
}

// APUREMENT removes the other exercises of one company's bookkeeping only, and counts each table.
TEST(Procedures, ApurementCleansOneCompanysOtherExercisesAndCountsEachTable) {
  TestDatabase base;
  fill(base.db());
  // One TableCount per table the procedure reported, in its order. Each of the five tables lost
  // exactly this company's single 2022 row.
  const QList<TableCount> removed =
      procedures::apurement(base.db(), {QStringLiteral("1234567AM000"), QStringLiteral("2023")});
  QStringList described;
  for (const TableCount& c : removed) described << QStringLiteral("%1=%2").arg(c.table).arg(c.rows);
  EXPECT_EQ(described,
            (QStringList{QStringLiteral("RTENUEALASOURCERECAP=1"),
                         QStringLiteral("RTENUEALASOURCE=1"), QStringLiteral("RETENUEPERSONNEL=1"),
                         QStringLiteral("RISTOURNE=1"), QStringLiteral("RETENUECLIENT=1")}));
  QSqlDatabase other = base.secondConnection();
  for (const char* table : {"RTENUEALASOURCERECAP", "RTENUEALASOURCE", "RETENUEPERSONNEL",
                            "RISTOURNE", "RETENUECLIENT"}) {
    const QString name = QString::fromLatin1(table);
    EXPECT_EQ(count(other, name,
                    QStringLiteral("WHERE CODESOCIETE = '1234567AM000' AND EXERCICE = '2022'")),
              0)
        << table;
    // This company's exercise and the other company's two exercises stay.
    EXPECT_EQ(count(other, name), 3) << table;
  }
  // Annexes are outside the clean-up: ANNEXEI and ANNEXEVII keep all four rows.
  EXPECT_EQ(count(other, QStringLiteral("ANNEXEI")), 4);
  EXPECT_EQ(count(other, QStringLiteral("ANNEXEVII")), 4);

  // Without a company nothing runs.
  EXPECT_THROW(procedures::apurement(base.db(), {QStringLiteral("  "), QStringLiteral("2023")}),
               Error);
}

// A procedure that does not account for every table is a failure: reported, and what it
// deleted is rolled back rather than reported as a partial count.
TEST(Procedures, ApurementThatDoesNotCountEveryTableIsAFailureAndRemovesNothing) {
  TestDatabase base;
  fill(base.db());
  // The replacement is committed in its own transaction. It deletes from RTENUEALASOURCE and
  // reports only that table, so the other four tables go uncounted.
  Transaction replace(base.db());
  runQuery(
      base.db(),
      QStringLiteral("CREATE OR ALTER PROCEDURE APUREMENT (CODESOCIETE VARCHAR(12), EXERCICE "
                     "VARCHAR(4)) RETURNS (NOMTABLE VARCHAR(31), LIGNESSUPPRIMEES INTEGER) AS "
                     "BEGIN DELETE FROM RTENUEALASOURCE WHERE CODESOCIETE = '1234567AM000' AND "
                     "EXERCICE <> '2023'; NOMTABLE = 'RTENUEALASOURCE'; LIGNESSUPPRIMEES = "
                     "ROW_COUNT; SUSPEND; END"));
  replace.commit();
  try {
    procedures::apurement(base.db(), {QStringLiteral("1234567AM000"), QStringLiteral("2023")});
    FAIL() << "a partial count was accepted";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("rien n'a été effacé")))
        << error.message().toStdString();
  }
  // RTENUEALASOURCE still holds 4 rows from a fresh connection, because the one deletion the
  // replacement made was undone.
  EXPECT_EQ(count(base.secondConnection(), QStringLiteral("RTENUEALASOURCE")), 4);
}

// Deleting a company takes its rows out of every per-company table, leaves the other company's,
// and covers every table the base holds per company.
TEST(Procedures, DeletingACompanyTakesItsRowsOfEveryTable) {
  TestDatabase base;
  fill(base.db());
  const QString code = QStringLiteral("1234567AM000");
  // Rows in TRANSFERTANNEXES and SOCIETETEJ give these company tables something to delete as well,
  // so the loop over companyTables checks them holding data.
  runQuery(base.db(), QStringLiteral("INSERT INTO TRANSFERTANNEXES (CODESOCIETE, EXERCICE, NUMERO) "
                                     "VALUES ('1234567AM000', '2023', 1)"));
  runQuery(base.db(),
           QStringLiteral("INSERT INTO SOCIETETEJ (CODESOCIETE) VALUES ('1234567AM000')"));
  const Row company{{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567")},
                    {QStringLiteral("CLE"), QStringLiteral("A")},
                    {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
                    {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")}};
  EXPECT_TRUE(companyExists(base.db(), code));
  EXPECT_GT(deleteCompanyRecords(base.db(), company), 0);
  QSqlDatabase other = base.secondConnection();
  EXPECT_EQ(count(other, QStringLiteral("SOCIETE")), 0);
  EXPECT_FALSE(companyExists(other, code));
  for (const CompanyTable& t : companyTables())
    EXPECT_EQ(count(other, t.table, QStringLiteral("WHERE %1 = '%2'").arg(t.column, code)), 0)
        << t.table.toStdString();
  // What remains belongs to the other company: its two exercises in ANNEXEI and RTENUEALASOURCE.
  // TIERS, filled without a company, keeps its row.
  EXPECT_EQ(count(other, QStringLiteral("ANNEXEI")), 2);
  EXPECT_EQ(count(other, QStringLiteral("RTENUEALASOURCE")), 2);
  EXPECT_EQ(count(other, QStringLiteral("TIERS")), 1);
  // Deleting the same company again, now absent, throws Error.
  EXPECT_THROW(deleteCompanyRecords(base.db(), company), Error);

  // Every table with a company column is in the list (a new one must be added there).
  QStringList listed;
  for (const CompanyTable& t : companyTables()) listed << t.table;
  // The catalogue query finds each table with a CODESOCIETE column, plus ANNEXE tables keyed by
  // IDENTIFIANT. TRIM drops the blank padding of RDB$RELATION_NAME so the names compare with the
  // listed ones.
  QSqlQuery tables = runQuery(
      base.db(), QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                "RDB$FIELD_NAME = 'CODESOCIETE' OR (RDB$FIELD_NAME = 'IDENTIFIANT' "
                                "AND RDB$RELATION_NAME STARTING WITH 'ANNEXE')"));
  while (tables.next())
    EXPECT_TRUE(listed.contains(tables.value(0).toString()))
        << tables.value(0).toString().toStdString();
}

TEST(DatastoreCli, SqlRunsOneStatementAndInitDbRefusesAnExistingBase) {
  TestDatabase base;
  QString out, err;
  // The doubled quote in the SQL literal stores a single apostrophe, which the SELECT below prints
  // back as Él'ève.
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
  // A query prints a header of column names and then one line per row, with fields separated by
  // semicolons and each line ended by a newline.
  EXPECT_EQ(out, QStringLiteral("CODE;NOMBENEFICIAIRE\n3;Él'ève\n"));

  // A rejected statement: the engine's message, a failure status, nothing committed.
  EXPECT_NE(base.cli({QStringLiteral("sql"), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (3)")},
                     &out, &err),
            0);
  // Reinserting CODE 3 breaks the primary key, and the engine's message, carrying PRIMARY, reaches
  // standard error.
  EXPECT_TRUE(err.contains(QStringLiteral("PRIMARY"))) << err.toStdString();
  EXPECT_NE(
      base.cli({QStringLiteral("sql"), QStringLiteral("UPDATE TIERZ SET CODE = 1")}, &out, &err),
      0);
  EXPECT_TRUE(err.contains(QStringLiteral("TIERZ"))) << err.toStdString();
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 1);

  // init-db refuses the existing base, and its one TIERS row stays in place.
  EXPECT_NE(base.cli({QStringLiteral("init-db")}, &out, &err), 0);
  EXPECT_TRUE(err.contains(QStringLiteral("existe déjà"))) << err.toStdString();
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 1);
}

TEST(DatastoreServer, TheServerTestsReallyGoThroughTheNetwork) {
  TestDatabase base;
  if (!base.overServer()) GTEST_SKIP() << "embedded run; the server run sets SOREL_TEST_SERVER";
  // Filtering on CURRENT_CONNECTION picks this test's own attachment, and TCPv4 shows it went
  // through the network.
  EXPECT_EQ(
      scalar(base.db(), QStringLiteral("SELECT TRIM(MON$REMOTE_PROTOCOL) FROM MON$ATTACHMENTS "
                                       "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
          .toString(),
      QStringLiteral("TCPv4"));
}

}  // namespace
}  // namespace sorel
