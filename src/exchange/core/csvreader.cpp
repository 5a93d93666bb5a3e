// Text files of separated values: ";" or "," found on the first line, double quotes around
// fields that hold a separator, a quote ("") or a line break, UTF-8 with or without its mark,
// else Windows-1252.

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

#include "datastore/core/error.h"
#include "datastore/core/values.h"
#include "exchange/core/readers.h"

namespace sorel::exchange::detail {
namespace {

using values::fromWindows1252;

// A record (a line, or the lines of a quoted field) holds at most this many characters.
constexpr qsizetype kMaxRecordCharacters = 1 << 20;

class CsvReader : public SheetReader {
 public:
  explicit CsvReader(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly))
      throw Error(QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2")
                      .arg(path, file_.errorString()));
    detectEncoding();
  }

  QStringList sheets() const override { return {QFileInfo(file_.fileName()).completeBaseName()}; }

  void openSheet(int index) override {
    if (index != 0)
      throw Error(QStringLiteral("Un fichier texte n'a qu'une feuille (feuille %1 demandée).")
                      .arg(index + 1));
    rewind();
    separator_ = u';';
    // The separator is the one the first non-empty line uses most, ";" when they tie.
    QString line;
    while (readRecord(line)) {
      if (line.trimmed().isEmpty()) continue;
      int semicolons = 0, commas = 0;
      bool quoted = false;
      for (const QChar c : line) {
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u';') ++semicolons;
        if (c == u',') ++commas;
      }
      if (commas > semicolons) separator_ = u',';
      break;
    }
    rewind();
  }

  bool nextRow(QList<Cell>& cells) override {
    QString record;
    if (!readRecord(record)) return false;
    if (++row_ > kMaxRows)
      throw beyondLimit(path(), QStringLiteral("plus de %1 lignes").arg(kMaxRows));
    cells.clear();
    split(record, cells);
    return true;
  }

  int rowNumber() const override { return row_; }

 private:
  void detectEncoding() {
    QStringDecoder check(QStringDecoder::Utf8);
    while (!file_.atEnd()) {
      const QByteArray chunk = file_.read(1 << 16);
      const QString text = check.decode(chunk);
      if (check.hasError()) break;
    }
    utf8_ = !check.hasError();
    file_.seek(0);
    start_ = file_.peek(3) == QByteArray("\xEF\xBB\xBF", 3) ? 3 : 0;
  }

  void rewind() {
    file_.seek(start_);
    row_ = 0;
  }

  QString decode(const QByteArray& bytes) const {
    return utf8_ ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
  }

  // The next line of the file, kMaxRecordCharacters bytes at most, read into one buffer kept for
  // every line (asking QIODevice for a line of that size allocates it afresh each time).
  QString readLine() {
    if (buffer_.isEmpty()) buffer_.resize(kMaxRecordCharacters + 1);
    const qint64 read = file_.readLine(buffer_.data(), buffer_.size());
    return decode(QByteArray::fromRawData(buffer_.constData(), std::max<qint64>(read, 0)));
  }

  QString path() const { return file_.fileName(); }

  // One record: a line, or several when a quoted field holds line breaks. Read in pieces, so
  // that an unclosed quote is refused at the limit instead of taking in the rest of the file.
  bool readRecord(QString& record) {
    record.clear();
    bool quoted = false;
    bool any = false;
    while (!file_.atEnd()) {
      const QString line = readLine();
      any = true;
      if (record.size() + line.size() > kMaxRecordCharacters)
        throw beyondLimit(path(), QStringLiteral("une ligne de plus de %1 caractères, ligne %2 "
                                                 "(guillemet non fermé ?)")
                                      .arg(kMaxRecordCharacters)
                                      .arg(row_ + 1));
      for (const QChar c : line)
        if (c == u'"') quoted = !quoted;
      record += line;
      if (!quoted) break;
    }
    while (record.endsWith(u'\n') || record.endsWith(u'\r')) record.chop(1);
    return any;
  }

  void split(const QString& record, QList<Cell>& cells) const {
    if (!record.contains(u'"')) {
      // Without quotes, each field is the text between two separators.
      for (const QStringView field : QStringView(record).tokenize(separator_))
        add(cells, field.toString(), false);
      removeEmptyEnd(cells);
      return;
    }
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    const auto flush = [&] {
      add(cells, field, wasQuoted);
      field.clear();
      wasQuoted = false;
    };
    for (qsizetype i = 0; i < record.size(); ++i) {
      const QChar c = record[i];
      if (quoted) {
        if (c != u'"') {
          field += c;
        } else if (i + 1 < record.size() && record[i + 1] == u'"') {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else if (c == u'"' && field.trimmed().isEmpty()) {
        field.clear();
        quoted = wasQuoted = true;
      } else if (c == separator_) {
        flush();
      } else {
        field += c;
      }
    }
    flush();
    removeEmptyEnd(cells);
  }

  // The cell of one field: empty when the field is, unless it was quoted ("").
  void add(QList<Cell>& cells, const QString& field, bool quoted) const {
    if (field.size() > kMaxCellCharacters)
      throw beyondLimit(path(), QStringLiteral("une cellule de plus de %1 caractères, ligne %2")
                                    .arg(kMaxCellCharacters)
                                    .arg(row_));
    if (cells.size() >= kMaxColumns)
      throw beyondLimit(path(),
                        QStringLiteral("plus de %1 colonnes, ligne %2").arg(kMaxColumns).arg(row_));
    cells << (field.isEmpty() && !quoted ? Cell{} : Cell::text(field));
  }

  // A row of nothing but empty fields is an empty row.
  static void removeEmptyEnd(QList<Cell>& cells) {
    while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
  }

  QFile file_;
  bool utf8_ = true;
  qint64 start_ = 0;
  QChar separator_ = u';';
  int row_ = 0;
  QByteArray buffer_;
};

}  // namespace

std::unique_ptr<SheetReader> openCsv(const QString& path) {
  auto reader = std::make_unique<CsvReader>(path);
  reader->openSheet(0);
  return reader;
}

}  // namespace sorel::exchange::detail
