// The forms engine as a keyboard user meets it: what a field shows, what it accepts, the keys of
// entry windows and pickers, the question before losing changes, and the grids' widths.
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "annexes/core/annexdescriptor.h"
#include "annexes/ui/annexlistwindow.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "forms/core/columnwidths.h"
#include "forms/ui/focusmark.h"
#include "forms/ui/pickerwindow.h"
#include "reference/ui/referencewindows.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"

using namespace sorel;

namespace {

ui::EntryWindow* lastEntry(QWidget* list) {
  const QList<ui::EntryWindow*> entries = list->findChildren<ui::EntryWindow*>();
  return entries.isEmpty() ? nullptr : entries.last();
}

QLineEdit* edit(ui::EntryWindow* entry, const char* key) {
  return qobject_cast<QLineEdit*>(entry->field(QString::fromLatin1(key)));
}

ActiveCompany testCompany() {
  ActiveCompany c;
  c.CodeSociete = test::TestDatabase::scope().codeSociete;
  c.Exercice = test::TestDatabase::scope().exercice;
  return c;
}

}  // namespace

class EntryKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // A padded text is shown and edited without its trailing spaces and stored padded.
  void paddedTextsShowTrimmedAndStorePadded() {
    test::TestDatabase base;
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE, NOMBENEFICIAIRE) VALUES (1, '%1')")
                            .arg(QStringLiteral("ALI").leftJustified(40)));
    ShellContext context{&base.data()};
    ui::TFrmtiersgrille list(context);
    list.show();
    list.button(QStringLiteral("Modifier"))->click();
    ui::EntryWindow* entry = lastEntry(&list);
    QLineEdit* name = edit(entry, "NOMBENEFICIAIRE");
    QCOMPARE(name->text(), QStringLiteral("ALI"));
    name->setFocus();
    name->end(false);
    QTest::keyClicks(name, QStringLiteral(" BEN SALAH"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(name->text(), QStringLiteral("ALI BEN SALAH"));
    QCOMPARE(entry->record().row().value(QStringLiteral("NOMBENEFICIAIRE")).toString(),
             QStringLiteral("ALI BEN SALAH").leftJustified(40));
    entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT NOMBENEFICIAIRE FROM TIERS")).toString(),
             QStringLiteral("ALI BEN SALAH").leftJustified(40));
  }

  // Amounts take only a French number; a date is masked and an impossible one is refused when
  // left, the field named by its caption and kept focused.
  void numbersAndDatesAreCheckedAtTheField() {
    test::TestDatabase base;
    ShellContext context{&base.data(), testCompany(), {}};
    ui::AnnexListWindow list(context, annexes::annex(1));
    list.show();
    list.button(QStringLiteral("Ajouter"))->click();
    ui::EntryWindow* entry = lastEntry(&list);
    QVERIFY(entry);
    entry->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(entry));
    QLineEdit* amount = edit(entry, "REVENUIMPOSABLE");
    QCOMPARE(amount->text(), QStringLiteral("0,000"));
    const struct {
      const char* typed;
      const char* shown;
      double stored;
    } amounts[] = {{"12a0", "120,000", 120.0},
                   {"1.5", "1,500", 1.5},
                   {"-3", "3,000", 3.0},
                   {"7,12345", "7,123", 7.123},
                   {"1,2,3", "1,230", 1.23}};
    for (const auto& a : amounts) {
      amount->setFocus();
      amount->selectAll();
      QTest::keyClicks(amount, QString::fromLatin1(a.typed));
      QTest::keyClick(amount, Qt::Key_Return);
      QCOMPARE(amount->text(), QString::fromLatin1(a.shown));
      QCOMPARE(entry->record().row().value(QStringLiteral("REVENUIMPOSABLE")).toDouble(), a.stored);
    }

    test::BoxCloser boxes;
    QLineEdit* end = edit(entry, "DATEFIN");
    end->setFocus();
    end->setCursorPosition(0);
    QTest::keyClicks(end, QStringLiteral("31022023"));
    QCOMPARE(end->text(), QStringLiteral("31/02/2023"));
    QTest::keyClick(end, Qt::Key_Return);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("Champ « Date fin")) &&
                 boxes.texts[0].contains(QStringLiteral("31/02/2023")),
             qPrintable(boxes.texts[0]));
    QCOMPARE(entry->focusWidget(), end);
    end->clear();
    end->setCursorPosition(0);
    QTest::keyClicks(end, QStringLiteral("28022023"));
    QTest::keyClick(end, Qt::Key_Return);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(entry->focusWidget() != end);
    QCOMPARE(entry->record().row().value(QStringLiteral("DATEFIN")).toDate(), QDate(2023, 2, 28));
    entry->findChild<QPushButton*>(QStringLiteral("Annuler"))->click();
  }

  // F10 from a button, Enter on a focused button, F4 in a field with a picker, Enter in the
  // picker, whose title click keeps the annex's types.
  void buttonsAndPickersWorkFromTheKeyboard() {
    test::TestDatabase base;
    ShellContext context{&base.data(), testCompany(), {}};
    ui::AnnexListWindow list(context, annexes::annex(2));
    list.show();
    list.button(QStringLiteral("Ajouter"))->click();
    QPointer<ui::EntryWindow> entry = lastEntry(&list);
    entry->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(entry));
    const QString typeColumn = annexes::annex(2).typeColumn;
    QWidget* type = entry->field(typeColumn);
    QVERIFY(type->toolTip().contains(QStringLiteral("F4")));

    // F4 opens the type picker: its rows have the focus, a title click keeps annex II's types,
    // Down then Enter chooses.
    int offered = -1;
    bool allOfAnnexII = true;
    bool rowsFocused = false;
    QString tip;
    QVariant chosen;
    QTimer::singleShot(100, [&] {
      ui::PickerWindow* picker = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ui::PickerWindow*>(w); p && p->isVisible()) picker = p;
      if (!picker) return;
      QTableView* grid = picker->panel()->grid();
      rowsFocused = picker->focusWidget() == grid;
      RowsModel* rows = picker->panel()->session().model();
      tip = rows->data(rows->index(0, 1), Qt::ToolTipRole).toString();
      offered = rows->rowCount();
      QHeaderView* header = grid->horizontalHeader();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
      allOfAnnexII = rows->rowCount() == offered;
      for (int i = 0; i < rows->rowCount(); ++i)
        allOfAnnexII = allOfAnnexII && rows->row(i).value(QStringLiteral("ANNEXE")).toInt() == 2;
      QTest::keyClick(grid, Qt::Key_Down);
      chosen = rows->row(1).value(QStringLiteral("NUMEROTYPE"));
      QTest::keyClick(grid, Qt::Key_Return);
    });
    type->setFocus();
    QTest::keyClick(type, Qt::Key_F4);
    QVERIFY(offered > 1);
    QVERIFY(rowsFocused);
    QVERIFY(allOfAnnexII);
    QCOMPARE(tip, scalar(base.db(), QStringLiteral("SELECT FIRST 1 DESIGNATION FROM TYPERETENUE "
                                                   "WHERE ANNEXE = 2 ORDER BY NUMEROTYPE"))
                      .toString());
    QCOMPARE(entry->record().row().value(typeColumn).toInt(), chosen.toInt());

    // F10 while "OK" has the focus accepts; Enter on the focused "Annuler" presses it.
    entry->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(entry));
    auto* ok = entry->findChild<QPushButton*>(QStringLiteral("OK"));
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_F10);
    QCOMPARE(entry->result(), ui::EntryWindow::Result::Accepted);
    auto* cancel = entry->findChild<QPushButton*>(QStringLiteral("Annuler"));
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    QTRY_VERIFY(!entry || !entry->isVisible());
    QCOMPARE(scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM ANNEXEII")).toInt(), 0);
  }

  // The close box of a changed window asks; "Annuler" keeps it, "Non" discards, "Oui" saves.
  // An unchanged window closes silently, and after a refused OK the close box asks instead of
  // posting again.
  void closeBoxAsksBeforeLosingChanges() {
    test::TestDatabase base;
    runQuery(base.db(), QStringLiteral("INSERT INTO TIERS (CODE) VALUES (7)"));
    ShellContext context{&base.data()};
    ui::TFrmtiersgrille list(context);
    list.show();
    const auto add = [&](const char* code) {
      list.button(QStringLiteral("Ajouter"))->click();
      QPointer<ui::EntryWindow> entry = lastEntry(&list);
      QTest::keyClicks(edit(entry, "CODE"), QString::fromLatin1(code));
      return entry;
    };
    const auto codes = [&] {
      return scalar(base.db(), QStringLiteral("SELECT LIST(CODE) FROM (SELECT CODE FROM TIERS "
                                              "ORDER BY CODE)"))
          .toString();
    };

    QPointer<ui::EntryWindow> entry = add("8");
    {
      test::Answer cancel(QStringLiteral("Annuler"));
      entry->close();
      QVERIFY(entry && entry->isVisible());
      QCOMPARE(cancel.texts, QStringList{QStringLiteral("Enregistrer les modifications ?")});
    }
    {
      test::Answer no(QStringLiteral("Non"));
      entry->close();
      QVERIFY(!entry || !entry->isVisible());
    }
    {
      test::Answer yes(QStringLiteral("Oui"));
      entry = add("9");
      entry->close();
      QVERIFY(!entry || !entry->isVisible());
      QCOMPARE(yes.texts.size(), 1);
    }
    QCOMPARE(codes(), QStringLiteral("7,9"));
    QCOMPARE(list.session().model()->rowCount(), 2);
    {
      test::Answer any(QStringLiteral("Oui"));
      list.button(QStringLiteral("Ajouter"))->click();
      entry = lastEntry(&list);
      entry->close();
      QVERIFY(!entry || !entry->isVisible());
      QVERIFY(any.texts.isEmpty());
    }
    {
      // Code 7 is taken: OK is refused once, then the close box asks, and "Non" lets go.
      test::Answer no(QStringLiteral("Non"));
      entry = add("7");
      entry->findChild<QPushButton*>(QStringLiteral("OK"))->click();
      QVERIFY(entry && entry->isVisible());
      QCOMPARE(no.texts.size(), 1);
      entry->close();
      QVERIFY(!entry || !entry->isVisible());
      QCOMPARE(no.texts.size(), 2);
      QCOMPARE(no.texts[1], QStringLiteral("Enregistrer les modifications ?"));
    }
    QCOMPARE(codes(), QStringLiteral("7,9"));
  }

  // A list opened empty gives a name a readable width; widths the user set come back.
  void gridWidthsAreReadableAndKept() {
    QTemporaryDir settings;
    qputenv("SOREL_SETTINGS", QFile::encodeName(settings.filePath(QStringLiteral("s.ini"))));
    test::TestDatabase base;
    ShellContext context{&base.data()};
    const int character = QFontMetrics(QApplication::font()).averageCharWidth();
    auto list = std::make_unique<ui::TFrmtiersgrille>(context);
    const QList<GridColumn>& columns = list->session().definition().columns;
    int name = -1;
    for (int c = 0; c < columns.size(); ++c)
      if (columns[c].field == QStringLiteral("NOMBENEFICIAIRE")) name = c;
    QVERIFY(name >= 0 && name + 1 < columns.size());
    QVERIFY2(list->panel()->grid()->columnWidth(name) >= 30 * character,
             qPrintable(QString::number(list->panel()->grid()->columnWidth(name))));

    QList<int> widths(columns.size(), 77);
    widths[name] = 333;
    saveColumnWidths(list->session().definition().title, widths);
    list = std::make_unique<ui::TFrmtiersgrille>(context);
    QCOMPARE(list->panel()->grid()->columnWidth(name), 333);
    qunsetenv("SOREL_SETTINGS");
  }

  // A focused button is framed in the mark's colour; an unfocused one is not.
  void aFocusedButtonIsMarked() {
    ui::FocusMarkStyle style;
    const auto edgeColour = [&](bool focused) {
      QImage image(120, 36, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      QStyleOptionButton option;
      option.rect = image.rect();
      option.text = QStringLiteral("OK");
      option.state = QStyle::State_Enabled | QStyle::State_Raised;
      if (focused) option.state |= QStyle::State_HasFocus;
      style.drawControl(QStyle::CE_PushButton, &option, &painter);
      painter.end();
      return image.pixelColor(60, 1);
    };
    const QColor mark = ui::FocusMarkStyle::markColour();
    const auto near = [&](const QColor& c) {
      return qAbs(c.red() - mark.red()) < 40 && qAbs(c.green() - mark.green()) < 40 &&
             qAbs(c.blue() - mark.blue()) < 40;
    };
    QVERIFY(near(edgeColour(true)));
    QVERIFY(!near(edgeColour(false)));
  }
};

QTEST_MAIN(EntryKeyboardTest)
#include "entrykeyboard_test.moc"
