/*
 * Qt Test suite that drives the withholding windows with simulated keys and clicks against a
 * fixture-filled test database. Each test builds a TestDatabase, fills it through
 * WithholdingsFixture, wraps it in a ShellContext for the fixture's company and exercise, and
 * opens a list window. It reaches the entry window that a list button opens through lastEntry.
 * Keys go to whichever widget has focus, so a test activates the window and sets focus before
 * typing. Results are checked both on the widgets and in the database through RecordStore and
 * scalar, and message texts are read from a BoxCloser.
 */
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "forms/core/rowsmodel.h"
#include "forms/ui/pickerwindow.h"
#include "support/widgettesting.h"
#include "support/withholdingsfixture.h"
#include "withholdings/core/operation.h"
#include "withholdings/ui/tfrmsaisiemaj.h"
#include "withholdings/ui/withholdingwindows.h"

using namespace sorel;
using namespace Qt::StringLiterals;

namespace {

// Builds a context over the test database's data, filling only the company code and exercise from
// the scope; without these the windows refuse to open, as the last test shows.
ShellContext contextOf(test::TestDatabase& base, const Scope& scope) {
  ShellContext context{&base.data(), {}, {}};
  context.company.CodeSociete = scope.codeSociete;
  context.company.Exercice = scope.exercice;
  return context;
}

// Keys typed where the focus is, as the user types them.
void type(const QString& text) {
  // Focus is read again for every character, so a key that moves focus sends the next one to the
  // new widget; characters outside Latin-1 do not arrive as typed.
  for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
void press(Qt::Key key) {
  QTest::keyClick(QApplication::focusWidget(), key);
}

// Searches all descendants of the list and takes the last match, which relies on the newest entry
// window being found last; returns nullptr when there is none.
template <typename Window>
Window* lastEntry(QWidget* list) {
  const auto entries = list->findChildren<Window*>();
  return entries.isEmpty() ? nullptr : entries.last();
}

// Title of the tab currently shown in the entry's help widget; the grid tests expect it to change
// with the current column.
QString helpPage(ui::TFrmsaisiemaj* entry) {
  return entry->help()->tabText(entry->help()->currentIndex());
}

// Chooses, in the picker about to open, the row whose column holds value.
void chooseInNextPicker(const char* column, const QVariant& value) {
  // Must be called before the action that opens the picker, because a modal picker blocks the
  // test; the 50 ms timer then fires inside the picker's own event loop. If no modal picker is
  // active, the last visible top-level picker is used.
  QTimer::singleShot(50, [column, value] {
    auto* picker = qobject_cast<ui::PickerWindow*>(QApplication::activeModalWidget());
    if (!picker) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ui::PickerWindow*>(w); p && p->isVisible()) picker = p;
    }
    QVERIFY(picker);
    RowsModel* rows = picker->panel()->session().model();
    test::watchModel(rows);
    // Compares the column's value to the wanted QVariant and double-clicks the first matching row,
    // which stands for the user's choice.
    for (int i = 0; i < rows->rowCount(); ++i)
      if (rows->row(i).value(QString::fromLatin1(column)) == value) {
        test::doubleClick(picker->panel()->grid(), i);
        return;
      }
    // With no match, the picker is rejected first so the blocked event loop returns, and only then
    // is the failure recorded.
    picker->reject();
    QFAIL("no such row in the picker");
  });
}

