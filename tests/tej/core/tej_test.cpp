#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <tuple>

#include "datastore/core/error.h"
#include "datastore/core/identifiers.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "support/golden.h"
#include "support/testdatabase.h"
#include "tej/core/certificates.h"
#include "tej/core/tejfiling.h"
#include "tej/core/tejfixture.h"
#include "tej/core/tejformat.h"
#include "tej/core/tejtables.h"
#include "tej/core/tejvalidator.h"

namespace sorel::tej {
namespace {

using sorel::test::contents;
using sorel::test::TestDatabase;
using namespace sorel::tej::test;

const QString kGolden = QStringLiteral(SOREL_TESTS_DIR "/tej/golden");

void expectGolden(const QString& made, const QString& goldenName) {
  sorel::test::expectSameFile(made, kGolden + QLatin1Char('/') + goldenName);
}

QStringList referencesIn(const XmlNode& root, const QString& block) {
  QStringList references;
  if (const XmlNode* list = root.child(block))
    for (const XmlNode& c : list->children)
      references << c.child(QStringLiteral("Ref_certif_chez_declarant"))->text;
  return references;
}

qint64 valueOf(const XmlNode& node, const char* name) {
  return node.child(QString::fromLatin1(name))->text.toLongLong();
}

// The arithmetic of every certificate: TTC = HT + TVA, net = TTC - RS, totals = sums.
void expectAmountsHold(const XmlNode& root) {
  for (const char* block : {"AjouterCertificats", "ModifierCertificats"}) {
    const XmlNode* list = root.child(QString::fromLatin1(block));
    if (!list) continue;
    for (const XmlNode& certificate : list->children) {
      qint64 ht = 0, tva = 0, ttc = 0, rs = 0, net = 0;
      for (const XmlNode& op : certificate.child(QStringLiteral("ListeOperations"))->children) {
        EXPECT_EQ(valueOf(op, "MontantTTC"), valueOf(op, "MontantHT") + valueOf(op, "MontantTVA"));
        EXPECT_EQ(valueOf(op, "MontantNetServi"),
                  valueOf(op, "MontantTTC") - valueOf(op, "MontantRS"));
        ht += valueOf(op, "MontantHT");
        tva += valueOf(op, "MontantTVA");
        ttc += valueOf(op, "MontantTTC");
        rs += valueOf(op, "MontantRS");
        net += valueOf(op, "MontantNetServi");
      }
      const XmlNode& total = *certificate.child(QStringLiteral("TotalPayement"));
      EXPECT_EQ(valueOf(total, "TotalMontantHT"), ht);
      EXPECT_EQ(valueOf(total, "TotalMontantTVA"), tva);
      EXPECT_EQ(valueOf(total, "TotalMontantTTC"), ttc);
      EXPECT_EQ(valueOf(total, "TotalMontantRS"), rs);
      EXPECT_EQ(valueOf(total, "TotalMontantNetServi"), net);
    }
  }
}

TEST(TejFormat, AmountsRatesAndTexts) {
  const struct {
    double dinars;
    qint64 millimes;
  } amounts[] = {{1.0005, 1001},   {2.0004, 2000},           {-1.0005, -1001},
                 {0.1 + 0.2, 300}, {1234.567, 1234567},      {1000.0005, 1000001},
                 {0.0, 0},         {999999.9995, 1000000000}};
  for (const auto& c : amounts) EXPECT_EQ(millimes(c.dinars), c.millimes) << c.dinars;

  const struct {
    double percent;
    const char* text;
  } rates[] = {{1.5, "1.50"},  {15, "15.00"}, {0, "0.00"}, {100, "100.00"},
               {0.25, "0.25"}, {1.125, ""},   {-1, ""},    {100.5, ""}};
  for (const auto& c : rates)
    EXPECT_EQ(rateText(c.percent), QString::fromLatin1(c.text)) << c.percent;

  const struct {
    const char* raw;
    const char* text;
    bool changed;
  } texts[] = {{"Société Générale", "Societe Generale", true},
               {"Cœur & Fils; <SA>", "Coeur Fils SA", true},
               {"A--B /* C", "A B C", true},
               {"Plain Name 12", "Plain Name 12", false},
               {"شركة", "", true}};
  for (const auto& c : texts) {
    bool changed = false;
    QChar refused;
    EXPECT_EQ(platformText(QString::fromUtf8(c.raw), &changed, &refused), QString::fromUtf8(c.text))
        << c.raw;
    EXPECT_EQ(changed, c.changed) << c.raw;
  }

  const struct {
    const char* stored;
    const char* mf;
  } numbers[] = {
      {"1234567A", "1234567A"}, {"7654321BAM000", "7654321B"}, {"1234567ABM000   ", "1234567A"},
      {"1234567AM000", ""},     {"1234567/a/m/000", ""},       {"123456A", ""},
      {"12345678", ""}};
  for (const auto& c : numbers)
    EXPECT_EQ(identifiers::tejTaxNumber(QString::fromLatin1(c.stored)), QLatin1String(c.mf))
        << c.stored;
  EXPECT_EQ(deadline(2026, 12), QDate(2027, 1, 31));
  EXPECT_EQ(deadline(2026, 1), QDate(2026, 2, 28));
  int year = 0, month = 0;
  EXPECT_THROW(parseMonth(QStringLiteral("2026-13"), &year, &month), Error);
  parseMonth(QStringLiteral("2026-03"), &year, &month);
  EXPECT_EQ(year * 100 + month, 202603);
}

TEST(TejValidator, GoldenConformsAndBrokenDocumentsAreRefused) {
  const QByteArray golden = contents(kGolden + QStringLiteral("/1234567A-2026-03-0.xml"));
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(validateDeclaration(golden), QStringList());
  const struct {
    const char* what;
    const char* from;
    const char* to;
  } broken[] = {
      {"order", "<ActeDepot>0</ActeDepot>\n    <AnneeDepot>2026</AnneeDepot>",
       "<AnneeDepot>2026</AnneeDepot>\n    <ActeDepot>0</ActeDepot>"},
      {"required", "<TotalMontantTVA>380000</TotalMontantTVA>", ""},
      {"pattern", "<MoisDepot>03</MoisDepot>", "<MoisDepot>3</MoisDepot>"},
      {"attribute", "VersionSchema=\"1.0\"", "VersionSchema=\"2.0\""},
      {"decimal amount", "<MontantRS>35700</MontantRS>", "<MontantRS>35.700</MontantRS>"},
      {"choice", "<TypeIdentifiant>2</TypeIdentifiant>", "<TypeIdentifiant>1</TypeIdentifiant>"},
  };
  for (const auto& c : broken) {
    QByteArray changed = golden;
    ASSERT_TRUE(changed.contains(c.from)) << c.what;
    changed.replace(c.from, c.to);
    EXPECT_FALSE(validateDeclaration(changed).isEmpty()) << c.what;
  }
}

TEST(TejGolden, MarchFileMatchesByteForByteThroughTheCommandLine) {
  TestDatabase base;
  addFixture(base.db());
  QTemporaryDir out;
  QString stdOut, stdErr;
  ASSERT_EQ(base.cli({QStringLiteral("tej"), QStringLiteral("--company"), kCompany,
                      QStringLiteral("--month"), QStringLiteral("2026-03"), QStringLiteral("--out"),
                      out.path()},
                     &stdOut, &stdErr),
            0)
      << stdErr.toStdString() << stdOut.toStdString();
  EXPECT_TRUE(stdOut.contains(QStringLiteral("4 certificat(s), 0 erreur(s), 2 avertissement(s)")))
      << stdOut.toStdString();
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
            QStringList{QStringLiteral("1234567A-2026-03-0.xml")});
  const QString made = out.filePath(QStringLiteral("1234567A-2026-03-0.xml"));
  EXPECT_EQ(validateDeclaration(contents(made)), QStringList());
  QString error;
  const XmlNode root = parseXml(contents(made), &error);
  EXPECT_EQ(referencesIn(root, QStringLiteral("AjouterCertificats")),
            (QStringList{QStringLiteral("2026-1"), QStringLiteral("2026-2"),
                         QStringLiteral("2026-3"), QStringLiteral("2026-S03-000042")}));
  expectAmountsHold(root);
  expectGolden(made, QStringLiteral("1234567A-2026-03-0.xml"));
}

TEST(TejJournal, InitialThenModifyAndCancelThenNothing) {
  TestDatabase base;
  addFixture(base.db());
  const QSqlDatabase db = base.db();
  QTemporaryDir first;
  const FilingResult initial = fileMonth(db, kCompany, 2026, 3, -1, first.path());
  ASSERT_EQ(initial.files.size(), 1);
  MonthState state = monthState(db, readMonth(db, kCompany, 2026, 3));
  EXPECT_FALSE(state.pending(0) || state.pending(1));
  EXPECT_TRUE(state.description().contains(QStringLiteral("à jour")))
      << state.description().toStdString();
  EXPECT_TRUE(state.description().contains(QStringLiteral("échéance le 30/04/2026")));

  const FilingResult again = fileMonth(db, kCompany, 2026, 3, -1, first.path());
  EXPECT_TRUE(again.files.isEmpty());
  EXPECT_TRUE(again.messages.value(0).startsWith(QStringLiteral("Rien à déposer pour 03/2026")));

  // Operation 2 changes, operation 3 is deleted, operation 5 is new.
  RecordStore store(db);
  Row line = store.fetch(QStringLiteral("RTENUEALASOURCE"),
                         {{QStringLiteral("CODESOCIETE"), kCompany},
                          {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
                          {QStringLiteral("NUMERO"), 2},
                          {QStringLiteral("TYPERETENUE"), 4}});
  const Row key = keyOf(QStringLiteral("RTENUEALASOURCE"), line);
  line.insert(QStringLiteral("MONTANTBRUT"), 1100.0);
  line.insert(QStringLiteral("MONTANTRETENUE"), 110.0);
  store.post(QStringLiteral("RTENUEALASOURCE"), line, key);
  store.remove(QStringLiteral("RTENUEALASOURCE"),
               {{QStringLiteral("CODESOCIETE"), kCompany},
                {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
                {QStringLiteral("NUMERO"), 3},
                {QStringLiteral("TYPERETENUE"), 7}});
  addOperation(store, 5, 11, day(2026, 3, 15), {{4, 300.0, 10.0}});

  state = monthState(db, readMonth(db, kCompany, 2026, 3));
  ASSERT_EQ(state.added.size(), 1);
  EXPECT_EQ(state.added.first().reference, QStringLiteral("2026-5"));
  ASSERT_EQ(state.modified.size(), 1);
  EXPECT_EQ(state.modified.first().reference, QStringLiteral("2026-2"));
  EXPECT_EQ(state.cancelled, QStringList{QStringLiteral("2026-3")});
  EXPECT_EQ(state.proposedAct(), 0);

  // The first folder still holds the initial file: refused, nothing recorded.
  EXPECT_THROW(fileMonth(db, kCompany, 2026, 3, -1, first.path()), Error);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TEJDEPOT")).toInt(), 1);

  QTemporaryDir second;
  const FilingResult changes = fileMonth(db, kCompany, 2026, 3, -1, second.path());
  ASSERT_EQ(changes.files.size(), 2);
  QString error;
  const XmlNode added =
      parseXml(contents(second.filePath(QStringLiteral("1234567A-2026-03-0.xml"))), &error);
  const XmlNode rectifying =
      parseXml(contents(second.filePath(QStringLiteral("1234567A-2026-03-1.xml"))), &error);
  EXPECT_EQ(referencesIn(added, QStringLiteral("AjouterCertificats")),
            QStringList{QStringLiteral("2026-5")});
  EXPECT_EQ(referencesIn(added, QStringLiteral("ModifierCertificats")), QStringList());
  EXPECT_EQ(referencesIn(rectifying, QStringLiteral("AjouterCertificats")), QStringList());
  EXPECT_EQ(referencesIn(rectifying, QStringLiteral("ModifierCertificats")),
            QStringList{QStringLiteral("2026-2")});
  EXPECT_EQ(referencesIn(rectifying, QStringLiteral("AnnulerCertificats")),
            QStringList{QStringLiteral("2026-3")});
  EXPECT_EQ(rectifying.child(QStringLiteral("ReferenceDeclaration"))
                ->child(QStringLiteral("ActeDepot"))
                ->text,
            QStringLiteral("1"));
  for (const QString& file : changes.files)
    EXPECT_EQ(validateDeclaration(contents(file)), QStringList()) << file.toStdString();
  expectAmountsHold(rectifying);
  expectGolden(second.filePath(QStringLiteral("1234567A-2026-03-1.xml")),
               QStringLiteral("1234567A-2026-03-1.xml"));

  state = monthState(db, readMonth(db, kCompany, 2026, 3));
  EXPECT_FALSE(state.pending(0) || state.pending(1));
  EXPECT_EQ(state.filings.size(), 3);
  EXPECT_EQ(
      scalar(db, QStringLiteral("SELECT COUNT(*) FROM TEJCERTIFICAT WHERE ACTION = 'C'")).toInt(),
      1);

  // A forced act with nothing of its own pending says where the changes go.
  store.remove(QStringLiteral("RTENUEALASOURCE"),
               {{QStringLiteral("CODESOCIETE"), kCompany},
                {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
                {QStringLiteral("NUMERO"), 5},
                {QStringLiteral("TYPERETENUE"), 4}});
  QTemporaryDir third;
  try {
    fileMonth(db, kCompany, 2026, 3, 0, third.path());
    ADD_FAILURE() << "an initial file with nothing to add";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("rectificatif"))) << e.message().toStdString();
  }
  EXPECT_TRUE(QDir(third.path()).entryList(QDir::Files).isEmpty());
}

// A run stopped between the journal and the file's name, or before the journal, is finished or
// cleared by the next run of the month, which says which.
TEST(TejJournal, AStoppedFilingIsFinishedOrRemovedByTheNextRun) {
  TestDatabase base;
  addFixture(base.db());
  const QSqlDatabase db = base.db();
  QTemporaryDir folder;
  const QDir dir(folder.path());
  const FilingResult first = fileMonth(db, kCompany, 2026, 3, -1, folder.path());
  ASSERT_EQ(first.files.size(), 1);
  const QByteArray written = contents(first.files[0]);
  const Filing filing = monthState(db, readMonth(db, kCompany, 2026, 3)).filings.constLast();
  // Stopped after the journal: the file kept its temporary name. Stopped before: a temporary
  // file of a filing the journal never recorded.
  ASSERT_TRUE(QFile::rename(
      first.files[0], dir.filePath(temporaryFileName(filing.file, filing.number, filing.made))));
  QFile orphan(dir.filePath(temporaryFileName(filing.file, filing.number + 1, filing.made)));
  ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
  orphan.write("<moitié");
  orphan.close();

  FilingResult next = fileMonth(db, kCompany, 2026, 3, -1, folder.path());
  const QString said = next.messages.join(u'\n');
  EXPECT_TRUE(said.contains(QStringLiteral("a été mis en place")) &&
              said.contains(QStringLiteral("absent du journal, a été supprimé")) &&
              said.contains(QStringLiteral("Rien à déposer")))
      << said.toStdString();
  EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList{filing.file});
  EXPECT_EQ(contents(first.files[0]), written);

  // A file of the month the journal never recorded (an older program stopped before its
  // journal): removed, and the month is filed again.
  runQuery(db, QStringLiteral("DELETE FROM TEJCERTIFICAT"));
  runQuery(db, QStringLiteral("DELETE FROM TEJDEPOT"));
  next = fileMonth(db, kCompany, 2026, 3, -1, folder.path());
  EXPECT_TRUE(next.messages.value(0).contains(QStringLiteral("aucun dépôt du journal")))
      << next.messages.join(u'\n').toStdString();
  EXPECT_EQ(next.files, first.files);
  EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList{filing.file});
}

