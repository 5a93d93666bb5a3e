// Annexe I imported from a payroll database, which the tests build themselves.
#include <gtest/gtest.h>

#include <QFile>

#include "building/core/buildingfixture.h"
#include "building/core/payroll.h"
#include "datastore/core/dialectoneconnection.h"
#include "datastore/core/error.h"
#include "support/testdatabase.h"

using namespace sorel;
using namespace Qt::StringLiterals;

namespace {

const QString kLongName = u"Mohamed Amine Ben Youssef Abdelkader Ben Mahmoud El Hammamii"_s;

// A payroll database: three employees declared to the CNSS in 2023, the first also in 2022,
// a fourth never declared; months with COLONNECNSS 0 carry amounts that must not count.
QString makePayroll(const QString& folder, const QList<QString>& extra = {}) {
  const QString path = folder + u"/PAIE.FDB"_s;
  DialectOneConnection payroll = DialectOneConnection::create(path, {});
  payroll.execute({
      u"CREATE TABLE PERSONNE (MATRICULE VARCHAR(6) NOT NULL PRIMARY KEY, CIN VARCHAR(8), "
      "NOMPRENOM VARCHAR(60), ADRESSE VARCHAR(40), SITUATION CHAR(1), ENFANT1 CHAR(1), "
      "ENFANT2 CHAR(1), ENFANT3 CHAR(1), ENFANT4 CHAR(1), ETATCIVIL CHAR(1), FONCTION VARCHAR(30), "
      "DATEAMBAUCHE DATE, DATESORTIE DATE)"_s,
      u"CREATE TABLE PAIEMENSUELLE (MATRICULE VARCHAR(6) NOT NULL, MOIS INTEGER NOT NULL, "
      "BASEIMPOSABLE DOUBLE PRECISION, IMPOT DOUBLE PRECISION, IMPOTSUPP DOUBLE PRECISION, "
      "MOISIMPOT INTEGER, COLONNECNSS INTEGER)"_s,
      u"CREATE TABLE DETAILMENSUEL (MATRICULE VARCHAR(6), MOIS INTEGER, LIBELLE VARCHAR(60), "
      "RETENUE DOUBLE PRECISION)"_s,
  });
  QStringList rows{
      u"INSERT INTO PERSONNE VALUES ('000001', '01234567', 'Béchir Ben Sâlah', 'RUE DE ROME "
      "SFAX', 'M', 'O', 'N', 'O', NULL, 'M', 'COMPTABLE', '2015-05-01', NULL)"_s,
      u"INSERT INTO PERSONNE VALUES ('000002', '07654321', '%1', 'CITE EL KHADRA', 'C', NULL, "
      "NULL, NULL, NULL, 'C', NULL, '2023-03-01', NULL)"_s.arg(kLongName),
      u"INSERT INTO PERSONNE VALUES ('000003', '05555555', 'Sonia Gharbi', NULL, 'X', 'O', 'O', "
      "'O', 'O', 'X', 'CHAUFFEUR', '2010-01-01', '2023-06-30')"_s,
      u"INSERT INTO PERSONNE VALUES ('000004', '04444444', 'Jamel Riahi', NULL, 'C', NULL, NULL, "
      "NULL, NULL, 'C', 'STAGIAIRE', '2023-01-01', NULL)"_s,
  };
  const auto month = [&rows](const char* who, int mois, double base, double tax, double extra,
                             int cnss) {
    rows << u"INSERT INTO PAIEMENSUELLE VALUES ('%1', %2, %3, %4, %5, 1, %6)"_s
                .arg(QLatin1String(who))
                .arg(mois)
                .arg(base)
                .arg(tax)
                .arg(extra)
                .arg(cnss);
  };
  const auto detail = [&rows](const char* who, int mois, const char* label, double amount) {
    rows << u"INSERT INTO DETAILMENSUEL VALUES ('%1', %2, '%3', %4)"_s.arg(QLatin1String(who))
                .arg(mois)
                .arg(QLatin1String(label))
                .arg(amount);
  };
  for (int m = 1; m <= 12; ++m) {
    month("000001", 202200 + m, 900, 80, 1, 1);
    month("000001", 202300 + m, 1000, 100, 2, m == 12 ? 0 : 1);
    detail("000001", 202300 + m, "Contribution Sociale Solidaire", 5);
    if (m >= 3) month("000002", 202300 + m, 800, 50, 0, 1);
    if (m <= 6) month("000003", 202300 + m, 1200, 150, 0, 1);
    month("000004", 202300 + m, 500, 10, 0, 0);
  }
  detail("000001", 202212, "Don Covid 19", 20);
  detail("000001", 202312, "Don Covid 19", 7);
  detail("000001", 202305, "Prime", 300);
  payroll.execute(rows + extra);
  payroll.detach();
  return path;
}

double amount(const QVariantMap& row, const char* column) {
  return row.value(QLatin1String(column)).toDouble();
}

QString text(const QVariantMap& row, const char* column) {
  return row.value(QLatin1String(column)).toString();
}

class Payroll : public ::testing::Test {
 protected:
  void SetUp() override {
    test::addCompany(db());
    company = test::company(db());
  }
  QSqlDatabase db() const { return base.db(); }
  QString refusal(const QString& path) {
    test::addAnnexRow(db(), 1, 1, {{u"NOMPRENOM"_s, u"SAISI A LA MAIN"_s}});
    try {
      building::replaceAnnexeI(db(), company, building::readPayroll(path, company));
    } catch (const Error& error) {
      EXPECT_EQ(test::annexCount(db(), 1), 1);
      runQuery(db(), u"DELETE FROM ANNEXEI"_s);
      return error.message();
    }
    ADD_FAILURE() << "the import should be refused";
    return {};
  }

