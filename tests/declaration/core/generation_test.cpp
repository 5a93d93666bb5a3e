#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "declaration/core/declarationfixture.h"
#include "declaration/core/filingreader.h"
#include "declaration/core/generation.h"
#include "declaration/core/generationjournal.h"
#include "support/golden.h"
#include "support/testdatabase.h"

namespace sorel::declaration {
namespace {

using test::contents;
using test::regenerating;
using test::runFixture;
using test::TestDatabase;

const QString kGoldenDir = QStringLiteral(SOREL_TESTS_DIR "/declaration/golden");

// The files of a folder, without the ".actual" copies a failed comparison leaves there.
QStringList fileNames(const QString& directory) {
  QStringList names = QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  names.removeIf([](const QString& name) { return name.endsWith(QStringLiteral(".actual")); });
  return names;
}

// Each folder of the golden directory: a fixture, the sorel-cli generate arguments, and the
// files it must write, byte for byte.
TEST(DeclarationGolden, GeneratedFilesMatchTheExpectedOnes) {
  const QStringList cases = QDir(kGoldenDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_FALSE(cases.isEmpty());
  for (const QString& name : cases) {
    SCOPED_TRACE(name.toStdString());
    const QDir folder(kGoldenDir + QLatin1Char('/') + name);
    TestDatabase database;
    runFixture(database.db(), folder.filePath(QStringLiteral("fixture.sql")));
    QTemporaryDir out;
    const QStringList args = QString::fromUtf8(contents(folder.filePath(QStringLiteral("args"))))
                                 .simplified()
                                 .split(QLatin1Char(' '));
    QString stdOut, stdErr;
    ASSERT_EQ(database.cli(QStringList{QStringLiteral("generate")} + args +
                               QStringList{QStringLiteral("--out"), out.path()},
                           &stdOut, &stdErr),
              0)
        << stdErr.toStdString();
    EXPECT_EQ(stdOut.trimmed(), kGenerationDone);

    // The journal's fingerprint of the rows: a base keeps the ones earlier versions recorded,
    // so the way it is taken never changes.
    QSqlQuery journal =
        runQuery(database.db(), QStringLiteral("SELECT EMPREINTE FROM DECLARATIONDEPOT"));
    ASSERT_TRUE(journal.next());
    const QString fingerprintFile = folder.filePath(QStringLiteral("fingerprint"));
    if (regenerating()) {
      QFile file(fingerprintFile);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(journal.value(0).toString().toLatin1() + '\n');
    }
    EXPECT_EQ(journal.value(0).toString(),
              QString::fromLatin1(contents(fingerprintFile)).trimmed());

    const QString expected = folder.filePath(QStringLiteral("expected"));
    if (regenerating()) {
      QDir(expected).removeRecursively();
      QDir().mkpath(expected);
      for (const QString& file : fileNames(out.path()))
        QFile::copy(QDir(out.path()).filePath(file), QDir(expected).filePath(file));
    }
    ASSERT_EQ(fileNames(out.path()), fileNames(expected));
    for (const QString& file : fileNames(expected)) {
      SCOPED_TRACE(file.toStdString());
      const QString path = QDir(out.path()).filePath(file);
      test::expectSameFile(path, QDir(expected).filePath(file));
      if (file.startsWith(QStringLiteral("DECEMP_")))
        EXPECT_EQ(test::readRecords(path, filing::kDeclarationRecordLength).size(), 50);
      else
        test::readAnnexFile(path, file.mid(7, 1).toInt());
    }
  }
}

// A database with a sound company and rows in Annexes I and II, for the refusals.
class Generation : public ::testing::Test {
 protected:
  void SetUp() override {
    test::addCompany(db());
    test::addAnnexRow(db(), 1, 1,
                      {{QStringLiteral("NOMPRENOM"), QStringLiteral("Salarié")},
                       {QStringLiteral("REVENUIMPOSABLE"), 1000.0},
                       {QStringLiteral("AVANTAGENATURE"), 200.0},
                       {QStringLiteral("TOTALREVENU"), 5.0}});  // stale: the verification redoes it
    test::addAnnexRow(db(), 2, 1, {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Tiers")}});
  }
  QSqlDatabase db() const { return database_.db(); }
  QString out() const { return out_.path(); }

  TestDatabase database_;
  QTemporaryDir out_;
};

// A value that cannot be written stops the generation before any file or row is touched: the
// directory keeps exactly what it had, and the message names annex, order number, column
// and value.
TEST_F(Generation, UnwritableValuesRefuseBeforeAnyFileIsTouched) {
  struct Case {
    int annex;
    int orderNumber;
    const char* column;
    QVariant value;
    const char* shown;
  };
  const Case cases[] = {
      {2, 2, "RAISONSOCIALE", QStringLiteral("Łukasz Wałęsa"), "Łukasz Wałęsa"},
      {3, 1, "INTERETDESCOMPTES", -5.0, "-5"},
      {5, 1000000, "NUMEROORDRE", 1000000, "1000000"},
      {7, 1, "TYPEMONTANT", QStringLiteral("A1"), "A1"},
      {4, 3, "TYPEMONTANTSERVIS", QStringLiteral("X"), "X"},
  };
  QFile old(QDir(out()).filePath(QStringLiteral("DECEMP_23")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("ancien contenu\r\n");
  old.close();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    QVariantMap row{{QLatin1String(c.column), c.value}};
    if (c.annex == 4) row.insert(QStringLiteral("MONTANTBRUTS"), 10.0);
    test::addAnnexRow(db(), c.annex, c.annex == 5 ? 1000000 : c.orderNumber, row);
    try {
      generateDeclaration(db(), test::company(db()), 0, out());
      ADD_FAILURE() << "generated";
    } catch (const Error& error) {
      EXPECT_TRUE(
          error.message().startsWith(QStringLiteral("%1, N° d'ordre %2, colonne %3, valeur « %4 »")
                                         .arg(annexName(c.annex))
                                         .arg(c.orderNumber)
                                         .arg(QLatin1String(c.column), QString::fromUtf8(c.shown))))
          << error.message().toStdString();
    }
    EXPECT_EQ(fileNames(out()), QStringList{QStringLiteral("DECEMP_23")});
    EXPECT_EQ(contents(old.fileName()), QByteArray("ancien contenu\r\n"));
    // Nor any row: the verification is part of the refused generation.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT TOTALREVENU FROM ANNEXEI")).toDouble(), 5.0);
    runQuery(
        db(),
        QStringLiteral("DELETE FROM %1 WHERE NUMEROORDRE = :n").arg(annexes::annex(c.annex).table),
        {{QStringLiteral("n"), c.annex == 5 ? 1000000 : c.orderNumber}});
  }
  // With the faulty rows gone the same generation goes through and replaces the old file.
  const GenerationResult result = generateDeclaration(db(), test::company(db()), 0, out());
  EXPECT_EQ(fileNames(out()),
            (QStringList{QStringLiteral("ANXEMP_1_23_1"), QStringLiteral("ANXEMP_2_23_1"),
                         QStringLiteral("DECEMP_23")}));
  EXPECT_EQ(result.files.size(), 3);
}

// An annex that has no rows any more loses the file an earlier generation wrote, with the same
// move as the new set; the files of another exercise and other files stay.
TEST_F(Generation, TheFileOfAnAnnexWithoutRowsLeavesWithTheOldSet) {
  generateDeclaration(db(), test::company(db()), 0, out());
  QFile other(QDir(out()).filePath(QStringLiteral("ANXEMP_2_22_1")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  runQuery(db(), QStringLiteral("DELETE FROM ANNEXEII"));
  generateDeclaration(db(), test::company(db()), 0, out());
  EXPECT_EQ(fileNames(out()),
            (QStringList{QStringLiteral("ANXEMP_1_23_1"), QStringLiteral("ANXEMP_2_22_1"),
                         QStringLiteral("DECEMP_23")}));
  EXPECT_TRUE(QDir(out()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The file names carry neither the declarant nor the century: a folder whose declaration file
// is another company's, another establishment's or another exercise's is refused, naming both
// and suggesting a folder of the company's own, and left as it was; the folder of the last
// generation is remembered per company.
TEST_F(Generation, AFolderHoldingAnotherDeclarationIsRefused) {
  const QStringList others = {QStringLiteral("7654321BM000DECEMP_23 2023"),
                              QStringLiteral("1234567AM001DECEMP_23 2023"),
                              QStringLiteral("1234567AM000DECEMP_22 2022")};
  for (const QString& other : others) {
    SCOPED_TRACE(other.toStdString());
    const QString code = other.left(12);
    const QString name = other.mid(12, 9);
    const QString exercise = other.right(4);
    QTemporaryDir folder;
    QFile filed(QDir(folder.path()).filePath(name));
    ASSERT_TRUE(filed.open(QIODevice::WriteOnly));
    const QByteArray record =
        "000" + code.toLatin1() + exercise.toLatin1() + "1111111" + QByteArray(12, ' ') + "\r\n";
    filed.write(record);
    filed.close();
    try {
      generateDeclaration(db(), test::company(db()), 0, folder.path());
      ADD_FAILURE() << "generated beside another declaration";
    } catch (const Error& error) {
      for (const QString& named :
           {QStringLiteral("de %1 pour l'exercice %2").arg(code, exercise),
            QStringLiteral("de 1234567AM000 pour l'exercice 2023"), name,
            QStringLiteral("un dossier par société"),
            QDir::toNativeSeparators(
                QDir(folder.path()).filePath(QStringLiteral("1234567AM000-2023")))})
        EXPECT_TRUE(error.message().contains(named)) << error.message().toStdString();
    }
    EXPECT_EQ(fileNames(folder.path()), QStringList{name});
    EXPECT_EQ(contents(filed.fileName()), record);
  }
  // Its own declaration of the exercise is replaced, and the folder remembered for the company.
  QTemporaryDir settings;
  qputenv("SOREL_SETTINGS", QFile::encodeName(settings.filePath(QStringLiteral("s.ini"))));
  generateDeclaration(db(), test::company(db()), 0, out());
  rememberFolder(test::kCompany, out());
  EXPECT_NO_THROW(generateDeclaration(db(), test::company(db()), 0, out()));
  EXPECT_EQ(rememberedFolder(test::kCompany), QFileInfo(out()).absoluteFilePath());
  EXPECT_EQ(rememberedFolder(QStringLiteral("7654321BM000")), QString());
  EXPECT_TRUE(generationDoneMessage(test::company(db()), out())
                  .contains(QStringLiteral("Société Témoin (1234567AM000), exercice 2023")));
  qunsetenv("SOREL_SETTINGS");
}

TEST_F(Generation, EmptyOrMissingDirectoryAndUnknownKindAreRefused) {
  const QStringList base{QStringLiteral("generate"), QStringLiteral("--company"), test::kCompany};
  const QList<QStringList> refused = {
      {QStringLiteral("--kind"), QStringLiteral("0"), QStringLiteral("--out"), QStringLiteral(" ")},
      {QStringLiteral("--kind"), QStringLiteral("0"), QStringLiteral("--out"),
       out() + QStringLiteral("/absent")},
      {QStringLiteral("--kind"), QStringLiteral("3"), QStringLiteral("--out"), out()},
  };
  for (const QStringList& args : refused) {
    QString err;
    EXPECT_NE(database_.cli(base + args, nullptr, &err), 0) << args.join(u' ').toStdString();
    EXPECT_FALSE(err.trimmed().isEmpty());
  }
  EXPECT_TRUE(fileNames(out()).isEmpty());
  EXPECT_THROW(generateDeclaration(db(), test::company(db()), 0, QString()), Error);
}

TEST_F(Generation, VerifyCommandRewritesTheRowsAsTheGenerationWill) {
  QString out, err;
  ASSERT_EQ(database_.cli({QStringLiteral("verify"), QStringLiteral("--company"), test::kCompany},
                          &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(out.trimmed(), QStringLiteral("Vérification Terminée"));
  EXPECT_DOUBLE_EQ(
      scalar(db(), QStringLiteral("SELECT TOTALREVENU FROM ANNEXEI WHERE NUMEROORDRE = 1"))
          .toDouble(),
      1200);
}

// The declaration file's summary is computed after the verification, from the rows the annex
// files are made of, not taken from whatever the summary table held.
TEST_F(Generation, SummaryIsComputedAfterTheVerificationFromTheRowsOfTheFiles) {
  runQuery(db(), QStringLiteral("INSERT INTO TABLEAURECAPITULATIF VALUES (1, '001', "
                                "'000000099999000', '     ', '000000000000000')"));
  QList<std::pair<qint64, qint64>> progress;
  const GenerationResult result = generateDeclaration(db(), test::company(db()), 0, out(),
                                                      [&progress](qint64 done, qint64 total) {
                                                        progress.append({done, total});
                                                      });
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last(), (std::pair<qint64, qint64>{4, 4}));  // two rows, read twice
  const QList<QByteArray> records =
      test::readRecords(QDir(out()).filePath(QStringLiteral("DECEMP_23")), 38);
  ASSERT_EQ(records.size(), 50);
  EXPECT_EQ(records[0], QByteArray("0001234567AM00020230011111            "));
  EXPECT_EQ(records[1].mid(3, 15), QByteArray("000000001200000"));
  const QList<QByteArray> lines =
      test::readAnnexFile(QDir(out()).filePath(QStringLiteral("ANXEMP_1_23_1")), 1);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(test::fieldOf(lines[0], filing::annexLineRecord(1), QStringLiteral("TOTALREVENU")),
            QStringLiteral("000000001200000"));
  EXPECT_EQ(readSummary(db(), test::company(db()).scope())[0].zone2,
            QStringLiteral("000000001200000"));
  EXPECT_EQ(result.summary[0].zone2, QStringLiteral("000000001200000"));
}

// Generating again with nothing edited gives the same rows and the same files, byte for byte:
// the verification leaves nothing that a second run would change (Annexe I keeps its
// contribution and subtracts it again). The fingerprint the generation records, taken from the
// rows it read, is that of the rows as the verification stored them.
TEST(GenerationAgain, SameRowsAndSameFilesForEveryAnnex) {
  struct Case {
    int annex;
    QVariantMap row;
  };
  const QList<Case> cases{
      {1,
       {{QStringLiteral("NOMPRENOM"), QStringLiteral("Ben Salah Ali")},
        {QStringLiteral("REVENUIMPOSABLE"), 12000.0},
        {QStringLiteral("AVANTAGENATURE"), 500.0},
        {QStringLiteral("RETENUEOPERES"), 1800.25},
        {QStringLiteral("RETENUECONJONCTURELLE"), 125.0},
        {QStringLiteral("CONTRIBUTIONE2020"), 10.0}}},
      {2,
       {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Cabinet")},
        {QStringLiteral("MONTANTBRUT"), 1000.0},
        {QStringLiteral("HONORAIREBUREAU"), 300.0},
        {QStringLiteral("RETENUESOPERES"), 150.0}}},
      {3,
       {{QStringLiteral("INTERETDESCOMPTES"), 1000.0},
        {QStringLiteral("MONTANTRETENUES"), 200.0},
        {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("1")}}},
      {4,
       {{QStringLiteral("TYPEMONTANTSERVIS"), QStringLiteral("3")},
        {QStringLiteral("TAUXMONTANT"), 15.0},
        {QStringLiteral("MONTANTBRUTS"), 2000.0},
        {QStringLiteral("RETENUS"), 300.0},
        {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("2")}}},
      {5,
       {{QStringLiteral("MARCHES"), 5000.0},
        {QStringLiteral("RETENUESMARCHES"), 75.0},
        {QStringLiteral("RISTOURNES"), 5.0}}},
      {6, {{QStringLiteral("MONTANTJEUX"), 100.0}, {QStringLiteral("RETENUEJEUX"), 25.0}}},
      {7,
       {{QStringLiteral("MONTANTPAYES"), 300.0},
        {QStringLiteral("RETENUALASOURCE"), 30.0},
        {QStringLiteral("TYPEMONTANT"), QStringLiteral("7")},
        {QStringLiteral("NUMERORECAP"), 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(annexName(c.annex).toStdString());
    TestDatabase database;
    test::addCompany(database.db());
    test::addAnnexRow(database.db(), c.annex, 1, c.row);
    const auto storedRows = [&] {
      QSqlQuery query = runQuery(
          database.db(), QStringLiteral("SELECT * FROM %1").arg(annexes::annex(c.annex).table));
      QList<Row> rows;
      while (query.next()) rows << currentRow(query);
      return rows;
    };
    QTemporaryDir first, second;
    generateDeclaration(database.db(), test::company(database.db()), 0, first.path());
    const Scope scope = test::company(database.db()).scope();
    ASSERT_TRUE(lastGeneration(database.db(), scope));
    EXPECT_EQ(lastGeneration(database.db(), scope)->fingerprint,
              annexesFingerprint(database.db(), scope));
    const QList<Row> once = storedRows();
    const QList<SummaryRow> summary =
        readSummary(database.db(), test::company(database.db()).scope());
    generateDeclaration(database.db(), test::company(database.db()), 0, second.path());
    EXPECT_EQ(storedRows(), once);
    EXPECT_EQ(readSummary(database.db(), test::company(database.db()).scope()), summary);
    ASSERT_EQ(fileNames(second.path()), fileNames(first.path()));
    EXPECT_EQ(fileNames(first.path()).size(), 2);
    for (const QString& file : fileNames(first.path()))
      EXPECT_EQ(contents(QDir(second.path()).filePath(file)),
                contents(QDir(first.path()).filePath(file)))
          << file.toStdString();
  }
}

}  // namespace
}  // namespace sorel::declaration