// After the month is filed, each change leaves pending exactly the certificates it touches: the
// references the month no longer has are cancelled (in the state read whole, in the counted one
// and in the rectifying file), and once that file is made the month is up to date.
TEST(TejJournal, WhatTheMonthNoLongerHasIsCancelledAndNothingElse) {
  const Row operation3{{QStringLiteral("CODESOCIETE"), kCompany},
                       {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
                       {QStringLiteral("NUMERO"), 3}};
  Row line3 = operation3;
  line3.insert(QStringLiteral("TYPERETENUE"), 7);
  const Row salary{{QStringLiteral("CODESOCIETE"), kCompany},
                   {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
                   {QStringLiteral("MATRICULE"), QStringLiteral("000042")},
                   {QStringLiteral("MOIS"), 3}};
  const auto changed = [](RecordStore& store, const char* table, const Row& key, const Row& set) {
    Row row = store.fetch(QString::fromLatin1(table), key);
    for (auto it = set.cbegin(); it != set.cend(); ++it) row.insert(it.key(), it.value());
    store.post(QString::fromLatin1(table), row, key);
  };
  struct Case {
    const char* change;
    std::function<void(RecordStore&)> apply;
    QStringList cancelled;
    int modified;
  };
  const QString salaryReference = QStringLiteral("2026-S03-000042");
  const QList<Case> cases = {
      {"rien", [](RecordStore&) {}, {}, 0},
      {"opération supprimée",
       [&](RecordStore& store) {
         store.remove(QStringLiteral("RTENUEALASOURCE"), line3);
         store.remove(QStringLiteral("RTENUEALASOURCERECAP"), operation3);
       },
       {QStringLiteral("2026-3")},
       0},
      {"opération passée en avril",
       [&](RecordStore& store) {
         changed(store, "RTENUEALASOURCERECAP", operation3,
                 {{QStringLiteral("DATERETENUE"), day(2026, 4, 2)}});
       },
       {QStringLiteral("2026-3")},
       0},
      {"salaire supprimé",
       [&](RecordStore& store) { store.remove(QStringLiteral("RETENUEPERSONNEL"), salary); },
       {salaryReference},
       0},
      {"salaire sans rien de payé ni retenu",
       [&](RecordStore& store) {
         changed(store, "RETENUEPERSONNEL", salary,
                 {{QStringLiteral("REVENUIMPOSABLE"), 0.0},
                  {QStringLiteral("AVANTAGENATURE"), 0.0},
                  {QStringLiteral("RETENUE"), 0.0},
                  {QStringLiteral("CONTRIBUTIONSOCIALE"), 0.0}});
       },
       {salaryReference},
       0},
      {"salaire modifié, avantage seul",
       [&](RecordStore& store) {
         changed(store, "RETENUEPERSONNEL", salary,
                 {{QStringLiteral("REVENUIMPOSABLE"), 0.0},
                  {QStringLiteral("RETENUE"), 0.0},
                  {QStringLiteral("CONTRIBUTIONSOCIALE"), 0.0}});
       },
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TestDatabase base;
    addFixture(base.db());
    const QSqlDatabase db = base.db();
    QTemporaryDir folder;
    ASSERT_EQ(fileMonth(db, kCompany, 2026, 3, 0, folder.path()).files.size(), 1);
    RecordStore store(db);
    c.apply(store);

    const MonthState whole = monthState(db, readMonth(db, kCompany, 2026, 3));
    EXPECT_EQ(whole.cancelled, c.cancelled);
    EXPECT_EQ(whole.modified.size(), c.modified);
    EXPECT_TRUE(whole.added.isEmpty());
    MonthCertificates checked;
    const MonthState counted = monthState(db, kCompany, 2026, 3, &checked);
    EXPECT_EQ(counted.description(), whole.description());
    EXPECT_EQ(std::tuple(counted.toAdd, counted.toModify, counted.toCancel),
              std::tuple(0, c.modified, int(c.cancelled.size())));
    EXPECT_EQ(problemLines(checked), problemLines(checkMonth(db, kCompany, 2026, 3)));
    if (!counted.pending(1)) continue;

    QTemporaryDir next;
    const FilingResult rectifying = fileMonth(db, kCompany, 2026, 3, 1, next.path());
    ASSERT_EQ(rectifying.files.size(), 1);
    QString error;
    const XmlNode root = parseXml(contents(rectifying.files[0]), &error);
    EXPECT_EQ(referencesIn(root, QStringLiteral("AnnulerCertificats")), c.cancelled);
    EXPECT_EQ(referencesIn(root, QStringLiteral("ModifierCertificats")).size(), c.modified);
    EXPECT_EQ(validateDeclaration(contents(rectifying.files[0])), QStringList());
    const MonthState after = monthState(db, kCompany, 2026, 3);
    EXPECT_FALSE(after.pending(0) || after.pending(1)) << after.description().toStdString();
  }
}

// A month of many certificates: changes spread over it, the first and the last among them, are
// each found once and in the month's order.
TEST(TejJournal, ChangesAreFoundAcrossAMonthOfManyCertificates) {
  TestDatabase base;
  addFixture(base.db());
  const QSqlDatabase db = base.db();
  RecordStore store(db);
  {
    Transaction transaction(db);
    for (int number = 5; number <= 154; ++number)
      addOperation(store, number, 10 + number % 3, day(2026, 3, 1 + number % 28),
                   {{4, 100.0 + number, 10.0}});
    transaction.commit();
  }
  QTemporaryDir folder;
  ASSERT_EQ(fileMonth(db, kCompany, 2026, 3, 0, folder.path()).files.size(), 1);
  EXPECT_FALSE(monthState(db, kCompany, 2026, 3).pending(1));

  // Neighbours, one further on and the last operation.
  const QStringList changed{QStringLiteral("2026-66"), QStringLiteral("2026-67"),
                            QStringLiteral("2026-130"), QStringLiteral("2026-154")};
  const auto lineOf = [](int number) {
    return Row{{QStringLiteral("CODESOCIETE"), kCompany},
               {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
               {QStringLiteral("NUMERO"), number},
               {QStringLiteral("TYPERETENUE"), 4}};
  };
  for (const QString& reference : changed) {
    const Row key = lineOf(reference.section(u'-', 1).toInt());
    Row line = store.fetch(QStringLiteral("RTENUEALASOURCE"), key);
    line.insert(QStringLiteral("MONTANTBRUT"), 1000.0);
    line.insert(QStringLiteral("MONTANTRETENUE"), 100.0);
    store.post(QStringLiteral("RTENUEALASOURCE"), line, key);
  }
  store.remove(QStringLiteral("RTENUEALASOURCE"), lineOf(100));

  const MonthState counted = monthState(db, kCompany, 2026, 3);
  EXPECT_EQ(std::tuple(counted.toAdd, counted.toModify, counted.toCancel),
            std::tuple(0, int(changed.size()), 1));
  QTemporaryDir next;
  const FilingResult rectifying = fileMonth(db, kCompany, 2026, 3, -1, next.path());
  ASSERT_EQ(rectifying.files.size(), 1);
  QString error;
  const XmlNode root = parseXml(contents(rectifying.files[0]), &error);
  EXPECT_EQ(referencesIn(root, QStringLiteral("ModifierCertificats")), changed);
  EXPECT_EQ(referencesIn(root, QStringLiteral("AnnulerCertificats")),
            QStringList{QStringLiteral("2026-100")});
  EXPECT_FALSE(monthState(db, kCompany, 2026, 3).pending(1));
}

TEST(TejCheck, EveryProblemNamesItsPlaceAndField) {
  TestDatabase base;
  addFixture(base.db());
  const QSqlDatabase db = base.db();
  {
    const MonthCertificates month = readMonth(db, kCompany, 2026, 3);
    EXPECT_TRUE(month.errors.isEmpty()) << month.errors.value(0).text().toStdString();
    ASSERT_EQ(month.warnings.size(), 2);
    EXPECT_EQ(month.warnings[0].text(),
              QStringLiteral("Tiers 10 « Équipements du Sud & Cie », opération 2026-1, champ "
                             "TIERS.NOMBENEFICIAIRE, valeur « Équipements du Sud & Cie » : texte "
                             "translittéré en « Equipements du Sud Cie »"));
  }
  const struct {
    const char* statement;
    bool error;
    const char* place;
    const char* field;
    const char* message;
  } cases[] = {
      {"UPDATE TIERSTEJ SET EMAIL = NULL WHERE CODE = 11", true, "Tiers 11", "TIERSTEJ.EMAIL",
       "e-mail manquante"},
      {"UPDATE TIERSTEJ SET EMAIL = 'sans-arobase' WHERE CODE = 11", true, "Tiers 11",
       "TIERSTEJ.EMAIL", "refusée par la plateforme"},
      {"UPDATE TIERSTEJ SET EMAIL = 'o''brien@exemple.tn' WHERE CODE = 11", true, "Tiers 11",
       "TIERSTEJ.EMAIL", "refusée par la plateforme"},
      {"UPDATE TIERSTEJ SET PAYS = 'UK' WHERE CODE = 12", true, "Tiers 12", "TIERSTEJ.PAYS",
       "ISO 3166-1"},
      {"UPDATE TIERSTEJ SET TELEPHONE = NULL WHERE CODE = 10", true, "Tiers 10",
       "TIERSTEJ.TELEPHONE", "téléphone manquant"},
      {"UPDATE TIERS SET IDENTIFIANT = '765432B' WHERE CODE = 10", true, "opération 2026-1",
       "TIERS.IDENTIFIANT", "7 chiffres"},
      {"UPDATE TIERS SET IDENTIFIANT = '1234567' WHERE CODE = 11", true, "opération 2026-2",
       "TIERS.IDENTIFIANT", "8 chiffres"},
      {"UPDATE TIERSTEJ SET DATENAISSANCE = NULL WHERE CODE = 11", true, "Tiers 11",
       "TIERSTEJ.DATENAISSANCE", "naissance manquante"},
      {"UPDATE TIERSTEJ SET PAYS = NULL WHERE CODE = 12", true, "Tiers 12", "TIERSTEJ.PAYS",
       "pays manquant"},
      {"UPDATE TIERSTEJ SET PAYS = 'TN' WHERE CODE = 12", true, "Tiers 12", "TIERSTEJ.PAYS",
       "autre que TN"},
      {"UPDATE TIERS SET PHYSIQUEMORALE = NULL WHERE CODE = 10", true, "Tiers 10",
       "TIERS.PHYSIQUEMORALE", "physique (1) ou morale (2)"},
      {"UPDATE TYPERETENUETEJ SET CODEOPERATION = NULL WHERE NUMEROTYPE = 32", true,
       "opération 2026-1", "TYPERETENUETEJ.CODEOPERATION", "pas de code d'opération"},
      {"UPDATE RTENUEALASOURCE SET MONTANTBRUT = -10, MONTANTRETENUE = -1.5 WHERE NUMERO = 3", true,
       "opération 2026-3", "RTENUEALASOURCE (type 7).MONTANTBRUT", "montant négatif"},
      {"UPDATE RTENUEALASOURCE SET MONTANTRETENUE = 1 WHERE NUMERO = 3", true, "opération 2026-3",
       "RTENUEALASOURCE (type 7).MONTANTRETENUE", "brut × taux"},
      {"UPDATE RTENUEALASOURCETEJ SET MONTANTTVA = 3000 WHERE NUMERO = 1", true, "opération 2026-1",
       "RTENUEALASOURCETEJ (type 32).MONTANTTVA", "TVA dépasse"},
      {"UPDATE RTENUEALASOURCE SET TAUX = 1.125, MONTANTRETENUE = 26.775 WHERE NUMERO = 1", true,
       "opération 2026-1", "RTENUEALASOURCE (type 32).TAUX", "deux décimales"},
      {"UPDATE RTENUEALASOURCETEJ SET ANNEEFACTURATION = '2027' WHERE NUMERO = 1", true,
       "opération 2026-1", "RTENUEALASOURCETEJ (type 32).ANNEEFACTURATION", "année de facturation"},
      {"UPDATE RTENUEALASOURCE SET DATERETENUE = '2026-02-27' WHERE NUMERO = 2 AND TYPERETENUE = 9",
       true, "opération 2026-2", "RTENUEALASOURCE (type 9).DATERETENUE", "hors du mois"},
      {"UPDATE TIERS SET NOMBENEFICIAIRE = 'شركة' WHERE CODE = 11", true, "opération 2026-2",
       "TIERS.NOMBENEFICIAIRE", "sans équivalent"},
      {"UPDATE TIERS SET ADRESSE = 'voir www.exemple.tn' WHERE CODE = 11", true, "opération 2026-2",
       "TIERS.ADRESSE", "site web"},
      {"UPDATE PERSONNELTEJ SET EMAIL = NULL WHERE MATRICULE = '000042'", true, "Salarié 000042",
       "PERSONNELTEJ.EMAIL", "e-mail manquante"},
      {"UPDATE PERSONNEL SET TYPEIDENTIFIANT = '3' WHERE MATRICULE = '000042'", true,
       "Salarié 000042", "PERSONNELTEJ.PAYS", "pays manquant"},
      {"UPDATE SOCIETETEJ SET CATEGORIETEJ = 'XX'", false, "", "", ""},  // no row: nothing changes
      {"UPDATE RTENUEALASOURCERECAP SET MONTANTBRUT = 1 WHERE NUMERO = 2", false,
       "opération 2026-2", "RTENUEALASOURCERECAP.MONTANTBRUT", "totaux de l'opération"},
      {"UPDATE RTENUEALASOURCE SET NUMERO = 99 WHERE NUMERO = 3", false, "opération 2026-3",
       "RTENUEALASOURCE", "sans ligne de détail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    Transaction scratch(db);  // rolled back: each case starts from the fixture
    runQuery(db, QString::fromUtf8(c.statement));
    const MonthCertificates month = readMonth(db, kCompany, 2026, 3);
    // The check made before writing finds the same, keeping no certificate.
    const MonthCertificates checked = checkMonth(db, kCompany, 2026, 3);
    EXPECT_EQ(problemLines(checked), problemLines(month));
    EXPECT_TRUE(checked.certificates.isEmpty());
    if (QByteArray(c.place).isEmpty()) {
      EXPECT_TRUE(month.errors.isEmpty());
      continue;
    }
    const QList<Problem>& list = c.error ? month.errors : month.warnings;
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const Problem& p) {
      return p.place.contains(QString::fromUtf8(c.place)) &&
             p.column == QString::fromUtf8(c.field) &&
             p.message.contains(QString::fromUtf8(c.message));
    });
    EXPECT_NE(found, list.cend()) << (list.isEmpty() ? std::string("none")
                                                     : list.first().text().toStdString());
    if (!c.error) {
      EXPECT_TRUE(month.errors.isEmpty()) << month.errors.value(0).text().toStdString();
    }
  }
}

TEST(TejCommandLine, AnErrorStopsTheFileWithTheSameMessagesAndWritesNothing) {
  TestDatabase base;
  addFixture(base.db());
  runQuery(base.db(), QStringLiteral("UPDATE TIERSTEJ SET EMAIL = NULL WHERE CODE = 11"));
  const QStringList month{QStringLiteral("--company"), kCompany, QStringLiteral("--month"),
                          QStringLiteral("2026-03")};
  QString checkOut, checkErr;
  EXPECT_EQ(base.cli(QStringList{QStringLiteral("tej-check")} + month, &checkOut, &checkErr), 1);
  EXPECT_TRUE(
      checkOut.contains(QStringLiteral("Erreur : Tiers 11 « Ben Salah Mohamed », opération "
                                       "2026-2, champ TIERSTEJ.EMAIL : adresse e-mail manquante")))
      << checkOut.toStdString();
  EXPECT_TRUE(checkOut.contains(QStringLiteral("Non déposé")));
  EXPECT_TRUE(checkErr.contains(QStringLiteral("serait refusé")));

  QTemporaryDir out;
  QString fileOut, fileErr;
  EXPECT_EQ(base.cli(QStringList{QStringLiteral("tej")} + month +
                         QStringList{QStringLiteral("--act"), QStringLiteral("0"),
                                     QStringLiteral("--out"), out.path()},
                     &fileOut, &fileErr),
            1);
  EXPECT_TRUE(fileOut.startsWith(checkOut.section(QLatin1Char('\n'), 0, 0)));
  EXPECT_TRUE(
      QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TEJDEPOT")).toInt(), 0);

  const struct {
    QStringList args;
    const char* message;
  } refused[] = {
      {QStringList{QStringLiteral("tej-check"), QStringLiteral("--company"), kCompany,
                   QStringLiteral("--month"), QStringLiteral("2026-13")},
       "AAAA-MM"},
      {QStringList{QStringLiteral("tej")} + month +
           QStringList{QStringLiteral("--act"), QStringLiteral("2"), QStringLiteral("--out"),
                       out.path()},
       "--act attend 0"},
      {QStringList{QStringLiteral("tej")} + month, "--out"},
  };
  for (const auto& c : refused) {
    QString err;
    EXPECT_EQ(base.cli(c.args, nullptr, &err), 1) << c.message;
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
  }
}

TEST(TejTables, TheTejValuesOfADetailLineFollowIt) {
  TestDatabase base;
  addFixture(base.db());
  const QSqlDatabase db = base.db();
  const auto count = [&](int numero) {
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM RTENUEALASOURCETEJ WHERE NUMERO = :n"),
                  {{QStringLiteral("n"), numero}})
        .toInt();
  };
  ASSERT_EQ(count(1), 1);
  RecordStore store(db);
  const Row key{{QStringLiteral("CODESOCIETE"), kCompany},
                {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
                {QStringLiteral("NUMERO"), 1},
                {QStringLiteral("TYPERETENUE"), 32}};
  Row line = store.fetch(QStringLiteral("RTENUEALASOURCE"), key);
  line.insert(QStringLiteral("TYPERETENUE"), 29);  // the type changed: the values move with the key
  store.post(QStringLiteral("RTENUEALASOURCE"), line, key);
  EXPECT_EQ(
      scalar(db, QStringLiteral("SELECT TYPERETENUE FROM RTENUEALASOURCETEJ WHERE NUMERO = 1"))
          .toInt(),
      29);
  Row moved = key;
  moved.insert(QStringLiteral("TYPERETENUE"), 29);
  store.remove(QStringLiteral("RTENUEALASOURCE"), moved);
  EXPECT_EQ(count(1), 0);

  // Empty values are not kept; a new line's values take their defaults.
  Row extra{{QStringLiteral("CODE"), 11},
            {QStringLiteral("EMAIL"), QString()},
            {QStringLiteral("TELEPHONE"), QString()},
            {QStringLiteral("DATENAISSANCE"), QVariant()}};
  saveExtras(db, QStringLiteral("TIERSTEJ"), extra);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TIERSTEJ WHERE CODE = 11")).toInt(), 0);
  saveExtras(db, QStringLiteral("RTENUEALASOURCETEJ"),
             {{QStringLiteral("CODESOCIETE"), kCompany},
              {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
              {QStringLiteral("NUMERO"), 2},
              {QStringLiteral("TYPERETENUE"), 4},
              {QStringLiteral("ANNEEFACTURATION"), QStringLiteral("2025")}});
  const Row saved = readExtras(db, QStringLiteral("RTENUEALASOURCETEJ"),
                               {{QStringLiteral("CODESOCIETE"), kCompany},
                                {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
                                {QStringLiteral("NUMERO"), 2},
                                {QStringLiteral("TYPERETENUE"), 4}});
  EXPECT_EQ(saved.value(QStringLiteral("CNPC")).toString(), QStringLiteral("N"));
  EXPECT_EQ(saved.value(QStringLiteral("MONTANTTVA")).toDouble(), 0.0);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TYPERETENUETEJ")).toInt(), 48);
}

}  // namespace
}  // namespace sorel::tej
