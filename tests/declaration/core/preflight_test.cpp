#include <gtest/gtest.h>

#include "datastore/core/sql.h"
#include "declaration/core/declarationfixture.h"
#include "declaration/core/preflight.h"
#include "support/testdatabase.h"

namespace sorel::declaration {
namespace {

using test::addAnnexRow;
using test::TestDatabase;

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
  test::addCompany(db, {{QStringLiteral("CATEGORIE"), QStringLiteral("E")},
                        {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("001")}});
  const QString code = QStringLiteral("1234567AE001");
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
  row(2, 4,
      {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")},
       {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("1234567A")},
       {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Łódź SA")},
       {QStringLiteral("MONTANTBRUT"), -3.5}});
  row(7, 2,
      {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")},
       {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("1234567A")},
       {QStringLiteral("TYPEMONTANT"), QStringLiteral("Z")}});
  runQuery(db, QStringLiteral("UPDATE TYPERETENUE SET CODEFISCAL = '' WHERE NUMEROTYPE = 12"));
  runQuery(db, QStringLiteral("INSERT INTO TABLEAURECAPITULATIF VALUES (1, '001', 'x', 'y', 'z')"));

  const CheckReport report = check(db, openCompany(db, code));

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
  EXPECT_TRUE(scalar(db, QStringLiteral("SELECT TOTALBASE FROM TYPERETENUE WHERE NUMEROTYPE = 1"))
                  .isNull());
  EXPECT_TRUE(
      scalar(db, QStringLiteral("SELECT ADRESSE FROM ANNEXEII WHERE NUMEROORDRE = 4")).isNull());
}

TEST(Check, CommandExitsZeroOnlyWithoutErrors) {
  TestDatabase database;
  test::addCompany(database.db());
  addAnnexRow(database.db(), 3, 1,
              {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
               {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("01234567")}});
  const QStringList args{QStringLiteral("check"), QStringLiteral("--company"), test::kCompany};
  QString out, err;
  EXPECT_EQ(database.cli(args, &out, &err), 0) << err.toStdString();
  EXPECT_TRUE(out.endsWith(QStringLiteral("0 erreur(s), 0 avertissement(s)\n")))
      << out.toStdString();
  addAnnexRow(database.db(), 3, 2, {{QStringLiteral("INTERETDESCOMPTES"), -1.0}});
  EXPECT_EQ(database.cli(args, &out, &err), 1);
  EXPECT_TRUE(
      out.contains(QStringLiteral("Erreur : Annexe III, N° d'ordre 2, colonne INTERETDESCOMPTES")))
      << out.toStdString();
  EXPECT_FALSE(err.isEmpty());
}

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
    const QStringList rows = out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 49);
    EXPECT_EQ(rows[line], QStringLiteral("%1;0%1;000000000100000;%2;000000000100000")
                              .arg(line + 1)
                              .arg(line == 33 ? QStringLiteral("10000") : QStringLiteral("02500")));
    EXPECT_EQ(rows[48], QStringLiteral("49;999;               ;     ;000000000100000"));
  }
}

}  // namespace
}  // namespace sorel::declaration
