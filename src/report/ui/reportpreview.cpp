/*
 * Shows a prepared report in a modal preview whose ProgressiveDocument lays out pages a little at
 * a time: a zero-interval timer calls layOutSome between events until the document is complete, a
 * layout Error arrives or the stop button is pressed. updateStatus keeps the page box, the status
 * line and the stop button in step with the document's counts and failure_, and drawPage paints
 * only the current page into a pixmap sized to the scroll area's width times the zoom. Printing
 * first runs finishLayout with a cancellable progress window, and PDF export hands the prepared
 * report to writePdf with the same kind of progress. registerReportPrints installs the shell's
 * print callback, which prepares each requested document and previews them one after another.
 */
#include "report/ui/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "declaration/core/summary.h"
#include "forms/ui/messages.h"
#include "report/core/documentregistry.h"
#include "report/core/render.h"

namespace sorel::ui {
namespace {

// A progress window for long layouts: shown after half a second, with a cancel button.
report::PageProgress progressOf(QProgressDialog& progress) {
  // The lambda holds the progress window by reference, so it must not be called after that window
  // is gone; returning false reports a cancel.
  return [&progress](int pages, qint64 rows) {
    progress.setLabelText(
        QStringLiteral("Mise en page : %1 page(s), %2 ligne(s)…").arg(pages).arg(rows));
    // Layout runs on the GUI thread, so handling events here is what repaints the window and lets
    // the cancel button be clicked.
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
}

void exportPdf(QWidget* parent, const QSqlDatabase& db, const report::PreparedReport& report) {
  const QString path = QFileDialog::getSaveFileName(
      parent, QStringLiteral("Exporter en PDF"), report.definition.title + QStringLiteral(".pdf"),
      QStringLiteral("PDF (*.pdf)"));
  // An empty path means the save dialog was cancelled, so nothing is written.
  if (path.isEmpty()) return;
  QProgressDialog progress(QStringLiteral("Mise en page…"), QStringLiteral("Annuler"), 0, 0,
                           parent);
  progress.setWindowModality(Qt::WindowModal);
  // Exports that finish within half a second never show the window.
  progress.setMinimumDuration(500);
  try {
    report::writePdf(report, db, path, progressOf(progress));
  } catch (const Error& error) {
    showError(parent, error.message());
  }
}

}  // namespace

// db_ is declared before document_, so it is initialized first; document_ is built from the db
// parameter.
ReportPreview::ReportPreview(const QSqlDatabase& db, const report::PreparedReport& report,
                             QWidget* parent)
    : QDialog(parent), db_(db), document_(report, db) {
  setObjectName(report.definition.name);
  setWindowTitle(report.definition.title);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  layout->addWidget(tools);
  // Each tool bar action gets its shortcut, a tooltip showing that shortcut in the platform's
  // notation, and a connection to the given lambda; the action is returned so a caller can name
  // it, as the PDF one is.
  const auto action = [this, tools](const QString& text, const QKeySequence& key, auto slot) {
    QAction* a = tools->addAction(text);
    a->setShortcut(key);
    a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  action(QStringLiteral("Première"), QKeySequence(Qt::Key_Home), [this] { showPage(0); });
  // showPage clamps the index, so Previous on the first page and Next on the last leave the page
  // unchanged.
  action(QStringLiteral("Précédente"), QKeySequence(Qt::Key_PageUp),
         [this] { showPage(current_ - 1); });
  pageBox_ = new QSpinBox(this);
  pageBox_->setObjectName(QStringLiteral("Page"));
  // 1..1 until updateStatus widens the range as pages are laid out.
  pageBox_->setRange(1, 1);
  // With tracking off, typing 125 jumps once when editing ends rather than to pages 1, 12 and then
  // 125.
  pageBox_->setKeyboardTracking(false);
  pageBox_->setMinimumWidth(130);
  tools->addWidget(pageBox_);
  // The box counts from 1 while showPage takes an index from 0.
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
  action(QStringLiteral("Suivante"), QKeySequence(Qt::Key_PageDown),
         [this] { showPage(current_ + 1); });
  action(QStringLiteral("Dernière"), QKeySequence(Qt::Key_End),
         [this] { showPage(document_.pagesReady() - 1); });
  tools->addSeparator();
  // 1.25 and 0.8 are reciprocal, so Zoom + then Zoom - returns to the same zoom unless a bound was
  // hit.
  action(QStringLiteral("Zoom +"), QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoom(1.25); });
  action(QStringLiteral("Zoom -"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoom(0.8); });
  tools->addSeparator();
  action(QStringLiteral("Imprimer"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
  QAction* pdf = action(QStringLiteral("Exporter PDF"), QKeySequence(Qt::CTRL | Qt::Key_E),
                        [this] { exportPdf(this, db_, document_.report()); });
  pdf->setObjectName(QStringLiteral("ExporterPDF"));
  action(QStringLiteral("Fermer"), QKeySequence(Qt::Key_Escape), [this] { reject(); });

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new QLabel(scroll_);
  view_->setObjectName(QStringLiteral("Apercu"));
  scroll_->setWidget(view_);
  layout->addWidget(scroll_, 1);

  auto* bottom = new QHBoxLayout;
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Etat"));
  stop_ = new QPushButton(QStringLiteral("Arrêter la mise en page"), this);
  stop_->setObjectName(QStringLiteral("Arreter"));
  stop_->setFocusPolicy(Qt::NoFocus);
  connect(stop_, &QPushButton::clicked, this, &ReportPreview::stopLayout);
  bottom->addWidget(status_, 1);
  bottom->addWidget(stop_);
  layout->addLayout(bottom);

  // The next pages are laid out between events, a few at a time.
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &ReportPreview::layOutSome);
  // A document already complete after construction never starts the timer, so the stop button
  // stays hidden.
  if (!document_.complete()) timer_.start();
  resize(1100, 800);
  updateStatus();
  drawPage();
}

// Each tick lays out pages one by one for about 40 ms, then returns to the event loop; with pages
// taking 15 ms, elapsed is checked at 0, 15 and 30 ms and the tick ends at 45 ms after three
// pages.
void ReportPreview::layOutSome() {
  QElapsedTimer clock;
  clock.start();
  try {
    while (clock.elapsed() < 40 && document_.layOutMore(1)) {
    }
  } catch (const Error& error) {
    // failed stops the timer, so a refused layout is not attempted again on the next tick.
    failed(error.message());
    return;
  }
  if (document_.complete()) timer_.stop();
  updateStatus();
}

// failure_ stays set for the rest of the dialog's life: the status keeps the refusal and
// finishLayout shows it again instead of printing.
void ReportPreview::failed(const QString& message) {
  timer_.stop();
  failure_ = message;
  updateStatus();
  showError(this, message);
}

void ReportPreview::stopLayout() {
  // Nothing to do when layout is already complete, refused or stopped.
  if (!timer_.isActive()) return;
  timer_.stop();
  updateStatus();
}

void ReportPreview::updateStatus() {
  const int pages = document_.pagesReady();
  // Blocking signals keeps setRange and setValue from calling back into showPage through
  // valueChanged.
  pageBox_->blockSignals(true);
  pageBox_->setRange(1, qMax(1, pages));
  // The trailing ellipsis marks a count still growing: " / 12…" during layout, " / 40" once
  // complete.
  pageBox_->setSuffix(document_.complete() ? QStringLiteral(" / %1").arg(pages)
                                           : QStringLiteral(" / %1…").arg(pages));
  pageBox_->setValue(current_ + 1);
  pageBox_->blockSignals(false);
  stop_->setVisible(timer_.isActive());
  // Failure is checked first, so a refused layout never reads as merely stopped; the last branch
  // is the stopped case, which print completes through finishLayout.
  if (!failure_.isEmpty())
    status_->setText(
        QStringLiteral("Mise en page refusée après %1 page(s) : %2").arg(pages).arg(failure_));
  else if (document_.complete())
    status_->setText(
        QStringLiteral("%1 page(s), %2 ligne(s).").arg(pages).arg(document_.rowsRead()));
  else if (timer_.isActive())
    status_->setText(QStringLiteral("Mise en page : %1 page(s), %2 ligne(s)…")
                         .arg(pages)
                         .arg(document_.rowsRead()));
  else
    status_->setText(
        QStringLiteral("Mise en page arrêtée après %1 page(s) ; l'impression la termine.")
            .arg(pages));
}

void ReportPreview::showPage(int index) {
  // Clamped to the pages laid out: with 5 ready, 7 gives 4 and -1 gives 0; qMax keeps the upper
  // bound at 0 when none is ready.
  const int page = qBound(0, index, qMax(0, document_.pagesReady() - 1));
  // A null pixmap means nothing has been drawn yet, so the first call for page 0 still draws.
  if (page == current_ && !view_->pixmap().isNull()) return;
  current_ = page;
  updateStatus();
  drawPage();
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  drawPage();  // the page fits the new width
}

void ReportPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  drawPage();
}

void ReportPreview::zoom(double factor) {
  // The zoom stays between a quarter and six times the fitted width: 5.0 × 1.25 = 6.25 becomes
  // 6.0.
  zoom_ = qBound(0.25, zoom_ * factor, 6.0);
  drawPage();
}

void ReportPreview::drawPage() {
  report::Page page;
  try {
    // Reading a page can throw; the error is reported like a layout refusal and nothing is drawn.
    page = document_.page(current_);
  } catch (const Error& error) {
    failed(error.message());
    return;
  }
  // The scroll area's own width: its viewport is sized only once the area has been shown.
  const double width = qMax(200, scroll_->width() - 40) * zoom_;
  // Width and height share one scale: a 1000-pixel scroll area at zoom 1 gives 960, and a page 800
  // units wide is drawn at 1.2.
  const double scale = width / page.size.width();
  // The image is allocated in device pixels and tagged with the ratio, so it keeps its logical
  // size and stays sharp on high-density screens.
  const qreal ratio = devicePixelRatioF();
  QImage image(QSize(int(width * ratio), int(page.size.height() * scale * ratio)),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // After this scale paintPage draws in the page's own units.
  painter.scale(scale, scale);
  report::paintPage(painter, page);
  painter.end();
  view_->setPixmap(QPixmap::fromImage(image));
  view_->adjustSize();
}

bool ReportPreview::finishLayout() {
  if (document_.complete()) return true;
  // A refused layout is not retried: its message is shown again and printing stops.
  if (!failure_.isEmpty()) {
    showError(this, failure_);
    return false;
  }
  // Stopping the timer keeps layOutSome from running inside this loop when the progress callback
  // processes events.
  timer_.stop();
  QProgressDialog progress(QStringLiteral("Mise en page…"), QStringLiteral("Annuler"), 0, 0, this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  const report::PageProgress tell = progressOf(progress);
  try {
    // Ten pages per step between progress updates; a cancel leaves the pages done so far and the
    // status shows layout stopped.
    while (document_.layOutMore(10))
      if (!tell(document_.pagesReady(), document_.rowsRead())) {
        updateStatus();
        return false;
      }
  } catch (const Error& error) {
    // The progress window is closed before the error message opens over the preview.
    progress.reset();
    failed(error.message());
    return false;
  }
  updateStatus();
  return true;
}

void ReportPreview::print() {
  QPrinter printer(QPrinter::HighResolution);
  // Full page with zero margins, so the definition's page size and orientation cover the sheet and
  // drawing starts at the paper's corner.
  printer.setFullPage(true);
  const report::ReportDefinition& definition = document_.report().definition;
  printer.setPageLayout(
      QPageLayout(QPageSize(definition.pageSize), definition.orientation, QMarginsF()));
  printer.setDocName(definition.title);
  QPrintDialog dialog(&printer, this);
  // The layout is finished only after the print dialog is accepted; a cancel in either prints
  // nothing.
  if (dialog.exec() != QDialog::Accepted || !finishLayout()) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    showError(this, QStringLiteral("L'imprimante ne peut pas être ouverte."));
    return;
  }
  try {
    for (int i = 0; i < document_.pagesReady(); ++i) {
      if (i > 0) printer.newPage();
      // save and restore keep each page's scaling from compounding on the previous page's.
      painter.save();
      report::scaleToDots(painter, printer.resolution());
      report::paintPage(painter, document_.page(i));
      painter.restore();
    }
  } catch (const Error& error) {
    // An error part-way through is shown, and the painter is still ended below so the pages
    // already drawn go out.
    showError(this, error.message());
  }
  painter.end();
}

void previewReport(QWidget* parent, const QSqlDatabase& db, const report::PreparedReport& report) {
  // Construction throws when the first page is refused; catching it here means no empty dialog
  // opens.
  std::unique_ptr<ReportPreview> preview;
  try {
    preview = std::make_unique<ReportPreview>(db, report, parent);
  } catch (const Error& error) {
    showError(parent, error.message());
    return;
  }
  // Modal: returns only once the preview is closed, so several documents open one after another.
  preview->exec();
}

void registerReportPrints(ShellContext& context) {
  ShellContext* shell = &context;
  // The callback keeps a pointer to the context, which must therefore outlive it.
  context.print = [shell](const QList<DocumentRequest>& documents) {
    // The previews and messages open over the window that asked, the active one.
    QWidget* parent = QApplication::activeWindow();
    try {
      const QSqlDatabase db = shell->database();
      // An Error from prepareDocument abandons the remaining documents and returns false; a first
      // page refused inside previewReport is only shown there, and the loop goes on.
      for (const DocumentRequest& document : documents)
        previewReport(parent, db, report::prepareDocument(db, document));
      return true;
    } catch (const Error& error) {
      showError(parent, error.message());
      return false;
    }
  };
}

}  // namespace sorel::ui
