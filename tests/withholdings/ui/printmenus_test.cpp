// The print menus of the daily-withholding lists and the certificate group of the Annexe I
// list: the period dialog, the pickers, and what each asks the report side to print. The print
// hooks write the real documents as text files, as sorel-cli does.

#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "annexes/core/annexdescriptor.h"
#include "annexes/ui/annexlistwindow.h"
#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "forms/ui/messages.h"
#include "forms/ui/pickerwindow.h"
#include "report/core/documentregistry.h"
#include "report/core/render.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"
#include "support/withholdingsfixture.h"
#include "withholdings/ui/tfrmseldatedudau.h"
#include "withholdings/ui/withholdingwindows.h"

using namespace sorel;

namespace {

// Runs action on the first visible top-level widget of type T once it shows (a modal dialog
// opened by what the test does next).
template <typename T>
void whenShown(const std::function<void(T*)>& action) {
  // The timer has no parent and outlives this call. It polls every 20 ms until a visible top-level
  // of type T appears, then stops and schedules its own deletion before running the action, so the
  // action runs at most once even if it opens another dialog.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) {
        timer->stop();
        timer->deleteLater();
        action(found);
        return;
      }
  });
  // Polling has to start before the test triggers whatever opens the modal dialog: exec() then
  // blocks the test, and these timeouts fire from inside the dialog's own event loop.
  timer->start(20);
}

