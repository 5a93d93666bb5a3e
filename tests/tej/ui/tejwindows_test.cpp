/*
 * Drives the TEJ windows through their widgets and keystrokes on a fresh test database, then reads
 * back with SQL what each window saved. Each test builds a TestDatabase and a ShellContext and, in
 * most tests, calls registerTejGroups before it builds a list window. It then opens an entry
 * window with a button or modifyRow and types into it. The helpers find the last entry window
 * under a list and the fields of the group named "TEJ" inside it. The certificate window test also
 * checks the generated file byte for byte against a golden file.
 */
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "datastore/core/activecompany.h"
#include "datastore/core/sql.h"
#include "forms/ui/entrywindow.h"
#include "reference/ui/referencewindows.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"
#include "support/withholdingsfixture.h"
#include "tej/core/tejfixture.h"
#include "tej/ui/tejwindows.h"
#include "withholdings/ui/tfrmsaisiemaj.h"
#include "withholdings/ui/withholdingwindows.h"

using namespace sorel;

namespace {

// Puts the detail grid's cursor on a line.
void goToLine(ui::TFrmsaisiemaj* entry, int line) {
  // Focus goes to the grid first, then the current index moves, which is what the group is
  // expected to follow.
  entry->grid()->setFocus();
  entry->grid()->setCurrentIndex(entry->grid()->model()->index(line, 0));
}

}  // namespace

class TejWindowsTest : public QObject {
  Q_OBJECT

 private:
  // Returns the last EntryWindow found among the list's descendants, or null when the list has
  // none open.
  static ui::EntryWindow* lastEntry(QWidget* list) {
    const QList<ui::EntryWindow*> entries = list->findChildren<ui::EntryWindow*>();
    return entries.isEmpty() ? nullptr : entries.last();
  }
  template <typename T = QLineEdit>
  static T* tejField(ui::EntryWindow* entry, const char* column) {
    auto* group = entry->findChild<ui::TejGroup*>(QStringLiteral("TEJ"));
    return group ? qobject_cast<T*>(group->field(QString::fromLatin1(column))) : nullptr;
  }
  static QString tejValue(const test::TestDatabase& base, const char* column) {
    // Always reads the third party with code 7, which the tests create; the value is trimmed so
    // that padding does not affect comparisons.
    return scalar(
               base.db(),
               QStringLiteral("SELECT %1 FROM TIERSTEJ WHERE CODE = 7").arg(QLatin1String(column)))
        .toString()
        .trimmed();
  }

