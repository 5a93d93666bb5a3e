// Excel 97-2003 workbooks, read with libfreexl. The library can crash on a damaged file, so it
// runs in a child process that writes the cells to a temporary file; a crash or a hang of the
// child (killed after a time limit) is a file that cannot be read, never a crash of ours.

#include <freexl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "datastore/core/error.h"
#include "exchange/core/readers.h"

namespace sorel::exchange::detail {
namespace {

// The child's stream: 'S' name | 'R' row | 'N' column double | 'T' column text | 'D' column
// text of a date; texts are a 32-bit length then UTF-8 bytes; integers are 32-bit.
void putText(FILE* out, const char* text) {
  // A null text is written with length 0 and no bytes, so the parent reads it as an empty string.
  // The length goes out in native byte order, which load reads back.
  const auto size = static_cast<quint32>(text ? std::strlen(text) : 0);
  std::fwrite(&size, sizeof size, 1, out);
  if (size) std::fwrite(text, 1, size, out);
}

// Runs only in the forked child. It leaves by _exit, 2 on failure and 0 on success, so the
// parent's exit handlers and static destructors copied into the child never run. The parent checks
// that exit status.
[[noreturn]] void dumpWorkbook(const char* path, int fd) {
  FILE* out = fdopen(fd, "wb");
  const void* handle = nullptr;
  if (!out || freexl_open(path, &handle) != FREEXL_OK) _exit(2);
  unsigned int sheets = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) _exit(2);
  // At most 256 sheets are written. Each sheet writes its 'S' record and then one 'R' per row,
  // empty rows included, so a row's position in the stream is its number.
  for (unsigned int s = 0; s < sheets && s < 256; ++s) {
    const char* name = nullptr;
    // A name that cannot be read stays null and is written as an empty name.
    freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name);
    std::fputc('S', out);
    putText(out, name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
      _exit(2);
    for (unsigned int r = 0; r < rows; ++r) {
      std::fputc('R', out);
      std::fwrite(&r, sizeof r, 1, out);
      for (quint32 c = 0; c < columns && c < quint32(kMaxColumns); ++c) {
        FreeXL_CellValue value;
        // A cell the library cannot read is skipped and stays empty in the parent.
        if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &value) != FREEXL_OK)
          continue;
        double number = 0;
        switch (value.type) {
          // An integer falls through to the double case. The type test there keeps the integer
          // value from being overwritten.
          case FREEXL_CELL_INT:
            number = value.value.int_value;
            [[fallthrough]];
          case FREEXL_CELL_DOUBLE:
            if (value.type == FREEXL_CELL_DOUBLE) number = value.value.double_value;
            std::fputc('N', out);
            std::fwrite(&c, sizeof c, 1, out);
            std::fwrite(&number, sizeof number, 1, out);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
          // Time cells are passed on as text.
          case FREEXL_CELL_TIME:
            std::fputc('T', out);
            std::fwrite(&c, sizeof c, 1, out);
            putText(out, value.value.text_value);
            break;
          // Date cells travel as text that load parses back into a date.
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
            std::fputc('D', out);
            std::fwrite(&c, sizeof c, 1, out);
            putText(out, value.value.text_value);
            break;
          default:
            break;
        }
      }
    }
  }
  freexl_close(handle);
  std::fclose(out);
  _exit(0);
}

