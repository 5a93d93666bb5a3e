/*
 * Checks the withholding core against the shared fixture: operation numbering per company and
 * exercise, line amounts, header totals kept from the lines, changes of type, moves between
 * exercises, cleaning of earlier exercises, list definitions, lookups and the command line. Each
 * test gets a fresh TestDatabase filled by WithholdingsFixture. Operations are edited through
 * Operation and its LinesModel the way the entry window does it: append a line, set texts by
 * column, leave the type column, post. After most changes expectConsistent checks that every
 * header holds the sums of its lines and shares their third party and dates, and that no line
 * lacks a header.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "forms/core/listsession.h"
#include "support/modelwatch.h"
#include "support/withholdingsfixture.h"
#include "withholdings/core/commands.h"
#include "withholdings/core/lookups.h"
#include "withholdings/core/operation.h"
#include "withholdings/core/recordrules.h"
#include "withholdings/core/withholdinglists.h"

namespace sorel::withholdings {
namespace {

using namespace Qt::StringLiterals;

using sorel::test::FixtureLine;
using sorel::test::FixtureOperation;
using sorel::test::TestDatabase;
using sorel::test::WithholdingsFixture;

const QString kHeader = QStringLiteral("RTENUEALASOURCERECAP");
const QString kLine = QStringLiteral("RTENUEALASOURCE");

// Runs the statement with named parameters and collects every row; an empty list means no row
// matched.
QList<Row> select(const QSqlDatabase& db, const QString& statement, const QVariantMap& p = {}) {
  QSqlQuery query = runQuery(db, statement, p);
  QList<Row> rows;
  while (query.next()) rows << currentRow(query);
  return rows;
}

// Key of one header: company, exercise and operation number; lines add TYPERETENUE to it.
Row headerKey(const Scope& scope, int numero) {
  return {{QStringLiteral("CODESOCIETE"), scope.codeSociete},
          {QStringLiteral("EXERCICE"), scope.exercice},
          {QStringLiteral("NUMERO"), numero}};
}

// Binds :c and :e, and :n only when numero is non-zero, so statements without :n can use it and
// numero 0 cannot be bound.
QVariantMap params(const Scope& scope, int numero = 0) {
  QVariantMap p{{QStringLiteral("c"), scope.codeSociete}, {QStringLiteral("e"), scope.exercice}};
  if (numero) p.insert(QStringLiteral("n"), numero);
  return p;
}

// Ordered by type so that the rows come back in a stable order.
QList<Row> linesOf(const QSqlDatabase& db, const Scope& scope, int numero) {
  return select(db,
                QStringLiteral("SELECT * FROM RTENUEALASOURCE WHERE CODESOCIETE = :c AND "
                               "EXERCICE = :e AND NUMERO = :n ORDER BY TYPERETENUE"),
                params(scope, numero));
}

// An empty Row means the header does not exist, as the deletion tests rely on.
Row headerOf(const QSqlDatabase& db, const Scope& scope, int numero) {
  return RecordStore(db).fetch(kHeader, headerKey(scope, numero));
}

// Every header of the database carries the sums of its lines, and every line has a header whose
// third party and dates it carries.
void expectConsistent(const QSqlDatabase& db) {
  // For each header, adds up gross and withheld over its lines, compares the sums with its own
  // columns, and checks that each line carries the header's third party and both dates.
  for (const Row& header : select(db, QStringLiteral("SELECT * FROM RTENUEALASOURCERECAP"))) {
    const Scope scope{header.value(QStringLiteral("CODESOCIETE")).toString(),
                      header.value(QStringLiteral("EXERCICE")).toString()};
    const int numero = header.value(QStringLiteral("NUMERO")).toInt();
    double gross = 0, held = 0;
    for (const Row& line : linesOf(db, scope, numero)) {
      gross += line.value(QStringLiteral("MONTANTBRUT")).toDouble();
      held += line.value(QStringLiteral("MONTANTRETENUE")).toDouble();
      for (const char* column : {"CODE", "DATERETENUE", "DATEDECLARATION"})
        EXPECT_EQ(line.value(QString::fromLatin1(column)),
                  header.value(QString::fromLatin1(column)))
            << column << " of operation " << numero;
    }
    EXPECT_DOUBLE_EQ(header.value(QStringLiteral("MONTANTBRUT")).toDouble(), gross) << numero;
    EXPECT_DOUBLE_EQ(header.value(QStringLiteral("MONTANTRETENUE")).toDouble(), held) << numero;
  }
  // Lines whose company, exercise and number match no header are counted; there must be none.
  EXPECT_EQ(scalar(db, QStringLiteral(
                           "SELECT COUNT(*) FROM RTENUEALASOURCE L WHERE NOT EXISTS (SELECT 1 "
                           "FROM RTENUEALASOURCERECAP H WHERE H.CODESOCIETE = L.CODESOCIETE AND "
                           "H.EXERCICE = L.EXERCICE AND H.NUMERO = L.NUMERO)"))
                .toInt(),
            0);
}

class WithholdingsTest : public ::testing::Test {
 protected:
  // Changes only the withholding date and saves through Operation, as the entry window would; an
  // empty QVariant leaves the operation undated.
  void redate(int numero, const QVariant& date) {
    auto op = Operation::open(db, headerKey(fixture.scope, numero));
    Row header = op->header();
    header.insert(QStringLiteral("DATERETENUE"), date);
    op->setHeader(header);
    op->save();
  }

  TestDatabase base;
  WithholdingsFixture fixture{base};
  QSqlDatabase db = base.db();
};

TEST_F(WithholdingsTest, FixtureOperationsAreNumberedPerCompanyAndExerciseAndConsistent) {
  QList<int> numbers;
  for (const FixtureOperation& op : fixture.operationsOf(fixture.scope)) numbers << op.numero;
  EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4}));
  ASSERT_EQ(fixture.operationsOf(fixture.otherEstablishment).size(), 1);
  EXPECT_EQ(fixture.operationsOf(fixture.otherEstablishment).first().numero, 1);

  RecordStore store(db);
  // The next number counts within the company and exercise: 5 after the scope's four operations, 2
  // in the other establishment, 1 in an exercise with none.
  EXPECT_EQ(store.newRow(kHeader, fixture.scope).value(QStringLiteral("NUMERO")), 5);
  EXPECT_EQ(store.newRow(kHeader, fixture.otherEstablishment).value(QStringLiteral("NUMERO")), 2);
  EXPECT_EQ(store.newRow(kHeader, {fixture.scope.codeSociete, QStringLiteral("2024")})
                .value(QStringLiteral("NUMERO")),
            1);
  // Rebates and client withholdings count over the whole table.
  EXPECT_EQ(store.newRow(QStringLiteral("RISTOURNE"), fixture.otherEstablishment)
                .value(QStringLiteral("NUMERO")),
            fixture.rebate + 1);
  // Even a company code that has no rows gets the whole table's next number.
  EXPECT_EQ(store.newRow(QStringLiteral("RETENUECLIENT"), {QStringLiteral("9999999ZZ999"), {}})
                .value(QStringLiteral("NUMERO")),
            fixture.clientWithholding + 1);

  // Each line carries its gross at its type's rate, and the headers their lines' sums.
  for (const FixtureOperation& op : fixture.operations) {
    const QList<Row> lines = linesOf(db, op.scope, op.numero);
    ASSERT_EQ(lines.size(), op.lines.size());
    for (const FixtureLine& expected : op.lines)
      for (const Row& line : lines)
        if (line.value(QStringLiteral("TYPERETENUE")).toInt() == expected.type) {
          // The withheld amount is gross times rate over 100: a gross of 1000 at 1.5 gives 15.
          EXPECT_DOUBLE_EQ(line.value(QStringLiteral("MONTANTRETENUE")).toDouble(),
                           expected.gross * expected.rate / 100);
          // The line's label is its type's designation cut to 250 characters.
          EXPECT_EQ(line.value(QStringLiteral("LIBELLERETENUE")).toString(),
                    Operation::open(db, headerKey(op.scope, op.numero))
                        ->type(expected.type)
                        ->designation.left(250));
        }
  }
  expectConsistent(db);
}

TEST_F(WithholdingsTest, WithheldComesFromTheLinesOwnRateWhateverWasTyped) {
  struct Case {
    const char* gross;
    const char* rate;
    const char* typedWithheld;
  };
  // Each case has its own type, from 9 to 13, because the type is part of the line's key. Expected
  // withheld: 1000 at 1.5 gives 15 whatever was typed; rate 0 gives 0; an empty gross gives 0; "2
  // 500,5" at 10 reads as 2500.5 and gives 250.05; 333.333 at 1.5 gives 4.999995.
  const QList<Case> cases{{"1000", "1.5", "99"},
                          {"1000", "0", "5"},
                          {"", "15", "7"},
                          {"2 500,5", "10", "0"},
                          {"333.333", "1.5", ""}};
  int type = 8;  // types of Annexe II that need no kind of amount
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gross);
    auto op = Operation::open(db, headerKey(fixture.scope, 2));
    LinesModel* lines = op->lines();
    const int row = lines->appendLine();
    // Column 0 takes the line's category and column 1 its type; leaving column 1 is what looks the
    // type up.
    lines->setText(row, 0, QStringLiteral("2"));
    lines->setText(row, 1, QString::number(++type));
    lines->leave(row, 1);
    lines->setText(row, 6, QString::fromLatin1(c.gross));
    lines->setText(row, 7, QString::fromLatin1(c.rate));
    // Column 8 is the typed withheld amount, which the stored value must ignore.
    lines->setText(row, 8, QString::fromLatin1(c.typedWithheld));
    lines->post(row);
    Row key = headerKey(fixture.scope, 2);
    key.insert(QStringLiteral("TYPERETENUE"), type);
    const Row stored = RecordStore(db).fetch(kLine, key);
    // Reads the gross the way the line is expected to: spaces removed, comma as decimal point.
    const double gross = QString::fromLatin1(c.gross).remove(u' ').replace(u',', u'.').toDouble();
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("MONTANTBRUT")).toDouble(), gross);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("MONTANTRETENUE")).toDouble(),
                     gross * QString::fromLatin1(c.rate).toDouble() / 100);
  }
  expectConsistent(db);
}

// A rate typed other than its type's is taken and said, naming the type's rate; the type's own
// rate, or a line without a type or a rate, says nothing.
TEST_F(WithholdingsTest, ARateOtherThanItsTypesIsSaidWithTheTypesRate) {
  auto op = Operation::open(db, headerKey(fixture.scope, 1));
  const auto typeRate = [&](int type) { return op->type(type)->rate; };
  struct Case {
    QVariant type;
    QVariant rate;
    QString said;
  };
  // The notice formats both rates with two decimals and a comma: a type rate of 1.5 would read
  // "2,00" against "1,50". A line with no type or no rate gets an empty notice.
  const QList<Case> cases{
      {5, typeRate(5), {}},
      {5, typeRate(5) + 0.5,
       QStringLiteral("Ligne du type 5 : taux %1 différent du taux du type (%2).")
           .arg(QString::number(typeRate(5) + 0.5, 'f', 2).replace(u'.', u','),
                QString::number(typeRate(5), 'f', 2).replace(u'.', u','))},
      {{}, 3.0, {}},
      {5, {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate.toString().toStdString());
    const Row line{{QStringLiteral("TYPERETENUE"), c.type}, {QStringLiteral("TAUX"), c.rate}};
    EXPECT_EQ(op->rateNotice(line), c.said);
  }
}

TEST_F(WithholdingsTest, HeaderTotalsFollowLinesInsertedChangedAndDeleted) {
  auto op = Operation::open(db, headerKey(fixture.scope, 1));
  LinesModel* lines = op->lines();
  // watchModel is set on the model before it is changed.
  test::watchModel(lines);
  ASSERT_EQ(lines->lineCount(), 2);
  const auto totals = [&] {
    const Row h = headerOf(db, fixture.scope, 1);
    return std::pair{h.value(QStringLiteral("MONTANTBRUT")).toDouble(),
                     h.value(QStringLiteral("MONTANTRETENUE")).toDouble()};
  };
  // Changed: the first line's gross doubles.
  const double before = totals().first;
  const double firstGross = lines->line(0).value(QStringLiteral("MONTANTBRUT")).toDouble();
  // Column 6 is the gross; doubling it raises the header total by the old gross.
  lines->setText(0, 6, QString::number(firstGross * 2));
  lines->post(0);
  EXPECT_DOUBLE_EQ(totals().first, before + firstGross);
  // The header held in memory follows the stored header.
  EXPECT_DOUBLE_EQ(op->header().value(QStringLiteral("MONTANTBRUT")).toDouble(), totals().first);
  expectConsistent(db);
  // Deleted one by one, down to no line at all: 0, not empty.
  while (lines->lineCount() > 0) {
    lines->remove(0);
    expectConsistent(db);
  }
  EXPECT_EQ(totals(), (std::pair{0.0, 0.0}));
  // After the last line is removed the header totals are 0, not NULL.
  EXPECT_FALSE(headerOf(db, fixture.scope, 1).value(QStringLiteral("MONTANTBRUT")).isNull());
}

TEST_F(WithholdingsTest, ANewOperationIsWrittenWithItsFirstLineAndNeedsAThirdParty) {
  auto op = Operation::create(db, fixture.scope);
  // The number shown while typing is the next free one, 5, and the date defaults to today.
  EXPECT_EQ(op->header().value(QStringLiteral("NUMERO")), 5);
  EXPECT_EQ(op->header().value(QStringLiteral("DATERETENUE")).toDate(), QDate::currentDate());
  LinesModel* lines = op->lines();
  test::watchModel(lines);
  int row = lines->appendLine();
  // Appending a blank line does not count as a change; typing a gross does.
  EXPECT_FALSE(op->hasUnsavedChanges());  // a blank new line is nothing to save
  lines->setText(row, 0, QStringLiteral("2"));
  lines->setText(row, 1, QStringLiteral("8"));
  lines->leave(row, 1);
  lines->setText(row, 6, QStringLiteral("100"));
  EXPECT_TRUE(op->hasUnsavedChanges());
  try {
    // Posting the first line writes the header too, so without a third party the post fails with a
    // message naming "Code Tiers", and no header 5 exists afterwards.
    lines->post(row);
    FAIL() << "posted without a third party";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("Code Tiers")))
        << error.message().toStdString();
  }
  EXPECT_TRUE(headerOf(db, fixture.scope, 5).isEmpty());
  // withThirdParty copies the third party into the header; the post then writes header and line,
  // with its name and identifier kind "4".
  op->setHeader(withThirdParty(op->header(), fixture.thirdParty(base, fixture.nonResident)));
  lines->post(row);
  EXPECT_FALSE(op->hasUnsavedChanges());
  const Row header = headerOf(db, fixture.scope, 5);
  EXPECT_EQ(header.value(QStringLiteral("CODE")).toInt(), fixture.nonResident);
  EXPECT_EQ(header.value(QStringLiteral("NOMBENEFICIARE")).toString(),
            QStringLiteral("GAMMA CONSULTING SAS"));
  EXPECT_EQ(header.value(QStringLiteral("TYPEIDENTIFIANT")).toString(), QStringLiteral("4"));
  expectConsistent(db);
}

// Two operations started together both show number 5 while typed; each takes its number when it
// is first written, its lines follow it, and the header shows the number given.
TEST_F(WithholdingsTest, OperationsStartedTogetherTakeTheirNumbersWhenWritten) {
  auto first = Operation::create(db, fixture.scope);
  auto second = Operation::create(db, fixture.scope);
  EXPECT_EQ(second->header().value(QStringLiteral("NUMERO")), 5);
  // The second operation is posted first and so takes 5; the first then takes 6, and each line
  // lands under its own header's number.
  for (Operation* op : {second.get(), first.get()}) {
    op->setHeader(withThirdParty(op->header(), fixture.thirdParty(base, fixture.nonResident)));
    LinesModel* lines = op->lines();
    const int row = lines->appendLine();
    lines->setText(row, 0, QStringLiteral("2"));
    lines->setText(row, 1, QStringLiteral("8"));
    lines->leave(row, 1);
    lines->setText(row, 6, QStringLiteral("100"));
    lines->post(row);
  }
  EXPECT_EQ(second->header().value(QStringLiteral("NUMERO")), 5);
  EXPECT_EQ(first->header().value(QStringLiteral("NUMERO")), 6);
  EXPECT_EQ(linesOf(db, fixture.scope, 5).size(), 1);
  EXPECT_EQ(linesOf(db, fixture.scope, 6).size(), 1);
  expectConsistent(db);
}

TEST_F(WithholdingsTest, SavingAHeaderCopiesItsThirdPartyAndDatesOntoItsLines) {
  auto op = Operation::open(db, headerKey(fixture.scope, 1));
  Row header = withThirdParty(op->header(), fixture.thirdParty(base, fixture.naturalPerson));
  // Both dates are changed along with the third party; saving must copy all three onto every line.
  header.insert(QStringLiteral("DATERETENUE"), QDateTime(QDate(2023, 2, 20), QTime(0, 0)));
  header.insert(QStringLiteral("DATEDECLARATION"), QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
  op->setHeader(header);
  EXPECT_TRUE(op->hasUnsavedChanges());
  op->save();
  EXPECT_FALSE(op->hasUnsavedChanges());
  for (const Row& line : linesOf(db, fixture.scope, 1)) {
    EXPECT_EQ(line.value(QStringLiteral("CODE")).toInt(), fixture.naturalPerson);
    EXPECT_EQ(line.value(QStringLiteral("DATERETENUE")).toDate(), QDate(2023, 2, 20));
    EXPECT_EQ(line.value(QStringLiteral("DATEDECLARATION")).toDate(), QDate(2023, 3, 15));
  }
  expectConsistent(db);
}

TEST_F(WithholdingsTest, DeletingAnOperationDeletesItsLinesOnly) {
  const int before = scalar(db, QStringLiteral("SELECT COUNT(*) FROM RTENUEALASOURCE")).toInt();
  // Only operation 2 of the scope is removed; the line count drops by the fixture's line count for
  // it.
  removeOperation(db, headerKey(fixture.scope, 2));
  EXPECT_TRUE(headerOf(db, fixture.scope, 2).isEmpty());
  EXPECT_TRUE(linesOf(db, fixture.scope, 2).isEmpty());
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RTENUEALASOURCE")).toInt(),
            before - fixture.operations[1].lines.size());
  // The other establishment's operation 2 does not exist; its operation 1 stays.
  EXPECT_EQ(linesOf(db, fixture.otherEstablishment, 1).size(), 1);
  expectConsistent(db);
}

TEST_F(WithholdingsTest, TypesWhoseAnnexLineDependsOnTheKindOfAmountNeedIt) {
  RecordStore store(db);
  // Types needing a kind of amount are refused without one (the message names the range 0 to 8 and
  // the type), refused with "9", and accepted with "2". Every other type posts as is. Number 9 is
  // free and the type is part of the key, so each post is a new line.
  for (int type : {4, 5, 6, 7, 45, 46, 8, 32}) {
    SCOPED_TRACE(type);
    const bool needs = typesNeedingAmountKind().contains(type);
    Row line = store.newRow(kLine, fixture.scope);
    line.insert(QStringLiteral("NUMERO"), 9);
    line.insert(QStringLiteral("CODE"), fixture.legalPerson);
    line.insert(QStringLiteral("TYPERETENUE"), type);
    line.insert(QStringLiteral("MONTANTBRUT"), 10.0);
    if (needs) {
      try {
        store.post(kLine, line);
        FAIL() << "posted without a kind of amount";
      } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("de 0 à 8")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("type %1").arg(type)));
      }
      line.insert(QStringLiteral("TYPEMONTANTS"), QStringLiteral("9"));
      EXPECT_THROW(store.post(kLine, line), Error);
      line.insert(QStringLiteral("TYPEMONTANTS"), QStringLiteral("2"));
    }
    EXPECT_NO_THROW(store.post(kLine, line));
  }
}

TEST_F(WithholdingsTest, ALineOfAnUnknownTypeIsRefusedNamingIt) {
  auto op = Operation::open(db, headerKey(fixture.scope, 3));
  LinesModel* lines = op->lines();
  test::watchModel(lines);
  const int row = lines->appendLine();
  lines->setText(row, 0, QStringLiteral("4"));
  lines->setText(row, 1, QStringLiteral("99"));
  lines->leave(row, 1);
  // Leaving the type column with an unknown type leaves the label empty.
  EXPECT_TRUE(lines->line(row).value(QStringLiteral("LIBELLERETENUE")).isNull());
  try {
    lines->post(row);
    FAIL();
  } catch (const Error& error) {
    // The post is refused naming the typed number, and the operation keeps its one stored line.
    EXPECT_TRUE(error.message().contains(QStringLiteral("« 99 »")))
        << error.message().toStdString();
  }
  EXPECT_EQ(linesOf(db, fixture.scope, 3).size(), 1);
  // The pick list of the type column follows the line's category.
  EXPECT_EQ(lines->choicesAt(row, 1), op->typeChoices(QStringLiteral("4")));
  for (const QString& number : lines->choicesAt(row, 1))
    EXPECT_EQ(op->type(number.toInt())->annex, 4);
  // cancel drops the unsaved line, leaving the one that was loaded.
  EXPECT_TRUE(lines->cancel(row));
  EXPECT_EQ(lines->lineCount(), 1);
}

TEST_F(WithholdingsTest, ChangeTypeRelabelsEveryLineOfTheOldTypeAndKeepsAmounts) {
  const auto typeLines = [&](int type) {
    return select(db,
                  QStringLiteral("SELECT * FROM RTENUEALASOURCE WHERE TYPERETENUE = :t ORDER BY "
                                 "CODESOCIETE, NUMERO"),
                  {{QStringLiteral("t"), type}});
  };
  const QList<Row> before = typeLines(8);
  ASSERT_EQ(before.size(), 1);
  // " 9 " is accepted with its spaces; the result is the number of lines changed, here the
  // fixture's one line of type 8.
  EXPECT_EQ(changeType(db, fixture.scope, QStringLiteral("8"), QStringLiteral(" 9 ")), 1);
  EXPECT_TRUE(typeLines(8).isEmpty());
  const QList<Row> after = typeLines(9);
  ASSERT_EQ(after.size(), 1);
  // The label is rewritten from the new type, while amounts, rate, number and third party stay as
  // they were.
  EXPECT_EQ(after[0].value(QStringLiteral("LIBELLERETENUE")).toString(),
            typeByNumber(db, QStringLiteral("9"))->value(QStringLiteral("DESIGNATION")).toString());
  for (const char* column : {"TAUX", "MONTANTBRUT", "MONTANTRETENUE", "NUMERO", "CODE"})
    EXPECT_EQ(after[0].value(QString::fromLatin1(column)),
              before[0].value(QString::fromLatin1(column)));
  EXPECT_EQ(changeTypeMessage(1),
            QStringLiteral("Changement effectué avec succès : 1 ligne modifiée."));
  // Lines of the other establishment are not the window's.
  EXPECT_EQ(changeType(db, fixture.scope, QStringLiteral("4"), QStringLiteral("45")), 1);
  // Changing 4 to 45 touches only the scope; the other establishment's line keeps type 4.
  EXPECT_EQ(linesOf(db, fixture.otherEstablishment, 1)[0].value(QStringLiteral("TYPERETENUE")), 4);
  expectConsistent(db);
}

TEST_F(WithholdingsTest, ChangeTypeRefusesWithNothingChanged) {
  struct Case {
    const char* from;
    const char* to;
    const char* named;  // what the message must name
  };
  // Each case is refused with a message naming what is wrong, and the table is compared with its
  // full earlier content after each.
  const QList<Case> cases{
      {"5", "32", "n° 1"},        // operation 1 holds both types
      {"5", "99", "99"},          // no such type
      {"x5", "32", "x5"},         // not a number
      {"5", "", "Nouveau Type"},  // empty box
  };
  const QList<Row> before = select(db, QStringLiteral("SELECT * FROM RTENUEALASOURCE ORDER BY "
                                                      "CODESOCIETE, NUMERO, TYPERETENUE"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    try {
      changeType(db, fixture.scope, QString::fromLatin1(c.from), QString::fromLatin1(c.to));
      ADD_FAILURE() << "accepted";
    } catch (const Error& error) {
      EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.named)))
          << error.message().toStdString();
    }
    EXPECT_EQ(select(db, QStringLiteral("SELECT * FROM RTENUEALASOURCE ORDER BY CODESOCIETE, "
                                        "NUMERO, TYPERETENUE")),
              before);
  }
  // A change that a line's own rules refuse half way (type 8 into 4 needs a kind of amount)
  // leaves every line as it was.
  EXPECT_THROW(changeType(db, fixture.scope, QStringLiteral("8"), QStringLiteral("6")), Error);
  // A refusal on some line partway through leaves every line as it was.
  EXPECT_EQ(select(db, QStringLiteral("SELECT * FROM RTENUEALASOURCE ORDER BY CODESOCIETE, "
                                      "NUMERO, TYPERETENUE")),
            before);
}

TEST_F(WithholdingsTest, CorrectExerciseMovesOperationsWithTheirLines) {
  // Operation 3 dated in January of the next year, operation 2 without a date, as typed in
  // the entry window.
  redate(3, QDateTime(QDate(2024, 1, 3), QTime(0, 0)));
  // Operation 2 is left without a date, so it is reported as undated and not moved.
  redate(2, QVariant());
  const Scope next{fixture.scope.codeSociete, QStringLiteral("2024")};
  const int lines3 = int(linesOf(db, fixture.scope, 3).size());

  // Operation 3 moves with all its lines into the next exercise under the same number.
  const ExerciseCorrection done = correctExercise(db, fixture.scope);
  EXPECT_EQ(done.moved, 1);
  EXPECT_EQ(done.undated, QList<int>{2});
  EXPECT_TRUE(correctionMessage(done).contains(QStringLiteral("n° 2")));
  EXPECT_TRUE(headerOf(db, fixture.scope, 3).isEmpty());
  EXPECT_TRUE(linesOf(db, fixture.scope, 3).isEmpty());
  EXPECT_FALSE(headerOf(db, next, 3).isEmpty());
  EXPECT_EQ(linesOf(db, next, 3).size(), lines3);
  EXPECT_FALSE(headerOf(db, fixture.scope, 2).isEmpty());
  // Running it again changes nothing.
  EXPECT_EQ(correctExercise(db, fixture.scope).moved, 0);
  expectConsistent(db);
}

TEST_F(WithholdingsTest, CorrectExerciseRefusesATakenNumberAndMovesNothing) {
  // Operations 1 and 4 dated in 2022, where the company already has an operation 4.
  for (int n : {1, 4}) redate(n, QDateTime(QDate(2022, 12, 30), QTime(0, 0)));
  // A header numbered 4 already exists in 2022, so moving operation 4 there would collide.
  Row taken = RecordStore(db).newRow(kHeader, {fixture.scope.codeSociete, QStringLiteral("2022")});
  taken.insert(QStringLiteral("NUMERO"), 4);
  taken.insert(QStringLiteral("CODE"), fixture.legalPerson);
  RecordStore(db).post(kHeader, taken);
  const QList<Row> before = select(db, QStringLiteral("SELECT * FROM RTENUEALASOURCE ORDER BY "
                                                      "EXERCICE, NUMERO, TYPERETENUE"));
  try {
    correctExercise(db, fixture.scope);
    FAIL();
  } catch (const Error& error) {
    // The error names only the colliding operation 4 and not operation 1, and nothing is moved,
    // operation 1 included.
    EXPECT_TRUE(error.message().contains(QStringLiteral("n° 4 dans l'exercice 2022")))
        << error.message().toStdString();
    EXPECT_FALSE(error.message().contains(QStringLiteral("n° 1"))) << error.message().toStdString();
  }
  EXPECT_FALSE(headerOf(db, fixture.scope, 1).isEmpty());
  EXPECT_EQ(select(db, QStringLiteral("SELECT * FROM RTENUEALASOURCE ORDER BY EXERCICE, NUMERO, "
                                      "TYPERETENUE")),
            before);
}

TEST_F(WithholdingsTest, CleaningRemovesOnlyTheActiveCompanysEarlierExercises) {
  // Last year's bookkeeping of the company and of the other establishment, and next year's of the
  // company, already keyed.
  const Scope lastYear{fixture.scope.codeSociete, QStringLiteral("2022")};
  const Scope otherLastYear{fixture.otherEstablishment.codeSociete, QStringLiteral("2022")};
  const Scope nextYear{fixture.scope.codeSociete, QStringLiteral("2024")};
  // The same rows go into three scopes: only the company's last year counts as earlier; the other
  // establishment's is another company and next year is later.
  for (const Scope& s : {lastYear, otherLastYear, nextYear}) {
    runQuery(db,
             QStringLiteral("INSERT INTO RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, "
                            "CODE) VALUES (:c, :e, 1, 101)"),
             params(s));
    for (int type : {8, 9})
      runQuery(db,
               QStringLiteral("INSERT INTO RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, "
                              "TYPERETENUE, CODE) VALUES (:c, :e, 1, %1, 101)")
                   .arg(type),
               params(s));
    runQuery(db,
             QStringLiteral("INSERT INTO RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, "
                            "MOIS) VALUES (:c, :e, 'E001', 12)"),
             params(s));
    // RISTOURNE numbers over the whole table, so newRow gives each scope a new number.
    Row rebate = RecordStore(db).newRow(QStringLiteral("RISTOURNE"), s);
    rebate.insert(QStringLiteral("CODE"), 102);
    RecordStore(db).post(QStringLiteral("RISTOURNE"), rebate);
  }
  const QList<TableCount> counts = earlierExerciseCounts(db, fixture.scope);
  QStringList described;
  for (const TableCount& c : counts) described << QStringLiteral("%1=%2").arg(c.table).arg(c.rows);
  // One header, two lines, one salary row and one rebate; RETENUECLIENT is listed even with no
  // row.
  EXPECT_EQ(described,
            (QStringList{u"RTENUEALASOURCERECAP=1"_s, u"RTENUEALASOURCE=2"_s,
                         u"RETENUEPERSONNEL=1"_s, u"RISTOURNE=1"_s, u"RETENUECLIENT=0"_s}));
  const QStringList later = laterExercises(db, fixture.scope);
  // Later exercises are listed to be kept.
  EXPECT_EQ(later, QStringList{QStringLiteral("2024")});
  const QString question = cleanQuestion(fixture.scope, counts, later);
  EXPECT_TRUE(question.contains(QStringLiteral("RTENUEALASOURCE : 2 lignes")))
      << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("antérieurs à 2023"))) << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("Conservé : exercice 2024")))
      << question.toStdString();
  // RDB$DATABASE is Firebird's one-row table, used to add the two counts in one query.
  const int total = scalar(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM RTENUEALASOURCE) + "
                                              "(SELECT COUNT(*) FROM RETENUEPERSONNEL) FROM "
                                              "RDB$DATABASE"))
                        .toInt();
  const QList<TableCount> removed = cleanEarlierExercises(db, fixture.scope);
  QStringList removedText;
  for (const TableCount& c : removed)
    removedText << QStringLiteral("%1=%2").arg(c.table).arg(c.rows);
  EXPECT_EQ(removedText, described);
  // Three rows go: the two lines and the salary row of last year.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM RTENUEALASOURCE) + (SELECT "
                                      "COUNT(*) FROM RETENUEPERSONNEL) FROM RDB$DATABASE"))
                .toInt(),
            total - 3);
  for (const TableCount& c : earlierExerciseCounts(db, fixture.scope)) EXPECT_EQ(c.rows, 0);
  // The other establishment keeps its last year; the company keeps this year and the next.
  EXPECT_EQ(linesOf(db, otherLastYear, 1).size(), 2);
  EXPECT_EQ(linesOf(db, nextYear, 1).size(), 2);
  EXPECT_EQ(laterExercises(db, fixture.scope), later);
  // The current exercise keeps all of operation 1's lines.
  EXPECT_EQ(linesOf(db, fixture.scope, 1).size(), fixture.operations[0].lines.size());
  expectConsistent(db);
}

TEST_F(WithholdingsTest, ListsShowTheActiveCompanyByItsCodeAndSearchTheBeneficiaryName) {
  // The other establishment shares the company's name: its operation is not listed.
  ListSession list(db, operationList(), fixture.scope);
  // The other establishment shares the company's name, but the list filters by company code, so
  // only the scope's operations appear.
  list.open();
  EXPECT_EQ(list.model()->rowCount(), fixture.operationsOf(fixture.scope).size());
  // Sorting by column 4 makes it the search column, whose caption is the beneficiary's name.
  list.sortByColumn(4);
  EXPECT_EQ(list.searchCaption(), QStringLiteral("Nom Prénom Ou Raison Sociale"));
  // "ben" matches only the natural person's name.
  ASSERT_TRUE(list.search(QStringLiteral("ben")));
  ASSERT_EQ(list.model()->rowCount(), 1);
  EXPECT_EQ(list.row(0).value(QStringLiteral("CODE")).toInt(), fixture.naturalPerson);
  ListSession other(db, operationList(), fixture.otherEstablishment);
  other.open();
  EXPECT_EQ(other.model()->rowCount(), 1);
  // The side grid lists every line of the exercise.
  ListSession side(db, detailLineList(), fixture.scope);
  side.open();
  int lineCount = 0;
  for (const FixtureOperation& op : fixture.operationsOf(fixture.scope))
    lineCount += int(op.lines.size());
  EXPECT_EQ(side.model()->rowCount(), lineCount);
}

TEST_F(WithholdingsTest, SalaryRebateAndClientRowsGetTheirDefaultsAndComputations) {
  RecordStore store(db);
  // Salaries: six amounts at 0, and the net of the example.
  Row salary = store.newRow(QStringLiteral("RETENUEPERSONNEL"), fixture.scope);
  EXPECT_EQ(salary.value(QStringLiteral("CODESOCIETE")), fixture.scope.codeSociete);
  for (const char* column : {"REVENUIMPOSABLE", "AVANTAGENATURE", "REVENUREINVESTI", "RETENUE",
                             "RETENUE20", "CONTRIBUTIONSOCIALE"})
    EXPECT_EQ(salary.value(QString::fromLatin1(column)), 0.0) << column;
  // With every amount at 0 the net is 0.
  EXPECT_EQ(salaryFieldLeft(salary, {}).value(QStringLiteral("NETSERVIS")), 0.0);
  salary.insert(QStringLiteral("REVENUIMPOSABLE"), 1000.0);
  salary.insert(QStringLiteral("AVANTAGENATURE"), 100.0);
  salary.insert(QStringLiteral("RETENUE"), 150.0);
  salary.insert(QStringLiteral("CONTRIBUTIONSOCIALE"), 10.0);
  salary.insert(QStringLiteral("REVENUREINVESTI"), 77.0);
  // Net is taxable income plus benefits in kind minus withholding and social contribution: 1000 +
  // 100 - 150 - 10 = 940; the reinvested 77 plays no part.
  EXPECT_DOUBLE_EQ(salaryFieldLeft(salary, {}).value(QStringLiteral("NETSERVIS")).toDouble(),
                   1000.0 + 100 - 150 - 10);
  // The fixture's months, each its own net, in the list's calculated column.
  ListSession salaries(db, salaryList(), fixture.scope);
  salaries.open();
  ASSERT_EQ(salaries.model()->rowCount(), fixture.salaryMonths.size());
  // The net is the list's last column, calculated and not read from the table.
  const int net = int(salaries.definition().columns.size()) - 1;
  for (int i = 0; i < salaries.model()->rowCount(); ++i)
    EXPECT_EQ(salaries.model()->index(i, net).data().toString(),
              gridText(salaryNet(salaries.row(i)), ColumnFormat::Amount));
  // A row posted with its amounts cleared keeps 0, and the net is never stored.
  Row posted = salaryFieldLeft(salaries.row(0), {});
  posted.insert(QStringLiteral("RETENUE20"), QVariant());
  // storedColumns leaves out calculated columns such as the net; the cleared RETENUE20 comes back
  // as 0 after the post.
  Row stored = storedColumns(posted);
  store.post(QStringLiteral("RETENUEPERSONNEL"), stored,
             keyOf(QStringLiteral("RETENUEPERSONNEL"), stored));
  EXPECT_EQ(stored.value(QStringLiteral("RETENUE20")), 0.0);

  // Rebates: three amounts at 0, the cash amount empty.
  const Row rebate = store.newRow(QStringLiteral("RISTOURNE"), fixture.scope);
  for (const char* column : {"MONTANTRISTOURNE", "VENTEPERSONNEPHYSIQUE", "AVANCEIMPOTPP"})
    EXPECT_EQ(rebate.value(QString::fromLatin1(column)), 0.0) << column;
  EXPECT_TRUE(rebate.value(QStringLiteral("MONTANTESPECE")).isNull());

  // Client withholdings: the type's rate, and the withheld amount when the gross is left only.
  Row client = store.newRow(QStringLiteral("RETENUECLIENT"), fixture.scope);
  // typeByNumber trims the number, as " 9" shows.
  const Row type9 = *typeByNumber(db, QStringLiteral(" 9"));
  client = withType(client, type9);
  client.insert(QStringLiteral("MONTANTBRUT"), 2000.0);
  // Leaving the rate with no withheld amount typed gives 0, not a computed amount.
  EXPECT_EQ(clientFieldLeft(client, QStringLiteral("TAUX")).value(QStringLiteral("MONTANTRETENUE")),
            0.0);
  // Leaving the gross computes the withheld amount: 2000 at the type's rate, over 100.
  client = clientFieldLeft(client, QStringLiteral("MONTANTBRUT"));
  EXPECT_DOUBLE_EQ(client.value(QStringLiteral("MONTANTRETENUE")).toDouble(),
                   2000 * type9.value(QStringLiteral("TAUX")).toDouble() / 100);
  // Lookups return nothing for a non-number, an empty code, an unknown code and a matricule that
  // is too long; " 102 " is trimmed and found.
  EXPECT_FALSE(typeByNumber(db, QStringLiteral("abc")));
  EXPECT_FALSE(thirdPartyByCode(db, QStringLiteral("")));
  EXPECT_FALSE(thirdPartyByCode(db, QStringLiteral("999")));
  EXPECT_EQ(thirdPartyByCode(db, QStringLiteral(" 102 "))->value(QStringLiteral("CODE")), 102);
  EXPECT_FALSE(employeeByMatricule(db, QStringLiteral("TOOLONGX")));
}

}  // namespace
}  // namespace sorel::withholdings

namespace sorel::withholdings {
namespace {

TEST_F(WithholdingsTest, CommandLineRunsTheExerciseCommandsAndKeepsOperationsWhole) {
  const QStringList company{QStringLiteral("--company"), fixture.scope.codeSociete};
  QString out, err;
  // Exit code 1 when the change is refused, with the operation that holds both types named on
  // stderr.
  EXPECT_EQ(
      base.cli(QStringList{QStringLiteral("change-type"), QStringLiteral("--old"),
                           QStringLiteral("5"), QStringLiteral("--new"), QStringLiteral("32")} +
                   company,
               &out, &err),
      1);
  EXPECT_TRUE(err.contains(QStringLiteral("n° 1"))) << err.toStdString();
  EXPECT_EQ(
      base.cli(QStringList{QStringLiteral("change-type"), QStringLiteral("--old"),
                           QStringLiteral("8"), QStringLiteral("--new"), QStringLiteral("9")} +
                   company,
               &out, &err),
      0)
      << err.toStdString();
  EXPECT_EQ(out.trimmed(), changeTypeMessage(1));
  // The command line took over the connection, so a new handle is fetched before reading.
  db = base.db();  // the connection was handed to the command line and back
  expectConsistent(db);
  // Operation 4 is moved into 2024; correct-exercise prints the message for one move and no
  // undated operation.
  redate(4, QDateTime(QDate(2024, 1, 3), QTime(0, 0)));
  EXPECT_EQ(base.cli(QStringList{QStringLiteral("correct-exercise")} + company, &out, &err), 0)
      << err.toStdString();
  EXPECT_EQ(out.trimmed(), correctionMessage({1, {}}));
  db = base.db();  // the connection was handed to the command line and back
  expectConsistent(db);
  // The operation moved to 2024 lies after the exercise: listed as kept, never removed; the
  // operation moved back to 2022 is listed, and removed only with --yes.
  const auto rowsOf = [&](const char* exercise) {
    // Runs a count through the sql command and reads the second output line; a missing line reads
    // as 0.
    QString rows;
    base.cli({QStringLiteral("sql"),
              QStringLiteral("SELECT COUNT(*) FROM RTENUEALASOURCE WHERE EXERCICE = '%1'")
                  .arg(QLatin1String(exercise))},
             &rows);
    return rows.split(u'\n').value(1).trimmed().toInt();
  };
  // Dated in 2022, operation 1 is moved back into that exercise by the next run.
  redate(1, QDateTime(QDate(2022, 6, 1), QTime(0, 0)));
  EXPECT_EQ(base.cli(QStringList{QStringLiteral("correct-exercise")} + company, &out, &err), 0)
      << err.toStdString();
  const int lastYear = rowsOf("2022");
  const int nextYear = rowsOf("2024");
  ASSERT_GT(lastYear, 0);
  ASSERT_GT(nextYear, 0);
  // Without --yes the command only lists what it would remove, names 2024 as kept and mentions
  // --yes; the 2022 lines are still there afterwards.
  EXPECT_EQ(base.cli(QStringList{QStringLiteral("clean-other-exercises")} + company, &out, &err),
            0);
  EXPECT_TRUE(out.contains(QStringLiteral("RTENUEALASOURCERECAP;1"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("RTENUEALASOURCE;%1").arg(lastYear)))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("conservés : 2024"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("--yes"))) << out.toStdString();
  EXPECT_EQ(rowsOf("2022"), lastYear);
  // With --yes the 2022 lines are removed and the 2024 ones stay.
  EXPECT_EQ(base.cli(QStringList{QStringLiteral("clean-other-exercises"), QStringLiteral("--yes")} +
                         company,
                     &out, &err),
            0)
      << err.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("RTENUEALASOURCE;%1").arg(lastYear)))
      << out.toStdString();
  EXPECT_EQ(rowsOf("2022"), 0);
  EXPECT_EQ(rowsOf("2024"), nextYear);
  db = base.db();  // the connection was handed to the command line and back
  expectConsistent(db);
}

}  // namespace
}  // namespace sorel::withholdings
