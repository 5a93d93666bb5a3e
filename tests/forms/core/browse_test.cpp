#include <gtest/gtest.h>

#include <QColor>
#include <QSqlQuery>

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "forms/core/entrydefinition.h"
#include "forms/core/listsession.h"
#include "reference/core/referencelists.h"
#include "support/modelwatch.h"
#include "support/testdatabase.h"

namespace sorel {
namespace {

using test::TestDatabase;

void addThirdParty(RecordStore& store, int code, const QString& name, const QString& id = {}) {
  Row row{{QStringLiteral("CODE"), code},
          {QStringLiteral("NOMBENEFICIAIRE"), name},
          {QStringLiteral("IDENTIFIANT"), id.isEmpty() ? QVariant() : QVariant(id)},
          {QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1")}};
  store.post(QStringLiteral("TIERS"), row);
}

QStringList shown(const RowsModel& model, int column) {
  QStringList values;
  for (int r = 0; r < model.rowCount(); ++r) values << model.index(r, column).data().toString();
  return values;
}

class BrowseTest : public ::testing::Test {
 protected:
  TestDatabase base;
  RecordStore store{base.db()};
  ListSession tiers{base.db(), thirdPartyList()};

  int captionColumn(const QString& title) {
    const QList<GridColumn>& columns = tiers.definition().columns;
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].title == title) return i;
    return -1;
  }
};

TEST_F(BrowseTest, SearchIsAPrefixMatchOnTheClickedCaptionWithWildcardsTakenLiterally) {
  const QList<std::pair<int, QString>> rows = {
      {1, QStringLiteral("SAMI")},     {10, QStringLiteral("L'AMI")},
      {12, QStringLiteral("sarra")},   {100, QStringLiteral("100% BIO")},
      {2, QStringLiteral("1000 BIO")}, {21, QStringLiteral("A_B")},
      {3, QStringLiteral("AXB")},      {4, QStringLiteral("L'ARBRE")}};
  for (const auto& [code, name] : rows) addThirdParty(store, code, name);
  tiers.open();
  EXPECT_EQ(shown(*tiers.model(), 0).join(QLatin1Char(',')),
            QStringLiteral("1,2,3,4,10,12,21,100"));

  // Nothing happens before a searchable title is clicked.
  EXPECT_FALSE(tiers.search(QStringLiteral("1")));
  tiers.sortByColumn(captionColumn(QStringLiteral("Type Id")));
  EXPECT_EQ(tiers.searchCaption(), QStringLiteral("Type Id"));
  EXPECT_FALSE(tiers.search(QStringLiteral("1")));
  EXPECT_EQ(tiers.model()->rowCount(), 8);

  struct Case {
    const char* caption;
    const char* text;
    const char* codes;
  };
  const Case cases[] = {
      {"Code", "1", "1,10,12,100"},
      {"Nom Tiers", "SA", "1,12"},  // the box types capitals; names match whatever their case
      {"Nom Tiers", "L'A", "10,4"},
      {"Nom Tiers", "100%", "100"},
      {"Nom Tiers", "A_", "21"},
      {"Nom Tiers", "", "100,2,3,21,10,4,1,12"},
      {"Nom Tiers", "ZZ", ""},
  };
  for (const Case& c : cases) {
    tiers.sortByColumn(captionColumn(QString::fromUtf8(c.caption)));
    ASSERT_TRUE(tiers.search(QString::fromUtf8(c.text).toUpper())) << c.caption;
    EXPECT_EQ(shown(*tiers.model(), 0).join(QLatin1Char(',')), QString::fromUtf8(c.codes))
        << c.caption << " / " << c.text;
  }
}

TEST_F(BrowseTest, TitleClicksSortByGridColumnsOnlyAndGreyTheClickedColumn) {
  ListQuery query(thirdPartyList());
  EXPECT_THROW(query.sortBy(QStringLiteral("CODE; DELETE FROM TIERS")), Error);
  EXPECT_EQ(query.sortBy(QStringLiteral("ADRESSE")).sql,
            QStringLiteral("SELECT * FROM TIERS ORDER BY ADRESSE, CODE"));

  // The type list resets only its first three columns.
  ListSession types(base.db(), withholdingTypeList());
  types.open();
  types.sortByColumn(4);  // "Annexe"
  types.sortByColumn(0);  // "N°Type": column 4 stays grey
  EXPECT_TRUE(types.model()->isMarked(0));
  EXPECT_TRUE(types.model()->isMarked(4));
  types.sortByColumn(1);
  EXPECT_FALSE(types.model()->isMarked(0));
  EXPECT_EQ(types.model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
            QColor(192, 192, 192));
  EXPECT_EQ(types.model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(),
            QColor(244, 255, 255));
}

TEST_F(BrowseTest, RowsArriveByPagesInOneOrderWithoutHoldingATransaction) {
  const int total = 2 * RowsModel::kPageSize + 37;
  {
    Transaction transaction(base.db());
    for (int code = 1; code <= total; ++code)
      addThirdParty(store, code, QStringLiteral("MEME NOM"));  // ties: the key orders them
    transaction.commit();
  }
  tiers.sortByColumn(captionColumn(QStringLiteral("Nom Tiers")));
  RowsModel& model = *tiers.model();
  EXPECT_EQ(model.rowCount(), RowsModel::kPageSize);
  // Only the counting statement's own transaction is open on this connection.
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE "
                                             "MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                .toInt(),
            1);
  while (model.canFetchMore()) model.fetchMore();
  ASSERT_EQ(model.rowCount(), total);
  for (int r = 0; r < total; ++r) ASSERT_EQ(model.row(r).value(QStringLiteral("CODE")), r + 1);
  EXPECT_EQ(model.find({{QStringLiteral("CODE"), QStringLiteral("300")}}), 299);
}

TEST_F(BrowseTest, RowsModelKeepsTheModelRulesFromAnEmptyListToSeveralPages) {
  test::watchModel(tiers.model());
  // An empty list: opened, its titles clicked, searched.
  tiers.open();
  tiers.sortByColumn(0);
  tiers.sortByColumn(captionColumn(QStringLiteral("Nom Tiers")));
  EXPECT_TRUE(tiers.search(QStringLiteral("ZZ")));
  EXPECT_EQ(tiers.model()->rowCount(), 0);

  // More than a page. The tester asks for the next page from inside its own handling of a reset
  // and then counts the rows it made the model insert as part of that reset; so this list is
  // watched from after its opening (the tester reads the second page) and each later change
  // stays within one page.
  const int total = RowsModel::kPageSize + 5;
  {
    Transaction transaction(base.db());
    for (int code = 1; code <= total; ++code) addThirdParty(store, code, QStringLiteral("NOM"));
    transaction.commit();
  }
  ListSession paged(base.db(), thirdPartyList());
  paged.sortByColumn(0);  // "Code": opens the list and makes the codes searchable
  test::watchModel(paged.model());
  EXPECT_EQ(paged.model()->rowCount(), total);
  paged.model()->markSorted(1, -1);
  EXPECT_TRUE(paged.search(QStringLiteral("1")));
  paged.model()->refresh();
  Row added = paged.newRow();
  added.insert(QStringLiteral("CODE"), 1000);
  added.insert(QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("NOUVEAU"));
  added.insert(QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("1"));
  const int shownAt = paged.save(added);
  ASSERT_GE(shownAt, 0);
  paged.remove(shownAt);
  EXPECT_EQ(paged.model()->find({{QStringLiteral("CODE"), 1000}}), -1);
  // A statement the engine refuses leaves an empty grid, still consistent.
  EXPECT_THROW(paged.open({QStringLiteral("SELECT * FROM TABLE_INCONNUE"), {}}), Error);
  EXPECT_EQ(paged.model()->rowCount(), 0);
}

TEST_F(BrowseTest, EntryFieldsPadConvertAndRefuseWithTheColumnNamed) {
  const EntryDefinition entry = thirdPartyEntry();
  EntryRecord record(entry, tableColumns(base.db(), QStringLiteral("TIERS")), tiers.newRow());
  record.setText(QStringLiteral("CODE"), QStringLiteral("7"));
  record.setText(QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567A"));
  record.leave(QStringLiteral("IDENTIFIANT"));
  record.setText(QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("ALI"));
  record.leave(QStringLiteral("NOMBENEFICIAIRE"));
  record.setValue(QStringLiteral("TYPEIDENTIFIANT"), choiceCode(QStringLiteral("2: N° CIN")));
  record.leave(QStringLiteral("CODE"));  // not a padded field
  EXPECT_EQ(record.maxLength(QStringLiteral("ADRESSE")), 120);
  tiers.open();
  const int shownAt = tiers.save(record.row());
  const Row stored = store.fetch(QStringLiteral("TIERS"), {{QStringLiteral("CODE"), 7}});
  EXPECT_EQ(stored.value(QStringLiteral("IDENTIFIANT")), QStringLiteral("1234567A     "));
  EXPECT_EQ(stored.value(QStringLiteral("NOMBENEFICIAIRE")).toString(),
            QStringLiteral("ALI") + QString(37, QLatin1Char(' ')));
  EXPECT_EQ(stored.value(QStringLiteral("TYPEIDENTIFIANT")), QStringLiteral("2"));
  EXPECT_EQ(tiers.row(shownAt).value(QStringLiteral("CODE")), 7);

  // Bad input: the message names the column and the value; nothing is written.
  const EntryDefinition person = personnelEntry();
  const QList<ColumnInfo> personnel = tableColumns(base.db(), QStringLiteral("PERSONNEL"));
  struct Case {
    const char* column;
    const char* text;
    const char* named;
  };
  const Case cases[] = {{"ENFANT", "deux", "ENFANT"},
                        {"DATEDEBUT", "31/02/2023", "DATEDEBUT"},
                        {"MATRICULE", "", "MATRICULE"}};
  ListSession staff(base.db(), personnelList());
  for (const Case& c : cases) {
    EntryRecord bad(person, personnel, staff.newRow());
    bad.setText(QStringLiteral("MATRICULE"), QStringLiteral("000001"));
    bad.setText(QString::fromLatin1(c.column), QString::fromUtf8(c.text));
    try {
      staff.save(bad.row());
      ADD_FAILURE() << c.column;
    } catch (const Error& error) {
      EXPECT_EQ(error.facts().column, QString::fromLatin1(c.column))
          << error.message().toStdString();
    }
  }
  EXPECT_EQ(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM PERSONNEL")).toInt(), 0);

  // Dates and decimals typed the French way.
  EntryRecord good(person, personnel, staff.newRow());
  good.setText(QStringLiteral("MATRICULE"), QStringLiteral("000002"));
  good.setText(QStringLiteral("DATEDEBUT"), QStringLiteral("15/03/2023"));
  staff.save(good.row());
  EXPECT_EQ(store
                .fetch(QStringLiteral("PERSONNEL"),
                       {{QStringLiteral("MATRICULE"), QStringLiteral("000002")}})
                .value(QStringLiteral("DATEDEBUT"))
                .toDate(),
            QDate(2023, 3, 15));
  ColumnInfo rate{QStringLiteral("TAUX"), QStringLiteral("DOUBLE PRECISION")};
  EXPECT_EQ(valueFromText(rate, QStringLiteral("1,5")), QVariant(1.5));
}

TEST_F(BrowseTest, AFailedPostLeavesTheTableAsItWas) {
  addThirdParty(store, 7, QStringLiteral("SEPT"));
  tiers.open();
  Row duplicate{{QStringLiteral("CODE"), 7},
                {QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("AUTRE")}};
  EXPECT_THROW(tiers.save(duplicate), Error);
  EXPECT_THROW(tiers.remove(5), Error);  // no current row
  EXPECT_EQ(shown(*tiers.model(), 1), QStringList{QStringLiteral("SEPT")});
}

// An edit starts from the row as stored now, not as the grid read it: another desk's change made
// since is shown and saved over without a refusal; a row gone meanwhile is named.
TEST_F(BrowseTest, AnEditStartsFromTheRowAsStoredNow) {
  addThirdParty(store, 7, QStringLiteral("SEPT"));
  tiers.open();
  runQuery(base.secondConnection(),
           QStringLiteral("UPDATE TIERS SET NOMBENEFICIAIRE = 'SEPT BIS' WHERE CODE = 7"));
  Row row = tiers.rowAsStored(0);
  EXPECT_EQ(row.value(QStringLiteral("NOMBENEFICIAIRE")).toString().trimmed(),
            QStringLiteral("SEPT BIS"));
  const Row read = row;
  row.insert(QStringLiteral("ADRESSE"), QStringLiteral("RUE 7"));
  EXPECT_NO_THROW(tiers.save(row, read));
  runQuery(base.secondConnection(), QStringLiteral("DELETE FROM TIERS"));
  try {
    tiers.rowAsStored(0);
    ADD_FAILURE() << "a deleted row was edited";
  } catch (const Error& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("CODE 7")))
        << error.message().toStdString();
  }
}

TEST_F(BrowseTest, ATitleClickKeepsTheFilterOfACallersStatement) {
  ListSession types(base.db(), withholdingTypePicker());
  types.open(typesOfAnnex(2));
  const int offered = types.model()->rowCount();
  ASSERT_GT(offered, 1);
  types.sortByColumn(1);  // "Désignation de la Retenue"
  ASSERT_EQ(types.model()->rowCount(), offered);
  QStringList designations;
  for (int r = 0; r < offered; ++r) {
    EXPECT_EQ(types.row(r).value(QStringLiteral("ANNEXE")).toInt(), 2);
    designations << types.row(r).value(QStringLiteral("DESIGNATION")).toString();
  }
  QStringList sorted = designations;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(designations, sorted);
  types.open();  // the base statement again: every type
  types.sortByColumn(0);
  EXPECT_GT(types.model()->rowCount(), offered);
}

TEST(EntryTypingTest, NumbersDatesAndShownTexts) {
  struct Typed {
    const char* text;
    int decimals;
    bool negative;
    bool accepted;
  };
  const Typed typed[] = {
      {"", 3, false, true},        {"1234,5", 3, false, true}, {"12,", 3, false, true},
      {"-", 3, true, true},        {"-4,25", 3, true, true},   {"-4", 3, false, false},
      {"1,2345", 3, false, false}, {"1,2,3", 3, false, false}, {"12a", 3, false, false},
      {"1.5", 3, false, true},     {"12", 0, false, true},     {"1,5", 0, false, false},
      {"2 137,5", 3, false, true}};  // as the import reads them
  for (const Typed& t : typed)
    EXPECT_EQ(isTypedNumber(QString::fromLatin1(t.text), t.decimals, t.negative), t.accepted)
        << t.text;

  const ColumnInfo date{QStringLiteral("DATEFIN"), QStringLiteral("DATE")};
  for (const char* good : {"", "//", "28/02/2023", "29/02/2024"})
    EXPECT_TRUE(textProblem(date, QString::fromLatin1(good)).isEmpty()) << good;
  for (const char* bad : {"31/02/2023", "29/02/2023", "12/13/2023", "12/0/"})
    EXPECT_TRUE(textProblem(date, QString::fromLatin1(bad)).contains(QString::fromLatin1(bad)))
        << bad;
  EXPECT_EQ(valueFromText(date, QStringLiteral("//")), QVariant());

  const ColumnInfo amount{QStringLiteral("MONTANT"), QStringLiteral("DOUBLE PRECISION")};
  const ColumnInfo name{QStringLiteral("NOM"), QStringLiteral("VARCHAR"), 40};
  EXPECT_EQ(fieldText(&amount, QVariant()), QStringLiteral("0,000"));
  EXPECT_EQ(fieldText(&amount, 1234.5), QStringLiteral("1 234,500"));
  EXPECT_EQ(valueFromText(amount, QStringLiteral("1\u00a0234,5")), QVariant(1234.5));
  EXPECT_EQ(fieldText(&name, QStringLiteral(" ALI   ")), QStringLiteral(" ALI"));
  EXPECT_EQ(fieldText(&name, QVariant()), QString());
}

}  // namespace
}  // namespace sorel
