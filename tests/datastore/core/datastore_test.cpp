/*
 * Google Test cases check the datastore layer against a real database that test::TestDatabase
 * creates afresh for each case. The configuration cases read CheminBase.ini files and the
 * SOREL_INI and SOREL_HOME variables, and the schema cases compare the engine's system tables with
 * expected-schema.txt and drive schema::upgrade and schema::createDatabase. RecordsTest exercises
 * RecordStore and BulkWriter: numbering per scope, defaults, refusals with their French messages,
 * saves checked against the row as read, and desks working at once through a second connection or
 * a thread with its own connection holding a transaction open. client::PreparedRead is compared
 * value by value with QSqlQuery, and Secrets with a settings file named by SOREL_SETTINGS.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <thread>

#include "datastore/core/activecompany.h"
#include "datastore/core/clientread.h"
#include "datastore/core/companyrecords.h"
#include "datastore/core/configuration.h"
#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/schema.h"
#include "datastore/core/secrets.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "support/testdatabase.h"

namespace sorel {
namespace {

using test::TestDatabase;

// A missing file still yields a Configuration whose fields hold French texts saying what to fix,
// and databasePath appends the base file name to rep even then.
TEST(DatastoreConfiguration, MissingFileOrKeysGiveTheTextsThatNameWhatToFix) {
  QTemporaryDir dir;
  const Configuration none = Configuration::load(dir.filePath(QStringLiteral("absent.ini")));
  EXPECT_EQ(none.rep, QStringLiteral("Vérifier le chemin de la base!"));
  EXPECT_EQ(none.modelesExcel, QStringLiteral("Répertoire excel non défini!"));
  EXPECT_EQ(none.databasePath(), QStringLiteral("Vérifier le chemin de la base!/DONNEESBASE.gdb"));

  // The ini is written with backslash paths; load gives them back with forward slashes.
  const QString ini = test::writeIni(dir.path(), QStringLiteral("C:\\Donnees\\Sorel"),
                                     QStringLiteral("D:\\Modeles"));
  const Configuration read = Configuration::load(ini);
  EXPECT_EQ(read.databasePath(), QStringLiteral("C:/Donnees/Sorel/DONNEESBASE.gdb"));
  EXPECT_EQ(read.modelesExcel, QStringLiteral("D:/Modeles"));

  // Saved by a Windows editor (Windows-1252) or as UTF-8, an accented path reads the same.
  for (const QByteArray& bytes :
       {QByteArray("[CheminBase]\r\nRep=C:\\Donn\xE9\x65s\\Soci\xE9t\xE9\r\n"),
        QByteArray(
            "\xEF\xBB\xBF[CheminBase]\nRep=C:\\Donn\xC3\xA9\x65s\\Soci\xC3\xA9t\xC3\xA9\n")}) {
    // The same ini is rewritten for each encoding, Truncate dropping the previous bytes, so each
    // load sees one version only.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    EXPECT_EQ(Configuration::load(ini).rep, QStringLiteral("C:/Données/Société"));
  }
}

TEST(DatastoreConfiguration, DefaultIniIsOneLevelAboveTheWorkingDirectoryUnlessNamed) {
  // Unset first so a value left in the environment cannot win over the default; cleanPath on both
  // sides removes the ".." before comparing.
  qunsetenv("SOREL_INI");
  EXPECT_EQ(QDir::cleanPath(Configuration::defaultIniPath()),
            QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("../CheminBase.ini"))));
  // SOREL_INI overrides the default and its backslashes come back as forward slashes.
  qputenv("SOREL_INI", "D:\\autre\\CheminBase.ini");
  EXPECT_EQ(Configuration::defaultIniPath(), QStringLiteral("D:/autre/CheminBase.ini"));
  // Cleared so later cases start without it.
  qunsetenv("SOREL_INI");
}

// SOREL_HOME names the working folder; the first start makes it, then leaves it alone; SOREL_INI
// still wins over both.
TEST(DatastoreConfiguration, TheWorkingFolderIsMadeOnceWithItsIniAndFolders) {
  QTemporaryDir dir;
  // The home folder does not exist yet; SOREL_HOME alone decides where the ini is looked for.
  const QString home = dir.filePath(QStringLiteral("sorel"));
  qunsetenv("SOREL_INI");
  qputenv("SOREL_HOME", home.toUtf8());
  EXPECT_EQ(Configuration::defaultIniPath(), home + QStringLiteral("/CheminBase.ini"));

  // Returns a Configuration only when it made the folder: base/ as rep, modeles/ for the
  // spreadsheet templates, and the ini, which a plain load() then reads.
  const auto made = Configuration::createMissingWorkingFolder();
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->databasePath(), home + QStringLiteral("/base/DONNEESBASE.gdb"));
  EXPECT_EQ(made->modelesExcel, home + QStringLiteral("/modeles"));
  EXPECT_TRUE(QFileInfo(made->modelesExcel).isDir());
  EXPECT_TRUE(QFileInfo(made->rep).isDir());
  EXPECT_EQ(Configuration::load().databasePath(), made->databasePath());

  // A line appended to the ini shows that the second call below leaves the existing file untouched
  // and returns nothing.
  QFile ini(made->iniPath);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Append));
  ini.write("; gardé\r\n");
  ini.close();
  EXPECT_FALSE(Configuration::createMissingWorkingFolder().has_value());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().endsWith("; gardé\r\n"));

  // SOREL_INI points at the existing ini and wins over SOREL_HOME, so no folder "autre" is made.
  qputenv("SOREL_HOME", dir.filePath(QStringLiteral("autre")).toUtf8());
  qputenv("SOREL_INI", made->iniPath.toUtf8());
  EXPECT_FALSE(Configuration::createMissingWorkingFolder().has_value());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("autre"))));
  qunsetenv("SOREL_INI");
  qunsetenv("SOREL_HOME");
}

// Only a program in a bin/ folder with share/sorel beside it is installed; a build tree is not.
TEST(DatastoreConfiguration, AnInstalledProgramIsOneWithItsSharedFolderBesideIt) {
  QTemporaryDir dir;
  const QDir root(dir.path());
  for (const char* folder :
       {"usr/bin", "usr/share/sorel", "seul/bin", "build/src", "build/share/sorel"})
    ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
  // From usr/bin the sibling share/sorel is found; seul/bin has no share beside it, and build/src
  // is not a bin folder even though share/sorel sits beside it, so both give an empty string.
  EXPECT_EQ(Configuration::installedDataFolder(root.filePath(QStringLiteral("usr/bin"))),
            root.filePath(QStringLiteral("usr/share/sorel")));
  EXPECT_EQ(Configuration::installedDataFolder(root.filePath(QStringLiteral("seul/bin"))),
            QString());
  EXPECT_EQ(Configuration::installedDataFolder(root.filePath(QStringLiteral("build/src"))),
            QString());
}

TEST(DatastoreConfiguration, LocationsSplitIntoServerAndPath) {
  struct Case {
    const char* location;
    const char* host;
    int port;
    const char* path;
  };
  // A one-letter prefix such as C: is a drive, not a host; a host may carry a port after a slash;
  // port 0 means none was given, and backslashes become forward slashes.
  const Case cases[] = {
      {"/srv/base/DONNEESBASE.gdb", "", 0, "/srv/base/DONNEESBASE.gdb"},
      {"C:\\base\\DONNEESBASE.gdb", "", 0, "C:/base/DONNEESBASE.gdb"},
      {"serveur:/srv/base/DONNEESBASE.gdb", "serveur", 0, "/srv/base/DONNEESBASE.gdb"},
      {"127.0.0.1/3051:/srv/DONNEESBASE.gdb", "127.0.0.1", 3051, "/srv/DONNEESBASE.gdb"},
  };
  for (const Case& c : cases) {
    const DatabaseLocation where = DatabaseLocation::parse(QString::fromUtf8(c.location));
    EXPECT_EQ(where.host, QString::fromUtf8(c.host)) << c.location;
    EXPECT_EQ(where.port, c.port) << c.location;
    EXPECT_EQ(where.path, QString::fromUtf8(c.path)) << c.location;
  }
}

TEST(DatastoreConnection, MissingRepNamesTheDefaultTextInTheEngineError) {
  QTemporaryDir dir;
  // Loaded from a missing file, rep holds the French hint, so the open fails on a path built from
  // it and the engine error carries that text.
  TDatadeclaration data(Configuration::load(dir.filePath(QStringLiteral("absent.ini"))),
                        QStringLiteral("missing-rep"));
  try {
    data.open();
    FAIL() << "the connection should fail";
  } catch (const Error& error) {
    EXPECT_TRUE(
        error.message().contains(QStringLiteral("Vérifier le chemin de la base!/DONNEESBASE.gdb")))
        << error.message().toStdString();
  }
  // A failed open leaves the data closed.
  EXPECT_FALSE(data.isOpen());
}

// The base is flattened to text: one line "TABLE KEY(columns)" per table in name order, then a
// line per column with its type, width (NUMERIC with width and scale) and NOT NULL, compared with
// the expected file.
TEST(DatastoreSchema, TablesMatchTheDataModel) {
  TestDatabase base;
  QFile expected(QStringLiteral(SOREL_TESTS_DIR "/datastore/core/expected-schema.txt"));
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
  QStringList actual;
  QSqlQuery tables = runQuery(
      base.db(),
      QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                     "ORDER BY RDB$RELATION_NAME"));
  QStringList names;
  while (tables.next()) names << tables.value(0).toString();
  for (const QString& table : names) {
    QStringList key;
    // Primary key columns in key position order, taken from the constraint's index segments.
    QSqlQuery k = runQuery(
        base.db(),
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN "
                       "RDB$INDEX_SEGMENTS S "
                       "ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = :t AND "
                       "C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION"),
        {{QStringLiteral("t"), table}});
    while (k.next()) key << k.value(0).toString();
    actual << QStringLiteral("%1 KEY(%2)").arg(table, key.join(QLatin1Char(',')));
    for (const ColumnInfo& c : tableColumns(base.db(), table)) {
      QString type = c.type;
      if (c.type == QStringLiteral("NUMERIC"))
        type += QStringLiteral("(%1,%2)").arg(c.width).arg(c.scale);
      else if (c.width > 0)
        type += QStringLiteral("(%1)").arg(c.width);
      actual << QStringLiteral("  %1 %2%3")
                    .arg(c.name, type, c.required ? QStringLiteral(" NOT NULL") : QString());
    }
  }
  // trimmed drops the file's final newline so no empty last line spoils the comparison.
  const QStringList wanted =
      QString::fromUtf8(expected.readAll()).trimmed().split(QLatin1Char('\n'));
  EXPECT_EQ(actual.join(QLatin1Char('\n')).toStdString(),
            wanted.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(schema::currentVersion(base.db()), schema::latestVersion());
}

TEST(DatastoreSchema, ReferenceDataIsLoaded) {
  TestDatabase base;
  // TYPERETENUE holds 48 types numbered 1 to 48 without gaps, and every one belongs to an annex
  // between 1 and 7.
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TYPERETENUE")).toInt(), 48);
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT MIN(NUMEROTYPE) || '-' || MAX(NUMEROTYPE) "
                                             "FROM TYPERETENUE"))
                .toString(),
            QStringLiteral("1-48"));
  EXPECT_GT(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TYPERETENUEANNEXEVII")).toInt(),
            0);
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TYPERETENUE WHERE ANNEXE NOT "
                                             "BETWEEN 1 AND 7 OR ANNEXE IS NULL"))
                .toInt(),
            0);
}

// A migration that landed with a number below one the base already holds is still applied.
TEST(DatastoreSchema, UpgradeAppliesEveryMigrationNotRecorded) {
  TestDatabase base;
  {
    // As if migration 4 had never run: the procedure it alters forgets the table, which goes.
    Transaction drop(base.db());
    // The procedure is altered first so the table no longer has a dependant and can be dropped.
    runQuery(base.db(), QStringLiteral("CREATE OR ALTER PROCEDURE INITIALISATION AS BEGIN END"));
    drop.commit();
  }
  {
    Transaction drop(base.db());
    runQuery(base.db(), QStringLiteral("DROP TABLE RECAPSOCIETE"));
    drop.commit();
  }
  // Later versions stay recorded, so the current version is still the highest; only the missing
  // record of 4 tells upgrade to run it.
  runQuery(base.db(), QStringLiteral("DELETE FROM SCHEMAVERSION WHERE VERSION = 4"));
  const QString location = base.data().configuration().databasePath();
  // upgrade applies migration 4 again although higher versions are present: RECAPSOCIETE comes
  // back empty and version 4 is recorded once.
  schema::upgrade(location);
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM RECAPSOCIETE")).toInt(), 0);
  EXPECT_EQ(
      scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM SCHEMAVERSION WHERE VERSION = 4"))
          .toInt(),
      1);
  EXPECT_EQ(schema::currentVersion(base.db()), schema::latestVersion());
}

TEST(DatastoreSchema, InitDbRefusesBadPlacesAndLeavesNothingBehind) {
  TestDatabase base;
  const QString path = base.data().configuration().databasePath();
  // The fixture's base file exists and is not empty, so createDatabase on its path must throw
  // rather than overwrite.
  const QByteArray before = [&] {
    QFile f(QDir(base.folder()).filePath(QStringLiteral("DONNEESBASE.gdb")));
    return QFileInfo(f).size() > 0 ? QByteArray("present") : QByteArray();
  }();
  ASSERT_FALSE(before.isEmpty());
  EXPECT_THROW(schema::createDatabase(path), Error);  // existing file untouched

  QTemporaryDir dir;
  try {
    // Missing parent folders: the error names the folders that could not be reached.
    schema::createDatabase(dir.filePath(QStringLiteral("nulle/part/DONNEESBASE.gdb")));
    FAIL();
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("nulle/part")))
        << error.message().toStdString();
  }
  if (geteuid() != 0) {  // root writes anywhere: the read-only case only exists for users
    QDir(dir.path()).mkdir(QStringLiteral("lecture"));
    // Owner may read and enter but not write, so creating a base inside must fail.
    QFile::setPermissions(dir.filePath(QStringLiteral("lecture")),
                          QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(schema::createDatabase(dir.filePath(QStringLiteral("lecture/DONNEESBASE.gdb"))),
                 Error);
  }
  // A file that is not a Firebird database: the connection says so and names it.
  QFile junk(dir.filePath(QStringLiteral("DONNEESBASE.gdb")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("ceci n'est pas une base");
  junk.close();
  try {
    // A plain text file under the base name: the connection fails and the error names the file.
    connectDatabase(junk.fileName(), QStringLiteral("junk"));
    FAIL();
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(junk.fileName())) << error.message().toStdString();
  }
  // 23 is the length of the text written, so the failed connection left the file unchanged.
  EXPECT_EQ(QFileInfo(junk.fileName()).size(), 23);
}

// Each case gets its own base and a RecordStore on its connection; add takes newRow's defaults and
// number for the scope, lays the extra columns over them and posts.
class RecordsTest : public ::testing::Test {
 protected:
  TestDatabase base;
  RecordStore store{base.db()};

  void add(const QString& table, const Scope& scope, const Row& extra = {}) {
    Row row = store.newRow(table, scope);
    row.insert(extra);
    store.post(table, row);
  }
};

TEST_F(RecordsTest, NumberingFollowsEachTablesScope) {
  const Scope a = TestDatabase::scope();
  const Scope b{QStringLiteral("7654321BP000"), QStringLiteral("2023")};
  const Scope aLastYear{a.codeSociete, QStringLiteral("2022")};

  // Annexes: per company and exercise; 1,2,5 -> 6.
  EXPECT_EQ(store.nextNumber(QStringLiteral("ANNEXEII"), a), 1);
  // Rows 1, 2 and 5 posted directly; newRow then gives 6, the highest plus one, not the first gap
  // 3.
  for (int n : {1, 2, 5}) {
    Row row{{QStringLiteral("IDENTIFIANT"), a.codeSociete},
            {QStringLiteral("EXERCICE"), a.exercice},
            {QStringLiteral("NUMEROORDRE"), n}};
    store.post(QStringLiteral("ANNEXEII"), row);
  }
  EXPECT_EQ(store.newRow(QStringLiteral("ANNEXEII"), a).value(QStringLiteral("NUMEROORDRE")), 6);
  // Another company, the previous exercise and another annex each start again at 1.
  EXPECT_EQ(store.nextNumber(QStringLiteral("ANNEXEII"), b), 1);
  EXPECT_EQ(store.nextNumber(QStringLiteral("ANNEXEII"), aLastYear), 1);
  EXPECT_EQ(store.nextNumber(QStringLiteral("ANNEXEI"), a), 1);

  // Deleting the last number frees it again.
  store.remove(QStringLiteral("ANNEXEII"), {{QStringLiteral("IDENTIFIANT"), a.codeSociete},
                                            {QStringLiteral("EXERCICE"), a.exercice},
                                            {QStringLiteral("NUMEROORDRE"), 5}});
  // With 5 removed the highest is 2, so 3 is next.
  EXPECT_EQ(store.nextNumber(QStringLiteral("ANNEXEII"), a), 3);

  // Supplier withholdings: per company; both companies have an entry 1.
  add(QStringLiteral("RTENUEALASOURCERECAP"), a, {{QStringLiteral("CODE"), 1}});
  add(QStringLiteral("RTENUEALASOURCERECAP"), b, {{QStringLiteral("CODE"), 1}});
  EXPECT_EQ(scalar(base.db(),
                   QStringLiteral("SELECT COUNT(*) FROM RTENUEALASOURCERECAP WHERE NUMERO = 1"))
                .toInt(),
            2);
  // DATERETENUE defaults to today.
  EXPECT_EQ(store.newRow(QStringLiteral("RTENUEALASOURCERECAP"), a)
                .value(QStringLiteral("DATERETENUE"))
                .toDateTime()
                .date(),
            QDate::currentDate());

  // Rebates, client withholdings, page footers: over the whole table.
  add(QStringLiteral("RISTOURNE"), b, {{QStringLiteral("CODE"), 1}});
  // Two rows for company b take 1 and 2; numbered over the whole table, company a's new row gets 3
  // while CODESOCIETE still comes from its own scope.
  add(QStringLiteral("RISTOURNE"), b, {{QStringLiteral("CODE"), 1}});
  const Row rebate = store.newRow(QStringLiteral("RISTOURNE"), a);
  EXPECT_EQ(rebate.value(QStringLiteral("NUMERO")), 3);
  EXPECT_EQ(rebate.value(QStringLiteral("CODESOCIETE")), a.codeSociete);
  // Same whole-table numbering: b's entry 1 makes a's next 2, and a's page footer makes b's next
  // 2.
  add(QStringLiteral("RETENUECLIENT"), b, {{QStringLiteral("CODE"), 1}});
  EXPECT_EQ(store.nextNumber(QStringLiteral("RETENUECLIENT"), a), 2);
  add(QStringLiteral("PIEDDECLARATION"), a);
  EXPECT_EQ(store.nextNumber(QStringLiteral("PIEDDECLARATION"), b), 2);
}

TEST_F(RecordsTest, ReferenceDefaultsAndTextAsStored) {
  // Shared tables need no scope: TYPERETENUE defaults TAUX to 0, TIERS and PERSONNEL get no
  // defaults at all.
  const Row type = store.newRow(QStringLiteral("TYPERETENUE"), {});
  EXPECT_EQ(type.value(QStringLiteral("TAUX")).toDouble(), 0.0);
  EXPECT_TRUE(store.newRow(QStringLiteral("TIERS"), {}).isEmpty());
  EXPECT_TRUE(store.newRow(QStringLiteral("PERSONNEL"), {}).isEmpty());

  // The 12-character company code, the exercise as integer in SOCIETE, trailing spaces kept.
  Row company{{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567")},
              {QStringLiteral("CLE"), QStringLiteral("A")},
              {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
              {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")},
              {QStringLiteral("RAISON_SOCIALE"), QStringLiteral("ABC").leftJustified(40)},
              {QStringLiteral("EXERCICE"), 2023}};
  // The declarant code is the four columns joined, 7 + 1 + 1 + 3 = 12 characters; EXERCICE is an
  // integer in SOCIETE, and the name keeps its 40 padded characters.
  store.post(QStringLiteral("SOCIETE"), company);
  QSqlQuery q =
      runQuery(base.db(), QStringLiteral("SELECT IDENTIFIANT || CLE || CATEGORIE || "
                                         "ETABSECONDAIRE, RAISON_SOCIALE, EXERCICE FROM SOCIETE"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("1234567AM000"));
  EXPECT_EQ(q.value(1).toString().size(), 40);
  EXPECT_EQ(q.value(2).toInt(), 2023);
  // The open query is finished before the store reads the same table.
  q.finish();
  // CHAR columns come back at their declared width, whatever the connection's character set.
  const Row stored =
      store.fetch(QStringLiteral("SOCIETE"), keyOf(QStringLiteral("SOCIETE"), company));
  EXPECT_EQ(stored.value(QStringLiteral("CLE")), QStringLiteral("A"));
  EXPECT_EQ(stored.value(QStringLiteral("ETABSECONDAIRE")), QStringLiteral("000"));
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT CATEGORIE FROM SOCIETE")),
            QStringLiteral("M"));

  Row annex = store.newRow(QStringLiteral("ANNEXEI"), TestDatabase::scope());
  store.post(QStringLiteral("ANNEXEI"), annex);
  EXPECT_EQ(scalar(base.db(),
                   QStringLiteral("SELECT COUNT(*) FROM ANNEXEI WHERE CODESOCIETE = :c AND "
                                  "EXERCICE = :e"),
                   {{QStringLiteral("c"), QStringLiteral("1234567AM000")},
                    {QStringLiteral("e"), QString::number(2023)}})
                .toInt(),
            1);
}

TEST_F(RecordsTest, PostsAndDeletesAreVisibleToAnotherConnectionAtOnce) {
  // The second connection sees each post and delete without any commit here, so the store commits
  // each write itself.
  QSqlDatabase other = base.secondConnection();
  Row tiers{{QStringLiteral("CODE"), 7},
            {QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("Société Générale")}};
  store.post(QStringLiteral("TIERS"), tiers);
  EXPECT_EQ(
      scalar(other, QStringLiteral("SELECT NOMBENEFICIAIRE FROM TIERS WHERE CODE = 7")).toString(),
      QStringLiteral("Société Générale"));

  Row changed = tiers;
  changed.insert(QStringLiteral("CODE"), 8);
  // The old key as third argument makes the post an update that changes the key in place, not a
  // second insert.
  store.post(QStringLiteral("TIERS"), changed, keyOf(QStringLiteral("TIERS"), tiers));
  EXPECT_EQ(scalar(other, QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE CODE = 8")).toInt(), 1);

  store.remove(QStringLiteral("TIERS"), {{QStringLiteral("CODE"), 8}});
  EXPECT_EQ(scalar(other, QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
}

TEST_F(RecordsTest, RefusedWritesNameTheProblemAndChangeNothing) {
  Row tiers{{QStringLiteral("CODE"), 1},
            {QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("Premier")}};
  store.post(QStringLiteral("TIERS"), tiers);
  struct Case {
    const char* table;
    Row row;
    const char* mentions;
    const char* column;  // the faulty column, carried beside the message
  };
  // Cases: a duplicate key, a missing CODE, a 14-character IDENTIFIANT, a non-numeric ENFANT and a
  // page number 0; each message must name its problem and the table, and facts() carry the table
  // and column.
  const QList<Case> cases = {
      {"TIERS",
       {{QStringLiteral("CODE"), 1},
        {QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("Doublon")}},
       "même clé",
       "CODE"},
      {"TIERS", {{QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("Sans code")}}, "CODE", "CODE"},
      {"TIERS",
       {{QStringLiteral("CODE"), 2},
        {QStringLiteral("IDENTIFIANT"), QStringLiteral("12345678901234")}},
       "IDENTIFIANT",
       "IDENTIFIANT"},
      {"PERSONNEL",
       {{QStringLiteral("MATRICULE"), QStringLiteral("A1")},
        {QStringLiteral("ENFANT"), QStringLiteral("deux")}},
       "deux",
       "ENFANT"},
      {"PIEDDECLARATION", {{QStringLiteral("NUMEROPAGE"), 0}}, "au moins 1", "NUMEROPAGE"},
  };
  for (Case c : cases) {
    try {
      store.post(QString::fromLatin1(c.table), c.row);
      ADD_FAILURE() << "accepted: " << c.mentions;
    } catch (const Error& error) {
      EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.mentions)))
          << error.message().toStdString();
      EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.table)))
          << error.message().toStdString();
      EXPECT_EQ(error.facts().table, QString::fromLatin1(c.table));
      EXPECT_EQ(error.facts().column, QString::fromLatin1(c.column)) << c.mentions;
    }
  }
  // After all refusals only the first TIERS row stands, unchanged, and PERSONNEL is still empty.
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 1);
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT NOMBENEFICIAIRE FROM TIERS")).toString(),
            QStringLiteral("Premier"));
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM PERSONNEL")).toInt(), 0);
}

// A row of a per-company table that names no company (no company open) is refused, whatever the
// path, and nothing is written; tables shared by every company need none.
TEST_F(RecordsTest, RowsWithoutACompanyAreRefused) {
  const Scope none{QString(), QStringLiteral("0")};
  // Twelve spaces count as no company, just as an empty code does, for every per-company table.
  const Scope blank{QStringLiteral("            "), QStringLiteral("2023")};
  for (const char* table : {"ANNEXEI", "ANNEXEIV", "RTENUEALASOURCERECAP", "RISTOURNE"})
    for (const Scope& scope : {none, blank})
      EXPECT_THROW(store.newRow(QString::fromLatin1(table), scope), Error) << table;

  struct Case {
    const char* table;
    Row row;
    const char* mentions;
  };
  // Rows that skip newRow are refused at the post: a blank IDENTIFIANT, a missing CODESOCIETE, and
  // a company with an empty fiscal number.
  const QList<Case> cases = {
      {"ANNEXEII",
       {{QStringLiteral("IDENTIFIANT"), QStringLiteral("   ")},
        {QStringLiteral("EXERCICE"), QStringLiteral("2023")},
        {QStringLiteral("NUMEROORDRE"), 1}},
       "IDENTIFIANT"},
      {"RISTOURNE",
       {{QStringLiteral("NUMERO"), 1}, {QStringLiteral("EXERCICE"), QStringLiteral("2023")}},
       "CODESOCIETE"},
      {"SOCIETE",
       {{QStringLiteral("IDENTIFIANT"), QString()},
        {QStringLiteral("CLE"), QStringLiteral("A")},
        {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
        {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")}},
       "matricule fiscal"},
  };
  for (Case c : cases) {
    try {
      store.post(QString::fromLatin1(c.table), c.row);
      ADD_FAILURE() << "accepted: " << c.table;
    } catch (const Error& error) {
      EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.mentions)))
          << error.message().toStdString();
    }
    Transaction bulk(base.db());
    BulkWriter inserter(base.db(), QString::fromLatin1(c.table));
    // The set-based path gives the same refusal for each of these rows.
    EXPECT_THROW(inserter.insert(c.row), Error) << c.table;
  }
  // An update may not take the company away either.
  Row annex = store.newRow(QStringLiteral("ANNEXEI"), TestDatabase::scope());
  store.post(QStringLiteral("ANNEXEI"), annex);
  Row emptied = annex;
  emptied.insert(QStringLiteral("CODESOCIETE"), QString());
  // An update that empties CODESOCIETE is refused too.
  EXPECT_THROW(
      store.post(QStringLiteral("ANNEXEI"), emptied, keyOf(QStringLiteral("ANNEXEI"), annex)),
      Error);
  for (const char* table : {"ANNEXEII", "RISTOURNE", "SOCIETE"})
    EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                  .toInt(),
              0)
        << table;
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT CODESOCIETE FROM ANNEXEI")).toString(),
            TestDatabase::scope().codeSociete);
  // A shared table with no company open still gives an empty new row, without throwing.
  EXPECT_TRUE(store.newRow(QStringLiteral("TIERS"), none).isEmpty());

  // The context and the command line say the same.
  EXPECT_EQ(ActiveCompany().refusal(), kNoCompanyMessage);
  EXPECT_EQ(ActiveCompany().label(), QStringLiteral("Societeactive"));
  EXPECT_THROW(openCompany(base.db(), QStringLiteral("   ")), Error);
  QString out, err;
  // The command line with a blank company fails with exit code 1 and the same message the context
  // gives.
  EXPECT_EQ(base.cli({QStringLiteral("summary"), QStringLiteral("--company"), QStringLiteral(" ")},
                     &out, &err),
            1);
  EXPECT_TRUE(err.contains(kNoCompanyMessage)) << err.toStdString();
  // A code longer than a declarant code names no company, in French, before any statement.
  EXPECT_EQ(base.cli({QStringLiteral("summary"), QStringLiteral("--company"),
                      QStringLiteral("1234567AM0000")},
                     &out, &err),
            1);
  EXPECT_TRUE(
      err.contains(QStringLiteral("Aucune société n'a le code déclarant « 1234567AM0000 »")))
      << err.toStdString();
}

// An update whose row was deleted or renumbered meanwhile (another window, another desk) saved
// nothing: it is a failure naming the row, not a silent success.
TEST_F(RecordsTest, AnUpdateThatFindsNoRowIsAFailure) {
  Row row = store.newRow(QStringLiteral("ANNEXEIII"), TestDatabase::scope());
  store.post(QStringLiteral("ANNEXEIII"), row);
  const Row key = keyOf(QStringLiteral("ANNEXEIII"), row);
  // Renumbering the row from another connection leaves the key held here pointing at no row.
  runQuery(base.secondConnection(), QStringLiteral("UPDATE ANNEXEIII SET NUMEROORDRE = 9"));
  Row edited = row;
  edited.insert(QStringLiteral("RAISONSOCIALE"), QStringLiteral("Modifiée"));
  try {
    store.post(QStringLiteral("ANNEXEIII"), edited, key);
    FAIL() << "an update of a vanished row succeeded";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("NUMEROORDRE 1")))
        << error.message().toStdString();
    EXPECT_TRUE(error.message().contains(QStringLiteral("n'existe plus")))
        << error.message().toStdString();
  }
  // Still one row, its RAISONSOCIALE still null: the failed update wrote nothing.
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEIII")).toInt(), 1);
  EXPECT_TRUE(scalar(base.db(), QStringLiteral("SELECT RAISONSOCIALE FROM ANNEXEIII")).isNull());
}

// Two desks edit one row: the save of the desk that read it before the other desk's change is
// refused with the conflict message and changes nothing, whatever the kind of the column the
// other desk changed; the row read again saves (every kind of value compares equal to itself).
TEST_F(RecordsTest, ASaveOfARowAnotherDeskChangedSinceItWasReadIsRefused) {
  const QString table = QStringLiteral("ANNEXEI");
  Row row = store.newRow(table, TestDatabase::scope());
  // One column of each kind: text, date, exact decimal, double and integer, so the stale-read
  // check is tried on each.
  row.insert({{QStringLiteral("NOMPRENOM"), QStringLiteral("ALI")},
              {QStringLiteral("DATEDEBUT"), QDateTime(QDate(2023, 1, 1), QTime(0, 0))},
              {QStringLiteral("REVENUIMPOSABLE"), 1234.567},
              {QStringLiteral("NBJOURS"), 12.5},
              {QStringLiteral("ENFANT"), 2}});
  store.post(table, row);
  const Row key = keyOf(table, row);
  RecordStore otherDesk(base.secondConnection());
  const QList<std::pair<const char*, QVariant>> changes = {
      {"NOMPRENOM", QStringLiteral("BEN ALI")},
      {"DATEDEBUT", QDateTime(QDate(2023, 2, 1), QTime(0, 0))},
      {"REVENUIMPOSABLE", 1234.568},
      {"NBJOURS", 12.75},
      {"ENFANT", 3}};
  int edit = 0;
  // For each column both desks read the row, the other desk changes that column and saves, then
  // this desk saves with its older read, which must be refused with the conflict message and the
  // row number.
  for (const auto& [name, value] : changes) {
    const QString column = QString::fromLatin1(name);
    const Row read = store.fetch(table, key);  // this desk opens the row
    Row theirs = otherDesk.fetch(table, key);
    const Row theirsRead = theirs;
    theirs.insert(column, value);
    otherDesk.post(table, theirs, theirsRead);
    // A job text new each round shows whether a stale save got through.
    const QString job = QStringLiteral("EMPLOI %1").arg(++edit);
    Row mine = read;
    mine.insert(QStringLiteral("EMPLOIOCCUPE"), job);
    try {
      store.post(table, mine, read);
      ADD_FAILURE() << "a stale save overwrote " << name;
    } catch (const Error& error) {
      EXPECT_TRUE(error.message().contains(QStringLiteral("modifiée par un autre poste")))
          << error.message().toStdString();
      EXPECT_TRUE(error.message().contains(QStringLiteral("NUMEROORDRE 1")))
          << error.message().toStdString();
    }
    const Row stored = store.fetch(table, key);
    EXPECT_NE(stored.value(QStringLiteral("EMPLOIOCCUPE")), QVariant(job)) << name;
    // The other desk's change is what is stored, compared as text so the stored type does not
    // matter.
    EXPECT_EQ(stored.value(column).toString(), value.toString()) << name;
    // Read again, the same change saves.
    Row reread = store.fetch(table, key);
    const Row rereadAsRead = reread;
    reread.insert(QStringLiteral("EMPLOIOCCUPE"), job);
    EXPECT_NO_THROW(store.post(table, reread, rereadAsRead)) << name;
    EXPECT_EQ(store.fetch(table, key).value(QStringLiteral("EMPLOIOCCUPE")), QVariant(job));
  }
}

// A desk still showing a company another desk deleted, or whose code changed, writes nothing for
// it, by any write path; the company created again takes rows again.
TEST_F(RecordsTest, WritesForACompanyDeletedMeanwhileAreRefused) {
  const Scope scope = TestDatabase::scope();
  Row company{{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567")},
              {QStringLiteral("CLE"), QStringLiteral("A")},
              {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
              {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")},
              {QStringLiteral("EXERCICE"), 2023}};
  const QString table = QStringLiteral("ANNEXEII");
  const auto rows = [&] {
    return scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt();
  };
  // The three write paths that take a new row for a company: post, postNew and BulkWriter.
  const QList<std::pair<const char*, std::function<void(Row&)>>> writes = {
      {"post", [&](Row& row) { store.post(table, row); }},
      {"postNew", [&](Row& row) { store.postNew(table, row, RecordStore::numberOf(table, row)); }},
      {"BulkWriter",
       [&](Row& row) {
         Transaction transaction(base.db());
         BulkWriter(base.db(), table).insert(row);
         transaction.commit();
       }},
  };
  // Two ways the company vanishes through another connection: deleted with its records, or its
  // code changed by a new ETABSECONDAIRE.
  const QList<std::pair<const char*, std::function<void()>>> removals = {
      {"deleted", [&] { deleteCompanyRecords(base.secondConnection(), company); }},
      {"code changed",
       [&] {
         runQuery(base.secondConnection(),
                  QStringLiteral("UPDATE SOCIETE SET ETABSECONDAIRE = '001'"));
       }},
  };
  // Each round recreates the company, builds a row while it exists, makes it vanish, then tries
  // every path: each must be refused naming the code, no row added, and SOCIETE emptied for the
  // next round.
  for (const auto& [how, remove] : removals) {
    RecordStore(base.db()).post(QStringLiteral("SOCIETE"), company);
    Row opened = store.newRow(table, scope);  // a window opened on the company, then
    remove();                                 // the other desk deletes it
    const int before = rows();
    for (const auto& [path, write] : writes) {
      Row row = opened;
      try {
        write(row);
        ADD_FAILURE() << path << " wrote for a company " << how;
      } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("1234567AM000 a été supprimée")))
            << error.message().toStdString();
      }
    }
    EXPECT_EQ(rows(), before) << how;
    runQuery(base.db(), QStringLiteral("DELETE FROM SOCIETE"));
  }
  // Created again, the company takes rows again.
  RecordStore(base.db()).post(QStringLiteral("SOCIETE"), company);
  Row row = store.newRow(table, scope);
  EXPECT_NO_THROW(store.post(table, row));
}

// The set-based writes of BulkWriter: the table's null defaults folded into the SQL, an update
// that writes only the rows it changes (a padding with spaces is a change), a copy by
// INSERT … SELECT, a delete, and a refusal that names the table and changes nothing.
TEST_F(RecordsTest, BulkWritesApplyTheTableRulesAndTouchOnlyWhatChanges) {
  const QString table = QStringLiteral("ANNEXEVII");  // null amounts become 0 before post
  // Two rows, the first with a null amount and the second with 5.
  for (int n : {1, 2})
    runQuery(base.db(),
             QStringLiteral("INSERT INTO ANNEXEVII (IDENTIFIANT, EXERCICE, NUMEROORDRE, "
                            "RAISONSOCIALE, MONTANTPAYES) VALUES ('1234567AM000', '2023', :n, "
                            "'Tiers', :amount)"),
             {{QStringLiteral("n"), n}, {QStringLiteral("amount"), n == 1 ? QVariant() : 5.0}});
  const QString year = QStringLiteral("EXERCICE = :exercice");
  const QVariantMap y2023{{QStringLiteral("exercice"), QStringLiteral("2023")}};
  // RPAD pads the name to 40 characters; padding counts as a change.
  const QList<Assignment> pad{
      {QStringLiteral("RAISONSOCIALE"), QStringLiteral("RPAD(RAISONSOCIALE, 40)")}};
  const auto column = [&](const char* name) {
    return scalar(base.db(), QStringLiteral("SELECT %1 FROM ANNEXEVII WHERE EXERCICE = '2023' "
                                            "AND NUMEROORDRE = 1")
                                 .arg(QLatin1String(name)));
  };

  BulkWriter writer(base.db(), table);
  // The first update changes both rows (padded, and the null amount set to 0 by the table's
  // default); the same update again changes none, as nothing differs.
  EXPECT_EQ(writer.update(pad, year, y2023), 2);
  EXPECT_EQ(column("RAISONSOCIALE").toString(), QStringLiteral("Tiers").leftJustified(40));
  EXPECT_EQ(column("MONTANTPAYES"), QVariant(0.0));
  EXPECT_EQ(writer.update(pad, year, y2023), 0);

  // insertSelected copies the 2023 rows with EXERCICE set by the SQL literal '2024', remove
  // deletes the 2023 rows, and the copies are the two left.
  EXPECT_EQ(
      writer.insertSelected({{QStringLiteral("EXERCICE"), QStringLiteral("'2024'")}}, year, y2023),
      2);
  EXPECT_EQ(writer.remove(year, y2023), 2);
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEVII WHERE "
                                             "EXERCICE = '2024' AND RAISONSOCIALE = 'Tiers'"))
                .toInt(),
            2);

  try {
    // Appending 'x' to a 40-character name overflows the column; the error names the table, and
    // the longest name still at 40 shows no row changed.
    writer.update({{QStringLiteral("RAISONSOCIALE"), QStringLiteral("RAISONSOCIALE || 'x'")}},
                  QStringLiteral("1 = 1"), {});
    ADD_FAILURE() << "a text wider than its column was written";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(table)) << error.message().toStdString();
  }
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT MAX(CHAR_LENGTH(RAISONSOCIALE)) FROM "
                                             "ANNEXEVII"))
                .toInt(),
            40);
}

// Rows of many, each given the table's rules and written, and a row the base refuses among
// them named by its context and the store's own words, nothing of the command kept.
TEST_F(RecordsTest, RowsOfManyAreWrittenAndARefusedOneIsNamed) {
  const QString table = QStringLiteral("ANNEXEVII");  // null amounts become 0 before post
  // Queues rows from..to, each labelled "Ligne n"; the row numbered duplicate takes number 1
  // instead, clashing with the first batch.
  const auto add = [&](BulkWriter& writer, int from, int to, int duplicate) {
    for (int n = from; n <= to; ++n) {
      Row row{{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567AM000")},
              {QStringLiteral("EXERCICE"), QStringLiteral("2023")},
              {QStringLiteral("NUMEROORDRE"), n == duplicate ? 1 : n},
              {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Tiers %1").arg(n)}};
      writer.add(row, QStringLiteral("Ligne %1").arg(n));
    }
  };
  const auto count = [&] {
    return scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEVII")).toInt();
  };
  {
    // A hundred rows in one committed transaction; row 77 keeps its name and gets 0 for the null
    // amount.
    Transaction command(base.db());
    BulkWriter writer(base.db(), table);
    add(writer, 1, 100, 0);
    command.commit();
  }
  EXPECT_EQ(count(), 100);
  const Row row77 =
      store.fetch(table, {{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567AM000")},
                          {QStringLiteral("EXERCICE"), QStringLiteral("2023")},
                          {QStringLiteral("NUMEROORDRE"), 77}});
  EXPECT_EQ(row77.value(QStringLiteral("RAISONSOCIALE")).toString(), QStringLiteral("Tiers 77"));
  EXPECT_EQ(row77.value(QStringLiteral("MONTANTPAYES")), QVariant(0.0));

  try {
    Transaction command(base.db());
    BulkWriter writer(base.db(), table);
    // Rows 101 to 150 with row 130 clashing: the error starts with that row's label and the base's
    // words, and the count stays 100, so rows 101 to 129 are not kept either.
    add(writer, 101, 150, 130);
    command.commit();
    ADD_FAILURE() << "a row with a number already taken was written";
  } catch (const Error& error) {
    EXPECT_TRUE(
        error.message().startsWith(QStringLiteral("Ligne 130 : Un enregistrement de même "
                                                  "clé existe déjà dans la table ANNEXEVII")))
        << error.message().toStdString();
  }
  EXPECT_EQ(count(), 100);
}

// One prepared statement is run again and again, its parameters filled anew each time: rows
// whose text goes from a value to an empty text, to NULL and back to empty, each keep their own.
TEST_F(RecordsTest, RowsOfManyKeepTheirOwnValues) {
  constexpr int kStretch = 70;  // rows of each kind of text
  const auto address = [](int n) {
    // stretch = (n − 1) / 70: rows 1–70 get "Rue", 71–140 an empty text, 141–210 a null, 211–280
    // an empty text again; row 140 gives 139 / 70 = 1, row 141 gives 2.
    const int stretch = (n - 1) / kStretch;
    return stretch == 0 ? QStringLiteral("Rue") : stretch == 2 ? QString() : QStringLiteral("");
  };
  const auto activity = [](int n) {
    return n % 2 == 0 ? QStringLiteral("Négoce") : QStringLiteral("Conseil");
  };
  {
    Transaction command(base.db());
    BulkWriter writer(base.db(), QStringLiteral("ANNEXEII"));
    for (int n = 1; n <= 4 * kStretch; ++n) {
      Row row{{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567AM000")},
              {QStringLiteral("EXERCICE"), QStringLiteral("2023")},
              {QStringLiteral("NUMEROORDRE"), n},
              {QStringLiteral("ADRESSE"), address(n)},
              {QStringLiteral("ACTIVITE"), activity(n)}};
      writer.add(row, QStringLiteral("Ligne %1").arg(n));
    }
    command.commit();
  }
  QSqlQuery query = runQuery(
      base.db(), QStringLiteral("SELECT NUMEROORDRE, CASE WHEN ADRESSE IS NULL THEN 1 ELSE 0 END, "
                                "ADRESSE, ACTIVITE FROM ANNEXEII ORDER BY NUMEROORDRE"));
  int n = 0;
  // The CASE column tells a stored null from an empty text, which value(2) alone cannot.
  while (nextRecord(query)) {
    ++n;
    ASSERT_EQ(query.value(0).toInt(), n);
    EXPECT_EQ(query.value(1).toInt() == 1, address(n).isNull()) << "row " << n;
    EXPECT_EQ(query.value(2).toString(), address(n)) << "row " << n;
    EXPECT_EQ(query.value(3).toString(), activity(n)) << "row " << n;
  }
  EXPECT_EQ(n, 4 * kStretch);
}

// Two desks add a row to the same annex: the number shown while typing is provisional, each row
// takes the next free number when it is posted, and a number typed by hand is kept.
// A row of many is stored exactly as the same row inserted alone, whatever its column types and
// values: the client library's statement fills its parameters itself, the single inserts go
// through the driver.
// Every annex table, with values at the edges of each type (rounding of exact decimals, accents
// in UTF-8, texts as wide as their column, a null text beside an empty one, no value at all).
TEST_F(RecordsTest, RowsOfManyStoreWhatSingleInsertsStore) {
  // Variant 2 leaves every column null; variant 1 gives null or empty text by parity of width,
  // −0.125, −1234.5678, "-7", a leap-day timestamp; variant 0 fills texts to full width with
  // accents, 0.295 + width, 0.1 + 0.2, 2.0 and a date.
  const auto edgeValue = [](const ColumnInfo& column, int variant) -> QVariant {
    if (variant == 2) return {};
    if (column.type == QLatin1String("VARCHAR") || column.type == QLatin1String("CHAR")) {
      if (variant == 1) return column.width % 2 ? QString() : QStringLiteral("");
      return QStringLiteral("Élève ç%1").arg(column.width).leftJustified(column.width, u'é', true);
    }
    if (column.type == QLatin1String("NUMERIC"))
      return variant == 1 ? QVariant(-0.125) : QVariant(0.295 + column.width);
    if (column.type == QLatin1String("DOUBLE PRECISION"))
      return variant == 1 ? QVariant(-1234.5678) : QVariant(0.1 + 0.2);
    if (column.type == QLatin1String("INTEGER") || column.type == QLatin1String("SMALLINT"))
      return variant == 1 ? QVariant(QStringLiteral("-7")) : QVariant(2.0);
    if (column.type == QLatin1String("DATE"))
      return variant == 1 ? QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)))
                          : QVariant(QDate(1999, 12, 31));
    return {};
  };
  for (const char* name :
       {"ANNEXEI", "ANNEXEII", "ANNEXEIII", "ANNEXEIV", "ANNEXEV", "ANNEXEVI", "ANNEXEVII"}) {
    const QString table = QString::fromLatin1(name);
    // The numbering rule names the company, exercise and number columns of each annex table.
    const NumberingRule& numbering = *RuleBook::forTable(table).numbering;
    Transaction command(base.db());
    BulkWriter writer(base.db(), table);
    for (int variant = 0; variant < 3; ++variant) {
      Row row{{numbering.companyColumn, TestDatabase::scope().codeSociete},
              {numbering.exerciseColumn, TestDatabase::scope().exercice}};
      for (const ColumnInfo& column : tableColumns(base.db(), table))
        if (!row.contains(column.name) && column.name != numbering.numberColumn)
          row.insert(column.name, edgeValue(column, variant));
      Row alone = row, queued = row;
      // Odd numbers 1, 3, 5 are inserted alone and even 2, 4, 6 queued, so both paths write the
      // same values side by side.
      alone.insert(numbering.numberColumn, 1 + 2 * variant);
      queued.insert(numbering.numberColumn, 2 + 2 * variant);
      writer.insert(alone);
      writer.add(queued, QStringLiteral("Ligne"));
    }
    command.commit();
    for (int variant = 0; variant < 3; ++variant) {
      Row key{{numbering.companyColumn, TestDatabase::scope().codeSociete},
              {numbering.exerciseColumn, TestDatabase::scope().exercice},
              {numbering.numberColumn, 1 + 2 * variant}};
      Row alone = store.fetch(table, key);
      key.insert(numbering.numberColumn, 2 + 2 * variant);
      Row queued = store.fetch(table, key);
      ASSERT_FALSE(alone.isEmpty()) << name;
      // The number columns are dropped so the two rows compare on every other column.
      alone.remove(numbering.numberColumn);
      queued.remove(numbering.numberColumn);
      EXPECT_EQ(queued, alone) << name << ", variant " << variant;
    }
  }
}

// Two desks add a row to the same annex: the number shown while typing is provisional, each row
// takes the next free number when it is posted, and a number typed by hand is kept.
TEST_F(RecordsTest, NewRowsTakeTheirNumberWhenPosted) {
  const QString table = QStringLiteral("ANNEXEII");
  const QString number = QStringLiteral("NUMEROORDRE");
  Row first = store.newRow(table, TestDatabase::scope());
  Row second = store.newRow(table, TestDatabase::scope());
  const QVariant provisional = RecordStore::numberOf(table, first);
  EXPECT_EQ(provisional, 1);
  // Both rows are posted with the provisional 1: the first keeps it, the second finds it taken and
  // takes 2.
  store.postNew(table, first, provisional);
  store.postNew(table, second, provisional);
  EXPECT_EQ(first.value(number), 1);
  EXPECT_EQ(second.value(number), 2);

  // Another desk's row committed after this desk's transaction began is not seen by its reading
  // of the highest number: the clash is met at the insert and the next number taken.
  QSqlDatabase other = base.secondConnection();
  {
    Transaction longer(base.db());
    // Within this longer transaction the highest seen is 2, so 3 is expected; the other
    // connection's committed 3 stays invisible, the insert clashes, and 4 is taken.
    EXPECT_EQ(store.nextNumber(table, TestDatabase::scope()), 3);
    Row theirs = RecordStore(other).newRow(table, TestDatabase::scope());
    RecordStore(other).post(table, theirs);
    Row mine = store.newRow(table, TestDatabase::scope());
    store.postNew(table, mine, RecordStore::numberOf(table, mine));
    EXPECT_EQ(mine.value(number), 4);
    longer.commit();
  }

  // A number another desk is writing at this moment, not yet committed, is skipped at once.
  {
    // The other connection holds 5 uncommitted; this post skips to 6 in less than half the lock
    // timeout instead of waiting for it.
    Transaction held(other);
    Row theirs = RecordStore(other).newRow(table, TestDatabase::scope());
    RecordStore(other).post(table, theirs);
    Row mine = store.newRow(table, TestDatabase::scope());
    QElapsedTimer waited;
    waited.start();
    store.postNew(table, mine, RecordStore::numberOf(table, mine));
    EXPECT_LT(waited.elapsed(), 1000 * kDefaultLockTimeoutSeconds / 2);
    EXPECT_EQ(mine.value(number), 6);
    held.commit();
  }

  // Typed by hand: kept when free, refused with the key when taken.
  Row typed = store.newRow(table, TestDatabase::scope());
  typed.insert(number, 9);
  // Number 9 typed by hand is free and kept although the provisional number is passed; number 2 is
  // taken and refused. Numbers end as 1–6 and 9.
  store.postNew(table, typed, provisional);
  EXPECT_EQ(typed.value(number), 9);
  Row clash = store.newRow(table, TestDatabase::scope());
  clash.insert(number, 2);
  try {
    store.postNew(table, clash,
                  RecordStore::numberOf(table, store.newRow(table, TestDatabase::scope())));
    ADD_FAILURE() << "a number typed over an existing one was accepted";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("même clé")))
        << error.message().toStdString();
  }
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT LIST(NUMEROORDRE) FROM (SELECT NUMEROORDRE "
                                             "FROM ANNEXEII ORDER BY NUMEROORDRE)"))
                .toString(),
            QStringLiteral("1,2,3,4,5,6,9"));
}

// Desks adding rows to the same scope take turns: a post that finds the next number taken waits
// while another desk holds the scope's numbering, within the turn's own wait or past it, then
// takes the number after the one that desk wrote.
TEST_F(RecordsTest, NewRowsWaitTheirTurnAtTheNumbering) {
  const QString table = QStringLiteral("ANNEXEII");
  const Scope scope = TestDatabase::scope();
  Row first = store.newRow(table, scope);
  store.postNew(table, first, RecordStore::numberOf(table, first));
  const QString location = base.data().configuration().databasePath();
  // Each round another thread inserts the highest + 1 and holds the numbering row for holdMs; this
  // post waits at least holdMs − 100 ms, then takes the next number. Round one gives 2 and 3,
  // round two 4 and 5.
  for (const int holdMs : {600, 1800}) {
    std::atomic<bool> holding{false};
    std::thread otherDesk([&] {
      // QSqlDatabase connections belong to the thread that made them, so the thread opens its own
      // under a unique name; the inner braces end the connection handle before removeDatabase.
      const QString name = QUuid::createUuid().toString();
      {
        // Its own connection and transaction, by hand: Transaction keeps the main thread's books.
        QSqlDatabase db = connectDatabase(location, name);
        db.transaction();
        // The first time it creates the scope's numbering row, as a desk's first turn does.
        runQuery(db, QStringLiteral("UPDATE OR INSERT INTO NUMEROTATION (NOMTABLE, CODESOCIETE, "
                                    "EXERCICE) VALUES ('ANNEXEII', '1234567AM000', '2023') "
                                    "MATCHING (NOMTABLE, CODESOCIETE, EXERCICE)"));
        runQuery(db,
                 QStringLiteral("INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE) SELECT "
                                "IDENTIFIANT, EXERCICE, MAX(NUMEROORDRE) + 1 FROM ANNEXEII GROUP "
                                "BY IDENTIFIANT, EXERCICE"));
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        db.commit();
        db.close();
      }
      QSqlDatabase::removeDatabase(name);
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The main thread posts only once the other desk holds its transaction.
    Row mine = store.newRow(table, scope);
    QElapsedTimer waited;
    waited.start();
    QString refusal;
    try {
      store.postNew(table, mine, RecordStore::numberOf(table, mine));
    } catch (const Error& error) {
      refusal = error.message();
    }
    const qint64 elapsed = waited.elapsed();
    otherDesk.join();
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_GE(elapsed, holdMs - 100);
    // This desk's row is the highest number in the scope.
    EXPECT_EQ(mine.value(QStringLiteral("NUMEROORDRE")).toInt(),
              store.nextNumber(table, scope) - 1);
  }
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT LIST(NUMEROORDRE) FROM (SELECT NUMEROORDRE "
                                             "FROM ANNEXEII ORDER BY NUMEROORDRE)"))
                .toString(),
            QStringLiteral("1,2,3,4,5"));
}

// A write meeting a row that another desk holds waits for it: it goes through when the other
// desk lets the row go, and after the lock timeout it is refused in French, changing nothing.
TEST_F(RecordsTest, AWriteWaitsForAnotherDeskWithinTheLockTimeout) {
  Row tiers{{QStringLiteral("CODE"), 1},
            {QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("Avant")}};
  store.post(QStringLiteral("TIERS"), tiers);
  // A two-second lock timeout: the other desk lets go after 500 ms in the first case and holds
  // 3500 ms, past the timeout, in the second.
  setLockTimeout(2);
  const QString location = base.data().configuration().databasePath();
  struct Case {
    bool release;  // the other desk rolls back after a moment, or holds the row past the timeout
    const char* name;
  };
  for (const Case c : {Case{true, "Pendant"}, Case{false, "Jamais"}}) {
    std::atomic<bool> holding{false};
    std::thread otherDesk([&] {
      const QString name = QUuid::createUuid().toString();
      {
        // Its own connection and transaction, by hand: Transaction keeps the main thread's books.
        QSqlDatabase db = connectDatabase(location, name);
        db.transaction();
        runQuery(db,
                 QStringLiteral("UPDATE TIERS SET NOMBENEFICIAIRE = 'Autre poste' WHERE CODE = 1"));
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(c.release ? 500 : 3500));
        db.rollback();
        db.close();
      }
      QSqlDatabase::removeDatabase(name);
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Row changed = tiers;
    changed.insert(QStringLiteral("NOMBENEFICIAIRE"), QString::fromLatin1(c.name));
    QElapsedTimer waited;
    waited.start();
    QString refusal;
    try {
      store.post(QStringLiteral("TIERS"), changed, keyOf(QStringLiteral("TIERS"), tiers));
    } catch (const Error& error) {
      refusal = error.message();
    }
    const qint64 elapsed = waited.elapsed();
    otherDesk.join();
    if (c.release) {
      EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
      EXPECT_GE(elapsed, 400);
    } else {
      // Held past the timeout, the write is refused with the conflict message after at least a
      // second and before the other desk lets go.
      EXPECT_TRUE(refusal.contains(kConflictMessage)) << refusal.toStdString();
      EXPECT_GE(elapsed, 1000);  // the engine counts the timeout in whole seconds
      EXPECT_LT(elapsed, 3400);
    }
  }
  // The default timeout is restored; the final name is the one written after the first release, as
  // the second write was refused and the other desk rolled back both times.
  setLockTimeout(kDefaultLockTimeoutSeconds);
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT NOMBENEFICIAIRE FROM TIERS")).toString(),
            QStringLiteral("Pendant"));
}

TEST_F(RecordsTest, ACommandInOneTransactionIsAllOrNothing) {
  try {
    Transaction command(base.db());
    // The third row repeats code 2 and throws; commit is never reached, and the count of 0 shows
    // the first two rows were undone with it.
    for (int code : {1, 2, 2}) {
      Row row{{QStringLiteral("CODE"), code}};
      store.post(QStringLiteral("TIERS"), row);
    }
    command.commit();
  } catch (const Error&) {
  }
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
}

// The rows of a long read come through the client library by position: the values are those
// QSqlQuery gives, and the read runs in the connection's open transaction, whose own rows it sees.
TEST_F(RecordsTest, RowsReadByPositionAreThoseOfTheDriverInTheSameTransaction) {
  // Columns at the edges of each type, read below both through QSqlQuery and through the client
  // library.
  runQuery(base.db(), QStringLiteral("CREATE TABLE EDGES (N INTEGER, SMALL NUMERIC(4, 2), "
                                     "MIDDLE NUMERIC(9, 3), WHOLE SMALLINT, D DOUBLE PRECISION, "
                                     "FIXED CHAR(3), FREE VARCHAR(10), JOUR TIMESTAMP)"));
  const QString select = QStringLiteral(
      "SELECT N, SMALL, MIDDLE, WHOLE, D, FIXED, FREE, JOUR, MIDDLE * SMALL, "
      "N > 1 FROM EDGES WHERE N >= ? ORDER BY N");
  Transaction transaction(base.db());
  const QString insert = QStringLiteral("INSERT INTO EDGES VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  // Row 1 is all null; the others carry negatives, tiny doubles, characters outside the basic
  // plane, an early date, a leap day and the largest SMALLINT.
  for (const QVariantList& row : QList<QVariantList>{
           {1, {}, {}, {}, {}, {}, {}, {}},
           {2, 12.34, -1234.567, -7, 0.1, QString(), QString(), QDateTime(QDate(1858, 11, 17), {})},
           {3, -0.05, 0.001, 0, -1e-300, QStringLiteral("é😀"), QStringLiteral("Œuvre ğ"),
            QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 999))},
           {4, 0, 999999.999, 32767, 1234567.891, QStringLiteral("A"), QStringLiteral(" b "),
            QDateTime(QDate(2024, 2, 29), QTime(0, 0, 1))}}) {
    QSqlQuery query(base.db());
    ASSERT_TRUE(query.prepare(insert));
    for (const QVariant& value : row) query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
  }
  QSqlQuery expected(base.db());
  ASSERT_TRUE(expected.prepare(select)) << expected.lastError().text().toStdString();
  expected.addBindValue(1);
  ASSERT_TRUE(expected.exec());
  const QSqlRecord record = expected.record();
  // Created after the inserts in the same open transaction, the read sees their uncommitted rows.
  client::PreparedRead read(base.db(), select);
  read.execute({1});
  ASSERT_EQ(read.columns(), record.count());
  int rows = 0;
  while (expected.next()) {
    ASSERT_TRUE(read.next()) << "ligne " << rows + 1;
    ++rows;
    for (int i = 0; i < record.count(); ++i) {
      const QVariant driver = fieldValue(expected, record, i);
      const QVariant direct = read.value(i);
      const std::string place =
          QStringLiteral("ligne %1, colonne %2").arg(rows).arg(record.fieldName(i)).toStdString();
      EXPECT_EQ(direct.metaType(), driver.metaType()) << place;
      EXPECT_EQ(direct.isNull(), driver.isNull()) << place;
      // Type, nullness and value must all match the driver's for every column of every row.
      EXPECT_EQ(direct, driver) << place << " : " << direct.toString().toStdString() << " / "
                                << driver.toString().toStdString();
    }
  }
  EXPECT_FALSE(read.next());
  EXPECT_EQ(rows, 4);
  // Run again with other parameters, it reads from the start.
  read.execute({4});
  ASSERT_TRUE(read.next());
  EXPECT_EQ(read.value(0), QVariant(4));
  EXPECT_FALSE(read.next());
  // Named placeholders as QSqlQuery takes them, a colon inside a quoted text left alone; the
  // columns named as the statement names them.
  client::PreparedRead named(
      base.db(), QStringLiteral("SELECT N AS NUMERO, ':pas' || FREE FROM EDGES WHERE N >= :min "
                                "AND N <= :max_n ORDER BY N"));
  // Map order does not matter, names are matched, and the ':pas' inside quotes is not taken for a
  // parameter.
  named.execute(QVariantMap{{QStringLiteral("max_n"), 3}, {QStringLiteral("min"), 2}});
  EXPECT_EQ(named.columnName(0), QStringLiteral("NUMERO"));
  ASSERT_TRUE(named.next());
  EXPECT_EQ(named.value(0), QVariant(2));
  ASSERT_TRUE(named.next());
  EXPECT_EQ(named.value(1), QVariant(QStringLiteral(":pasŒuvre ğ")));
  EXPECT_FALSE(named.next());
}

TEST_F(RecordsTest, AReadByPositionNeedsAnOpenTransaction) {
  // Without an open transaction the read is refused at construction; within one, an unknown column
  // is refused too.
  EXPECT_THROW(client::PreparedRead(base.db(), QStringLiteral("SELECT 1 FROM RDB$DATABASE")),
               Error);
  Transaction transaction(base.db());
  EXPECT_THROW(client::PreparedRead(base.db(), QStringLiteral("SELECT NOPE FROM RDB$DATABASE")),
               Error);
}

}  // namespace
}  // namespace sorel

namespace sorel {
namespace {

TEST(DatastoreSecrets, PasswordsComeFromSettingsAndAreComparedExactly) {
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("secrets.ini"));
  // The server run's database password is kept to restore at the end; the settings file goes to a
  // temporary folder, and unsetting the variable lets the file decide.
  const QByteArray serverPassword = qgetenv("SOREL_DB_PASSWORD");  // set by the server run
  qputenv("SOREL_SETTINGS", settings.toUtf8());
  qunsetenv("SOREL_DB_PASSWORD");

  // The built-in administrator password is accepted only exactly: one trailing space is refused.
  EXPECT_TRUE(Secrets::checkAdministratorPassword(QStringLiteral("plumgrove")));
  EXPECT_FALSE(Secrets::checkAdministratorPassword(QStringLiteral("plumgrove ")));
  Secrets::setAdministratorPassword(QStringLiteral("nouveau"));
  EXPECT_FALSE(Secrets::checkAdministratorPassword(QStringLiteral("plumgrove")));
  EXPECT_TRUE(Secrets::checkAdministratorPassword(QStringLiteral("nouveau")));
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("nouveau"));  // only a salted hash is kept
  file.close();
  // The settings file is readable by neither group nor others.
  EXPECT_EQ(QFileInfo(settings).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

  // With no [Base] section the database password falls back to the same built-in text; once one is
  // written it is read from the file.
  EXPECT_EQ(Secrets::databasePassword(), QStringLiteral("plumgrove"));
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("[Base]\nMotDePasse=secret-du-serveur\n");
  file.close();
  EXPECT_EQ(Secrets::databasePassword(), QStringLiteral("secret-du-serveur"));
  QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  // A settings file others may read is refused, while the environment variable, when set, wins
  // over the file.
  EXPECT_THROW(Secrets::databasePassword(), Error);  // readable by others: refused
  qputenv("SOREL_DB_PASSWORD", "par-environnement");
  EXPECT_EQ(Secrets::databasePassword(), QStringLiteral("par-environnement"));
  // The server run's value is restored, or the variable removed if there was none.
  qputenv("SOREL_DB_PASSWORD", serverPassword);
  if (serverPassword.isEmpty()) qunsetenv("SOREL_DB_PASSWORD");
  qunsetenv("SOREL_SETTINGS");
}

}  // namespace
}  // namespace sorel
