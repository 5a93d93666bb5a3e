// Excel 97-2003 workbooks, read with libfreexl.

#include <freexl.h>
#include <QFile>
#include <QFileInfo>

#include "datastore/core/error.h"
#include "exchange/core/readers.h"

namespace sorel::exchange::detail {
namespace {

class XlsReader : public SheetReader {
 public:
  explicit XlsReader(const QString& path) : path_(path) {
    const QByteArray local = QFile::encodeName(path);
    if (freexl_open(local.constData(), &handle_) != FREEXL_OK) fail();  // closes what it opened
    unsigned int count = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) fail();
    for (unsigned int i = 0; i < count && i < 1024; ++i) {
      const char* name = nullptr;
      freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
      names_ << (name ? QString::fromUtf8(name) : QStringLiteral("Feuille %1").arg(i + 1));
    }
    if (names_.isEmpty()) fail();
  }

  ~XlsReader() override {
    if (handle_) freexl_close(handle_);
  }

  QStringList sheets() const override { return names_; }

  void openSheet(int index) override {
    if (index < 0 || index >= names_.size())
      throw Error(QStringLiteral("Le classeur « %1 » n'a pas de feuille %2.")
                      .arg(QFileInfo(path_).fileName())
                      .arg(index + 1));
    if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle_, &rows_, &columns_) != FREEXL_OK)
      fail();
    row_ = 0;
  }

  bool nextRow(QList<Cell>& cells) override {
    if (row_ >= rows_) return false;
    cells.clear();
    for (unsigned short c = 0; c < columns_ && c < kMaxColumns; ++c) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(handle_, row_, c, &value) != FREEXL_OK) {
        cells << Cell{};
        continue;
      }
      cells << makeCell(value);
    }
    while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
    ++row_;
    return true;
  }

  int rowNumber() const override { return int(row_); }

 private:
  [[noreturn]] void fail() {
    if (handle_) freexl_close(handle_);
    handle_ = nullptr;
    throw Error(QStringLiteral("Le classeur « %1 » n'est pas lisible ; formats lus : %2.")
                    .arg(QFileInfo(path_).fileName(), formatsRead()));
  }

  static Cell makeCell(const FreeXL_CellValue& value) {
    switch (value.type) {
      case FREEXL_CELL_INT:
        return Cell::number(double(value.value.int_value));
      case FREEXL_CELL_DOUBLE:
        return Cell::number(value.value.double_value);
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
        return Cell::text(QString::fromUtf8(value.value.text_value));
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME: {
        const QString text = QString::fromUtf8(value.value.text_value);
        QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!date.isValid()) date = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        return date.isValid() ? Cell::date(date) : Cell::text(text);
      }
      case FREEXL_CELL_TIME:
        return Cell::text(QString::fromUtf8(value.value.text_value));
      default:
        return {};
    }
  }

  QString path_;
  const void* handle_ = nullptr;
  QStringList names_;
  unsigned int rows_ = 0;
  unsigned short columns_ = 0;
  unsigned int row_ = 0;
};

}  // namespace

std::unique_ptr<SheetReader> openXls(const QString& path) {
  auto reader = std::make_unique<XlsReader>(path);
  reader->openSheet(0);
  return reader;
}

}  // namespace sorel::exchange::detail
