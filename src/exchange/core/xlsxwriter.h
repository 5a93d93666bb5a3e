#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sorel::exchange {

// Writes one sheet of an .xlsx file with libxlsxwriter, row after row. The file is written
// under a temporary name beside its final one and takes its name only when close() succeeds:
// a failure or a cancel leaves no half-written file and any older file as it was.
//   XlsxWriter out(path); out.addHeading({"A", "B"}); out.addRow({1.5, "x"}); out.close();
class XlsxWriter {
 public:
  // constantMemory: rows go to disk as they come and texts are written inline; otherwise the
  // texts go to the shared strings table (both are what spreadsheets write).
  explicit XlsxWriter(const QString& path, bool constantMemory = true);
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  void addHeading(const QStringList& names);
  // Numbers: whole numbers plain, others as amounts ("# ##0.000" shown); dates as dates; texts
  // as texts; nulls as empty cells.
  void addRow(const QVariantList& values);
  // Writes the file and gives it its name; throws Error in French on failure.
  void close();
  // Drops everything written; the final file is not touched.
  void discard();

 private:
  void check(int error, const QString& what);

  QString path_;
  QString partial_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* amount_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* heading_ = nullptr;
  int row_ = 0;
};

}  // namespace sorel::exchange