class XlsReader : public SheetReader {
 public:
  // The whole workbook is loaded into sheets_ here. The child gets a duplicate of the temporary
  // file's descriptor, so its writes land in the file that the parent reads from the start once
  // the child exits.
  explicit XlsReader(const QString& path) : path_(path) {
    QTemporaryFile cells;
    if (!cells.open()) fail();
    const QByteArray local = QFile::encodeName(path);
    const pid_t child = fork();
    if (child < 0) fail();
    if (child == 0) dumpWorkbook(local.constData(), dup(cells.handle()));
    // A workbook of this format holds at most 65,536 rows: a few seconds at most.
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    // The parent polls every 2 ms. After 30 s it kills the child, reaps it and refuses the file.
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (clock.elapsed() > 30000) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        fail();
      }
      QThread::msleep(2);
    }
    // A crash (end by a signal) or any non-zero exit makes the file unreadable.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail();
    cells.seek(0);
    load(cells);
    if (names_.isEmpty()) fail();
  }

  QStringList sheets() const override { return names_; }

  void openSheet(int index) override {
    if (index < 0 || index >= names_.size())
      throw Error(QStringLiteral("Le classeur « %1 » n'a pas de feuille %2.")
                      .arg(QFileInfo(path_).fileName())
                      .arg(index + 1));
    sheet_ = index;
    row_ = 0;
  }

  bool nextRow(QList<Cell>& cells) override {
    const QList<QList<Cell>>& rows = sheets_[sheet_];
    if (row_ >= rows.size()) return false;
    // row_ counts the rows handed out, so rowNumber is 1 after the first row. Since the child
    // writes every row, that is the sheet's own numbering.
    cells = rows[row_++];
    return true;
  }

  int rowNumber() const override { return row_; }

 private:
  [[noreturn]] void fail() const {
    throw Error(QStringLiteral("Le classeur « %1 » n'est pas lisible ; formats lus : %2.")
                    .arg(QFileInfo(path_).fileName(), formatsRead()));
  }

  void load(QFile& file) {
    QDataStream in(&file);
    // The byte order must match the child's raw fwrite of integers, which is native.
    in.setByteOrder(QDataStream::ByteOrder(QSysInfo::ByteOrder));
    const auto text = [&] {
      quint32 size = 0;
      in >> size;
      // UTF-8 takes up to four bytes per character, so the byte limit is four times the character
      // limit.
      if (size > quint32(kMaxCellCharacters) * 4)
        throw beyondLimit(
            path_, QStringLiteral("une cellule de plus de %1 caractères").arg(kMaxCellCharacters));
      QByteArray bytes(qsizetype(size), Qt::Uninitialized);
      if (in.readRawData(bytes.data(), int(size)) != int(size)) fail();
      return QString::fromUtf8(bytes);
    };
    while (!in.atEnd()) {
      qint8 tag = 0;
      in >> tag;
      quint32 index = 0;
      if (tag == 'S') {
        names_ << text();
        sheets_ << QList<QList<Cell>>{};
        continue;
      }
      in >> index;
      if (sheets_.isEmpty()) fail();
      QList<QList<Cell>>& rows = sheets_.last();
      if (tag == 'R') {
        rows << QList<Cell>{};
        continue;
      }
      // A cell before any row, or at or past kMaxColumns, refuses the file.
      if (rows.isEmpty() || index >= quint32(kMaxColumns)) fail();
      QList<Cell>& row = rows.last();
      while (row.size() <= qsizetype(index)) row << Cell{};
      if (tag == 'N') {
        double number = 0;
        in.readRawData(reinterpret_cast<char*>(&number), sizeof number);
        row[index] = Cell::number(number);
      } else if (tag == 'T') {
        row[index] = Cell::text(text());
      } else if (tag == 'D') {
        const QString value = text();
        // The full date-time form is tried first, then an ISO date at midnight. A text matching
        // neither stays a text cell.
        QDateTime date = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!date.isValid()) date = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
        row[index] = date.isValid() ? Cell::date(date) : Cell::text(value);
      } else {
        fail();
      }
    }
    // Trailing empty cells are dropped, so a row ends at its last filled cell.
    for (QList<QList<Cell>>& rows : sheets_)
      for (QList<Cell>& row : rows)
        while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
  }

  QString path_;
  QStringList names_;
  QList<QList<QList<Cell>>> sheets_;
  int sheet_ = 0;
  int row_ = 0;
};

}  // namespace

// The first sheet is opened so the reader can give rows at once.
std::unique_ptr<SheetReader> openXls(const QString& path) {
  auto reader = std::make_unique<XlsReader>(path);
  reader->openSheet(0);
  return reader;
}

}  // namespace sorel::exchange::detail