 private slots:
  // The supplier-withholding window's group follows the detail line under the cursor: reached
  // by Alt+T, typed with Enter from field to field, saved field by field under the line's key; a
  // bad value is named and not saved; a line not written yet cannot take values.
  void supplierWindowTejGroupFollowsTheDetailLine() {
    test::TestDatabase base;
    const test::WithholdingsFixture fixture(base);
    ShellContext context{&base.data()};
    context.company.CodeSociete = fixture.scope.codeSociete;
    context.company.Exercice = fixture.scope.exercice;
    ui::registerTejGroups(context);
    ui::TFrmsaisie list(context);
    list.show();
    list.panel()->selectRow(0);  // operation 1: types 5 and 32
    list.modifyRow();
    const QList<ui::TFrmsaisiemaj*> entries = list.findChildren<ui::TFrmsaisiemaj*>();
    QVERIFY(!entries.isEmpty());
    ui::TFrmsaisiemaj* entry = entries.last();
    entry->activateWindow();
    // Waiting for activation makes the key clicks below reach the entry window's focus chain.
    QVERIFY(QTest::qWaitForWindowActive(entry));
    auto* group = entry->findChild<ui::TejLineGroup*>();
    QVERIFY(group);
    const auto field = [group](const char* column) {
      return qobject_cast<QLineEdit*>(group->field(QString::fromLatin1(column)));
    };
    // Reads one TEJ column of operation 1 for a given type; a null QVariant means nothing was
    // stored.
    const auto stored = [&base](const char* column, int type) {
      return scalar(base.db(), QStringLiteral("SELECT %1 FROM RTENUEALASOURCETEJ WHERE NUMERO = 1 "
                                              "AND TYPERETENUE = %2")
                                   .arg(QLatin1String(column))
                                   .arg(type));
    };

    goToLine(entry, 0);
    QVERIFY(group->isEnabled());
    QCOMPARE(group->state(), QStringLiteral("Ligne 1, type 5."));
    // Alt+T moves focus from the grid into the group, landing on MONTANTTVA.
    QTest::keyClick(entry->grid(), Qt::Key_T, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), field("MONTANTTVA"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("190"));
    // Enter both saves the field and moves focus to the next one; the value is in the table before
    // any other action.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), field("TAUXTVA"));
    QCOMPARE(stored("MONTANTTVA", 5).toDouble(), 190.0);
    {
      test::BoxCloser closer;
      // BoxCloser records the texts of the message boxes shown while it exists; exactly one
      // message must name the field, by its column or its caption.
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("dix-neuf"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QCOMPARE(closer.texts.size(), 1);
      QVERIFY(closer.texts[0].contains(QStringLiteral("TAUXTVA")) ||
              closer.texts[0].contains(QStringLiteral("Taux TVA")));
    }
    QCOMPARE(field("TAUXTVA")->text(), QStringLiteral("dix-neuf"));  // kept for correction
    // The bad value stays in the field but is not stored.
    QVERIFY(stored("TAUXTVA", 5).isNull());
    // The message box took activation, so the window is activated again before more typing.
    entry->activateWindow();  // back from the message
    QVERIFY(QTest::qWaitForWindowActive(entry));
    field("TAUXTVA")->setFocus();
    field("TAUXTVA")->clear();
    QTest::keyClicks(field("TAUXTVA"), QStringLiteral("19"));
    QTest::keyClick(field("TAUXTVA"), Qt::Key_Return);
    QCOMPARE(stored("TAUXTVA", 5).toDouble(), 19.0);
    // Saving the rate left the amount saved earlier unchanged.
    QCOMPARE(stored("MONTANTTVA", 5).toDouble(), 190.0);

    // The other line shows its own (empty) values, and the first one its own again.
    goToLine(entry, 1);
    QCOMPARE(group->state(), QStringLiteral("Ligne 2, type 32."));
    QVERIFY(field("MONTANTTVA")->text().isEmpty());
    goToLine(entry, 0);
    // startsWith allows for however the stored 190 is formatted.
    QVERIFY(field("MONTANTTVA")->text().startsWith(QStringLiteral("190")));

    // A new line, not written: nothing to edit.
    entry->findChild<QPushButton*>(QStringLiteral("Ajouter Ligne Détail"))->click();
    // A new line that has not been posted yet disables the group; the line is cancelled afterwards
    // so that it is not left pending.
    QVERIFY(!group->isEnabled());
    QVERIFY(group->state().contains(QStringLiteral("pas encore enregistrée")));
    entry->grid()->lines()->cancel(entry->grid()->currentIndex().row());
  }

  // Typed from the keyboard through the third party's fields into its TEJ group, saved with it,
  // shown again when the third party is changed.
  void thirdPartyTejGroupIsTypedSavedAndShownAgain() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::registerTejGroups(context);
    ui::TFrmtiersgrille list(context);
    list.show();
    list.button(QStringLiteral("Ajouter"))->click();
    ui::EntryWindow* entry = lastEntry(&list);
    QVERIFY(entry);
    QTest::keyClicks(qobject_cast<QLineEdit*>(entry->field(QStringLiteral("CODE"))),
                     QStringLiteral("7"));
    QLineEdit* email = tejField(entry, "EMAIL");
    QVERIFY(email);
    email->setFocus();
    QTest::keyClicks(email, QStringLiteral("ali@example.tn"));
    // The comparison below checks that Enter moved the focus from the e-mail to the telephone.
    QTest::keyClick(email, Qt::Key_Return);  // Enter goes on to the telephone
    QCOMPARE(entry->focusWidget(), tejField<QWidget>(entry, "TELEPHONE"));
    QTest::keyClicks(entry->focusWidget(), QStringLiteral("71 000 000"));
    QTest::keyClick(entry->focusWidget(), Qt::Key_Return);
    // Enter after the telephone moved focus to the next field, which takes the birth date; the
    // year is checked below.
    QTest::keyClicks(entry->focusWidget(), QStringLiteral("01/02/1985"));
    auto* resident = tejField<QComboBox>(entry, "RESIDENT");
    resident->setCurrentIndex(2);
    // setCurrentIndex does not emit textActivated, so the signal a user's choice would send is
    // emitted by hand.
    emit resident->textActivated(resident->currentText());
    // F10 is sent from the focused field; the checks below read the values back once the window is
    // closed.
    QTest::keyClick(entry->focusWidget(), Qt::Key_F10);
    entry->close();
    QCOMPARE(tejValue(base, "EMAIL"), QStringLiteral("ali@example.tn"));
    QCOMPARE(tejValue(base, "TELEPHONE"), QStringLiteral("71 000 000"));
    // Index 2 of the resident choice is stored as "N".
    QCOMPARE(tejValue(base, "RESIDENT"), QStringLiteral("N"));
    QCOMPARE(
        scalar(base.db(), QStringLiteral("SELECT EXTRACT(YEAR FROM DATENAISSANCE) FROM TIERSTEJ"))
            .toInt(),
        1985);

    list.modifyRow();
    entry = lastEntry(&list);
    QCOMPARE(tejField(entry, "EMAIL")->text(), QStringLiteral("ali@example.tn"));
    QCOMPARE(tejField<QComboBox>(entry, "RESIDENT")->currentIndex(), 2);
    // A new code for the third party: its TEJ values go with it.
    auto* code = qobject_cast<QLineEdit*>(entry->field(QStringLiteral("CODE")));
    // selectAll makes the typed "8" replace the 7.
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("8"));
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    // LIST(CODE) over every row returns just "8": the TEJ row moved to the new code and no row
    // stayed under 7.
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT LIST(CODE) FROM TIERSTEJ")).toString(),
             QStringLiteral("8"));
  }

  void personnelTejGroupIsSavedWithTheEmployee() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::registerTejGroups(context);
    ui::TFrmpersonnel list(context);
    list.show();
    list.button(QStringLiteral("Ajouter"))->click();
    ui::EntryWindow* entry = lastEntry(&list);
    QTest::keyClicks(qobject_cast<QLineEdit*>(entry->field(QStringLiteral("MATRICULE"))),
                     QStringLiteral("000007"));
    QTest::keyClicks(tejField(entry, "EMAIL"), QStringLiteral("salarie@example.tn"));
    QTest::keyClicks(tejField(entry, "PAYS"), QStringLiteral("DZ"));
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QCOMPARE(scalar(base.db(),
                    QStringLiteral(
                        "SELECT TRIM(MATRICULE) || ';' || EMAIL || ';' || PAYS FROM PERSONNELTEJ"))
                 .toString(),
             QStringLiteral("000007;salarie@example.tn;DZ"));
  }

  // A TEJ value the table cannot hold refuses the close: nothing saved, the group and the field
  // named.
  void aBadTejValueKeepsTheWindowOpenAndSavesNothing() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::registerTejGroups(context);
    ui::TFrmtiersgrille list(context);
    list.show();
    test::BoxCloser boxes;
    list.button(QStringLiteral("Ajouter"))->click();
    // QPointer becomes null if the window is deleted, so the check below fails instead of crashing
    // when the close goes through.
    QPointer<ui::EntryWindow> entry = lastEntry(&list);
    QTest::keyClicks(qobject_cast<QLineEdit*>(entry->field(QStringLiteral("CODE"))),
                     QStringLiteral("7"));
    // The text matches the shape of a date, but 31 February does not exist.
    QTest::keyClicks(tejField(entry, "DATENAISSANCE"), QStringLiteral("31/02/1985"));
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QVERIFY(entry && entry->isVisible());
    QVERIFY(!boxes.texts.isEmpty());
    // Named by its caption, never by its table or column.
    QVERIFY2(boxes.texts.last().contains(QStringLiteral("TEJ")) &&
                 boxes.texts.last().contains(QStringLiteral("« Date de naissance »")) &&
                 !boxes.texts.last().contains(QStringLiteral("DATENAISSANCE")),
             qPrintable(boxes.texts.last()));
    // Neither the third party nor its TEJ row was written.
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERS")).toInt(), 0);
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM TIERSTEJ")).toInt(), 0);
    // Cancel closes the window the refused save left open.
    entry->findChild<QPushButton*>(QStringLiteral("Annuler"))->click();
  }

  // The types window shows the shipped operation code and saves a change of it.
  void typeWindowEditsTheOperationCode() {
    test::TestDatabase base;
    ShellContext context{&base.data()};
    ui::registerTejGroups(context);
    ui::TFrmtyperetenue list(context);
    list.show();
    // modifyRow opens the first row, type 1, whose code comes from the shipped data.
    list.modifyRow();  // type 1, the first row
    ui::EntryWindow* entry = lastEntry(&list);
    QLineEdit* code = tejField(entry, "CODEOPERATION");
    QVERIFY(code);
    QCOMPARE(code->text(), QStringLiteral("RS10_000001"));
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("RS10_000002"));
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QCOMPARE(scalar(base.db(),
                    QStringLiteral("SELECT CODEOPERATION FROM TYPERETENUETEJ WHERE NUMEROTYPE = 1"))
                 .toString(),
             QStringLiteral("RS10_000002"));
  }

  // The window over the fixture: state, check, the file (the same bytes as the command line's
  // golden file), then nothing left to file.
  void certificateWindowChecksGeneratesAndShowsTheState() {
    test::TestDatabase base;
    tej::test::addFixture(base.db());
    ShellContext context{&base.data()};
    context.company = openCompany(base.db(), tej::test::kCompany);
    ui::TFrmcertificatstej window(context);
    window.show();
    auto* month = window.findChild<QLineEdit*>(QStringLiteral("Mois"));
    month->setText(QStringLiteral("2026-03"));
    // setText does not emit editingFinished, so the signal is emitted by hand to make the window
    // load the month.
    emit month->editingFinished();
    auto* state = window.findChild<QLabel*>(QStringLiteral("Etat"));
    QVERIFY2(state->text().startsWith(QStringLiteral("Non déposé")), qPrintable(state->text()));
    // For March 2026 the state names 30/04/2026 as the due date.
    QVERIFY(state->text().contains(QStringLiteral("échéance le 30/04/2026")));
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("Acte"))->currentIndex(), 0);

    window.findChild<QPushButton*>(QStringLiteral("Contrôler"))->click();
    auto* messages = window.findChild<QPlainTextEdit*>(QStringLiteral("Messages"));
    // The summary is the last line of the messages: 4 certificates, no error, 2 warnings for this
    // fixture.
    QVERIFY2(messages->toPlainText().endsWith(
                 QStringLiteral("4 certificat(s), 0 erreur(s), 2 avertissement(s)")),
             qPrintable(messages->toPlainText()));

    QTemporaryDir out;
    window.findChild<QLineEdit*>(QStringLiteral("Dossier"))->setText(out.path());
    window.findChild<QPushButton*>(QStringLiteral("Générer"))->click();
    QFile made(out.filePath(QStringLiteral("1234567A-2026-03-0.xml")));
    // SOREL_TESTS_DIR is a string literal joined to the relative path by the compiler.
    QFile golden(QStringLiteral(SOREL_TESTS_DIR "/tej/golden/1234567A-2026-03-0.xml"));
    QVERIFY(made.open(QIODevice::ReadOnly) && golden.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll(), golden.readAll());
    // Generating also records the filing, so the state changes to filed and up to date.
    QVERIFY2(state->text().startsWith(QStringLiteral("Déposé le")) &&
                 state->text().contains(QStringLiteral("à jour")),
             qPrintable(state->text()));

    // An error stops the file: the list names it, nothing is written.
    runQuery(base.db(), QStringLiteral("UPDATE TIERSTEJ SET TELEPHONE = NULL WHERE CODE = 12"));
    // Operation 3 is set to withhold 900 on a gross of 6000, 15 %, alongside the missing telephone
    // of third party 12.
    runQuery(base.db(), QStringLiteral("UPDATE RTENUEALASOURCE SET MONTANTBRUT = 6000, "
                                       "MONTANTRETENUE = 900 WHERE NUMERO = 3"));
    QTemporaryDir second;
    window.findChild<QLineEdit*>(QStringLiteral("Dossier"))->setText(second.path());
    test::BoxCloser boxes;
    window.findChild<QPushButton*>(QStringLiteral("Générer"))->click();
    // The error names the table and column of the missing value, and the second folder stays
    // empty.
    QVERIFY(messages->toPlainText().contains(QStringLiteral("champ TIERSTEJ.TELEPHONE")));
    QVERIFY(QDir(second.path()).entryList(QDir::Files).isEmpty());
    // After the earlier filing, the act choice now shows index 1.
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("Acte"))->currentIndex(), 1);
  }
};

// QTEST_MAIN builds the application and runs every private slot as a test; the moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TejWindowsTest)
#include "tejwindows_test.moc"
