// Every window the ribbon opens, and the entry window of every list, walked the way a user of a
// 1280×800 screen meets them: the buttons can be reached, Enter goes through every field, and a
// date that does not exist is refused without losing anything, whichever way the window is left.
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "datastore/core/activecompany.h"
#include "datastore/core/sql.h"
#include "forms/ui/entrywindow.h"
#include "forms/ui/listwindow.h"
#include "forms/ui/pickerwindow.h"
#include "shell/ui/everycommand.h"
#include "shell/ui/tfrmmain.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"
#include "support/withholdingsfixture.h"

using namespace sorel;

namespace {

// Answers every modal window as a cautious user does: "Non" to a question, the only button of a
// message, and closes any other dialog (a picker, a password). Records the messages' texts and
// the dialogs seen, and calls `look` on each dialog before closing it.
class ModalAnswers : public QObject {
 public:
  ModalAnswers() {
    timer_.callOnTimeout([this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts << box->text();
        if (QAbstractButton* no = box->button(QMessageBox::No))
          no->click();
        else if (box->buttons().size() == 1)
          box->buttons().first()->click();
        else
          box->reject();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialogs << dialog->objectName();
        if (look) look(dialog);
        dialog->reject();
      }
    });
    timer_.start(20);
  }
  QStringList texts;
  QStringList dialogs;
  std::function<void(QWidget*)> look;

 private:
  QTimer timer_;
};

const QString kQuestion = QStringLiteral("Enregistrer les modifications ?");

// A main window of 1280×800 with every command and a company open over a few days of
// bookkeeping.
struct Desk {
  Desk() : fixture(base), context{&base.data()} {
    context.company = openCompany(base.db(), fixture.scope.codeSociete, fixture.scope.exercice);
    main = std::make_unique<ui::TFrmmain>(context);
    ui::registerEveryCommand(*main);
    main->resize(1280, 800);
    main->show();
  }
  // The ribbon's commands, each once, by key.
  QStringList commands() const {
    QStringList keys;
    for (QAction* action : main->findChildren<QAction*>())
      if (!action->objectName().isEmpty() && action->isEnabled() &&
          !main->actions(action->objectName()).isEmpty() && !keys.contains(action->objectName()))
        keys << action->objectName();
    return keys;
  }
  // Runs a command; the windows it opened in the frame.
  QList<QMdiSubWindow*> open(const QString& key) {
    const QList<QMdiSubWindow*> before = main->frame()->subWindowList();
    main->actions(key).value(0)->trigger();
    QList<QMdiSubWindow*> opened;
    for (QMdiSubWindow* sub : main->frame()->subWindowList())
      if (!before.contains(sub)) opened << sub;
    return opened;
  }
  // The list windows of the commands, with the key that opens each.
  QList<std::pair<QString, QString>> lists() {
    QList<std::pair<QString, QString>> found;
    for (const QString& key : commands()) {
      ModalAnswers answers;
      for (QMdiSubWindow* sub : open(key))
        if (auto* list = qobject_cast<ui::ListWindow*>(sub->widget());
            list && list->button(QStringLiteral("Ajouter")))
          found << std::pair{key, list->objectName().isEmpty() ? key : list->objectName()};
      closeAll();
    }
    return found;
  }
  // A new row's entry window from the list the command opens.
  ui::EntryWindow* newEntry(const QString& key) {
    for (QMdiSubWindow* sub : open(key))
      if (auto* list = qobject_cast<ui::ListWindow*>(sub->widget())) {
        list->addRow();
        for (QMdiSubWindow* s : main->frame()->subWindowList())
          if (auto* entry = qobject_cast<ui::EntryWindow*>(s->widget())) {
            main->frame()->setActiveSubWindow(s);
            return entry;
          }
      }
    return nullptr;
  }
  // The keys of the fields of a new row's entry window (from the list the command opens) that
  // are wanted; empty when no entry window opens.
  QStringList fieldsOf(const QString& key,
                       const std::function<bool(QWidget* editor, ui::EntryWindow* entry)>& wanted) {
    ModalAnswers answers;
    QStringList keys;
    if (ui::EntryWindow* probe = newEntry(key))
      for (const EntryField& field : probe->definition().fields)
        if (QWidget* editor = probe->field(field.key()); editor && wanted(editor, probe))
          keys << field.key();
    closeAll();
    return keys;
  }
  void closeAll() {
    ModalAnswers answers;
    main->frame()->closeAllSubWindows();
  }
  int rows(const QString& table) const {
    return scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
  }

