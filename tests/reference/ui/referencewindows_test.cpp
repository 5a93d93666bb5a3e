/*
 * Drives the reference-data windows through Qt Test, with a fresh test database in each slot. A
 * list window opens entry windows through its "Ajouter" button. The test types into their fields
 * by column name, posts with F10 or OK, and checks the TIERS table with direct SQL counts. Pickers
 * run modally inside pick(), so each double-click or reject is queued on a zero-delay single-shot
 * timer before pick() starts its loop. The footer page of the type window is checked for posting
 * when its cursor moves on and when the window closes.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "reference/core/referencelists.h"
#include "reference/ui/referencewindows.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"

using namespace sorel;

class ReferenceWindowsTest : public QObject {
  Q_OBJECT

 private:
  // Returns the last EntryWindow that findChildren lists, which these tests take as the one
  // "Ajouter" just opened. Gives nullptr when the list has none, so QVERIFY can catch an entry
  // window that never opened.
  static ui::EntryWindow* lastEntry(QWidget* list) {
    const QList<ui::EntryWindow*> entries = list->findChildren<ui::EntryWindow*>();
    return entries.isEmpty() ? nullptr : entries.last();
  }
  // qobject_cast yields nullptr when the field for that column is not a QLineEdit, so callers must
  // only name line-edit columns.
  static QLineEdit* edit(ui::EntryWindow* entry, const char* column) {
    return qobject_cast<QLineEdit*>(entry->field(QString::fromLatin1(column)));
  }
  // The condition is spliced into the SQL text as it stands, so callers pass literal conditions
  // such as "CODE = 8". Passing "1 = 1" counts every row.
  int count(const test::TestDatabase& base, const char* where) {
    return scalar(base.db(),
                  QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE %1").arg(QLatin1String(where)))
        .toInt();
  }

 private slots:
  // F10 posts the record, and the close box afterwards keeps it. After F10 followed by the
  // "fermer" button, no row with CODE 8 is left in TIERS.
  void f10ThenCloseBoxSavesAndFermerDiscards() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmtiersgrille list(context);
    list.show();

    list.button(QStringLiteral("Ajouter"))->click();
    ui::EntryWindow* entry = lastEntry(&list);
    QVERIFY(entry);
    QTest::keyClicks(edit(entry, "CODE"), QStringLiteral("7"));
    QTest::keyClicks(edit(entry, "NOMBENEFICIAIRE"), QStringLiteral("ALI"));
    QTest::keyClick(edit(entry, "NOMBENEFICIAIRE"), Qt::Key_F10);
    entry->close();  // the close box
    // The SQL count reads the database while rowCount reads the list's session model, so both the
    // store and the grid must show the posted row.
    QCOMPARE(count(base, "CODE = 7 AND NOMBENEFICIAIRE = 'ALI'"), 1);
    QCOMPARE(list.session().model()->rowCount(), 1);

    list.button(QStringLiteral("Ajouter"))->click();
    entry = lastEntry(&list);
    QTest::keyClicks(edit(entry, "CODE"), QStringLiteral("8"));
    QTest::keyClick(edit(entry, "CODE"), Qt::Key_F10);
    entry->findChild<QPushButton*>(QStringLiteral("fermer"))->click();
    QCOMPARE(count(base, "CODE = 8"), 0);
  }

  // The three codes are one already inserted above, letters, and nothing. Each refusal must leave
  // the entry open, and its message must name the field: the column name CODE for the duplicate,
  // the caption "Code" for the other two.
  void aRefusedPostKeepsTheWindowOpenAndNamesTheField() {
    test::TestDatabase base;
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (7)"));
    ShellContext context{&base.data()};
    ui::TFrmtiersgrille list(context);
    list.show();
    test::BoxCloser boxes;
    const struct {
      const char* code;
      const char* named;
    } cases[] = {{"7", "CODE"}, {"abc", "Code"}, {"", "Code"}};
    for (const auto& c : cases) {
      list.button(QStringLiteral("Ajouter"))->click();
      // QPointer becomes null if a refused post destroyed the window, so the check below fails
      // instead of touching a deleted widget.
      QPointer<ui::EntryWindow> entry = lastEntry(&list);
      QTest::keyClicks(edit(entry, "CODE"), QString::fromLatin1(c.code));
      entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
      QVERIFY(entry && entry->isVisible());
      QVERIFY2(boxes.texts.last().contains(QString::fromLatin1(c.named)),
               qPrintable(boxes.texts.last()));
      // Cancelling frees the list for the next case. The final count of 1 shows that none of the
      // three codes was stored beside the row inserted first.
      entry->findChild<QPushButton*>(QStringLiteral("Annuler"))->click();
    }
    QCOMPARE(count(base, "1 = 1"), 1);
  }

  // Return and Enter move focus forward through the entry's tab order and Up moves it back, so the
  // checks follow focusWidget after each key.
  void enterAndUpFollowTheTabOrderAndWrap() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmtiersgrille list(context);
    list.show();
    list.button(QStringLiteral("Ajouter"))->click();
    ui::EntryWindow* entry = lastEntry(&list);
    // Key-driven focus needs the entry to be the active window; without this wait, focusWidget can
    // still belong to the list.
    entry->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(entry));
    QWidget* code = entry->field(QStringLiteral("CODE"));
    code->setFocus();
    // TYPEIDENTIFIANT follows CODE in the tab order, so Return from CODE must land on it.
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), entry->field(QStringLiteral("TYPEIDENTIFIANT")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), code);
    // Up from the first field wraps to the last control of the tab order ("Annuler"; "fermer"
    // is outside it), and Enter from the last field reaches "OK".
    QTest::keyClick(code, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Annuler"));
    // ADRESSE is the last field, so Enter from it reaches the OK button.
    entry->field(QStringLiteral("ADRESSE"))->setFocus();
    QTest::keyClick(entry->field(QStringLiteral("ADRESSE")), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("OK"));
    // Leaving a padded field fills it to its width.
    QTest::keyClicks(edit(entry, "IDENTIFIANT"), QStringLiteral("1234567A"));
    edit(entry, "IDENTIFIANT")->setFocus();
    QTest::keyClick(edit(entry, "IDENTIFIANT"), Qt::Key_Return);
    // The 8 typed characters come back with five trailing spaces, a width of 13. The value is read
    // from the record's row, not from the line edit.
    QCOMPARE(entry->record().row().value(QStringLiteral("IDENTIFIANT")).toString(),
             QStringLiteral("1234567A     "));
  }

  // CODE 3 is inserted with identifier 'B' and CODE 7 with 'A', so identifier order and code order
  // disagree. A first grid row with CODE 7 shows which order the picker uses.
  void doubleClickInAPickerGivesItsRowBack() {
    test::TestDatabase base;
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE, IDENTIFIANT) VALUES (3, 'B')"));
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE, IDENTIFIANT) VALUES (7, 'A')"));
    ShellContext context{&base.data()};
    // Double-clicks the first row of the picker once it shows.
    const auto doubleClickFirst = [](ui::PickerWindow& picker) {
      // The picker serves as the timer's context object, so the call is dropped if the picker is
      // gone. The wait for exposure keeps the double-click from reaching a grid that is not yet
      // shown.
      QTimer::singleShot(0, &picker, [&picker] {
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        test::doubleClick(picker.panel()->grid(), 0);
      });
    };
    ui::TFrmtiersselect picker(context);
    doubleClickFirst(picker);
    const std::optional<Row> chosen = picker.pick();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QVERIFY(chosen);
    QCOMPARE(chosen->value(QStringLiteral("CODE")).toInt(), 7);  // ordered by identifier

    // The types picker is limited by typesOfAnnex(2). Before any click, its current row is the
    // first shown, and its ANNEXE is 2.
    ui::TFrmtyperetenueselect types(context, typesOfAnnex(2));
    const Row first = types.currentRow();
    QCOMPARE(first.value(QStringLiteral("ANNEXE")).toInt(), 2);
    doubleClickFirst(types);
    // Double-clicking the first row must give back exactly the row that was current before the
    // loop.
    QVERIFY(types.pick() == std::optional<Row>(first));

    // Closed without a choice, even after an earlier one: nothing comes back.
    QTimer::singleShot(0, &types, [&types] { types.reject(); });
    QVERIFY(!types.pick());
  }

  // test::watchModel is attached before show, so it sees every change made by the title clicks and
  // the typing.
  void titleClicksAndSearchesOnAnEmptyPickerKeepItsModelSound() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::TFrmtiersselect picker(context);
    test::watchModel(picker.panel()->grid()->model());
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QHeaderView* header = picker.panel()->grid()->horizontalHeader();
    // Clicks the title of column 1, then of column 0, 5 pixels in from each section's left edge.
    // Column 0 is clicked last, so its caption "Code" becomes the search caption.
    for (int column : {1, 0}) {
      const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    QCOMPARE(picker.panel()->session().searchCaption(), QStringLiteral("Code"));
    auto* search = picker.findChild<QLineEdit*>(QStringLiteral("eValChampRech"));
    QVERIFY(search);
    QTest::keyClicks(search, QStringLiteral("12"));
    // "12" matches nothing in an empty table, and currentRow must report -1 rather than a stale
    // index.
    QCOMPARE(picker.panel()->grid()->model()->rowCount(), 0);
    QCOMPARE(picker.panel()->currentRow(), -1);
  }

  void footersArePostedWhenTheCursorLeavesThem() {
    test::TestDatabase base;
    // PIEDDECLARATION is emptied first so the first footer added takes page number 1, and the next
    // one takes 2.
    runQuery(base.db(), QStringLiteral("DELETE FROM PIEDDECLARATION"));
    ShellContext context{&base.data()};
    ui::TFrmtyperetenue types(context);
    types.show();
    ui::FooterPage* footers = types.footers();
    auto* add = footers->findChild<QPushButton*>(QStringLiteral("Ajouter"));
    auto* text = footers->findChild<QPlainTextEdit*>(QStringLiteral("TEXTE"));
    add->click();
    QCOMPARE(footers->findChild<QLineEdit*>(QStringLiteral("NUMEROPAGE"))->text(),
             QStringLiteral("1"));
    // An accented letter and a line break check that the text is stored as UTF-8 and keeps its
    // newline.
    text->setPlainText(QStringLiteral("Première ligne\nSeconde ligne"));
    add->click();  // posts the first
    QCOMPARE(footers->findChild<QLineEdit*>(QStringLiteral("NUMEROPAGE"))->text(),
             QStringLiteral("2"));
    // TEXTE comes back as bytes and is decoded as UTF-8 to compare with the typed text.
    QCOMPARE(QString::fromUtf8(scalar(base.db(), QStringLiteral("SELECT TEXTE FROM "
                                                                "PIEDDECLARATION WHERE "
                                                                "NUMEROPAGE = 1"))
                                   .toByteArray()),
             QStringLiteral("Première ligne\nSeconde ligne"));
    types.close();  // posts the second
    // Both footers are now in the table: one posted by the second "Ajouter", the other by closing
    // the window.
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM PIEDDECLARATION")).toInt(), 2);
  }
};

QTEST_MAIN(ReferenceWindowsTest)
#include "referencewindows_test.moc"