  test::TestDatabase base;
  ActiveCompany company;
};

}  // namespace

TEST_F(Payroll, PreviewShowsEveryEmployeeAndTheMonthsOfBothYears) {
  const building::PayrollPreview preview =
      building::readPayroll(makePayroll(base.folder()), company);
  ASSERT_EQ(preview.employees.size(), 3);
  EXPECT_EQ(preview.months(), (12 + 11) + 10 + 6);
  EXPECT_DOUBLE_EQ(preview.totalBase(), (12 * 900.0 + 11 * 1000.0) + 10 * 800.0 + 6 * 1200.0);
  EXPECT_DOUBLE_EQ(preview.totalTax(), (12 * 80.0 + 11 * 100.0) + 10 * 50.0 + 6 * 150.0);
  const QString shown = building::previewText(preview);
  EXPECT_TRUE(shown.contains(u"000001  Béchir Ben Sâlah  23 mois"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"plusieurs années"_s)) << shown.toStdString();
  EXPECT_FALSE(shown.contains(u"Jamel"_s));
}

TEST_F(Payroll, ImportReplacesTheExerciseRowsAndASecondRunGivesTheSameRows) {
  const QString path = makePayroll(base.folder());
  test::addAnnexRow(db(), 1, 5, {{u"NOMPRENOM"_s, u"SAISI A LA MAIN"_s}});
  test::addAnnexRow(db(), 1, 5, {{u"NOMPRENOM"_s, u"EXERCICE PRECEDENT"_s}}, u"2022"_s);
  building::replaceAnnexeI(db(), company, building::readPayroll(path, company));
  const QList<QVariantMap> rows = test::annexRows(db(), 1);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(test::annexRows(db(), 1, u"2022"_s).size(), 1);

  const QVariantMap& first = rows[0];
  EXPECT_EQ(first.value(u"NUMEROORDRE"_s).toInt(), 1);
  EXPECT_EQ(text(first, "NOMPRENOM"), u"Béchir Ben Sâlah"_s);
  EXPECT_EQ(text(first, "IDENTIFIANTBENEFICIAIRE"), u"01234567     "_s);
  EXPECT_EQ(text(first, "TYPEIDENTIFIANT"), u"2"_s);
  EXPECT_EQ(text(first, "EMPLOIOCCUPE"), u"COMPTABLE"_s.leftJustified(40));
  EXPECT_EQ(text(first, "ADRESSE"), u"RUE DE ROME SFAX"_s.leftJustified(120));
  EXPECT_EQ(text(first, "ETATCIVIL"), u"2"_s);
  EXPECT_EQ(first.value(u"ENFANT"_s).toInt(), 2);
  const double base1 = 12 * 900.0 + 11 * 1000.0;
  const double tax1 = 12 * 80.0 + 11 * 100.0;
  EXPECT_DOUBLE_EQ(amount(first, "REVENUIMPOSABLE"), base1);
  EXPECT_DOUBLE_EQ(amount(first, "TOTALREVENU"), base1);
  EXPECT_DOUBLE_EQ(amount(first, "RETENUEOPERES"), tax1);
  EXPECT_DOUBLE_EQ(amount(first, "REDEVANCECOMPENSATION"), 12 * 1.0 + 11 * 2.0);
  // The months not declared to the CNSS count neither for the contribution nor the donation.
  EXPECT_DOUBLE_EQ(amount(first, "RETENUECONJONCTURELLE"), 11 * 5.0);
  EXPECT_DOUBLE_EQ(amount(first, "CONTRIBUTIONE2020"), 20.0);
  EXPECT_DOUBLE_EQ(amount(first, "MONTANTNET"), base1 - tax1 - 11 * 5.0 - 20.0);
  EXPECT_EQ(first.value(u"DATEDEBUT"_s).toDate(), QDate(2023, 1, 1));
  EXPECT_EQ(first.value(u"DATEFIN"_s).toDate(), QDate(2023, 12, 31));
  EXPECT_DOUBLE_EQ(amount(first, "NBJOURS"), 365.0);

  const QVariantMap& second = rows[1];
  EXPECT_EQ(text(second, "NOMPRENOM"), kLongName.left(40));
  EXPECT_EQ(text(second, "EMPLOIOCCUPE"), u"xxxxxxxxxxx"_s.leftJustified(40));
  EXPECT_EQ(text(second, "ETATCIVIL"), u"1"_s);
  EXPECT_EQ(second.value(u"ENFANT"_s).toInt(), 0);
  EXPECT_EQ(second.value(u"DATEDEBUT"_s).toDate(), QDate(2023, 3, 1));
  EXPECT_DOUBLE_EQ(amount(second, "NBJOURS"), 306.0);
  EXPECT_DOUBLE_EQ(amount(second, "RETENUECONJONCTURELLE"), 0.0);
  EXPECT_DOUBLE_EQ(amount(second, "MONTANTNET"), 10 * (800.0 - 50.0));

  const QVariantMap& third = rows[2];
  EXPECT_TRUE(text(third, "ETATCIVIL").isEmpty());
  EXPECT_EQ(third.value(u"ENFANT"_s).toInt(), 4);
  EXPECT_EQ(third.value(u"DATEFIN"_s).toDate(), QDate(2023, 6, 30));
  EXPECT_DOUBLE_EQ(amount(third, "NBJOURS"), 181.0);

  building::replaceAnnexeI(db(), company, building::readPayroll(path, company));
  EXPECT_EQ(test::annexRows(db(), 1), rows);
}

