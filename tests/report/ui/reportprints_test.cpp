/*
 * Tests the report printing paths through real widgets and the report core. A summary window turns
 * its ticked boxes into an ordered list of print requests and opens one preview per request. A
 * progressive document lays a long listing out in steps and must give back the same pages as a
 * single full layout. The preview widget shows its first page before layout ends, and it can be
 * stopped and then finished. PreviewCloser runs beside each test that clicks a print button, so
 * every preview that opens is recorded and closed while the click is still running.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "annexes/core/annexdescriptor.h"
#include "annexes/ui/annexlistwindow.h"
#include "datastore/core/error.h"
#include "declaration/core/declarationfixture.h"
#include "declaration/ui/declarationwindows.h"
#include "report/core/pagespool.h"
#include "report/core/render.h"
#include "report/ui/reportpreview.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"

using namespace sorel;

namespace {

// Closes each print preview as it opens and records its form name and page count.
class PreviewCloser : public QObject {
 public:
  // Polls every 50 ms and walks all top-level widgets, so a preview is caught whichever window
  // opened it.
  PreviewCloser() {
    timer_.callOnTimeout([this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* preview = qobject_cast<ui::ReportPreview*>(w);
        // The visibility check skips a preview that was already rejected but is still listed as
        // top level.
        if (!preview || !preview->isVisible()) continue;
        // A preview starts with only its first page ready, so layout is finished first and the
        // recorded count is the whole document.
        preview->finishLayout();
        // Entries read as form name and page count, e.g. "TFrmAnnexeIEtat:1".
        shown << QStringLiteral("%1:%2").arg(preview->objectName()).arg(preview->pagesReady());
        // Rejecting the preview lets the next one in the sequence open.
        preview->reject();
      }
    });
    timer_.start(50);
  }
  QStringList shown;

 private:
  QTimer timer_;
};

// Renders a page to text so pages can be compared by content with QCOMPARE.
QString dumped(const report::Page& page) {
  QString text;
  QTextStream out(&text);
  report::dumpPage(out, page);
  return text;
}

}  // namespace

class ReportPrintsTest : public QObject {
  Q_OBJECT

 private slots:
  void summaryWindowPrintsTheCheckedDocumentsInOrder() {
    test::TestDatabase base;
    test::addCompany(base.db());
    test::addAnnexRow(base.db(), 2, 1,
                      {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Cabinet")}});
    ShellContext context;
    context.data = &base.data();
    context.company = test::company(base.db());
    ui::registerReportPrints(context);
    ui::TFrmTableaurecap window(context);
    window.show();

    // "Sélectionner Tous" ticks the sixteen boxes; "Régularisation" gives the code 2.
    window.findChild<QCheckBox*>(QStringLiteral("CheckBox17"))->setChecked(true);
    const QList<QRadioButton*> kinds = window.findChildren<QRadioButton*>();
    // The second radio button in child order is the kind checked below as declaration-kind 2.
    kinds.at(1)->setChecked(true);
    const QList<DocumentRequest> documents = window.printRequests();
    QCOMPARE(documents.size(), 15);
    // Requests 0 to 6 are listings and 7 to 13 are cover pages, both for annexes 1 to 7 via i % 7
    // + 1; e.g. i = 9 is the cover for annex 3.
    for (int i = 0; i < 14; ++i) {
      QCOMPARE(documents[i].name, i < 7 ? QStringLiteral("annexe") : QStringLiteral("cover"));
      QCOMPARE(documents[i].parameters.value(QStringLiteral("annex")).toInt(), i % 7 + 1);
    }
    QCOMPARE(documents.last().name, QStringLiteral("declaration"));
    QCOMPARE(documents.last().parameters.value(QStringLiteral("declaration-kind")).toInt(), 2);

    // Fifteen previews, one after the other: seven listings, seven cover pages, the declaration.
    PreviewCloser closer;
    window.findChild<QPushButton*>(QStringLiteral("Imprimer"))->click();
    QCOMPARE(closer.shown.size(), 15);
    QCOMPARE(closer.shown.first(), QStringLiteral("TFrmAnnexeIEtat:1"));
    // Index 7 is the first cover page, right after the seven listings.
    QCOMPARE(closer.shown.at(7), QStringLiteral("TFrmpremierepage:1"));
    QVERIFY(closer.shown.last().startsWith(QStringLiteral("TFrmentetedeclaration:")));

    // Cleared so the two single-document buttons are checked on their own.
    closer.shown.clear();
    window.findChild<QPushButton*>(QStringLiteral("Imprimer Page Récap."))->click();
    window.findChild<QPushButton*>(QStringLiteral("Imprimer Tableau"))->click();
    QCOMPARE(closer.shown, (QStringList{QStringLiteral("Tfrmrecap:1"),
                                        QStringLiteral("TableauRecapitulatif:2")}));
  }

  // The first page is ready before the rest is laid out; laid out to the end, every page read
  // back from the spool is the page the layout made, in order.
  void progressiveDocumentGivesBackEveryPageAsLaidOut() {
    test::TestDatabase base;
    test::addCompany(base.db());
    for (int i = 1; i <= 120; ++i)
      test::addAnnexRow(base.db(), 2, i,
                        {{QStringLiteral("RAISONSOCIALE"),
                          QStringLiteral("Société Générale d'Études n°%1 de Sfax").arg(i)},
                         {QStringLiteral("HONORAIRESERVIS"), 1000.5 + i}});
    // The listing of annex 2 for the fixture company, laid out once in full to serve as the
    // reference pages.
    const report::PreparedReport listing = report::annexListingFor(test::company(base.db()), 2);
    QStringList expected;
    report::layOut(listing, base.db(), [&](const report::Page& page) { expected << dumped(page); });
    // More than three pages leaves work for the steps after the first page.
    QVERIFY(expected.size() > 3);

    // Construction lays out only the first page, as the next two checks show.
    report::ProgressiveDocument document(listing, base.db());
    QCOMPARE(document.pagesReady(), 1);
    QVERIFY(!document.complete());
    QCOMPARE(dumped(document.page(0)), expected[0]);
    // Called until it returns false, which must coincide with complete().
    while (document.layOutMore(2)) {
    }
    QVERIFY(document.complete());
    QCOMPARE(document.pagesReady(), expected.size());
    // Read back last to first, so each page must come from the spool by its index and not from the
    // order of layout.
    for (int i = document.pagesReady() - 1; i >= 0; --i)
      QCOMPARE(dumped(document.page(i)), expected[i]);
    // Each of the 120 rows is read exactly once across all the steps.
    QCOMPARE(document.rowsRead(), 120);
    // An index equal to the page count is out of range and throws Error.
    QVERIFY_THROWS_EXCEPTION(Error, document.page(int(expected.size())));
  }

  // A long listing opens on its first page at once; the next ones are laid out between events,
  // Page Down follows them, "Arrêter" stops; the printing lays out the rest.
  void previewShowsTheFirstPageBeforeTheLastIsLaidOut() {
    test::TestDatabase base;
    test::addCompany(base.db());
    for (int i = 1; i <= 1200; ++i)
      test::addAnnexRow(base.db(), 2, i,
                        {{QStringLiteral("RAISONSOCIALE"), QStringLiteral("Tiers %1").arg(i)}});
    const report::PreparedReport listing = report::annexListingFor(test::company(base.db()), 2);
    // The full layout's page count is the figure the preview must reach once it is finished.
    const int pages = report::layOut(listing, base.db(), [](const report::Page&) {});
    QVERIFY(pages > 10);

    // The preview opens with one page ready and the rest still scheduled.
    ui::ReportPreview preview(base.db(), listing);
    QCOMPARE(preview.pagesReady(), 1);
    QVERIFY(!preview.layoutComplete());
    QVERIFY(preview.layingOut());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(!preview.findChild<QLabel*>(QStringLiteral("Apercu"))->pixmap().isNull());
    // The remaining pages are laid out between events, so the count grows while QTRY waits.
    QTRY_VERIFY(preview.pagesReady() >= 3);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_Home);
    QCOMPARE(preview.currentPage(), 0);

    preview.findChild<QPushButton*>(QStringLiteral("Arreter"))->click();
    // After the stop, the count must stay the same through a 50 ms wait, which proves no more
    // layout runs between events.
    const int stopped = preview.pagesReady();
    QVERIFY(!preview.layingOut());
    QTest::qWait(50);
    QCOMPARE(preview.pagesReady(), stopped);
    QVERIFY(preview.findChild<QLabel*>(QStringLiteral("Etat"))
                ->text()
                .contains(QStringLiteral("arrêtée")));
    // Finishing lays out the rest at once and reaches the same count as the full layout.
    QVERIFY(preview.finishLayout());
    QVERIFY(preview.layoutComplete());
    QCOMPARE(preview.pagesReady(), pages);
    QTest::keyClick(&preview, Qt::Key_End);
    QCOMPARE(preview.currentPage(), pages - 1);
  }

  void annexListPrintsItsListingOrStaysDisabled() {
    test::TestDatabase base;
    test::addCompany(base.db());
    ShellContext context;
    context.data = &base.data();
    context.company = test::company(base.db());
    const QString caption = QStringLiteral("Imprimer etat Global des Retenues");
    {
      ui::AnnexListWindow without(context, annexes::annex(4));
      QVERIFY(!without.button(caption)->isEnabled());
    }
    ui::registerReportPrints(context);
    ui::AnnexListWindow window(context, annexes::annex(4));
    window.show();
    QVERIFY(window.button(caption)->isEnabled());
    PreviewCloser closer;
    window.button(caption)->click();
    // One preview of one page: the listing for annex 4.
    QCOMPARE(closer.shown, QStringList{QStringLiteral("TFrmannexeivetat:1")});
  }
};

QTEST_MAIN(ReportPrintsTest)
#include "reportprints_test.moc"
