#pragma once

#include <QList>
#include <QSqlDatabase>

#include "forms/core/shellcontext.h"
#include "report/core/documents.h"

class QWidget;

namespace sorel::ui {

// Shows the report in the print preview (print, and PDF export from its tool bar); returns
// when the preview is closed. The pages are laid out with a progress window that can cancel;
// a refused layout is shown as a message and no preview opens.
void previewReport(QWidget* parent, const QSqlDatabase& db, const report::PreparedReport& report);

// Fills the context's print requests with the documents of the report subsystem: each window
// that prints calls them without knowing the reports.
void registerReportPrints(ShellContext& context);

}  // namespace sorel::ui