  test::TestDatabase base;
  test::WithholdingsFixture fixture;
  ShellContext context;
  std::unique_ptr<ui::TFrmmain> main;
};

// Whether the whole button can be seen inside `top`, once the scrolled parts holding it have
// been scrolled to it: clipped by every widget between them.
bool reachable(QAbstractButton* button, QWidget* top) {
  for (QWidget* w = button->parentWidget(); w && w != top; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(button, 0, 0);
  QRect seen(button->mapTo(top, QPoint(0, 0)), button->size());
  for (QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
    seen &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    if (w == top) break;
  }
  return seen.size() == button->size();
}

// The buttons of a window that cannot be reached, by caption.
QStringList unreachableButtons(QWidget* window, QWidget* top) {
  QStringList lost;
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->isVisibleTo(window) && !reachable(button, top)) lost << button->text();
  return lost;
}

// The controls Enter should reach, in order: the fields of the definition that take the
// keyboard, then those of the groups added under them.
QList<QWidget*> expectedEnterOrder(ui::EntryWindow* entry) {
  QList<QWidget*> order;
  const auto takes = [entry](QWidget* w) {
    return w && w->isVisibleTo(entry) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
  };
  for (const EntryField& field : entry->definition().fields)
    if (QWidget* editor = entry->field(field.key()); takes(editor)) order << editor;
  for (QWidget* w : entry->findChildren<QWidget*>(QStringLiteral("TEJ")))
    for (QWidget* control : w->findChildren<QWidget*>())
      if (takes(control) && !order.contains(control)) order << control;
  return order;
}

}  // namespace

class EveryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Every command's window, and the entry window of every list, in a 1280×800 main window:
  // each push button is inside the visible part or reached by scrolling.
  void everyButtonIsReachableAt1280x800() {
    Desk desk;
    QCOMPARE(desk.main->size(), QSize(1280, 800));
    const QStringList commands = desk.commands();
    QVERIFY(commands.size() > 20);
    QStringList lost;
    for (const QString& key : commands) {
      ModalAnswers answers;
      answers.look = [&](QWidget* dialog) {
        for (const QString& caption : unreachableButtons(dialog, dialog))
          lost << QStringLiteral("%1 (dialogue) : %2").arg(key, caption);
      };
      const QList<QMdiSubWindow*> opened = desk.open(key);
      QWidget* script = desk.main->findChild<QWidget*>(QStringLiteral("ScriptBox"));
      if (script->isVisible())
        for (const QString& caption : unreachableButtons(script, desk.main.get()))
          lost << QStringLiteral("%1 : %2").arg(key, caption);
      script->hide();
      for (QMdiSubWindow* sub : opened) {
        for (const QString& caption : unreachableButtons(sub->widget(), desk.main.get()))
          lost << QStringLiteral("%1 : %2").arg(key, caption);
        if (auto* list = qobject_cast<ui::ListWindow*>(sub->widget());
            list && list->button(QStringLiteral("Ajouter"))) {
          list->addRow();
          for (QMdiSubWindow* s : desk.main->frame()->subWindowList())
            if (auto* entry = qobject_cast<ui::EntryWindow*>(s->widget()))
              for (const QString& caption : unreachableButtons(entry, desk.main.get()))
                lost << QStringLiteral("%1 (fiche) : %2").arg(key, caption);
        }
      }
      desk.closeAll();
    }
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QStringLiteral("\n"))));
  }

  // Enter from the first field of every entry window reaches every field that takes the
  // keyboard, the groups under the fields included, in order, before any button.
  void enterGoesThroughEveryFieldOfEveryEntryWindow() {
    Desk desk;
    const auto lists = desk.lists();
    QVERIFY(lists.size() >= 12);
    for (const auto& [key, name] : lists) {
      ModalAnswers answers;
      QPointer<ui::EntryWindow> entry = desk.newEntry(key);
      QVERIFY2(entry, qPrintable(key));
      entry->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(entry->window()));
      const QList<QWidget*> expected = expectedEnterOrder(entry);
      QVERIFY2(!expected.isEmpty(), qPrintable(key));
      expected.first()->setFocus(Qt::TabFocusReason);
      QList<QWidget*> walked{QApplication::focusWidget()};
      for (int step = 0; step < 2 * expected.size() && entry; ++step) {
        // Enter makes a new line in a text of several lines: Tab leaves it.
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at, qobject_cast<QPlainTextEdit*>(at) ? Qt::Key_Tab : Qt::Key_Return);
        QWidget* now = QApplication::focusWidget();
        if (!now || !expected.contains(now) || walked.contains(now)) break;
        walked << now;
      }
      QVERIFY2(entry, qPrintable(key));
      QStringList missed;
      for (QWidget* w : expected)
        if (!walked.contains(w)) missed << w->objectName();
      QVERIFY2(
          missed.isEmpty(),
          qPrintable(
              QStringLiteral("%1 : Enter saute %2").arg(key, missed.join(QStringLiteral(", ")))));
      QCOMPARE(walked, expected);
      desk.closeAll();
    }
  }

  // Every field of every entry window with a picker beside it, the picker opened by F4 (which
  // presses its "…" button) and by a double-click in the field: the row double-clicked in the
  // picker comes back to the entry that opened it and fills its row, without a message.
  void everyPickerGivesItsRowToTheEntryThatOpenedIt() {
    Desk desk;
    QSet<QString> walked;
    for (const auto& [key, name] : desk.lists()) {
      const QStringList fields = desk.fieldsOf(key, [](QWidget* editor, ui::EntryWindow*) {
        return editor->toolTip().contains(QStringLiteral("F4 : "));
      });
      for (const QString& field : fields)
        for (const bool byF4 : {true, false}) {
          const QString what =
              QStringLiteral("%1, %2, %3")
                  .arg(key, field, byF4 ? QStringLiteral("F4") : QStringLiteral("double-clic"));
          QPointer<ui::EntryWindow> entry = desk.newEntry(key);
          QVERIFY2(entry, qPrintable(what));
          entry->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(entry->window()));
          const Row before = entry->record().row();
          // The picker's first row, double-clicked once the picker shows; any message is kept.
          Row chosen;
          QStringList messages;
          QTimer picking;
          picking.callOnTimeout([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* picker = qobject_cast<ui::PickerWindow*>(modal);
                picker && picker->isVisible() && chosen.isEmpty()) {
              chosen = picker->panel()->session().row(0);
              if (chosen.isEmpty()) {
                messages << picker->windowTitle() + QStringLiteral(" : aucune ligne");
                picker->reject();
              } else {
                test::doubleClick(picker->panel()->grid(), 0);
              }
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
              messages << box->text();
              box->reject();
            }
          });
          picking.start(20);
          QWidget* editor = entry->field(field);
          editor->setFocus(Qt::OtherFocusReason);
          if (byF4)
            QTest::keyClick(editor, Qt::Key_F4);
          else
            QTest::mouseDClick(editor, Qt::LeftButton);
          QTRY_VERIFY2(!chosen.isEmpty() || !messages.isEmpty(), qPrintable(what));
          QVERIFY2(messages.isEmpty(),
                   qPrintable(what + QStringLiteral(" : ") + messages.join(u'|')));
          // A value of the chosen row now in the entry's row, which changed.
          const Row after = entry->record().row();
          bool carried = false;
          for (const QVariant& value : chosen)
            for (const QVariant& mine : after)
              carried |= !value.toString().trimmed().isEmpty() &&
                         mine.toString().trimmed() == value.toString().trimmed();
          QVERIFY2(after != before && carried, qPrintable(what));
          walked << field;
          entry->closeWith(ui::EntryWindow::Result::Cancelled);
          desk.closeAll();
        }
    }
    // The third-party, employee, type and beneficiary pickers were among them.
    for (const char* field : {"CODE", "MATRICULE", "TYPERETENUE", "IDENTIFIANTBENEFICIAIRE"})
      QVERIFY2(walked.contains(QLatin1String(field)), field);
  }

  // In every entry window, an impossible date in each date field is refused when left, naming
  // the field; then whichever way the window is left (Annuler, the close box, Escape, F10 then
  // the close box, quitting) nothing crashes and nothing is saved, and the question about
  // unsaved changes comes only where the way out does not say already what to do.
  void aBadDateLosesNothingWhicheverWayTheWindowIsLeft() {
    Desk desk;
    enum Way { Cancel, CloseBox, Escape, F10, Quit };
    const struct {
      Way way;
      const char* name;
      bool asks;
    } ways[] = {{Cancel, "Annuler", false},
                {CloseBox, "case de fermeture", true},
                {Escape, "Échap", true},
                {F10, "F10 puis case de fermeture", false},
                {Quit, "quitter", true}};
    int checked = 0;
    for (const auto& [key, name] : desk.lists()) {
      const QStringList dates = desk.fieldsOf(key, [](QWidget* editor, ui::EntryWindow* entry) {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        return edit && !edit->inputMask().isEmpty() && !edit->isReadOnly() &&
               edit->isVisibleTo(entry);
      });
      for (const QString& date : dates)
        for (const auto& w : ways) {
          const QString what = QStringLiteral("%1, %2, %3").arg(key, date, QLatin1String(w.name));
          ModalAnswers answers;
          QPointer<ui::EntryWindow> entry = desk.newEntry(key);
          QVERIFY2(entry, qPrintable(what));
          const QString table = entry->definition().table;
          const int before = desk.rows(table);
          entry->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(entry->window()));
          auto* edit = qobject_cast<QLineEdit*>(entry->field(date));
          edit->setFocus(Qt::TabFocusReason);
          QTest::keyClicks(edit, QStringLiteral("31022026"));
          QTest::keyClick(edit, Qt::Key_Return);
          QTRY_COMPARE(answers.texts.size(), 1);
          QVERIFY2(answers.texts[0].startsWith(QStringLiteral("Champ « ")) &&
                       answers.texts[0].contains(QStringLiteral("31/02/2026")),
                   qPrintable(what + QStringLiteral(" : ") + answers.texts[0]));
          QCOMPARE(entry->focusWidget(), edit);
          entry->activateWindow();  // back from the message
          QVERIFY(QTest::qWaitForWindowActive(entry->window()));
          // What the window counts as changed (a new supplier operation only once it has a
          // third party or a line: it could not be saved before).
          const bool changed = entry->hasUnsavedChanges();
          auto* sub = qobject_cast<QMdiSubWindow*>(entry->parentWidget());
          // A window without "Annuler" (the supplier operation) is left by its "Fermer", which
          // asks as its close box does.
          auto* cancel = entry->findChild<QPushButton*>(QStringLiteral("Annuler"));
          const bool ownClose = !cancel || !cancel->isVisibleTo(entry);
          if (ownClose) cancel = entry->findChild<QPushButton*>(QStringLiteral("Fermer"));
          switch (w.way) {
            case Cancel:
              QTest::mouseClick(cancel, Qt::LeftButton);
              break;
            case CloseBox:
              sub->close();
              break;
            case Escape:
              QTest::keyClick(edit, Qt::Key_Escape);
              break;
            case F10: {
              QTest::keyClick(edit, Qt::Key_F10);
              QVERIFY2(entry->findChild<QLabel*>(QStringLiteral("FicheAcceptee"))->isVisible(),
                       qPrintable(what));
              sub->close();  // the save is refused: the window stays, its field named
              QVERIFY2(entry && entry->isVisible(), qPrintable(what));
              QVERIFY2(answers.texts.size() == 2 && !answers.texts[1].contains(kQuestion),
                       qPrintable(what + QStringLiteral(" : ") + answers.texts.join(u'|')));
              entry->closeWith(ui::EntryWindow::Result::Cancelled);
              break;
            }
            case Quit:
              desk.main->close();
              break;
          }
          QCoreApplication::processEvents();
          QTest::qWait(30);  // a deferred check of the field left would come now
          QVERIFY2(!entry, qPrintable(what));
          QVERIFY2(answers.texts.count(kQuestion) ==
                       int(changed && (w.asks || (w.way == Cancel && ownClose))),
                   qPrintable(what + QStringLiteral(" : ") + answers.texts.join(u'|')));
          QCOMPARE(answers.texts.size() - answers.texts.count(kQuestion), w.way == F10 ? 2 : 1);
          QCOMPARE(desk.rows(table), before);
          ++checked;
          if (w.way == Quit) desk.main->show();
          desk.closeAll();
        }
    }
    QVERIFY(checked > 0);
  }
};

QTEST_MAIN(EveryWindowTest)
#include "everywindow_test.moc"
