#pragma once

#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QTimer>
#include <memory>

#include "forms/core/shellcontext.h"
#include "report/core/documents.h"
#include "report/core/pagespool.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace sorel::ui {

// Shows the report in the preview (print, and PDF export from its tool bar); returns when the
// preview is closed. A report refused on its first page is shown as a message and no preview
// opens.
void previewReport(QWidget* parent, const QSqlDatabase& db, const report::PreparedReport& report);

// The preview of one report: its first page shows as soon as it is laid out, the next ones are
// laid out between events (progress in the status line, "Arrêter" stops), kept on disk and
// drawn one at a time, so a listing of thousands of pages opens at once and keeps its memory.
//   Page Down / Page Up, Home / End: pages; Ctrl++ / Ctrl+-: zoom; Ctrl+P: print; Esc: close.
class ReportPreview : public QDialog {
  Q_OBJECT

 public:
  // Throws the layout's Error when the first page is refused.
  ReportPreview(const QSqlDatabase& db, const report::PreparedReport& report,
                QWidget* parent = nullptr);

  int pagesReady() const { return document_.pagesReady(); }
  bool layoutComplete() const { return document_.complete(); }
  bool layingOut() const { return timer_.isActive(); }
  int currentPage() const { return current_; }  // from 0
  void showPage(int index);
  // Stops laying out the next pages (what is laid out stays shown).
  void stopLayout();
  // Lays out the rest now, with a progress window that can cancel; false when cancelled or
  // refused (message shown).
  bool finishLayout();
  void print();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void layOutSome();
  void drawPage();
  void updateStatus();
  void zoom(double factor);
  void failed(const QString& message);

  QSqlDatabase db_;
  report::ProgressiveDocument document_;
  QTimer timer_;
  QScrollArea* scroll_ = nullptr;
  QLabel* view_ = nullptr;
  QLabel* status_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QPushButton* stop_ = nullptr;
  QString failure_;
  int current_ = 0;
  double zoom_ = 1.0;  // 1: the page's width fits the window
};

// Fills the context's print with the documents of the registry: each window that prints asks
// for them by name without knowing the reports.
void registerReportPrints(ShellContext& context);

}  // namespace sorel::ui
