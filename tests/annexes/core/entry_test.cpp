/*
 * Checks the entry-window rules of the annexes in memory. leaveField recomputes a row after one
 * field is left, and pickType and the family status set values along with the lists of fields to
 * lock or unlock. employeeChosen and thirdPartyChosen copy a chosen person into the row. Each call
 * takes a descriptor from annex(n) and a Row, and the tests read the returned EntryChange's row,
 * lock and unlock lists. checkBeforeSave is checked for the refusal it raises. Two tests use a
 * TestDatabase: one for the lookups behind the entry windows, one to compare the entry's nets with
 * those the stored verification writes.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "annexes/core/entry.h"
#include "annexes/core/verification.h"
#include "annexfixture.h"
#include "datastore/core/error.h"

namespace sorel::annexes {
namespace {

using namespace test;
using sorel::test::TestDatabase;

// Column name of the withholding rate, shared by cases of several annexes below.
const QString kRate = QStringLiteral("TAUXRETENUE");

// Each case gives the annex number, the row before leaving, the field left and only the columns it
// checks; an expected null QVariant means the column must be empty. Worked numbers: the net with
// the contribution is 1000 - 100 - 10 = 890, and a 15% rate on 2000 gives 300 withheld and 1700
// net. From 1 March to 31 December 2023, counting both ends, is 306 days. Annex IV takes its own
// 5% of 10000 = 500, not the 15% type rate.
TEST(AnnexEntry, LeavingAFieldComputesWhatEachAnnexComputes) {
  struct Case {
    const char* what;
    int annex;
    Row row;
    const char* field;
    Row expected;
  };
  // In the annex II case that leaves LOYERSHOTELS, the rate applies to the amount just left, 15%
  // of 1000 = 150, while the net adds both amounts: 2000 + 1000 - 150 = 2850. With a zero rate the
  // typed withholding is kept and the levy subtracted: 2000 - 77 - 3 = 1920. In annex V only the
  // amount left survives, so EXPORT10 and MONTANT15 go to 0 and 1.5% of 8000 = 120 gives a net of
  // 7880. Leaving the annex V withholding gives 5000 + 100 - 75 = 5025.
  const QList<Case> cases{
      {"total and net",
       1,
       {{QStringLiteral("REVENUIMPOSABLE"), 1000.0}, {QStringLiteral("AVANTAGENATURE"), 200.0}},
       "REVENUIMPOSABLE",
       {{QStringLiteral("TOTALREVENU"), 1200.0}, {QStringLiteral("MONTANTNET"), 1200.0}}},
      {"net counts the contribution",
       1,
       {{QStringLiteral("REVENUIMPOSABLE"), 1000.0},
        {QStringLiteral("RETENUES20"), 100.0},
        {QStringLiteral("CONTRIBUTIONE2020"), 10.0}},
       "RETENUES20",
       {{QStringLiteral("MONTANTNET"), 890.0}}},
      {"days of the period",
       1,
       {{QStringLiteral("DATEDEBUT"), QDate(2023, 3, 1)},
        {QStringLiteral("DATEFIN"), QDate(2023, 12, 31)}},
       "DATEFIN",
       {{QStringLiteral("NBJOURS"), 306.0}}},
      {"no start date, no days",
       1,
       {{QStringLiteral("DATEFIN"), QDate(2023, 12, 31)}},
       "DATEFIN",
       {{QStringLiteral("NBJOURS"), QVariant()}}},
      {"name padded",
       1,
       {{QStringLiteral("NOMPRENOM"), QStringLiteral("Ali")}},
       "NOMPRENOM",
       {{QStringLiteral("NOMPRENOM"), QStringLiteral("Ali").leftJustified(40)}}},
      {"rate on the gross amount",
       2,
       {{kRate, 15.0}, {QStringLiteral("MONTANTBRUT"), 2000.0}},
       "MONTANTBRUT",
       {{QStringLiteral("RETENUESOPERES"), 300.0}, {QStringLiteral("NETSERVIS"), 1700.0}}},
      {"withholding follows the last amount left",
       2,
       {{kRate, 15.0},
        {QStringLiteral("MONTANTBRUT"), 2000.0},
        {QStringLiteral("LOYERSHOTELS"), 1000.0}},
       "LOYERSHOTELS",
       {{QStringLiteral("RETENUESOPERES"), 150.0}, {QStringLiteral("NETSERVIS"), 2850.0}}},
      {"no rate, typed withholding kept, levy subtracted",
       2,
       {{kRate, 0.0},
        {QStringLiteral("MONTANTBRUT"), 2000.0},
        {QStringLiteral("RETENUESOPERES"), 77.0},
        {QStringLiteral("REDEVANCE_C_G_C"), 3.0}},
       "MONTANTBRUT",
       {{QStringLiteral("RETENUESOPERES"), 77.0}, {QStringLiteral("NETSERVIS"), 1920.0}}},
      {"VAT withholding takes the fees' rule",
       2,
       {{kRate, 10.0}, {QStringLiteral("HONORAIRESERVIS"), 1000.0}},
       "RETENUESURTVA",
       {{QStringLiteral("RETENUESOPERES"), 100.0}, {QStringLiteral("NETSERVIS"), 900.0}}},
      {"interest at the rate",
       3,
       {{kRate, 20.0}, {QStringLiteral("INTERETDESCOMPTES"), 1000.0}},
       "INTERETDESCOMPTES",
       {{QStringLiteral("MONTANTRETENUES"), 200.0}, {QStringLiteral("NETSERVIS"), 800.0}}},
      {"zero interest only recomputes the net",
       3,
       {{kRate, 20.0},
        {QStringLiteral("INTERETCAPITAUX"), 0.0},
        {QStringLiteral("INTERETPRETS"), 500.0},
        {QStringLiteral("MONTANTRETENUES"), 30.0},
        {QStringLiteral("RETENUESC_G_C"), 5.0}},
       "INTERETCAPITAUX",
       {{QStringLiteral("MONTANTRETENUES"), 30.0}, {QStringLiteral("NETSERVIS"), 465.0}}},
      {"own rate of the gross amounts",
       4,
       {{kRate, 15.0},
        {QStringLiteral("TAUXMONTANT"), 5.0},
        {QStringLiteral("MONTANTBRUTS"), 10000.0}},
       "MONTANTBRUTS",
       {{QStringLiteral("RETENUS"), 500.0}, {QStringLiteral("NETSERVIS"), 9500.0}}},
      {"no type rate, no withholding",
       4,
       {{kRate, 0.0},
        {QStringLiteral("TAUXMONTANT"), 5.0},
        {QStringLiteral("MONTANTBRUTS"), 10000.0}},
       "MONTANTBRUTS",
       {{QStringLiteral("RETENUS"), QVariant()}, {QStringLiteral("NETSERVIS"), 10000.0}}},
      {"second VAT field applies the tax-haven line",
       4,
       {{kRate, 15.0},
        {QStringLiteral("TAUXVALEURMOBILIERE"), 25.0},
        {QStringLiteral("MONTANPARADIS"), 2000.0}},
       "RETENUESURTVA2",
       {{QStringLiteral("RETENUS"), 500.0}, {QStringLiteral("NETSERVIS"), 1500.0}}},
      {"purchases at the rate",
       5,
       {{kRate, 1.5}, {QStringLiteral("MARCHES"), 20000.0}},
       "MARCHES",
       {{QStringLiteral("RETENUESMARCHES"), 300.0}, {QStringLiteral("NETSERVIS"), 19700.0}}},
      {"one kind of amount per row",
       5,
       {{kRate, 1.5}, {QStringLiteral("EXPORT10"), 5000.0}, {QStringLiteral("MARCHES"), 8000.0}},
       "MARCHES",
       {{QStringLiteral("EXPORT10"), 0.0},
        {QStringLiteral("MONTANT15"), 0.0},
        {QStringLiteral("RETENUESMARCHES"), 120.0},
        {QStringLiteral("NETSERVIS"), 7880.0}}},
      {"zero amount changes nothing",
       5,
       {{kRate, 1.5}, {QStringLiteral("EXPORT10"), 5000.0}, {QStringLiteral("MARCHES"), 0.0}},
       "MARCHES",
       {{QStringLiteral("EXPORT10"), 5000.0}, {QStringLiteral("NETSERVIS"), QVariant()}}},
      {"withholding left: net of every kind",
       5,
       {{QStringLiteral("EXPORT10"), 5000.0},
        {QStringLiteral("ASSIETETVA"), 100.0},
        {QStringLiteral("RETENUESMARCHES"), 75.0}},
       "RETENUESMARCHES",
       {{QStringLiteral("NETSERVIS"), 5025.0}}},
      {"games at the rate",
       6,
       {{kRate, 25.0}, {QStringLiteral("MONTANTJEUX"), 4000.0}},
       "MONTANTJEUX",
       {{QStringLiteral("RETENUEJEUX"), 1000.0}}},
      {"no rate keeps the typed games withholding",
       6,
       {{kRate, 0.0},
        {QStringLiteral("MONTANTJEUX"), 4000.0},
        {QStringLiteral("RETENUEJEUX"), 9.0}},
       "MONTANTJEUX",
       {{QStringLiteral("RETENUEJEUX"), 9.0}}},
      {"small sales at the rate",
       6,
       {{kRate, 1.0}, {QStringLiteral("MONTANTINF20000"), 3000.0}},
       "MONTANTINF20000",
       {{QStringLiteral("RETENUEINF20000"), 30.0}}},
      {"net of the amounts paid",
       7,
       {{QStringLiteral("MONTANTPAYES"), 1000.0}, {QStringLiteral("RETENUALASOURCE"), 150.0}},
       "RETENUALASOURCE",
       {{QStringLiteral("MONTANTNETSERVIS"), 850.0}}},
      {"amount paid left: nothing",
       7,
       {{QStringLiteral("MONTANTPAYES"), 2000.0},
        {QStringLiteral("RETENUALASOURCE"), 150.0},
        {QStringLiteral("MONTANTNETSERVIS"), 850.0}},
       "MONTANTPAYES",
       {{QStringLiteral("MONTANTNETSERVIS"), 850.0}}},
      {"identity padded",
       7,
       {{QStringLiteral("ACTIVITE"), QStringLiteral("Négoce")}},
       "ACTIVITE",
       {{QStringLiteral("ACTIVITE"), QStringLiteral("Négoce").leftJustified(40)}}},
  };
  // The annex VII cases show that leaving the amount paid does not recompute a net already there:
  // 850 stays although 2000 - 150 = 1850. Leaving the withholding does recompute it: 1000 - 150 =
  // 850.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Field names are Latin-1 C strings in the table and are converted here; only the returned row
    // is checked, not the lock lists.
    const EntryChange change = leaveField(annex(c.annex), c.row, QString::fromLatin1(c.field));
    expectValues(change.row, c.expected);
  }
}

// Marital status "1" forces ENFANT to 0 and locks it; switching the same row to "2" keeps the 0
// and unlocks the field.
TEST(AnnexEntry, FamilyStatusAndTypeLockFields) {
  const AnnexDescriptor& a = annex(1);
  EntryChange single = leaveField(
      a, {{QStringLiteral("ETATCIVIL"), QStringLiteral("1")}, {QStringLiteral("ENFANT"), 3}},
      QStringLiteral("ETATCIVIL"));
  EXPECT_EQ(single.row.value(QStringLiteral("ENFANT")), 0);
  EXPECT_EQ(single.lock, QStringList{QStringLiteral("ENFANT")});
  // The row returned by the first call is reused, so the second call starts with ENFANT already at
  // 0.
  single.row.insert(QStringLiteral("ETATCIVIL"), QStringLiteral("2"));
  const EntryChange married = leaveField(a, single.row, QStringLiteral("ETATCIVIL"));
  EXPECT_EQ(married.row.value(QStringLiteral("ENFANT")), 0);
  EXPECT_EQ(married.unlock, QStringList{QStringLiteral("ENFANT")});

  // Type 2 locks these two common withholdings and unlocks RETENUES20, and type 3 does the
  // reverse.
  const QStringList common{QStringLiteral("RETENUEOPERES"),
                           QStringLiteral("RETENUECONJONCTURELLE")};
  const QStringList foreign{QStringLiteral("RETENUES20")};
  const Row typed{{QStringLiteral("RETENUEOPERES"), 40.0}};
  // The pick writes NUMEROTYPE and keeps the typed RETENUEOPERES of 40, even though that field is
  // then locked.
  const EntryChange two = pickType(a, typed, PickedType{2, 0});
  EXPECT_EQ(two.row.value(QStringLiteral("NUMEROTYPE")), 2);
  EXPECT_EQ(two.row.value(QStringLiteral("RETENUEOPERES")), 40.0);
  EXPECT_EQ(two.lock, common);
  EXPECT_EQ(two.unlock, foreign);
  // Nothing picked: the locks follow the type already there.
  const EntryChange kept = pickType(a, {{QStringLiteral("NUMEROTYPE"), 3}}, std::nullopt);
  EXPECT_EQ(kept.lock, foreign);
  EXPECT_EQ(kept.unlock, common);
  // Type 9 returns empty lock and unlock lists, so no field changes state.
  const EntryChange other = pickType(a, {}, PickedType{9, 0});
  EXPECT_TRUE(other.lock.isEmpty() && other.unlock.isEmpty());
}

// PickedType carries the type number and its rate. In annex IV the rate 15 goes into all six rate
// columns, overwriting the TAUXMONTANT of 5 already typed. In annex II it replaces TAUXRETENUE,
// and with nothing picked the 3 already there stays.
TEST(AnnexEntry, PickedTypeGivesItsRateWhereEachAnnexKeepsIt) {
  const EntryChange four =
      pickType(annex(4), {{QStringLiteral("TAUXMONTANT"), 5.0}}, PickedType{12, 15});
  for (const char* rate : {"TAUXRETENUE", "TAUXMONTANT", "TAUXREMUNIRATIONS", "TAUXPLUSVALUE",
                           "TAUXPLUSVALUECESSION", "TAUXVALEURMOBILIERE"})
    EXPECT_EQ(four.row.value(QString::fromLatin1(rate)), 15.0) << rate;
  EXPECT_EQ(four.row.value(QStringLiteral("NUMEROTYPE")), 12);

  const EntryChange two = pickType(annex(2), {{kRate, 3.0}}, PickedType{5, 1.5});
  EXPECT_EQ(two.row.value(kRate), 1.5);
  EXPECT_EQ(pickType(annex(2), {{kRate, 3.0}}, std::nullopt).row.value(kRate), 3.0);

  // Annex VII stores the picked number in NUMERORECAP, not NUMEROTYPE. Its type list is ordered by
  // NUMEROTYPE and, unlike annex V's, has no ANNEXE filter.
  const EntryChange seven = pickType(annex(7), {}, PickedType{33, 5});
  EXPECT_EQ(seven.row.value(QStringLiteral("NUMERORECAP")), 33);
  EXPECT_FALSE(seven.row.contains(QStringLiteral("NUMEROTYPE")));
  EXPECT_TRUE(typeChoiceStatement(annex(7)).contains(QStringLiteral("ORDER BY NUMEROTYPE")));
  EXPECT_FALSE(typeChoiceStatement(annex(7)).contains(QStringLiteral("ANNEXE =")));
  EXPECT_TRUE(typeChoiceStatement(annex(5)).contains(QStringLiteral("ANNEXE = 5")));
}

// The employee's dates are QDateTime values and come back as dates bounded by the exercise "2023".
// The end date becomes 31 December 2023 although the employee's is 30 September. A start of 15
// June 2023 is kept, but a start in 2019 becomes 1 January 2023.
TEST(AnnexEntry, EmployeeAndThirdPartyFillTheIdentity) {
  Row employee{{QStringLiteral("MATRICULE"), QStringLiteral("M01")},
               {QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
               {QStringLiteral("IDENTIFIANT"), QStringLiteral("01234567")},
               {QStringLiteral("NOMPRENOM"), QStringLiteral("Ali")},
               {QStringLiteral("ETATCIVIL"), QStringLiteral("2")},
               {QStringLiteral("ENFANT"), 2},
               {QStringLiteral("DATEDEBUT"), QDateTime(QDate(2023, 6, 15), {})},
               {QStringLiteral("DATEFIN"), QDateTime(QDate(2023, 9, 30), {})}};
  // The target row starts empty, and the employee's IDENTIFIANT lands in IDENTIFIANTBENEFICIAIRE.
  Row row = employeeChosen({}, employee, QStringLiteral("2023"));
  EXPECT_EQ(row.value(QStringLiteral("IDENTIFIANTBENEFICIAIRE")), QStringLiteral("01234567"));
  EXPECT_EQ(row.value(QStringLiteral("ENFANT")), 2);
  EXPECT_EQ(row.value(QStringLiteral("DATEDEBUT")).toDate(), QDate(2023, 6, 15));
  EXPECT_EQ(row.value(QStringLiteral("DATEFIN")).toDate(), QDate(2023, 12, 31));
  employee.insert(QStringLiteral("DATEDEBUT"), QDateTime(QDate(2019, 2, 1), {}));
  row = employeeChosen({}, employee, QStringLiteral("2023"));
  EXPECT_EQ(row.value(QStringLiteral("DATEDEBUT")).toDate(), QDate(2023, 1, 1));

  const Row party{{QStringLiteral("CODE"), 7},
                  {QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567A")},
                  {QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("Société X")},
                  {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("2")}};
  // The third party fills the identity over a row that already holds an amount. NOMBENEFICIAIRE
  // goes to RAISONSOCIALE, MONTANTBRUT is kept and the party's CODE is not copied.
  row = thirdPartyChosen({{QStringLiteral("MONTANTBRUT"), 5.0}}, party);
  EXPECT_EQ(row.value(QStringLiteral("RAISONSOCIALE")), QStringLiteral("Société X"));
  EXPECT_EQ(row.value(QStringLiteral("IDENTIFIANTBENEFICIAIRE")), QStringLiteral("1234567A"));
  EXPECT_EQ(row.value(QStringLiteral("PHYSIQUEMORALE")), QStringLiteral("2"));
  EXPECT_EQ(row.value(QStringLiteral("MONTANTBRUT")), 5.0);
  EXPECT_FALSE(row.contains(QStringLiteral("CODE")));
}

// A picked third party without "Physique/Morale" gets the one its identifier tells; the OK of
// Annexes II to IV refuses an empty one, which would keep the withholding out of the summary.
TEST(AnnexEntry, PersonKindDefaultsFromTheBeneficiaryAndIsRequiredWhereTheSummaryReadsIt) {
  struct Case {
    const char* kind;
    const char* identifier;
    const char* expected;
  };
  // Pairs of identifier type and identifier, with the kind expected when the party's own
  // PHYSIQUEMORALE is empty. Types 2 and 3 give "1", and type 1 depends on the letters of a full
  // identifier. An identifier too short, an unmatched letter or type 4 leaves the kind empty.
  const Case cases[] = {
      {"2", "01234567", "1"},
      {"3", "123456789", "1"},
      {"1", "1234567ABM000", "2"},
      {"1", "1234567AAP000", "1"},
      {"1", "1234567ABC000", ""},
      {"1", "1234567A", ""},
      {"4", "X99", ""},
  };
  for (const Case& c : cases) {
    const Row party{{QStringLiteral("TYPEIDENTIFIANT"), QLatin1String(c.kind)},
                    {QStringLiteral("IDENTIFIANT"), QLatin1String(c.identifier)},
                    {QStringLiteral("PHYSIQUEMORALE"), QString()}};
    EXPECT_EQ(thirdPartyChosen({}, party).value(QStringLiteral("PHYSIQUEMORALE")).toString(),
              QLatin1String(c.expected))
        << c.kind << ' ' << c.identifier;
  }
  // The third party's own choice wins over its identifier.
  const Row chosen{{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
                   {QStringLiteral("IDENTIFIANT"), QStringLiteral("01234567")},
                   {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral("2")}};
  EXPECT_EQ(thirdPartyChosen({}, chosen).value(QStringLiteral("PHYSIQUEMORALE")),
            QStringLiteral("2"));

  // A single space counts as an empty kind, and the error names the order number 12 taken from
  // NUMEROORDRE.
  const Row empty{{QStringLiteral("NUMEROORDRE"), 12},
                  {QStringLiteral("PHYSIQUEMORALE"), QStringLiteral(" ")}};
  // Annexes II to IV must throw an Error for the blank kind and accept the chosen one; reaching
  // ADD_FAILURE means no exception came.
  for (int number : {2, 3, 4}) {
    try {
      checkBeforeSave(annex(number), empty);
      ADD_FAILURE() << "accepted in annex " << number;
    } catch (const Error& error) {
      EXPECT_TRUE(error.message().contains(
          QStringLiteral("N° d'ordre 12 : choisissez « Physique/Morale »")))
          << error.message().toStdString();
    }
    EXPECT_NO_THROW(checkBeforeSave(annex(number), chosen));
  }
  // The other annexes save the same blank kind without complaint.
  for (int number : {1, 5, 6, 7}) EXPECT_NO_THROW(checkBeforeSave(annex(number), empty));
}

// The annex VII amount kinds come sorted by numeric code, formatted with the code right-aligned on
// two characters, so " 2" precedes "15".
TEST(AnnexEntry, ReferenceLookupsOfTheEntryWindows) {
  TestDatabase base;
  // The table is emptied first so that only the three inserted kinds are listed.
  runQuery(base.db(), QStringLiteral("DELETE FROM TYPERETENUEANNEXEVII"));
  runQuery(base.db(), QStringLiteral("INSERT INTO TYPERETENUEANNEXEVII VALUES (15, 'Quinze')"));
  runQuery(base.db(), QStringLiteral("INSERT INTO TYPERETENUEANNEXEVII VALUES (2, 'Deux')"));
  runQuery(base.db(), QStringLiteral("INSERT INTO TYPERETENUEANNEXEVII VALUES (1, 'Un')"));
  EXPECT_EQ(amountKindItems(base.db()),
            (QStringList{QStringLiteral(" 1:Un"), QStringLiteral(" 2:Deux"),
                         QStringLiteral("15:Quinze")}));

  runQuery(base.db(), QStringLiteral("INSERT INTO PERSONNEL (MATRICULE) VALUES ('M01')"));
  runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (7)"));
  EXPECT_TRUE(namesKnownBeneficiary(base.db(), annex(1), QStringLiteral(" m01 ")));
  EXPECT_FALSE(namesKnownBeneficiary(base.db(), annex(1), QStringLiteral("M02")));
  EXPECT_TRUE(namesKnownBeneficiary(base.db(), annex(2), QStringLiteral(" 7")));
  EXPECT_FALSE(namesKnownBeneficiary(base.db(), annex(2), QStringLiteral("7A")));
  EXPECT_FALSE(namesKnownBeneficiary(base.db(), annex(3), QString()));
}

// Where the entry window and the verification compute the same net amount, they agree to the
// last bit on awkward decimals.
TEST(AnnexEntry, EntryAndVerificationAgreeOnSharedNets) {
  // Each case names the field to leave and the net column both paths compute. Rows are stored with
  // order numbers 1, 2, 3 in list order so the verified row can be found again.
  struct Case {
    int annex;
    const char* field;
    Row row;
    const char* net;
  };
  const QList<Case> cases{
      {1,
       "REVENUIMPOSABLE",
       {{QStringLiteral("REVENUIMPOSABLE"), 0.1},
        {QStringLiteral("AVANTAGENATURE"), 0.2},
        {QStringLiteral("RETENUEOPERES"), 0.3},
        {QStringLiteral("CONTRIBUTIONE2020"), 1e-3}},
       "MONTANTNET"},
      {1,
       "RETENUECONJONCTURELLE",
       {{QStringLiteral("REVENUIMPOSABLE"), 12000.0},
        {QStringLiteral("AVANTAGENATURE"), 500.0},
        {QStringLiteral("RETENUEOPERES"), 1800.25},
        {QStringLiteral("RETENUECONJONCTURELLE"), 125.0},
        {QStringLiteral("CONTRIBUTIONE2020"), 10.0}},
       "MONTANTNET"},
      {4,
       "RETENUS",
       {{QStringLiteral("MONTANTBRUTS"), 1234.567},
        {QStringLiteral("PLUSVALUE"), 0.7},
        {QStringLiteral("MONTANPARADIS"), 1e7 / 3},
        {QStringLiteral("RETENUS"), 0.1}},
       "NETSERVIS"},
  };
  TestDatabase base;
  for (qsizetype i = 0; i < cases.size(); ++i)
    insertRaw(base.db(), annex(cases.at(i).annex), kScope, int(i) + 1, cases.at(i).row);
  // verifyAll writes the stored nets, while the entry value comes from leaveField on the same
  // unsaved row.
  verifyAll(base.db(), kScope);
  for (qsizetype i = 0; i < cases.size(); ++i) {
    const Case& c = cases.at(i);
    const QString net = QString::fromLatin1(c.net);
    const double entered =
        leaveField(annex(c.annex), c.row, QString::fromLatin1(c.field)).row.value(net).toDouble();
    const QList<Row> rows = stored(base.db(), annex(c.annex), kScope);
    const auto verified = std::find_if(rows.cbegin(), rows.cend(), [&](const Row& r) {
      return r.value(QStringLiteral("NUMEROORDRE")).toInt() == int(i) + 1;
    });
    ASSERT_NE(verified, rows.cend());
    // Doubles are compared exactly: sums such as 0.1 + 0.2 or 1e7 / 3 would differ in the last bit
    // if the two paths added and subtracted in another order.
    EXPECT_EQ(verified->value(net).toDouble(), entered) << "case " << i;
  }
}

}  // namespace
}  // namespace sorel::annexes