// Types into an entry field and leaves it with Enter.
void typeInto(ui::EntryWindow* entry, const char* key, const QString& text) {
  // The field must be a QLineEdit, or the test fails naming the key. selectAll makes the typed
  // text replace any existing content, and Return leaves the field so the window reacts to the
  // value as it does on Enter.
  auto* field = qobject_cast<QLineEdit*>(entry->field(QString::fromLatin1(key)));
  QVERIFY2(field, key);
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace

// Each slot builds its own database and windows, so no test depends on another's data.
class WithholdingWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Adds a new operation, types a legal person's code, which fills the beneficiary name, then
  // walks and posts a grid line.
  void detailGridIsEnteredWithEnterAndItsHelpFollowsTheColumn() {
    test::TestDatabase base;
    test::WithholdingsFixture fixture(base);
    ShellContext context = contextOf(base, fixture.scope);
    ui::TFrmsaisie list(context);
    list.show();
    list.button(u"Ajouter"_s)->click();
    auto* entry = lastEntry<ui::TFrmsaisiemaj>(&list);
    QVERIFY(entry);
    QCOMPARE(entry->windowTitle(), u"Saisie Quotidienne"_s);
    entry->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(entry));
    typeInto(entry, "CODE", QString::number(fixture.legalPerson));
    QCOMPARE(entry->record().row().value(u"NOMBENEFICIARE"_s).toString(), u"SOCIETE ALPHA SARL"_s);

    // Into the grid: a new line, first column, its help page.
    test::watchModel(entry->grid()->lines());
    // Focusing the grid creates its first line with the cursor in column 0.
    entry->grid()->setFocus();
    QCOMPARE(entry->grid()->lines()->lineCount(), 1);
    QCOMPARE(entry->grid()->currentIndex().column(), 0);
    QCOMPARE(helpPage(entry), u"Annexes"_s);
    // Enter walks the columns; each help page follows its column.
    const QList<std::pair<QString, QString>> steps{
        {u"2"_s, u"Types des Retenues"_s},  // to column 1
        {u"8"_s, u"Types des Retenues"_s},  // to column 2, the type's page stays
        {{}, u"Type Mt Act.Comm."_s},       // to column 3
        {{}, u"Type Mt Act Export"_s},      // to column 4
        {{}, u"Type Mt Act Export"_s},      // to column 5
        {u"F12"_s, u"Type Mt Act Export"_s}, {u"1000"_s, u"Type Mt Act Export"_s}};  // to column 7
    // Each step types its text (nothing for an empty one) and presses Enter, which must move
    // exactly one column right. Column 0 gets 2, column 1 gets type 8, column 5 gets F12 and
    // column 6 gets 1000, so the loop ends on column 7.
    int column = 0;
    for (const auto& [text, page] : steps) {
      type(text);
      press(Qt::Key_Return);
      QCOMPARE(entry->grid()->currentIndex().column(), ++column);
      QCOMPARE(helpPage(entry), page);
    }
    const Row typed = entry->grid()->lines()->line(0);
    // Uses -1 when type 8 is unknown, so the comparison fails instead of dereferencing a null
    // type.
    const double rate = entry->operation().type(8) ? entry->operation().type(8)->rate : -1;
    QCOMPARE(typed.value(u"TAUX"_s).toDouble(), rate);
    QVERIFY(!typed.value(u"LIBELLERETENUE"_s).toString().isEmpty());
    // The types page lists the category's types.
    auto* types = entry->help()->findChild<QTableView*>();
    QVERIFY(types->model()->rowCount() > 0);
    // Enter in the rate column posts the line, with its header and totals.
    press(Qt::Key_Return);
    const Scope scope = fixture.scope;
    // Key of the posted line: the fixture's company and exercise, operation 5 and type 8.
    const Row key{{u"CODESOCIETE"_s, scope.codeSociete},
                  {u"EXERCICE"_s, scope.exercice},
                  {u"NUMERO"_s, 5},
                  {u"TYPERETENUE"_s, 8}};
    const Row line = RecordStore(base.db()).fetch(u"RTENUEALASOURCE"_s, key);
    // The withheld amount is base × rate / 100; for example, a rate of 1.5 on 1000 gives 15.
    QCOMPARE(line.value(u"MONTANTRETENUE"_s).toDouble(), 1000 * rate / 100);
    QCOMPARE(line.value(u"CODE"_s).toInt(), fixture.legalPerson);
    QCOMPARE(line.value(u"LISTEFACTURE"_s).toString(), u"F12"_s);
    // Total 0 is the base typed and total 1 the withheld amount, both formatted by gridText as
    // amounts.
    QCOMPARE(entry->totalShown(0), gridText(1000.0, ColumnFormat::Amount));
    QCOMPARE(entry->totalShown(1), gridText(1000 * rate / 100, ColumnFormat::Amount));
    QCOMPARE(list.session().model()->rowCount(), 5);  // the list took the new operation
    // The cursor went to a new line; Up cancels it, leaving no empty line behind.
    QCOMPARE(entry->grid()->lines()->lineCount(), 2);
    QCOMPARE(entry->grid()->currentIndex().row(), 1);
    // The empty trailing line comes and goes with the cursor keys without ever being written; the
    // count below uses the literal company code rather than scope.codeSociete.
    press(Qt::Key_Up);
    QCOMPARE(entry->grid()->lines()->lineCount(), 1);
    press(Qt::Key_Down);
    QCOMPARE(entry->grid()->lines()->lineCount(), 2);
    press(Qt::Key_Down);
    QCOMPARE(entry->grid()->lines()->lineCount(), 1);
    QCOMPARE(scalar(base.db(),
                    u"SELECT COUNT(*) FROM RTENUEALASOURCE WHERE NUMERO = 5 AND "
                    "CODESOCIETE = '1234567AM000'"_s)
                 .toInt(),
             1);
    // Nothing pending: closing asks nothing.
    test::BoxCloser boxes;
    // With no pending changes, closing shows no message.
    entry->close();
    QVERIFY(boxes.texts.isEmpty());
  }

  // Edits operation 2, whose two lines are loaded, and appends a third line that must be refused.
  void aRefusedLineIsNamedAndStaysTyped() {
    test::TestDatabase base;
    test::WithholdingsFixture fixture(base);
    ShellContext context = contextOf(base, fixture.scope);
    ui::TFrmsaisie list(context);
    list.show();
    list.panel()->selectRow(1);  // operation 2
    list.button(u"Modifier"_s)->click();
    auto* entry = lastEntry<ui::TFrmsaisiemaj>(&list);
    QVERIFY(entry);
    QCOMPARE(entry->grid()->lines()->lineCount(), 2);
    entry->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(entry));
    entry->grid()->setFocus();
    entry->grid()->appendLine();
    test::BoxCloser boxes;
    type(u"2"_s);
    press(Qt::Key_Return);
    // After this Enter the cursor is on column 2; the loop's five presses bring it to column 7,
    // and the next press tries to post.
    type(u"5"_s);  // a type that needs the kind of amount
    press(Qt::Key_Return);
    for (int i = 2; i < 7; ++i) press(Qt::Key_Return);
    press(Qt::Key_Return);  // post at the rate column
    // QTRY_COMPARE waits for the refusal message, which names the allowed range de 0 à 8.
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(u"de 0 à 8"_s), qPrintable(boxes.texts.first()));
    // The refused line stays pending with the cursor still on it (row 2), so the typed values are
    // not lost.
    QVERIFY(entry->grid()->lines()->hasPending());
    QCOMPARE(entry->grid()->currentIndex().row(), 2);
    // "Valider" is refused the same way; the window stays open.
    entry->findChild<QPushButton*>(u"Valider"_s)->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY(entry->isVisible());
  }

  // Typing code 999 opens the picker; chooseInNextPicker is armed before typing so the natural
  // person gets chosen in it.
  void anUnknownThirdPartyCodeOpensThePicker() {
    test::TestDatabase base;
    test::WithholdingsFixture fixture(base);
    ShellContext context = contextOf(base, fixture.scope);
    ui::TFrmsaisie list(context);
    list.show();
    list.button(u"Ajouter"_s)->click();
    auto* entry = lastEntry<ui::TFrmsaisiemaj>(&list);
    QVERIFY(entry);
    QVERIFY(QTest::qWaitForWindowExposed(entry));
    chooseInNextPicker("CODE", fixture.naturalPerson);
    typeInto(entry, "CODE", u"999"_s);
    // Waits for the timer-driven choice, after which the name and identifier come from the chosen
    // third party.
    QTRY_COMPARE(entry->record().row().value(u"CODE"_s).toInt(), fixture.naturalPerson);
    QCOMPARE(entry->record().row().value(u"NOMBENEFICIARE"_s).toString(), u"BEN SALAH MOHAMED"_s);
    QCOMPARE(qobject_cast<QLineEdit*>(entry->field(u"IDENTIFIANT"_s))->text(), u"01234567"_s);
    // Closing a new operation with a third party asks once; "Oui" writes it.
    test::BoxCloser boxes;
    // Closing asks one question; the test then finds the new operation's header, number 5, in
    // RTENUEALASOURCERECAP.
    entry->close();
    QCOMPARE(boxes.texts, QStringList{u"Enregistrer les modifications ?"_s});
    QVERIFY(!RecordStore(base.db())
                 .fetch(u"RTENUEALASOURCERECAP"_s, {{u"CODESOCIETE"_s, fixture.scope.codeSociete},
                                                    {u"EXERCICE"_s, fixture.scope.exercice},
                                                    {u"NUMERO"_s, 5}})
                 .isEmpty());
  }

  // Deleting an operation takes its lines with it, and the type-change and cleanup commands report
  // what they did.
  void listCommandsDeleteWithLinesAndChangeTypes() {
    test::TestDatabase base;
    test::WithholdingsFixture fixture(base);
    ShellContext context = contextOf(base, fixture.scope);
    ui::TFrmsaisie list(context);
    list.show();
    const auto lineCount = [&] {
      return scalar(base.db(), u"SELECT COUNT(*) FROM RTENUEALASOURCE"_s).toInt();
    };
    // Baseline: the side panel shows every line in the table except those of the other
    // establishment's first operation.
    const int lines = lineCount();
    QCOMPARE(list.sidePanel()->session().model()->rowCount(),
             lines - int(fixture.operationsOf(fixture.otherEstablishment).first().lines.size()));
    test::BoxCloser boxes;
    list.panel()->selectRow(0);
    // Deleting row 0 removes the first operation and its lines, leaving three operations in the
    // list.
    list.button(u"Supprimer"_s)->click();
    QCOMPARE(lineCount(), lines - int(fixture.operations.first().lines.size()));
    QCOMPARE(list.session().model()->rowCount(), 3);
    QCOMPARE(list.sidePanel()->session().model()->rowCount(),
             lines - int(fixture.operations.first().lines.size()) - 1);

    // A non-numeric new type is refused with a message naming it and the panel stays open; type 9
    // then changes one line and the panel hides.
    list.button(u"Changer Type de +eurs Saisies"_s)->click();
    QVERIFY(list.changePanel()->isVisible());
    list.findChild<QLineEdit*>(u"AncienType"_s)->setText(u"8"_s);
    list.findChild<QLineEdit*>(u"NouveauType"_s)->setText(u"abc"_s);
    list.findChild<QPushButton*>(u"Ok"_s)->click();
    QVERIFY2(boxes.texts.last().contains(u"abc"_s), qPrintable(boxes.texts.last()));
    QVERIFY(list.changePanel()->isVisible());
    list.findChild<QLineEdit*>(u"NouveauType"_s)->setText(u"9"_s);
    list.findChild<QPushButton*>(u"Ok"_s)->click();
    QCOMPARE(boxes.texts.last(), u"Changement effectué avec succès : 1 ligne modifiée."_s);
    QVERIFY(!list.changePanel()->isVisible());

    // "Nettoyer la base" cleans this company's other exercises and says what each table lost.
    runQuery(base.db(),
             u"INSERT INTO RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS) "
             "VALUES ('1234567AM000', '2022', 'E001', 1)"_s);
    runQuery(base.db(),
             u"INSERT INTO RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS) "
             "VALUES ('1234567AM001', '2022', 'E001', 1)"_s);
    list.button(u"Nettoyer la base"_s)->click();
    QVERIFY2(boxes.texts.last().startsWith(u"Nettoyage effectué"_s),
             qPrintable(boxes.texts.last()));
    QVERIFY2(boxes.texts.last().contains(u"RETENUEPERSONNEL : 1 ligne"_s),
             qPrintable(boxes.texts.last()));
    QCOMPARE(scalar(base.db(), u"SELECT COUNT(*) FROM RETENUEPERSONNEL WHERE EXERCICE = '2022'"_s)
                 .toInt(),
             1);
  }

  // Each window lives in its own block, so it is destroyed before the next kind opens.
  void salaryRebateAndClientEntriesLookUpAndCompute() {
    test::TestDatabase base;
    test::WithholdingsFixture fixture(base);
    ShellContext context = contextOf(base, fixture.scope);
    {
      ui::TFrmretenuespersonnel list(context);
      list.show();
      QCOMPARE(list.session().model()->rowCount(), fixture.salaryMonths.size());
      list.button(u"Ajouter"_s)->click();
      auto* entry = lastEntry<ui::EntryWindow>(&list);
      QVERIFY(entry);
      QCOMPARE(entry->objectName(), u"TFrmretenuepersonnelmaj"_s);
      // A new salary entry starts with a net of zero.
      QCOMPARE(qobject_cast<QLineEdit*>(entry->field(u"NETSERVIS"_s))->text(), gridText(0.0));
      typeInto(entry, "MOIS", u"4"_s);
      // The matricule is typed with a leading space, and the lookup still finds the employee.
      typeInto(entry, "MATRICULE", u" e001"_s.toUpper());
      QCOMPARE(entry->record().row().value(u"NOMPRENOM"_s).toString(), u"TRABELSI AMINA"_s);
      typeInto(entry, "REVENUIMPOSABLE", u"1000"_s);
      typeInto(entry, "AVANTAGENATURE", u"100"_s);
      typeInto(entry, "RETENUE", u"150"_s);
      typeInto(entry, "CONTRIBUTIONSOCIALE", u"10"_s);
      // The figures fit 1000 + 100 − 150 − 10 = 940.
      QCOMPARE(qobject_cast<QLineEdit*>(entry->field(u"NETSERVIS"_s))->text(), gridText(940.0));
      entry->findChild<QPushButton*>(u"OK"_s)->click();
      QCOMPARE(list.session().model()->rowCount(), fixture.salaryMonths.size() + 1);
    }
    {
      ui::TFrmsaisieclient list(context);
      list.show();
      list.button(u"Ajouter"_s)->click();
      auto* entry = lastEntry<ui::EntryWindow>(&list);
      QVERIFY(entry);
      typeInto(entry, "CODE", QString::number(fixture.legalPerson));
      // Type 9 fills the rate and label, and the withheld amount follows as 2000 × rate / 100.
      typeInto(entry, "TYPERETENUE", u"9"_s);
      const double rate = entry->record().row().value(u"TAUX"_s).toDouble();
      QVERIFY(!entry->record().row().value(u"LIBELLERETENUE"_s).toString().isEmpty());
      typeInto(entry, "MONTANTBRUT", u"2000"_s);
      QCOMPARE(entry->record().row().value(u"MONTANTRETENUE"_s).toDouble(), 2000 * rate / 100);
      entry->findChild<QPushButton*>(u"OK"_s)->click();
      QCOMPARE(list.session().model()->rowCount(), 2);
    }
    {
      ui::Tfrmristourne list(context);
      list.show();
      list.button(u"Ajouter"_s)->click();
      auto* entry = lastEntry<ui::EntryWindow>(&list);
      QVERIFY(entry);
      typeInto(entry, "CODE", QString::number(fixture.nonResident));
      // The non-resident's identifier type comes from the third-party lookup.
      QCOMPARE(entry->record().row().value(u"TYPEIDENTIFIANT"_s).toString(), u"4"_s);
      // Comma decimal input is accepted and stored as 250.5, read back by the literal code 103.
      typeInto(entry, "MONTANTRISTOURNE", u"250,5"_s);
      entry->findChild<QPushButton*>(u"OK"_s)->click();
      QCOMPARE(list.session().model()->rowCount(), 2);
      QCOMPARE(scalar(base.db(), u"SELECT MONTANTRISTOURNE FROM RISTOURNE WHERE CODE = 103"_s)
                   .toDouble(),
               250.5);
    }
  }

  // With an empty company in the context, the windows throw sorel::Error from their constructors.
  void theWindowsNeedAnOpenCompany() {
    test::TestDatabase base;
    ShellContext context{&base.data(), {}, {}};
    QVERIFY_THROWS_EXCEPTION(sorel::Error, ui::TFrmsaisie{context});
    QVERIFY_THROWS_EXCEPTION(sorel::Error, ui::TFrmsaisieclient{context});
  }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(WithholdingWindowsTest)
#include "withholdingwindows_test.moc"
