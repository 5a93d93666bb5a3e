#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QTemporaryFile>
#include <memory>

#include "report/core/document.h"
#include "report/core/documents.h"
#include "report/core/layout.h"

namespace sorel::report {

// Laid-out pages kept in a temporary file, read back one at a time: a document of thousands of
// pages costs the memory of one. Throws Error in French when the file cannot be written or read.
class PageSpool {
 public:
  PageSpool();
  void append(const Page& page);
  int count() const { return int(offsets_.size()); }
  Page page(int index) const;

 private:
  mutable QTemporaryFile file_;
  QList<qint64> offsets_;
};

// A report laid out as far as it is read: layOutMore() lays a few more pages out (the preview
// calls it between events), page() reads any page already laid out. The first page is ready
// without the last one being laid out; the memory does not grow with the pages.
class ProgressiveDocument {
 public:
  // Lays out the first page at once: a report refused on its first page throws here.
  ProgressiveDocument(const PreparedReport& report, const QSqlDatabase& db);

  // Lays out up to pages more pages; false once the document is complete. A layout refused
  // further on throws its Error (the pages before it stay readable).
  bool layOutMore(int pages = 1);
  bool complete() const { return complete_; }
  int pagesReady() const { return spool_.count(); }
  qint64 rowsRead() const { return rowsRead_; }
  Page page(int index) const { return spool_.page(index); }
  const PreparedReport& report() const { return report_; }

 private:
  PreparedReport report_;
  std::unique_ptr<Layout> layout_;
  PageSpool spool_;
  bool complete_ = false;
  qint64 rowsRead_ = 0;
};

}  // namespace sorel::report
