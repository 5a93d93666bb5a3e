#include <QCheckBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "annexes/core/annexdescriptor.h"
#include "annexes/ui/annexlistwindow.h"
#include "declaration/core/declarationfixture.h"
#include "declaration/ui/declarationwindows.h"
#include "report/ui/reportpreview.h"
#include "support/testdatabase.h"
#include "support/widgettesting.h"

using namespace sorel;

namespace {

// Closes each print preview as it opens and records its form name and page count.
class PreviewCloser : public QObject {
 public:
  PreviewCloser() {
    timer_.callOnTimeout([this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
        if (!dialog || !dialog->isVisible()) continue;
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        shown << QStringLiteral("%1:%2")
                     .arg(dialog->objectName())
                     .arg(preview ? preview->pageCount() : -1);
        dialog->reject();
      }
    });
    timer_.start(50);
  }
  QStringList shown;

 private:
  QTimer timer_;
};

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
    kinds.at(1)->setChecked(true);
    const DeclarationPrint request = window.printRequest();
    QCOMPARE(request.kind, 2);
    QVERIFY(request.declaration);
    for (int i = 0; i < 7; ++i) QVERIFY(request.listings[i] && request.covers[i]);

    // Fifteen previews, one after the other: seven listings, seven cover pages, the declaration.
    PreviewCloser closer;
    window.findChild<QPushButton*>(QStringLiteral("Imprimer"))->click();
    QCOMPARE(closer.shown.size(), 15);
    QCOMPARE(closer.shown.first(), QStringLiteral("TFrmAnnexeIEtat:1"));
    QCOMPARE(closer.shown.at(7), QStringLiteral("TFrmpremierepage:1"));
    QVERIFY(closer.shown.last().startsWith(QStringLiteral("TFrmentetedeclaration:")));

    closer.shown.clear();
    window.findChild<QPushButton*>(QStringLiteral("Imprimer Page Récap."))->click();
    window.findChild<QPushButton*>(QStringLiteral("Imprimer Tableau"))->click();
    QCOMPARE(closer.shown, (QStringList{QStringLiteral("Tfrmrecap:1"),
                                        QStringLiteral("TableauRecapitulatif:2")}));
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
    QCOMPARE(closer.shown, QStringList{QStringLiteral("TFrmannexeivetat:1")});
  }
};

QTEST_MAIN(ReportPrintsTest)
#include "reportprints_test.moc"
