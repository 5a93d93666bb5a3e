#include "report/ui/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>

#include "datastore/core/error.h"
#include "declaration/core/summary.h"
#include "forms/ui/messages.h"
#include "report/core/render.h"
#include "report/core/withholdingprints.h"

namespace sorel::ui {
namespace {

// A progress window for long layouts: shown after half a second, with a cancel button.
report::PageProgress progressOf(QProgressDialog& progress) {
  return [&progress](int pages, qint64 rows) {
    progress.setLabelText(
        QStringLiteral("Mise en page : %1 page(s), %2 ligne(s)…").arg(pages).arg(rows));
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
}

void exportPdf(QWidget* parent, const QSqlDatabase& db, const report::PreparedReport& report) {
  const QString path = QFileDialog::getSaveFileName(
      parent, QStringLiteral("Exporter en PDF"), report.definition.title + QStringLiteral(".pdf"),
      QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  QProgressDialog progress(QStringLiteral("Mise en page…"), QStringLiteral("Annuler"), 0, 0,
                           parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  try {
    report::writePdf(report, db, path, progressOf(progress));
  } catch (const Error& error) {
    showError(parent, error.message());
  }
}

}  // namespace

void previewReport(QWidget* parent, const QSqlDatabase& db, const report::PreparedReport& report) {
  try {
    report::checkFont(report.definition);
  } catch (const Error& error) {
    showError(parent, error.message());
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(report.definition.pageSize),
                                    report.definition.orientation, QMarginsF()));
  printer.setDocName(report.definition.title);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName(report.definition.name);
  dialog.setWindowTitle(report.definition.title);
  QString failure;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* device) {
    QProgressDialog progress(QStringLiteral("Mise en page…"), QStringLiteral("Annuler"), 0, 0,
                             parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QPainter painter(device);
    try {
      report::paintReport(
          report, db, painter, device->resolution(), [&] { device->newPage(); },
          progressOf(progress));
    } catch (const Error& error) {
      failure = error.message();
    }
  });
  if (auto* tools = dialog.findChild<QToolBar*>()) {
    tools->addSeparator();
    QAction* pdf = tools->addAction(QStringLiteral("Exporter PDF"));
    pdf->setObjectName(QStringLiteral("ExporterPDF"));
    pdf->setToolTip(QStringLiteral("Enregistrer l'état en PDF"));
    QObject::connect(pdf, &QAction::triggered, &dialog,
                     [&dialog, &db, &report] { exportPdf(&dialog, db, report); });
  }
  dialog.resize(1100, 800);
  // The preview lays the pages out when it is shown; a refused layout is told, then closes it.
  QMetaObject::invokeMethod(
      &dialog,
      [&] {
        if (!failure.isEmpty()) {
          showError(&dialog, failure);
          dialog.reject();
        }
      },
      Qt::QueuedConnection);
  dialog.exec();
}

void registerReportPrints(ShellContext& context) {
  ShellContext* shell = &context;
  const auto guarded = [](QWidget* parent, const std::function<void()>& print) {
    try {
      print();
    } catch (const Error& error) {
      showError(parent, error.message());
    }
  };
  context.print.annexListing = [shell, guarded](QWidget* parent, int annex) {
    guarded(parent, [&] {
      previewReport(parent, shell->database(), report::annexListingFor(shell->company, annex));
    });
  };
  context.print.declaration = [shell, guarded](QWidget* parent, const DeclarationPrint& request) {
    guarded(parent, [&] {
      for (int n = 1; n <= 7; ++n)
        if (request.listings[n - 1])
          previewReport(parent, shell->database(), report::annexListingFor(shell->company, n));
      for (int n = 1; n <= 7; ++n)
        if (request.covers[n - 1])
          previewReport(parent, shell->database(), report::coverPageFor(shell->company, n));
      if (request.declaration)
        previewReport(parent, shell->database(),
                      report::declarationFor(shell->database(), shell->company, request.kind));
    });
  };
  context.print.transmittal = [shell, guarded](QWidget* parent, const QDate& date) {
    guarded(parent, [&] {
      previewReport(parent, shell->database(), report::transmittalFor(shell->company, date));
    });
  };
  // The certificates and period reports of the daily withholdings: the company is the one of
  // the window's scope (declarant code and exercise).
  context.print.supplierCertificate = [shell, guarded](QWidget* parent, const Scope& scope,
                                                       int numero) {
    guarded(parent, [&] {
      const QSqlDatabase db = shell->database();
      previewReport(parent, db,
                    report::supplierCertificateFor(
                        db, openCompany(db, scope.codeSociete, scope.exercice), numero));
    });
  };
  context.print.clientCertificate = [shell, guarded](QWidget* parent, int numero) {
    guarded(parent, [&] {
      const QSqlDatabase db = shell->database();
      previewReport(parent, db, report::clientCertificateFor(db, numero));
    });
  };
  context.print.salaryCertificates = [shell](QWidget* parent, const Scope& scope,
                                             const QString& from, const QString& to) {
    try {
      const QSqlDatabase db = shell->database();
      const auto [first, last] = report::orderRange(from, to);
      previewReport(parent, db,
                    report::salaryCertificatesFor(
                        db, openCompany(db, scope.codeSociete, scope.exercice), first, last));
      return true;
    } catch (const Error& error) {
      showError(parent, error.message());
      return false;
    }
  };
  context.print.withholdingReport = [shell, guarded](QWidget* parent,
                                                     const WithholdingReportRequest& request) {
    guarded(parent, [&] {
      const QSqlDatabase db = shell->database();
      previewReport(parent, db, report::withholdingReportFor(db, request));
    });
  };
  context.print.summaryListing = [shell, guarded](QWidget* parent) {
    guarded(parent, [&] {
      previewReport(parent, shell->database(), report::summaryListingFor(shell->company));
    });
  };
}

}  // namespace sorel::ui
