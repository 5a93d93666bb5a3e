/*
 * Drives the annex list and entry windows through real widgets against a test database, checking
 * the order Enter follows, the amounts derived as fields are left, what OK refuses, the list
 * commands and the numbering of windows saved together. Each test builds a TestDatabase, opens an
 * Annex (the list window for the test company) and usually gets an entry window from "Ajouter"
 * through add(). typeInto fills a field the way a user does, ending with Enter so the window's
 * on-leave logic runs; results are then read both from the record row and from the displayed text.
 * Pickers are modal, so chooseInNextPicker queues its choice on a zero-delay timer before the
 * button that opens the picker is clicked.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "annexes/core/annexdescriptor.h"
#include "annexes/ui/annexlistwindow.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "forms/core/rowsmodel.h"
#include "forms/ui/pickerwindow.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"

using namespace sorel;
using namespace Qt::StringLiterals;

namespace {

// The list window of an annex for the tests' company, shown.
struct Annex {
  // Members are initialised in declaration order, so context is built before list is constructed
  // from it; swapping the two declarations would hand list an unbuilt context.
  explicit Annex(test::TestDatabase& base, int number)
      : context{&base.data(), company(), {}}, list(context, annexes::annex(number)) {
    // Shown at once so entry windows opened from it can become active and take focus, which add()
    // and the Enter-chain checks wait for.
    list.show();
  }
  // Code and exercise come from TestDatabase::scope(), the same scope the tests use when they
  // insert rows or call newRow, so the list shows those rows.
  static ActiveCompany company() {
    ActiveCompany c;
    c.CodeSociete = test::TestDatabase::scope().codeSociete;
    c.Exercice = test::TestDatabase::scope().exercice;
    return c;
  }
  // Opens the entry window of a new row ("Ajouter"), active.
  ui::EntryWindow* add() {
    // The click creates the entry window as a child of the list; the last child found is taken as
    // the one just opened, which matters when several are open at once.
    list.button(QStringLiteral("Ajouter"))->click();
    const auto entries = list.findChildren<ui::EntryWindow*>();
    ui::EntryWindow* entry = entries.isEmpty() ? nullptr : entries.last();
    // Returns nullptr when no window appeared or it never became active, so the caller's
    // QVERIFY(entry) fails cleanly instead of crashing later.
    if (!entry) return nullptr;
    entry->activateWindow();
    if (!QTest::qWaitForWindowActive(entry)) return nullptr;
    return entry;
  }
  ShellContext context;
  ui::AnnexListWindow list;
};

// qobject_cast yields nullptr when the field is not a QLineEdit, for instance the combo box of
// ETATCIVIL.
QLineEdit* edit(ui::EntryWindow* entry, const QString& key) {
  return qobject_cast<QLineEdit*>(entry->field(key));
}

// Types a value into a field and leaves it with Enter, as the user does.
void typeInto(ui::EntryWindow* entry, const char* key, const QString& text) {
  QLineEdit* field = edit(entry, QString::fromLatin1(key));
  // QVERIFY2 returns only from this helper; the failure is recorded but the calling test goes on.
  QVERIFY2(field, key);
  field->setFocus();
  // Selecting first makes the keys replace the old content, so typing "2500" over "2000" gives
  // 2500, not an insertion.
  field->selectAll();
  QTest::keyClicks(field, text);
  // Enter is what leaves the field and triggers its on-leave work (padding, recomputing amounts),
  // which the tests check right after.
  QTest::keyClick(field, Qt::Key_Return);
}

// Clicks a button beside a field that opens a picker; the window is active again afterwards.
void pick(ui::EntryWindow* entry, const char* button) {
  // The timer queued by chooseInNextPicker fires only once an event loop runs, which happens
  // inside the picker's modal loop during this click.
  entry->findChild<QToolButton*>(QString::fromLatin1(button))->click();
  QVERIFY(QTest::qWaitForWindowActive(entry));
}

// Reads the stored value rather than the widget text, so it sees 306.0 while the field shows
// "306,000".
double valueOf(ui::EntryWindow* entry, const char* column) {
  return entry->record().row().value(QString::fromLatin1(column)).toDouble();
}

// The keys of the controls Enter visits from the focused one until it comes back, wrapping.
QStringList enterChain(ui::EntryWindow* entry) {
  // Each Enter moves focus; the objectName of every control reached is recorded, and the starting
  // control itself is never listed.
  QStringList keys;
  QWidget* start = QApplication::focusWidget();
  // The bound of 60 presses stops the loop if focus never comes back to the start nor reaches a
  // button.
  for (int i = 0; i < 60; ++i) {
    // Sent to whatever holds focus now, which the previous press may have moved.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (QApplication::focusWidget() == start) break;
    keys << QApplication::focusWidget()->objectName();
    // The buttons take Enter as a click: the chain stops at the first one.
    if (qobject_cast<QPushButton*>(QApplication::focusWidget())) break;
  }
  Q_UNUSED(entry);
  return keys;
}

// Chooses, in the picker about to open, the row whose column holds value (a double-click).
void chooseInNextPicker(const char* column, const QVariant& value) {
  // The zero delay runs the lambda on the next event-loop pass, by which time the picker is the
  // active modal widget; column is captured as a pointer, so callers pass string literals.
  QTimer::singleShot(0, [column, value] {
    auto* picker = qobject_cast<ui::PickerWindow*>(QApplication::activeModalWidget());
    // A failed QVERIFY here returns from the lambda only.
    QVERIFY(picker);
    RowsModel* rows = picker->panel()->session().model();
    test::watchModel(rows);
    // Compared as QVariant, e.g. the int 7 against the CODE column of each picker row; the first
    // match is double-clicked.
    for (int i = 0; i < rows->rowCount(); ++i)
      if (rows->row(i).value(QString::fromLatin1(column)) == value) {
        test::doubleClick(picker->panel()->grid(), i);
        return;
      }
    // Rejecting closes the picker so the button click returns and the test does not hang before
    // QFAIL records the failure.
    picker->reject();
    QFAIL("no such row in the picker");
  });
}

}  // namespace

class AnnexWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void annexeIEntryFollowsItsTabOrderAndLocksTheChildren() {
    test::TestDatabase base;
    Annex annex(base, 1);
    ui::EntryWindow* entry = annex.add();
    QVERIFY(entry);
    QCOMPARE(entry->objectName(), QStringLiteral("TFrmAnnexeimaj"));
    QCOMPARE(entry->windowTitle(), QStringLiteral("Mise à Jour Annexe I"));
    // NUMEROORDRE holds focus on opening, which is why it is absent from the chain below.
    QCOMPARE(QApplication::focusWidget(), entry->field(QStringLiteral("NUMEROORDRE")));
    // The chain ends at OK because enterChain stops at the first push button.
    QCOMPARE(enterChain(entry),
             QStringList({u"TYPEIDENTIFIANT"_s, u"IDENTIFIANTBENEFICIAIRE"_s, u"NOMPRENOM"_s,
                          u"EMPLOIOCCUPE"_s, u"ADRESSE"_s, u"ETATCIVIL"_s, u"ENFANT"_s,
                          u"DATEDEBUT"_s, u"DATEFIN"_s, u"NBJOURS"_s, u"REVENUIMPOSABLE"_s,
                          u"AVANTAGENATURE"_s, u"REVENUREINVESTI"_s, u"RETENUEOPERES"_s,
                          u"RETENUES20"_s, u"RETENUECONJONCTURELLE"_s, u"MONTANTNET"_s, u"OK"_s}));
    // Single: the children are 0 and skipped; married again: reachable, still 0.
    auto* civil = qobject_cast<QComboBox*>(entry->field(QStringLiteral("ETATCIVIL")));
    // Three children are typed first so the reset to 0 on choosing "single" can be seen.
    typeInto(entry, "ENFANT", QStringLiteral("3"));
    civil->setFocus();
    // setCurrentIndex does not emit textActivated, which Qt sends only on a user choice, so the
    // signal is emitted by hand.
    civil->setCurrentIndex(0);
    emit civil->textActivated(civil->currentText());
    QTest::keyClick(civil, Qt::Key_Return);
    // With index 0 Enter jumps from ETATCIVIL straight to DATEDEBUT, skipping ENFANT.
    QCOMPARE(QApplication::focusWidget(), entry->field(QStringLiteral("DATEDEBUT")));
    QCOMPARE(edit(entry, QStringLiteral("ENFANT"))->text(), QStringLiteral("0"));
    civil->setFocus();
    civil->setCurrentIndex(1);
    emit civil->textActivated(civil->currentText());
    QTest::keyClick(civil, Qt::Key_Return);
    // With index 1 ENFANT is the next stop again, while its value stays 0.
    QCOMPARE(QApplication::focusWidget(), entry->field(QStringLiteral("ENFANT")));
    // The period: both ends counted.
    typeInto(entry, "DATEDEBUT", QStringLiteral("01/03/2023"));
    typeInto(entry, "DATEFIN", QStringLiteral("31/12/2023"));
    // Both ends count: March 31 + April 30 + May 31 + June 30 + July 31 + August 31 + September 30
    // + October 31 + November 30 + December 31 = 306 days.
    QCOMPARE(valueOf(entry, "NBJOURS"), 306.0);
    // Shown with three decimals and a decimal comma.
    QCOMPARE(edit(entry, QStringLiteral("NBJOURS"))->text(), QStringLiteral("306,000"));
  }

  void beneficiaryAnnexEntryFollowsItsTabOrder() {
    test::TestDatabase base;
    Annex annex(base, 2);
    ui::EntryWindow* entry = annex.add();
    QVERIFY(entry);
    QCOMPARE(QApplication::focusWidget(), entry->field(QStringLiteral("NUMEROORDRE")));
    // PLUSVALUE is skipped by Tab; the declarant, type and rate are read-only, outside it.
    QCOMPARE(enterChain(entry), QStringList({u"TYPEIDENTIFIANT"_s,
                                             u"IDENTIFIANTBENEFICIAIRE"_s,
                                             u"PHYSIQUEMORALE"_s,
                                             u"RAISONSOCIALE"_s,
                                             u"ACTIVITE"_s,
                                             u"ADRESSE"_s,
                                             u"TYPEMONTANTSERVIS"_s,
                                             u"MONTANTBRUT"_s,
                                             u"MONTANTPRIMESCONSEIL"_s,
                                             u"REMUNIRATIONS"_s,
                                             u"LOYERSHOTELS"_s,
                                             u"REMUNERATIONARTISTES"_s,
                                             u"BASERETENUETVA"_s,
                                             u"RETENUESOPERES"_s,
                                             u"HONORAIRESERVIS"_s,
                                             u"RETENUESURTVA"_s,
                                             u"NETSERVIS"_s,
                                             u"ACTIONJETON"_s,
                                             u"OPERATEURTELEPHONIQUE"_s,
                                             u"NONSOUMISEREGIMEREEL"_s,
                                             u"OK"_s}));
    // These three fields are outside the Enter chain above yet present, and must refuse typing.
    for (const char* readOnly : {"IDENTIFIANT", "NUMEROTYPE", "TAUXRETENUE"})
      QVERIFY(edit(entry, QString::fromLatin1(readOnly))->isReadOnly());
    // Leaving the name pads it to its width.
    typeInto(entry, "RAISONSOCIALE", QStringLiteral("ALI"));
    // "ALI" becomes ALI followed by 37 spaces, 40 characters in all.
    QCOMPARE(entry->record().row().value(QStringLiteral("RAISONSOCIALE")).toString(),
             QStringLiteral("ALI").leftJustified(40));

    // The beneficiary button: the picked third party fills the identity; an identifier that
    // already is a third party's code opens no list.
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, "
                                       "IDENTIFIANT, NOMBENEFICIAIRE, ACTIVITE) VALUES (7, '1', "
                                       "'2', '0001234A', 'CABINET X', 'CONSEIL')"));
    // Queued before the click so it picks the third party with CODE 7 once the picker is open.
    chooseInNextPicker("CODE", 7);
    pick(entry, "ChoisirBeneficiaire");
    QCOMPARE(edit(entry, QStringLiteral("RAISONSOCIALE"))->text(), QStringLiteral("CABINET X"));
    QCOMPARE(edit(entry, QStringLiteral("IDENTIFIANTBENEFICIAIRE"))->text(),
             QStringLiteral("0001234A"));
    // The person kind comes from the picked third party's PHYSIQUEMORALE, '2'.
    QCOMPARE(entry->record().row().value(QStringLiteral("PHYSIQUEMORALE")).toString(),
             QStringLiteral("2"));
    // 7 is the CODE of the third party inserted above.
    typeInto(entry, "IDENTIFIANTBENEFICIAIRE", QStringLiteral("7"));
    bool listShown = false;
    // Should the click open a modal list, its loop would run this timer, which closes the list and
    // sets the flag.
    QTimer::singleShot(0, [&listShown] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        listShown = true;
        modal->close();
      }
    });
    entry->findChild<QToolButton*>(QStringLiteral("ChoisirBeneficiaire"))->click();
    QVERIFY(!listShown);
    // The name is unchanged from the earlier pick.
    QCOMPARE(edit(entry, QStringLiteral("RAISONSOCIALE"))->text(), QStringLiteral("CABINET X"));
  }

  void annexeIIWithholdsAtThePickedRateOnTheLastAmountLeft() {
    test::TestDatabase base;
    // The rate of type 4 is set before the window opens, so the picker shows 15.
    runQuery(base.db(), QStringLiteral("UPDATE TYPERETENUE SET TAUX = 15 WHERE NUMEROTYPE = 4"));
    Annex annex(base, 2);
    ui::EntryWindow* entry = annex.add();
    QVERIFY(entry);
    chooseInNextPicker("NUMEROTYPE", 4);
    pick(entry, "ChoisirType");
    QCOMPARE(edit(entry, QStringLiteral("NUMEROTYPE"))->text(), QStringLiteral("4"));
    QCOMPARE(edit(entry, QStringLiteral("TAUXRETENUE"))->text(), QStringLiteral("15,000"));
    typeInto(entry, "MONTANTBRUT", QStringLiteral("2000"));
    // 2000 × 15 % = 300, and the net is 2000 − 300 = 1700.
    QCOMPARE(valueOf(entry, "RETENUESOPERES"), 300.0);
    QCOMPARE(valueOf(entry, "NETSERVIS"), 1700.0);
    // Thousands are separated by a space.
    QCOMPARE(edit(entry, QStringLiteral("NETSERVIS"))->text(), QStringLiteral("1 700,000"));
    typeInto(entry, "LOYERSHOTELS", QStringLiteral("1000"));
    // The withholding is recomputed on the last amount left only: 1000 × 15 % = 150, not 3000 × 15
    // %.
    QCOMPARE(valueOf(entry, "RETENUESOPERES"), 150.0);
    // The net sums every amount less the withholding: 2000 + 1000 − 150 = 2850.
    QCOMPARE(valueOf(entry, "NETSERVIS"), 2850.0);
    QCOMPARE(edit(entry, QStringLiteral("RETENUESOPERES"))->text(), QStringLiteral("150,000"));
    // A withholding typed by hand stays when "Retenue sur TVA" (or any amount) is left after it.
    typeInto(entry, "RETENUESOPERES", QStringLiteral("99"));
    typeInto(entry, "RETENUESURTVA", QStringLiteral("50"));
    typeInto(entry, "MONTANTBRUT", QStringLiteral("2500"));
    QCOMPARE(valueOf(entry, "RETENUESOPERES"), 99.0);
    // 2500 + 1000 − 99 = 3401: the hand-typed 99 is kept and the 50 in RETENUESURTVA does not
    // reduce the net.
    QCOMPARE(valueOf(entry, "NETSERVIS"), 3401.0);
    QCOMPARE(edit(entry, QStringLiteral("NETSERVIS"))->text(), QStringLiteral("3 401,000"));
  }

  void annexeVKeepsOneKindOfAmount() {
    test::TestDatabase base;
    Annex annex(base, 5);
    ui::EntryWindow* entry = annex.add();
    QVERIFY(entry);
    chooseInNextPicker("NUMEROTYPE", 32);  // 1.5 %
    pick(entry, "ChoisirType");
    typeInto(entry, "EXPORT10", QStringLiteral("5000"));
    typeInto(entry, "MARCHES", QStringLiteral("20000"));
    // Leaving MARCHES cleared EXPORT10: one kind of amount per row.
    QCOMPARE(edit(entry, QStringLiteral("EXPORT10"))->text(), QStringLiteral("0,000"));
    // 20000 × 1.5 % = 300, and the net is 20000 − 300 = 19700.
    QCOMPARE(valueOf(entry, "RETENUESMARCHES"), 300.0);
    QCOMPARE(valueOf(entry, "NETSERVIS"), 19700.0);
    // An amount left at 0 changes nothing.
    typeInto(entry, "MONTANT15", QStringLiteral("0"));
    // A 0 in another amount neither clears MARCHES nor changes the net.
    QCOMPARE(valueOf(entry, "MARCHES"), 20000.0);
    QCOMPARE(valueOf(entry, "NETSERVIS"), 19700.0);
  }

  void annexeIVTypeFillsTheNumberAndEveryRate() {
    test::TestDatabase base;
    Annex annex(base, 4);
    ui::EntryWindow* entry = annex.add();
    QVERIFY(entry);
    chooseInNextPicker("NUMEROTYPE", 37);  // 15 %
    pick(entry, "ChoisirType");
    QCOMPARE(edit(entry, QStringLiteral("NUMEROTYPE"))->text(), QStringLiteral("37"));
    // The picked type copies its 15 % into each of the six rate fields.
    for (const char* rate : {"TAUXRETENUE", "TAUXMONTANT", "TAUXREMUNIRATIONS", "TAUXPLUSVALUE",
                             "TAUXPLUSVALUECESSION", "TAUXVALEURMOBILIERE"})
      QVERIFY2(edit(entry, QString::fromLatin1(rate))->text() == QStringLiteral("15,000"), rate);
    typeInto(entry, "MONTANTBRUTS", QStringLiteral("10000"));
    // 10000 × 15 % = 1500.
    QCOMPARE(valueOf(entry, "RETENUS"), 1500.0);
    typeInto(entry, "TAUXMONTANT", QStringLiteral("5"));
    typeInto(entry, "MONTANTBRUTS", QStringLiteral("10000"));
    // After TAUXMONTANT becomes 5, leaving the gross again gives 10000 × 5 % = 500, so RETENUS
    // follows TAUXMONTANT; the net is 10000 − 500 = 9500.
    QCOMPARE(valueOf(entry, "RETENUS"), 500.0);
    QCOMPARE(valueOf(entry, "NETSERVIS"), 9500.0);
  }

  void totalsFollowTheEntryWindowAndBadInputStaysInEdit() {
    test::TestDatabase base;
    runQuery(base.db(), QStringLiteral("INSERT INTO ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, "
                                       "REVENUIMPOSABLE) VALUES ('1234567AM000', '2023', 1, 500)"));
    Annex annex(base, 1);
    // The first total is the row count, shown as text.
    QCOMPARE(annex.list.totalsShown().value(0), QStringLiteral("1"));
    // Gathers the texts of the message boxes shown from here on.
    test::BoxCloser boxes;

    // An unfinished date, an impossible date, an order number already used: the message
    // names the field, the window stays open and nothing is written. (Letters never reach an
    // amount: the field refuses them as they are typed.)
    const struct {
      const char* field;
      const char* text;
      const char* named;
    } refused[] = {{"DATEFIN", "1202", "Date fin de la"},
                   {"DATEFIN", "31/02/2023", "Date fin de la"},
                   {"NUMEROORDRE", "1", "NUMEROORDRE"}};
    for (const auto& bad : refused) {
      QPointer<ui::EntryWindow> entry = annex.add();
      QVERIFY(entry);
      typeInto(entry, bad.field, QString::fromLatin1(bad.text));
      entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
      // The QPointer turns null if the window was deleted, so this checks it still exists and is
      // shown.
      QVERIFY2(entry && entry->isVisible(), bad.field);
      QVERIFY2(boxes.texts.last().contains(QString::fromUtf8(bad.named)),
               qPrintable(boxes.texts.last()));
      entry->findChild<QPushButton*>(QStringLiteral("Annuler"))->click();
      QVERIFY(!entry->isVisible());
    }
    // None of the refused attempts wrote a row: only the inserted one remains.
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEI")).toInt(), 1);

    ui::EntryWindow* entry = annex.add();
    QVERIFY(entry);
    typeInto(entry, "REVENUIMPOSABLE", QStringLiteral("1000"));
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    const QStringList totals = annex.list.totalsShown();
    QCOMPARE(totals.value(0), QStringLiteral("2"));
    // The amount total is 500 + 1000 = 1500, formatted as the grid formats amounts.
    QCOMPARE(totals.value(1), gridText(1500.0, ColumnFormat::Amount));
    QCOMPARE(annex.list.session().model()->rowCount(), 2);
  }

  // OK refuses an Annexe II row without "Physique/Morale", and an update of a row deleted
  // meanwhile: each time the message says why and the window stays open with what was typed.
  void okRefusesAnEmptyPersonKindAndAVanishedRow() {
    test::TestDatabase base;
    // Annexe II's company column is IDENTIFIANT; this row has a person kind, so it is valid for
    // "Modifier" later.
    runQuery(base.db(), QStringLiteral("INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, "
                                       "PHYSIQUEMORALE) VALUES ('1234567AM000', '2023', 1, '2')"));
    Annex annex(base, 2);
    test::BoxCloser boxes;
    QPointer<ui::EntryWindow> entry = annex.add();
    QVERIFY(entry);
    typeInto(entry, "MONTANTBRUT", QStringLiteral("1000"));
    // A new row has no PHYSIQUEMORALE yet, so OK must refuse it.
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QVERIFY(entry && entry->isVisible());
    QVERIFY2(boxes.texts.last().contains(QStringLiteral("choisissez « Physique/Morale »")),
             qPrintable(boxes.texts.last()));
    QCOMPARE(valueOf(entry, "MONTANTBRUT"), 1000.0);
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 1);
    entry->findChild<QPushButton*>(QStringLiteral("Annuler"))->click();

    // Opens an entry window on the current row, the one inserted above.
    annex.list.button(QStringLiteral("Modifier"))->click();
    const auto entries = annex.list.findChildren<ui::EntryWindow*>();
    QPointer<ui::EntryWindow> changed = entries.isEmpty() ? nullptr : entries.last();
    QVERIFY(changed && changed != entry);
    // Deleted behind the open window, as another desk would.
    runQuery(base.db(), QStringLiteral("DELETE FROM ANNEXEII"));
    typeInto(changed, "RAISONSOCIALE", QStringLiteral("CABINET Y"));
    changed->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QVERIFY(changed && changed->isVisible());
    QVERIFY2(boxes.texts.last().contains(QStringLiteral("n'existe plus")),
             qPrintable(boxes.texts.last()));
    // The refused update did not write the row back.
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 0);
    changed->findChild<QPushButton*>(QStringLiteral("Annuler"))->click();
  }

  void listCommandsWorkOnWhatTheListHolds() {
    test::TestDatabase base;
    // Each string fills NUMEROORDRE and RAISONSOCIALE; every row has 100 gross and 10 withheld.
    for (const char* row : {"1, 'ALI'", "2, 'AMOR'", "3, 'BECHIR'", "4, 'ALIA'"})
      runQuery(base.db(), QStringLiteral("INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, "
                                         "NUMEROORDRE, RAISONSOCIALE, MONTANTBRUT, "
                                         "RETENUESOPERES) VALUES ('1234567AM000', '2023', %1, "
                                         "100, 10)")
                              .arg(QString::fromLatin1(row)));
    Annex annex(base, 2);
    test::BoxCloser boxes;
    // The wheel moves the cursor one row.
    QTableView* grid = annex.list.panel()->grid();
    QCOMPARE(annex.list.panel()->currentRow(), 0);
    // An angle delta of −120 is one notch downwards.
    QWheelEvent down(QPointF(5, 5), grid->viewport()->mapToGlobal(QPointF(5, 5)), {}, {0, -120},
                     Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &down);
    QCOMPARE(annex.list.panel()->currentRow(), 1);

    // "Vérifier" recomputes the rows and says so while the flag is 1, silently otherwise.
    annex.list.button(QStringLiteral("Vérifier"))->click();
    QCOMPARE(boxes.texts.value(0), QStringLiteral("Vérification Terminée"));
    // 360 matches four rows of 100 less 10 each.
    QCOMPARE(annex.list.totalsShown().last(), gridText(360.0, ColumnFormat::Amount));
    base.data().AfficherFinVerification = 0;
    annex.list.button(QStringLiteral("Vérifier"))->click();
    // With the flag at 0 no new box appears, so the count stays 1.
    QCOMPARE(boxes.texts.size(), 1);

    // After a search for names starting with AL, "delete all" deletes those rows only.
    emit grid->horizontalHeader()->sectionClicked(4);  // "Nom Prénom Ou Raison Sociale"
    annex.list.panel()
        ->findChild<QLineEdit*>(QStringLiteral("eValChampRech"))
        ->setText(QStringLiteral("AL"));
    // ALI and ALIA match "AL"; AMOR and BECHIR do not.
    QCOMPARE(annex.list.session().model()->rowCount(), 2);
    annex.list.button(QStringLiteral("Effacer Toutes  les données de l'annexe"))->click();
    QVERIFY(boxes.texts.last().contains(QStringLiteral("toutes les données")));
    // Only AMOR and BECHIR remain, none starting with AL.
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 2);
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII WHERE "
                                              "RAISONSOCIALE LIKE 'AL%'"))
                 .toInt(),
             0);
    QCOMPARE(annex.list.totalsShown().value(0), QStringLiteral("2"));

    // "Supprimer" counts the annex again.
    annex.list.panel()->findChild<QLineEdit*>(QStringLiteral("eValChampRech"))->clear();
    annex.list.button(QStringLiteral("Supprimer"))->click();
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 1);
    QCOMPARE(annex.list.totalsShown().value(0), QStringLiteral("1"));
  }

  // Two "Ajouter" windows opened together show the same provisional number; another desk posts
  // meanwhile; each window saves under the next free number at OK.
  void entryWindowsOpenedTogetherBothSave() {
    test::TestDatabase base;
    Annex annex(base, 1);
    QPointer<ui::EntryWindow> first = annex.add();
    QPointer<ui::EntryWindow> second = annex.add();
    QVERIFY(first && second);
    for (ui::EntryWindow* entry : {first.data(), second.data()})
      QCOMPARE(edit(entry, QStringLiteral("NUMEROORDRE"))->text(), QStringLiteral("1"));
    RecordStore otherDesk(base.secondConnection());
    Row theirs = otherDesk.newRow(QStringLiteral("ANNEXEI"), test::TestDatabase::scope());
    // Posted through a second connection, so this row takes a number while both windows still show
    // 1.
    otherDesk.post(QStringLiteral("ANNEXEI"), theirs);

    test::BoxCloser boxes;
    second->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(second));
    typeInto(second, "NOMPRENOM", QStringLiteral("Second"));
    second->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    first->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(first));
    typeInto(first, "NOMPRENOM", QStringLiteral("Premier"));
    first->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    // Neither save raised a message box.
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
    QVERIFY(!first || !first->isVisible());
    QVERIFY(!second || !second->isVisible());
    // The other desk's row has no NOMPRENOM, hence '-'; the order shows it first, then Second,
    // saved before Premier.
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT LIST(NOMPRENOM, '/') FROM (SELECT "
                                              "COALESCE(TRIM(NOMPRENOM), '-') AS NOMPRENOM FROM "
                                              "ANNEXEI ORDER BY NUMEROORDRE)"))
                 .toString(),
             QStringLiteral("-/Second/Premier"));
    QCOMPARE(annex.list.session().model()->rowCount(), 3);
  }

  void annexeVIIStoresTwoCharacterKinds() {
    test::TestDatabase base;
    // The kinds are replaced so the combo box holds exactly these three.
    runQuery(base.db(), QStringLiteral("DELETE FROM TYPERETENUEANNEXEVII"));
    for (const char* kind : {"1, 'Loyers'", "2, 'Honoraires'", "15, 'Autres'"})
      runQuery(base.db(), QStringLiteral("INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, "
                                         "DESIGNATION) VALUES (%1)")
                              .arg(QString::fromLatin1(kind)));
    Annex annex(base, 7);
    ui::EntryWindow* entry = annex.add();
    QVERIFY(entry);
    // Annexe VII has no beneficiary button.
    QVERIFY(!entry->findChild<QToolButton*>(QStringLiteral("ChoisirBeneficiaire")));
    auto* kinds = qobject_cast<QComboBox*>(entry->field(QStringLiteral("TYPEMONTANT")));
    QCOMPARE(kinds->count(), 3);
    // Index 0 is kind 1 and index 2 kind 15; each is stored on two characters, 1 as " 1".
    for (const auto& [index, code] : {std::pair{0, " 1"}, std::pair{2, "15"}}) {
      kinds->setCurrentIndex(index);
      emit kinds->textActivated(kinds->currentText());
      QCOMPARE(entry->record().row().value(QStringLiteral("TYPEMONTANT")).toString(),
               QString::fromLatin1(code));
    }
    typeInto(entry, "MONTANTPAYES", QStringLiteral("1000"));
    typeInto(entry, "RETENUALASOURCE", QStringLiteral("150"));
    // 1000 − 150 = 850.
    QCOMPARE(valueOf(entry, "MONTANTNETSERVIS"), 850.0);
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    // The last choice, kind 15, is the one saved.
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT TYPEMONTANT FROM ANNEXEVII")).toString(),
             QStringLiteral("15"));
  }
};

QTEST_MAIN(AnnexWindowsTest)
#include "annexwindows_test.moc"
