#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTextStream>
#include <functional>

#include "report/core/documents.h"
#include "report/core/layout.h"

class QPainter;

namespace sorel::report {

// Called after each page laid out, with the pages and the rows so far; false cancels.
using PageProgress = std::function<bool(int pages, qint64 rows)>;

// Lays the report out page by page and hands each page to paint (nothing is kept). Throws the
// layout's Error, or Error "Impression annulée." when progress cancels. Returns the page count.
int layOut(const PreparedReport& report, const QSqlDatabase& db,
           const std::function<void(const Page& page)>& paint, const PageProgress& progress = {});

// Paints every page on a painter already begun on a paged device of the given resolution;
// newPage starts the next page on that device.
int paintReport(const PreparedReport& report, const QSqlDatabase& db, QPainter& painter,
                double deviceDpi, const std::function<void()>& newPage,
                const PageProgress& progress = {});

// Writes the report as a PDF file (every font embedded). The file appears complete or not at
// all: a refused layout or a cancel leaves what was there before.
int writePdf(const PreparedReport& report, const QSqlDatabase& db, const QString& path,
             const PageProgress& progress = {});

// The laid-out document as text, page by page (see dumpPage), for golden files.
int writeText(const PreparedReport& report, const QSqlDatabase& db, QTextStream& out);
int writeTextFile(const PreparedReport& report, const QSqlDatabase& db, const QString& path);

// Refuses, in French, when the report's font is not installed.
void checkFont(const ReportDefinition& definition);

}  // namespace sorel::report
