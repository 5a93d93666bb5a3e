/*
 * Checks the annex descriptors against the test database's tables and the defaults each annex
 * gives its rows. The first test compares each descriptor's declared columns with tableColumns by
 * name, type and width. It also checks that every column named in any of the descriptor's lists
 * resolves. The second test creates and posts rows through RecordStore and reads what was stored.
 */
#include <gtest/gtest.h>

#include "annexfixture.h"
#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/tablecolumns.h"

namespace sorel::annexes {
namespace {

using namespace test;
using sorel::test::TestDatabase;

TEST(AnnexDescriptors, ColumnsAreThoseOfTheTablesAndEveryNamedColumnExists) {
  TestDatabase base;
  for (const AnnexDescriptor* a : allAnnexes()) {
    SCOPED_TRACE(a->name.toStdString());
    QStringList declared, actual;
    for (const AnnexColumn& c : a->columns)
      declared << QStringLiteral("%1 %2 width %3").arg(c.name, c.sqlType).arg(c.width);
    for (const ColumnInfo& c : tableColumns(base.db(), a->table)) {
      // Text types carry their length both in the type and as width. NUMERIC carries precision and
      // scale in the type, with width 0 like every other non-text type.
      const bool text = c.type.endsWith(QLatin1String("CHAR"));
      const QString type = text ? QStringLiteral("%1(%2)").arg(c.type).arg(c.width)
                           : c.type == QLatin1String("NUMERIC")
                               ? QStringLiteral("NUMERIC(%1,%2)").arg(c.width).arg(c.scale)
                               : c.type;
      actual << QStringLiteral("%1 %2 width %3").arg(c.name, type).arg(text ? c.width : 0);
    }
    EXPECT_EQ(declared, actual);

    // Gathers the columns named for padding, clearing, spreadsheet export, defaults, computations,
    // grid, totals, search and entry fields. column() throws for an unknown name, and totals with
    // an empty column are skipped.
    QStringList named = a->padded + a->cleared + a->spreadsheetColumns;
    for (const QList<Default>* list : {&a->newRowValues, &a->postDefaults, &a->verifyDefaults})
      for (const Default& d : *list) named << d.column;
    for (const Computation& c : a->computed) named << c.column;
    for (const GridColumn& g : a->grid) named << g.column;
    for (const TotalField& t : a->totals)
      if (!t.column.isEmpty()) named << t.column;
    for (const SearchField& s : a->search) named << s.column;
    for (const EntryField& f : a->entryFields) named << f.column;
    for (const QString& column : named) EXPECT_NO_THROW(a->column(column)) << column.toStdString();
  }
  // Spreadsheet letters of a few columns are checked, and annex(8) throws an Error.
  EXPECT_EQ(annex(1).spreadsheetLetter(QStringLiteral("MONTANTNET")), QStringLiteral("U"));
  EXPECT_EQ(annex(4).spreadsheetLetter(QStringLiteral("NETSERVIS")), QStringLiteral("X"));
  EXPECT_EQ(annex(7).spreadsheetLetter(QStringLiteral("TYPEMONTANT")), QStringLiteral("J"));
  EXPECT_THROW(annex(8), Error);
}

// What a new row holds, and what a row posted with nothing but its key is stored with.
TEST(AnnexRecordRules, NewRowsAndPostedRowsGetEachAnnexsDefaults) {
  // newRow is what a new entry starts with; postedBare is what the table holds after posting just
  // company, exercise and order number.
  struct Case {
    int annex;
    Row newRow;      // values of a new row (null: must stay empty)
    Row postedBare;  // stored values after posting only the key
  };
  const QVariant null;
  const QList<Case> cases{
      {1,
       {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
        {QStringLiteral("ENFANT"), 0},
        {QStringLiteral("NBJOURS"), 0.0},
        {QStringLiteral("MONTANTNET"), 0.0},
        {QStringLiteral("REDEVANCECOMPENSATION"), 0.0},
        {QStringLiteral("CONTRIBUTIONE2020"), null}},
       {{QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
        {QStringLiteral("CONTRIBUTIONE2020"), 0.0},
        {QStringLiteral("RETENUES20"), 0.0},
        {QStringLiteral("NUMEROTYPE"), null}}},
      {2,
       {{QStringLiteral("NONSOUMISEREGIMEREEL"), QStringLiteral("N")},
        {QStringLiteral("MONTANTBRUT"), 0.0},
        {QStringLiteral("TAUXRETENUE"), 0.0},
        {QStringLiteral("MONTANTPERFORMANCE"), null}},
       {{QStringLiteral("NONSOUMISEREGIMEREEL"), null},
        {QStringLiteral("TYPEMONTSERVISEXPORTATION"), QStringLiteral("0")},
        {QStringLiteral("MONTANTPERFORMANCE"), 0.0},
        {QStringLiteral("BASERETENUETVA"), 0.0}}},
      {3,
       {{QStringLiteral("RETENUESC_G_C"), 0.0}, {QStringLiteral("TAUXRETENUE"), 0.0}},
       {{QStringLiteral("NETSERVIS"), 0.0}, {QStringLiteral("TAUXRETENUE"), 0.0}}},
      {4,
       {{QStringLiteral("TAUXPLUSVALUECESSION"), 0.0},
        {QStringLiteral("MONTANPARADIS"), null},
        {QStringLiteral("TYPEMONTANTSERVIS"), null}},
       {{QStringLiteral("MONTANPARADIS"), 0.0},
        {QStringLiteral("MONTACTNONCOMM"), 0.0},
        {QStringLiteral("TYPEMONTANTSERVIS"), QStringLiteral("0")},
        {QStringLiteral("RETENUESURTVA"), null}}},
      {5,
       {{QStringLiteral("MONTANTC_G_C"), 0.0}, {QStringLiteral("EXPORT10"), null}},
       {{QStringLiteral("EXPORT10"), 0.0},
        {QStringLiteral("RETENUEMONTANT2_3_10"), 0.0},
        {QStringLiteral("MONTANT15"), null}}},
      {6,
       {{QStringLiteral("VENTESVIN"), 0.0},
        {QStringLiteral("TAUXRETENUE"), 0.0},
        {QStringLiteral("MONTANTJEUX"), null}},
       {{QStringLiteral("MONTANTJEUX"), 0.0}, {QStringLiteral("RETENUEINF20000"), 0.0}}},
      {7,
       {{QStringLiteral("MONTANTPAYES"), 0.0}, {QStringLiteral("MONTANTNETSERVIS"), 0.0}},
       {{QStringLiteral("RETENUALASOURCE"), 0.0}, {QStringLiteral("NUMERORECAP"), null}}},
  };
  TestDatabase base;
  RecordStore store(base.db());
  for (const Case& c : cases) {
    const AnnexDescriptor& a = annex(c.annex);
    SCOPED_TRACE(a.name.toStdString());
    // In an empty table a new row takes order number 1 and the scope's company.
    Row row = store.newRow(a.table, kScope);
    EXPECT_EQ(row.value(QStringLiteral("NUMEROORDRE")), 1);
    EXPECT_EQ(row.value(a.companyColumn), kScope.codeSociete);
    expectValues(row, c.newRow);

    Row bare{{a.companyColumn, kScope.codeSociete},
             {QStringLiteral("EXERCICE"), kScope.exercice},
             {QStringLiteral("NUMEROORDRE"), 7}};
    // Posting order number 7 makes the next number 8. The stored row then shows the defaults
    // applied at post time, such as a null NUMEROTYPE in annex I.
    store.post(a.table, bare);
    EXPECT_EQ(store.nextNumber(a.table, kScope), 8);
    expectValues(onlyRow(base.db(), a), c.postedBare);
  }
}

}  // namespace
}  // namespace sorel::annexes
