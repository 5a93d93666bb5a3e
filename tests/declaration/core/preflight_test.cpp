/*
 * Tests the check and the command-line commands that share its refusals. check reads a company and
 * its annex rows and returns errors and warnings as Problem objects; each text names the place
 * (company, annex and order number, withholding type or summary line), the column and the value.
 * The checks here also require check to leave the database as it found it. Each test builds a
 * TestDatabase, adds a company and annex rows through the fixture helpers, then calls check,
 * computeSummary or the cli entry point and compares the texts it gets. Error lists are compared
 * whole and in order, while most warnings are matched by membership or by prefix.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "declaration/core/declarationfixture.h"
#include "declaration/core/preflight.h"
#include "declaration/core/summary.h"
#include "support/testdatabase.h"

namespace sorel::declaration {
namespace {

using test::addAnnexRow;
using test::TestDatabase;

// Keeps the problems in the order check reported them, so EXPECT_EQ on two results also checks
// that order; an empty problem list gives an empty QStringList.
QStringList texts(const QList<Problem>& problems) {
  QStringList list;
  for (const Problem& problem : problems) list << problem.text();
  return list;
}

// One of each problem, spread over the annexes: the check lists them all at once, each naming
// where it is, and changes nothing.
TEST(Check, ListsEveryProblemAtOnceAndChangesNothing) {
  TestDatabase database;
  const QSqlDatabase db = database.db();
  // Category E and a secondary establishment other than 000 are each expected below as warnings,
  // not errors, so the check still goes on through the annexes.
  test::addCompany(db, {{QStringLiteral("CATEGORIE"), QStringLiteral("E")},
                        {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("001")}});
  // openCompany at the check call looks up this code, and the row lambda writes it into each
  // annex's company column, so every row added below belongs to that company.
  const QString code = QStringLiteral("1234567AE001");
  // Inserts one row into the given annex's table with company, exercise and order number already
  // filled in, so each call lists only the columns under test; the order number is what the
  // problem texts cite as N° d'ordre.
  const auto row = [&](int annex, int order, const QVariantMap& values) {
    QVariantMap all = values;
    all.insert(annexes::annex(annex).companyColumn, code);
    all.insert(QStringLiteral("EXERCICE"), QStringLiteral("2023"));
    all.insert(QStringLiteral("NUMEROORDRE"), order);
    test::insertRow(db, annexes::annex(annex).table, all);
  };
  row(1, 1,
      {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
       {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("1234")},
       {QStringLiteral("DATEDEBUT"), QDate(2022, 12, 1)},
       {QStringLiteral("DATEFIN"), QDate(2023, 12, 31)}});
  // Annex II row numbered 4: a name with a character that Windows-1252 lacks and a negative gross
  // amount are errors, and the negative gross yields a third error on NETSERVIS, although
  // NETSERVIS is never set here.
  row(2, 4,
      {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")},
       {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("1234567A")},
       {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Łódź SA")},
       {QStringLiteral("MONTANTBRUT"), -3.5}});
  // Annex VII row numbered 2 whose TYPEMONTANT holds a letter, reported as an error because that
  // column must be a whole number.
  row(7, 2,
      {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")},
       {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("1234567A")},
       {QStringLiteral("TYPEMONTANT"), QStringLiteral("Z")}});
  runQuery(db, QStringLiteral("UPDATE TYPERETENUE SET CODEFISCAL = '' WHERE NUMEROTYPE = 12"));
  // Seeds the summary table with a marker row: ZONE2 still reading x at the end shows that check
  // did not compute a summary into the table.
  runQuery(db, QStringLiteral("INSERT INTO TABLEAURECAPITULATIF VALUES (1, '001', 'x', 'y', 'z')"));

  const CheckReport report = check(db, openCompany(db, code));

  // Exact list and order: annex II before annex VII, and within row 4 the name, then the gross,
  // then the recomputed net.
  EXPECT_EQ(texts(report.errors),
            (QStringList{
                QStringLiteral("Annexe II, N° d'ordre 4, colonne RAISONSOCIALE, valeur « Łódź SA » "
                               ": caractère « Ł » impossible à écrire en Windows-1252"),
                QStringLiteral("Annexe II, N° d'ordre 4, colonne MONTANTBRUT, valeur « -3.5 » : "
                               "montant négatif (-3.5)"),
                // The net amount as the verification recomputes it from the gross amount.
                QStringLiteral("Annexe II, N° d'ordre 4, colonne NETSERVIS, valeur « -3.5 » : "
                               "montant négatif (-3.5)"),
                QStringLiteral("Annexe VII, N° d'ordre 2, colonne TYPEMONTANT, valeur « Z » : « Z "
                               "» n'est pas un nombre entier"),
            }));
  const QStringList warnings = texts(report.warnings);
  EXPECT_EQ(warnings.size(), 5) << warnings.join(u'\n').toStdString();
  EXPECT_TRUE(warnings.contains(QStringLiteral(
      "Société, colonne CATEGORIE, valeur « E » : la catégorie ne doit pas être « E »")));
  EXPECT_TRUE(warnings.contains(
      QStringLiteral("Société, colonne ETABSECONDAIRE, valeur « 001 » : le numéro "
                     "d'établissement secondaire doit être « 000 »")));
  EXPECT_TRUE(warnings.contains(
      QStringLiteral("Annexe I, N° d'ordre 1, colonne IDENTIFIANTBENEFICIAIRE, valeur « 1234 » : "
                     "un numéro de CIN compte 8 chiffres")));
  EXPECT_TRUE(warnings.contains(
      QStringLiteral("Annexe I, N° d'ordre 1, colonne DATEDEBUT, valeur « 01/12/2022 » : date "
                     "hors de l'exercice 2023")));
  EXPECT_TRUE(warnings.contains(
      QStringLiteral("Type de retenue 12, colonne CODEFISCAL, valeur «  » : la ligne 12 du "
                     "récapitulatif n'a pas de code fiscal")));

  // Nothing changed: the summary table and the rows are as they were.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT ZONE2 FROM TABLEAURECAPITULATIF")).toString(),
            QStringLiteral("x"));
  // computeSummary writes the types' totals back into TYPERETENUE, so a TOTALBASE still null for
  // type 1 shows that check did not.
  EXPECT_TRUE(scalar(db, QStringLiteral("SELECT TOTALBASE FROM TYPERETENUE WHERE NUMEROTYPE = 1"))
                  .isNull());
  // ADRESSE of row 4 is still null, so check did not fill in or rewrite the annex row either.
  EXPECT_TRUE(
      scalar(db, QStringLiteral("SELECT ADRESSE FROM ANNEXEII WHERE NUMEROORDRE = 4")).isNull());
}

// The check command prints a closing count line and exits 0 when nothing is an error; one error
// turns the exit code to 1 and also leaves text on the error stream.
TEST(Check, CommandExitsZeroOnlyWithoutErrors) {
  TestDatabase database;
  test::addCompany(database.db());
  // Identifier type 2 with eight digits, leading zero included, passes without a warning, unlike
  // the four-digit identifier of the first test.
  addAnnexRow(database.db(), 3, 1,
              {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
               {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("01234567")}});
  const QStringList args{QStringLiteral("check"), QStringLiteral("--company"), test::kCompany};
  QString out, err;
  EXPECT_EQ(database.cli(args, &out, &err), 0) << err.toStdString();
  EXPECT_TRUE(out.endsWith(QStringLiteral("0 erreur(s), 0 avertissement(s)\n")))
      << out.toStdString();
  // A negative interest amount in a second annex III row is an error, so the same arguments run
  // again now give 1.
  addAnnexRow(database.db(), 3, 2, {{QStringLiteral("INTERETDESCOMPTES"), -1.0}});
  EXPECT_EQ(database.cli(args, &out, &err), 1);
  EXPECT_TRUE(
      out.contains(QStringLiteral("Erreur : Annexe III, N° d'ordre 2, colonne INTERETDESCOMPTES")))
      << out.toStdString();
  EXPECT_FALSE(err.isEmpty());
}

// The summary command prints 49 semicolon-separated lines, 48 summary lines and the total, and its
// variant option chooses the line that takes a tax withholding equal to its base.
TEST(Check, SummaryCommandPrintsTheFortyNineRows) {
  TestDatabase database;
  test::addCompany(database.db());
  addAnnexRow(
      database.db(), 2, 1,
      {{QStringLiteral("BASERETENUETVA"), 100.0}, {QStringLiteral("RETENUESURTVA"), 100.0}});
  for (const auto& [variant, line] : {std::pair{"window", 33}, std::pair{"generation", 32}}) {
    QString out;
    ASSERT_EQ(database.cli({QStringLiteral("summary"), QStringLiteral("--company"), test::kCompany,
                            QStringLiteral("--variant"), QLatin1String(variant)},
                           &out),
              0);
    // trimmed drops the last newline so that split yields exactly the printed lines and no empty
    // one.
    const QStringList rows = out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 49);
    EXPECT_EQ(rows[line], QStringLiteral("%1;0%1;000000000100000;%2;000000000100000")
                              .arg(line + 1)
                              .arg(line == 33 ? QStringLiteral("10000") : QStringLiteral("02500")));
    EXPECT_EQ(rows[48], QStringLiteral("49;999;               ;     ;000000000100000"));
  }
}

// A name or town the file cannot carry is the company's fault, told once however many annex
// files would carry it; a row numbered below 1 is named with its number.
TEST(Check, CompanyFaultsAreToldOnceAndRowsByTheirNumber) {
  TestDatabase database;
  const QSqlDatabase db = database.db();
  test::addCompany(db, {{QStringLiteral("RAISON_SOCIALE"), QStringLiteral("Łukasz SARL")},
                        {QStringLiteral("VILLE"), QStringLiteral("Łódź")}});
  // Rows in annexes I, II and III would each carry the company's name and town, yet each fault
  // must be reported once, under Société.
  for (int annex : {1, 2, 3}) addAnnexRow(db, annex, 1, {});
  // A row numbered -2 gets a NUMEROORDRE error that names it by that number.
  addAnnexRow(db, 3, -2, {});
  const QStringList errors = texts(check(db, openCompany(db, test::kCompany)).errors);
  // filter keeps the errors containing the text: exactly one mentions the name, and it is the
  // company-level one with no annex in it.
  EXPECT_EQ(errors.filter(QStringLiteral("Łukasz")),
            QStringList{QStringLiteral("Société, colonne RAISON_SOCIALE, valeur « Łukasz SARL » : "
                                       "caractère « Ł » impossible à écrire en Windows-1252")});
  EXPECT_EQ(errors.filter(QStringLiteral("Łódź")).size(), 1) << errors.join(u'\n').toStdString();
  EXPECT_TRUE(errors.filter(QStringLiteral("Łódź"))
                  .value(0)
                  .startsWith(QStringLiteral("Société, colonne VILLE")));
  EXPECT_EQ(errors.filter(QStringLiteral("N° d'ordre -2, colonne NUMEROORDRE")).size(), 1)
      << errors.join(u'\n').toStdString();
  // Three errors in all: the name, the town and the order number; the rows without values add
  // none.
  EXPECT_EQ(errors.size(), 3) << errors.join(u'\n').toStdString();
}

// An exercise that is not a year of four digits is refused before any statement: nothing is
// verified, the summary table keeps its rows.
TEST(Check, AnExerciseOfAnotherShapeIsRefusedFirst) {
  TestDatabase database;
  // The command line closes and reopens the test's connection: ask for it each time.
  const auto db = [&database] { return database.db(); };
  test::addCompany(db());
  // TOTALREVENU is not set here, so its still being null or zero at the end shows that none of the
  // refused commands verified the row.
  addAnnexRow(db(), 1, 1, {{QStringLiteral("REVENUIMPOSABLE"), 1000.0}});
  runQuery(db(),
           QStringLiteral("INSERT INTO TABLEAURECAPITULATIF VALUES (1, '001', 'x', 'y', 'z')"));
  const auto summaryZone = [&] {
    return scalar(db(), QStringLiteral("SELECT ZONE2 FROM TABLEAURECAPITULATIF")).toString();
  };
  // Output folder for generate; it must still be empty at the end because the refusal comes before
  // any file is written.
  QTemporaryDir out;
  // Two digits, five digits, and four characters with a letter O among them are all refused: each
  // of the four commands must exit 1 with the four-digit message.
  for (const char* exercise : {"23", "20233", "2O23"}) {
    for (const char* command : {"verify", "summary", "generate", "check"}) {
      SCOPED_TRACE(std::string(command) + " " + exercise);
      QStringList args{QLatin1String(command), QStringLiteral("--company"), test::kCompany,
                       QStringLiteral("--exercise"), QLatin1String(exercise)};
      // generate also needs a kind and an output folder, so its refusal is tested with otherwise
      // complete arguments.
      if (QLatin1String(command) == QLatin1String("generate"))
        args << QStringLiteral("--kind") << QStringLiteral("0") << QStringLiteral("--out")
             << out.path();
      QString err;
      EXPECT_EQ(database.cli(args, nullptr, &err), 1);
      EXPECT_TRUE(err.contains(QStringLiteral("n'est pas une année de 4 chiffres")))
          << err.toStdString();
    }
  }
  // The company's own exercise, when it is the wrong one.
  runQuery(db(), QStringLiteral("UPDATE SOCIETE SET EXERCICE = 99"));
  QString err;
  // Without --exercise the command takes the company's own exercise, and the message quotes that
  // value.
  EXPECT_EQ(database.cli({QStringLiteral("summary"), QStringLiteral("--company"), test::kCompany},
                         nullptr, &err),
            1);
  EXPECT_TRUE(err.contains(QStringLiteral("« 99 »"))) << err.toStdString();
  // computeSummary refuses the same exercise when it is given a company built by hand, so the
  // refusal does not depend on the command line.
  ActiveCompany wrong;
  wrong.CodeSociete = test::kCompany;
  wrong.Exercice = QStringLiteral("99");
  EXPECT_THROW(computeSummary(db(), wrong, SummaryVariant::Window), Error);
  // None of the refused runs touched the summary table, the output folder or the annex totals.
  EXPECT_EQ(summaryZone(), QStringLiteral("x"));
  EXPECT_TRUE(QDir(out.path()).isEmpty());
  EXPECT_DOUBLE_EQ(
      scalar(db(), QStringLiteral("SELECT COALESCE(TOTALREVENU, 0) FROM ANNEXEI")).toDouble(), 0);
}

}  // namespace
}  // namespace sorel::declaration

namespace sorel::declaration {
namespace {

// The rows whose withholding the summary loses or counts twice, a summary amount typed by hand,
// and the value-added-tax lines the window shows otherwise than the file: each is a warning
// naming the annex, the order number and the amount.
TEST(Check, WarnsWhereTheSummaryLosesOrRepeatsAWithholding) {
  TestDatabase database;
  const QSqlDatabase db = database.db();
  test::addCompany(db);
  // Turns column names given as C strings into QVariantMap keys, so each row below fits on a few
  // lines.
  const auto v = [](std::initializer_list<std::pair<const char*, QVariant>> list) {
    QVariantMap map;
    for (const auto& [column, value] : list) map.insert(QLatin1String(column), value);
    return map;
  };
  // Annex IV row of kind 9: no summary line takes that kind, so its withholding of 5 is lost and
  // the warning names the kind.
  addAnnexRow(db, 4, 1,
              v({{"MONTANTBRUTS", 100.0},
                 {"TYPEMONTANTSERVIS", QStringLiteral("9")},
                 {"RETENUS", 5.0},
                 {"PHYSIQUEMORALE", QStringLiteral("1")}}));
  // Annex V row with a tax base and no market amount: the warning says that only the tax base is
  // there.
  addAnnexRow(db, 5, 2, v({{"ASSIETETVA", 100.0}, {"RETENUESMARCHES", 15.0}}));
  // Annex II row with PHYSIQUEMORALE left empty: no line receives its withholding of 150, and the
  // warning says the column is empty.
  addAnnexRow(db, 2, 3,
              v({{"MONTANTBRUT", 1000.0},
                 {"TYPEMONTANTSERVIS", QStringLiteral("1")},
                 {"RETENUESOPERES", 150.0}}));
  // Annex VII row whose NUMERORECAP is 60, outside the summary's lines, so its 7 is counted
  // nowhere.
  addAnnexRow(db, 7, 4, v({{"NUMERORECAP", 60}, {"RETENUALASOURCE", 7.0}}));
  addAnnexRow(db, 2, 5,
              v({{"MONTANTBRUT", 1000.0},
                 {"HONORAIRESERVIS", 500.0},
                 {"TYPEMONTANTSERVIS", QStringLiteral("1")},
                 {"RETENUESOPERES", 150.0},
                 {"PHYSIQUEMORALE", QStringLiteral("1")}}));
  addAnnexRow(db, 2, 6,
              v({{"BASERETENUETVA", 100.0},
                 {"RETENUESURTVA", 100.0},
                 {"PHYSIQUEMORALE", QStringLiteral("2")}}));
  // A summary whose line 10 was changed by hand in the summary window.
  computeSummary(db, test::company(db), SummaryVariant::Generation);
  runQuery(db,
           QStringLiteral("UPDATE RECAPSOCIETE SET ZONE4 = '000000000009000' WHERE ORDRE = 10"));

  // Each expected text is only a prefix of its warning, and other warnings may sit among them, so
  // each is looked for anywhere in the list.
  const QStringList warnings = texts(check(db, test::company(db)).warnings);
  const QStringList expected = {
      QStringLiteral("Annexe IV, N° d'ordre 1, colonne RETENUS, valeur « 5 » : retenue comptée sur "
                     "aucune ligne du récapitulatif : le type de montant servi « 9 »"),
      QStringLiteral("Annexe V, N° d'ordre 2, colonne RETENUESMARCHES, valeur « 15 » : retenue "
                     "comptée sur aucune ligne du récapitulatif : seule l'assiette de TVA"),
      QStringLiteral("Annexe II, N° d'ordre 3, colonne RETENUESOPERES, valeur « 150 » : retenue "
                     "comptée sur aucune ligne du récapitulatif : « Physique/Morale » est vide"),
      QStringLiteral("Annexe VII, N° d'ordre 4, colonne RETENUALASOURCE, valeur « 7 » : retenue "
                     "comptée sur aucune ligne du récapitulatif : la ligne du récapitulatif "
                     "(NUMERORECAP « 60 »)"),
      QStringLiteral("Annexe II, N° d'ordre 5, colonne RETENUESOPERES, valeur « 150 » : retenue "
                     "comptée en entier sur chacune des lignes 4 et 9 du récapitulatif : le total "
                     "des retenues la compte 2 fois"),
      QStringLiteral("Tableau récapitulatif, ligne 10, colonne ZONE4, valeur « 000000000009000 » "
                     ": montant différent du calcul sur les annexes (000000000000000)"),
      QStringLiteral("Tableau récapitulatif, lignes 33 et 34, colonne RETENUESURTVA, valeur « "
                     "100,000 » : la fenêtre du récapitulatif montre en ligne 34 une retenue sur "
                     "TVA de 100,000 (base 100,000) que le fichier déclare en ligne 33"),
  };
  for (const QString& text : expected) {
    const bool found = std::any_of(warnings.cbegin(), warnings.cend(),
                                   [&](const QString& w) { return w.startsWith(text); });
    EXPECT_TRUE(found) << text.toStdString() << "\n--- among:\n"
                       << warnings.join(u'\n').toStdString();
  }

  // Annexe VII rows, valid line or not, feed nothing while the company does not add them.
  runQuery(db, QStringLiteral("UPDATE ANNEXEVII SET NUMERORECAP = 10"));
  runQuery(db, QStringLiteral("UPDATE SOCIETE SET AJOUTERANNEXEVII = 'N'"));
  const QStringList unticked = texts(check(db, test::company(db)).warnings);
  EXPECT_TRUE(unticked.contains(QStringLiteral(
      "Annexe VII, N° d'ordre 4, colonne RETENUALASOURCE, valeur « 7 » : retenue comptée sur "
      "aucune ligne du récapitulatif : la case « Ajouter Annexe 7 au récap » de la société n'est "
      "pas cochée")))
      << unticked.join(u'\n').toStdString();
}

}  // namespace
}  // namespace sorel::declaration