QString contents(const QString& path) {
  QFile file(path);
  // A file that cannot be opened, for example because nothing was printed, gives an empty string,
  // so contains() checks on it fail instead of throwing.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The fixture, a context whose printing writes the documents asked for as text files, and what
// it was asked.
struct Printing {
  // The context starts from the test database's data with no company and no print hook; the body
  // fills in the company for the fixture's scope and society, then the hook.
  Printing() : context{&base.data(), {}, {}} {
    context.company = openCompany(base.db(), data.scope.codeSociete, data.scope.exercice);
    const QSqlDatabase db = base.db();
    // Each document is recorded in requests before it is prepared and written, so an Error while
    // preparing or writing still leaves it recorded. Every document goes to the same printed.txt
    // path.
    context.print = [this, db](const QList<DocumentRequest>& documents) {
      try {
        for (const DocumentRequest& document : documents) {
          requests << document;
          report::writeTextFile(report::prepareDocument(db, document), db, path());
        }
        return true;
      } catch (const Error& error) {
        ui::showError(nullptr, error.message());
        return false;
      }
    };
  }
  QString path() const { return dir.filePath(QStringLiteral("printed.txt")); }
  // The parameter of the last document asked for.
  QVariant last(const char* name) const {
    // Reads a parameter of the latest request; it is only meaningful once at least one request has
    // been recorded.
    return requests.last().parameters.value(QLatin1String(name));
  }

  // Declaration order is construction order: base exists before data and context, which are built
  // from it, and dir exists before any print writes into it.
  test::TestDatabase base;
  test::WithholdingsFixture data{base};
  ShellContext context;
  QTemporaryDir dir;
  QList<DocumentRequest> requests;
};

// Finds the window's menu named MenuImprimer and returns the action whose text equals the caption
// exactly, or null if either is missing.
QAction* action(QWidget& window, const QString& caption) {
  auto* menu = window.findChild<QMenu*>(QStringLiteral("MenuImprimer"));
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

// Answers the period dialog with the year 2023.
void answerPeriod(bool ok = true) {
  // The dates are set even when the dialog is then rejected, so a cancelled run differs from an
  // accepted one only in OK versus reject().
  whenShown<ui::TFrmSelDateDuAu>([ok](ui::TFrmSelDateDuAu* dialog) {
    dialog->fromBox()->setDate({2023, 1, 1});
    dialog->toBox()->setDate({2023, 12, 31});
    if (ok)
      dialog->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    else
      dialog->reject();
  });
}

}  // namespace

class PrintMenusTest : public QObject {
  Q_OBJECT

 private slots:
  void periodDialogRefusesReversedBounds() {
    test::BoxCloser boxes;
    ui::TFrmSelDateDuAu dialog;
    // A new dialog shows today in both bounds.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Sélection Période"));
    QCOMPARE(dialog.from(), QDate::currentDate());
    QCOMPARE(dialog.to(), QDate::currentDate());
    dialog.show();
    dialog.fromBox()->setDate({2023, 5, 2});
    dialog.toBox()->setDate({2023, 5, 1});
    dialog.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    // The refusal raises a message box whose text the BoxCloser records. QTRY polls until it
    // arrives; the dialog stays open with a Rejected result.
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].contains(QStringLiteral("postérieure")));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.toBox()->setDate({2023, 5, 2});  // one day: both bounds the same
    dialog.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  void supplierMenuAndCancelledPickers() {
    Printing p;
    ui::TFrmsaisie list(p.context);
    list.show();
    const QStringList captions{QStringLiteral("Certificat de Retenue"),
                               QStringLiteral("Etat périodique des Retenue"),
                               QStringLiteral("Etat des Retenues par Tier"),
                               QStringLiteral("Etat des Retenue Déclarées"),
                               QStringLiteral("Etat des Retenues en Instance"),
                               QStringLiteral("Etat Par Type de Retenue")};
    auto* menu = list.findChild<QMenu*>(QStringLiteral("MenuImprimer"));
    QVERIFY(menu);
    QStringList shown;
    for (QAction* a : menu->actions()) shown << a->text();
    QCOMPARE(shown, captions);
    QVERIFY(list.button(QStringLiteral("Imprimer"))->isEnabled());

    // The period dialog cancelled, then each picker closed without a choice: nothing prints.
    answerPeriod(false);
    action(list, captions[1])->trigger();
    for (const QString& caption : {captions[2], captions[5]}) {
      answerPeriod();
      // Rejecting the picker without a choice must leave requests empty and printed.txt unwritten.
      whenShown<ui::PickerWindow>([](ui::PickerWindow* picker) { picker->reject(); });
      action(list, caption)->trigger();
    }
    QVERIFY(p.requests.isEmpty());
    QVERIFY(!QFile::exists(p.path()));

    // The third party chosen in the picker is the one the report is for, period of the dialog,
    // company of the window.
    answerPeriod();
    QStringList firstRow;  // what the picker shows on the row double-clicked
    whenShown<ui::PickerWindow>([&firstRow](ui::PickerWindow* picker) {
      auto* grid = picker->findChild<QTableView*>();
      for (int c = 0; c < grid->model()->columnCount(); ++c)
        firstRow << grid->model()->index(0, c).data().toString().trimmed();
      // Double-clicking row 0 chooses that third party and closes the picker, which lets the print
      // go ahead.
      test::doubleClick(grid, 0);
    });
    action(list, captions[2])->trigger();
    QCOMPARE(p.requests.size(), 1);
    const DocumentRequest& r = p.requests[0];
    QCOMPARE(r.name, QStringLiteral("report"));
    QCOMPARE(p.last("kind").toString(), QStringLiteral("third-party"));
    QCOMPARE(p.last("source").toString(), QStringLiteral("suppliers"));
    QCOMPARE(r.scope.codeSociete, p.data.scope.codeSociete);
    QCOMPARE(r.scope.exercice, p.data.scope.exercice);
    QCOMPARE(p.last("from").toDate(), QDate(2023, 1, 1));
    QCOMPARE(p.last("to").toDate(), QDate(2023, 12, 31));
    QVERIFY(r.parameters.contains(QStringLiteral("third-party")));
    // The id sent in the request is turned back into a beneficiary name through the fixture. That
    // name must appear in the picker's first row and in the written document, which ties picker
    // choice, request and output together.
    const QString name = p.data.thirdParty(p.base, p.last("third-party").toInt())
                             .value(QStringLiteral("NOMBENEFICIAIRE"))
                             .toString()
                             .trimmed();
    QVERIFY2(firstRow.contains(name), qPrintable(firstRow.join(u'|')));
    QVERIFY(contents(p.path()).contains(name));

    // The certificate of the current operation.
    list.panel()->grid()->setFocus();
    action(list, captions[0])->trigger();
    QCOMPARE(p.requests.size(), 2);
    QCOMPARE(p.requests.last().name, QStringLiteral("certificate"));
    const int current =
        list.session().row(list.panel()->currentRow()).value(QStringLiteral("NUMERO")).toInt();
    QCOMPARE(p.last("operation").toInt(), current);
    QVERIFY(contents(p.path()).contains(QStringLiteral("CERTIFICAT DE RETENUE A LA SOURCE")));
  }

  void rebateAndClientMenus() {
    Printing p;
    ui::Tfrmristourne rebates(p.context);
    auto* menu = rebates.findChild<QMenu*>(QStringLiteral("MenuImprimer"));
    QVERIFY(menu);
    // The rebate list has exactly two print actions; only the periodic state is exercised here.
    QCOMPARE(menu->actions().size(), 2);
    answerPeriod();
    action(rebates, QStringLiteral("Etat périodique des Ristournes"))->trigger();
    QCOMPARE(p.requests.size(), 1);
    QCOMPARE(p.last("source").toString(), QStringLiteral("rebates"));
    QVERIFY(contents(p.path()).contains(QStringLiteral("Etat Périodique des Ristournes")));

    // The clients window shares the same Printing, so requests keep growing; last() now refers to
    // the client certificate.
    ui::TFrmsaisieclient clients(p.context);
    clients.show();
    action(clients, QStringLiteral("Certificat de Retenue"))->trigger();
    QCOMPARE(p.requests.last().name, QStringLiteral("client-certificate"));
    QCOMPARE(p.last("number").toInt(), p.data.clientWithholding);
    QVERIFY(contents(p.path()).contains(QStringLiteral("FACT V-2023-014")));
  }

  void annexOneCertificateGroup() {
    Printing p;
    test::BoxCloser boxes;
    RecordStore store(p.base.db());
    // Two ANNEXEI rows are posted, TRABELSI first. They share the identifier and amounts and
    // differ only in name, so the order check below can rely on the names alone.
    for (const char* name : {"TRABELSI AMINA", "GHARBI SAMI"}) {
      Row row = store.newRow(QStringLiteral("ANNEXEI"), p.data.scope);
      row.insert(QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2"));
      row.insert(QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("07654321"));
      row.insert(QStringLiteral("NOMPRENOM"), QString::fromLatin1(name));
      row.insert(QStringLiteral("REVENUIMPOSABLE"), 9000.0);
      row.insert(QStringLiteral("RETENUEOPERES"), 900.0);
      store.post(QStringLiteral("ANNEXEI"), row);
    }
    ui::AnnexListWindow list(p.context, annexes::annex(1));
    list.show();
    auto* group = list.findChild<QGroupBox*>(QStringLiteral("ImpressionCertificats"));
    QVERIFY(group);
    // The certificate group stays hidden until its button is clicked.
    QVERIFY(!group->isVisible());
    list.button(QStringLiteral("Imprimer Certificat de Retenue à la source"))->click();
    QVERIFY(group->isVisible());
    auto* from = group->findChild<QLineEdit*>(QStringLiteral("DuNumero"));
    auto* to = group->findChild<QLineEdit*>(QStringLiteral("AuNumero"));
    auto* validate = group->findChild<QPushButton*>(QStringLiteral("Valider"));

    struct Case {
      const char *from, *to, *message;
    };
    // The refused inputs are a non-integer order number, an empty From bound, and a range 7 to 9
    // past the two rows that exist. Each must add exactly one message with the given text, keep
    // the group open and write nothing.
    const Case refused[] = {{"1.5", "2", "« 1.5 » n'est pas un numéro d'ordre"},
                            {"", "2", "« Du N° »"},
                            {"7", "9", "de 7 à 9"}};
    for (const Case& c : refused) {
      from->setText(QString::fromLatin1(c.from));
      to->setText(QString::fromLatin1(c.to));
      const qsizetype before = boxes.texts.size();
      validate->click();
      QTRY_COMPARE(boxes.texts.size(), before + 1);
      QVERIFY2(boxes.texts.last().contains(QString::fromUtf8(c.message)),
               qPrintable(boxes.texts.last()));
      QVERIFY(group->isVisible());
      QVERIFY(!QFile::exists(p.path()));
    }
    // Reversed bounds: both rows, in order; the group closes.
    from->setText(QStringLiteral("2"));
    to->setText(QStringLiteral("1"));
    validate->click();
    const QString text = contents(p.path());
    // Each certificate is one page marked "=== Page". Two pages means the bounds 2 to 1 were
    // accepted as covering both rows, and TRABELSI, posted first, is printed before GHARBI.
    QCOMPARE(text.count(QStringLiteral("=== Page")), 2);
    QVERIFY(text.indexOf(QStringLiteral("TRABELSI")) < text.indexOf(QStringLiteral("GHARBI")));
    QVERIFY(!group->isVisible());
  }
};

// QTEST_MAIN supplies a main with a QApplication, which the widgets and the top-level polling in
// whenShown need.
QTEST_MAIN(PrintMenusTest)
#include "printmenus_test.moc"