TEST_F(Payroll, RefusalsNameTheEmployeeOrTheFileAndLeaveAnnexeIUntouched) {
  const QString late = makePayroll(
      base.folder(), {u"INSERT INTO PERSONNE (MATRICULE, NOMPRENOM, DATEAMBAUCHE) VALUES "
                      "('000005', 'Zoé Mansour', '2024-02-01')"_s,
                      u"INSERT INTO PAIEMENSUELLE VALUES ('000005', 202402, 700, 40, 0, 1, 1)"_s});
  const QString message = refusal(late);
  EXPECT_TRUE(
      message.contains(u"L'employé 000005 « Zoé Mansour » a été embauché le 01/02/2024, "
                       "après l'exercice 2023."_s))
      << message.toStdString();

  const QString missing = base.folder() + u"/ABSENTE.FDB"_s;
  EXPECT_TRUE(refusal(missing).contains(missing));

  const QString notADatabase = base.folder() + u"/paie.txt"_s;
  QFile file(notADatabase);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(8192, 'x'));
  file.close();
  const QString unreadable = refusal(notADatabase);
  EXPECT_TRUE(unreadable.contains(notADatabase)) << unreadable.toStdString();

  const QString empty = base.folder() + u"/VIDE.FDB"_s;
  DialectOneConnection::create(empty, {}).detach();
  const QString foreign = refusal(empty);
  EXPECT_TRUE(foreign.contains(u"n'a pas la structure attendue"_s)) << foreign.toStdString();
}

// One who left before the exercise is left out and named; the others are imported.
TEST_F(Payroll, OneWhoLeftBeforeTheExerciseIsLeftOutAndNamed) {
  const QString path = makePayroll(
      base.folder(), {u"INSERT INTO PERSONNE (MATRICULE, NOMPRENOM, DATESORTIE) VALUES "
                      "('000006', 'Ali Gone', '2022-06-30')"_s,
                      u"INSERT INTO PAIEMENSUELLE VALUES ('000006', 202205, 700, 40, 0, 1, 1)"_s});
  const building::PayrollPreview preview = building::readPayroll(path, company);
  ASSERT_EQ(preview.employees.size(), 3);
  for (const Row& row : preview.rows)
    EXPECT_NE(row.value(u"NOMPRENOM"_s).toString().trimmed(), u"Ali Gone"_s);
  const QString shown = building::previewText(preview);
  EXPECT_TRUE(
      shown.contains(u"L'employé 000006 « Ali Gone » est sorti le 30/06/2022, avant "
                     "l'exercice 2023 : il n'est pas repris dans l'Annexe I."_s))
      << shown.toStdString();
}

TEST_F(Payroll, CommandLinePreviewsWithoutWritingThenImportsFromTheCompanysPath) {
  const QString path = makePayroll(base.folder());
  QString out, err;
  EXPECT_EQ(base.cli({u"import-payroll"_s, u"--company"_s, test::kCompany, u"--db"_s, path,
                      u"--dry-run"_s},
                     &out, &err),
            0)
      << err.toStdString();
  EXPECT_TRUE(out.contains(u"3 employé(s), 39 mois déclarés"_s)) << out.toStdString();
  EXPECT_EQ(test::annexCount(db(), 1), 0);

  runQuery(db(), u"UPDATE SOCIETE SET LIENPAIE = :path"_s, {{u"path"_s, path}});
  EXPECT_EQ(base.cli({u"import-payroll"_s, u"--company"_s, test::kCompany}, &out, &err), 0)
      << err.toStdString();
  EXPECT_TRUE(out.endsWith(building::kPayrollDone + u'\n')) << out.toStdString();
  EXPECT_EQ(test::annexCount(db(), 1), 3);
}
