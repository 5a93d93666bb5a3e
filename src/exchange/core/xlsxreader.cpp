// Office Open XML workbooks: a zip of XML parts read with QXmlStreamReader. The shared strings
// and the styles are read once; a sheet is read row by row as it is unzipped.
//
// The zip is read with minizip, the library libxlsxwriter writes with: QuaZip carries its own
// copy of minizip's functions under the same names, and with both in one program the writer
// called QuaZip's and crashed.

#include <minizip/unzip.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "datastore/core/error.h"
#include "exchange/core/readers.h"

namespace sorel::exchange::detail {
namespace {

// Number formats built into spreadsheets that show dates.
bool builtInDate(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

// A format code shows a date when, outside quoted text and [colour] parts, it has a d or a y.
bool dateFormatCode(QString code) {
  static const QRegularExpression literal(QStringLiteral(R"("[^"]*"|\[[^\]]*\]|\\.)"));
  code.remove(literal);
  code = code.toLower();
  return code.contains(u'd') || code.contains(u'y');
}

QString attribute(const QXmlStreamReader& xml, QLatin1String name) {
  return xml.attributes().value(name).toString();
}

// The archive's current entry as a device, so that a sheet is parsed as it is unzipped.
class ZipEntry : public QIODevice {
 public:
  explicit ZipEntry(unzFile zip) : zip_(zip) {}
  ~ZipEntry() override { close(); }
  bool open(OpenMode mode) override {
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
    return QIODevice::open(mode);
  }
  void close() override {
    if (isOpen()) unzCloseCurrentFile(zip_);
    QIODevice::close();
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 size) override {
    const int read = unzReadCurrentFile(zip_, data, unsigned(qMin<qint64>(size, 1 << 20)));
    return read < 0 ? -1 : read;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  unzFile zip_;
};

class XlsxReader : public SheetReader {
 public:
  explicit XlsxReader(const QString& path) : path_(path) {
    zip_ = unzOpen64(QFile::encodeName(path).constData());
    if (!zip_) fail(QStringLiteral("l'archive ne s'ouvre pas"));
    sheet_ = std::make_unique<ZipEntry>(zip_);
    readWorkbook();
    readSharedStrings();
    readStyles();
  }

  ~XlsxReader() override {
    sheet_.reset();
    if (zip_) unzClose(zip_);
  }

  QStringList sheets() const override { return names_; }

  void openSheet(int index) override {
    if (index < 0 || index >= parts_.size())
      throw Error(QStringLiteral("Le classeur « %1 » n'a pas de feuille %2.")
                      .arg(QFileInfo(path_).fileName())
                      .arg(index + 1));
    sheet_->close();
    xml_.clear();
    if (!locate(parts_[index]) || !sheet_->open(QIODevice::ReadOnly))
      fail(QStringLiteral("la feuille %1 est absente").arg(names_[index]));
    xml_.setDevice(sheet_.get());
    row_ = 0;
  }

  bool nextRow(QList<Cell>& cells) override {
    cells.clear();
    while (!xml_.atEnd()) {
      xml_.readNext();
      if (xml_.isStartElement() && xml_.name() == QLatin1String("row")) {
        bool ok = false;
        const int number = attribute(xml_, QLatin1String("r")).toInt(&ok);
        row_ = ok && number > row_ ? number : row_ + 1;
        readRow(cells);
        return true;
      }
    }
    if (xml_.hasError()) fail(xml_.errorString());
    return false;
  }

  int rowNumber() const override { return row_; }

 private:
  [[noreturn]] void fail(const QString& why) {
    sheet_.reset();
    if (zip_) unzClose(zip_);
    zip_ = nullptr;
    throw Error(QStringLiteral("Le classeur « %1 » n'est pas lisible (%2) ; formats lus : %3.")
                    .arg(QFileInfo(path_).fileName(), why, formatsRead()));
  }

  // The whole part as text; empty when the archive does not hold it.
  bool locate(const QString& name) {
    return unzLocateFile(zip_, name.toUtf8().constData(), 2) == UNZ_OK;
  }

  QByteArray part(const QString& name) {
    if (!locate(name)) return {};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      return {};
    // A part larger than this is not a part of a workbook made by hand or by a program.
    constexpr quint64 kLimit = 256ULL << 20;
    if (info.uncompressed_size > kLimit) fail(QStringLiteral("partie %1 trop grande").arg(name));
    ZipEntry entry(zip_);
    if (!entry.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes;
    char buffer[1 << 16];
    for (qint64 n; (n = entry.read(buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, n);
      if (quint64(bytes.size()) > kLimit) fail(QStringLiteral("partie %1 trop grande").arg(name));
    }
    return bytes;
  }

  void readWorkbook() {
    QHash<QString, QString> targets;
    QXmlStreamReader rels(part(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
      rels.readNext();
      if (!rels.isStartElement() || rels.name() != QLatin1String("Relationship")) continue;
      QString target = attribute(rels, QLatin1String("Target"));
      target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
      targets.insert(attribute(rels, QLatin1String("Id")), target);
    }
    QXmlStreamReader book(part(QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
      book.readNext();
      if (!book.isStartElement() || book.name() != QLatin1String("sheet")) continue;
      QString id;
      for (const QXmlStreamAttribute& a : book.attributes())
        if (a.name() == QLatin1String("id")) id = a.value().toString();
      const QString target = targets.value(id);
      if (target.isEmpty()) continue;
      names_ << attribute(book, QLatin1String("name"));
      parts_ << target;
    }
    if (book.hasError() && parts_.isEmpty()) fail(book.errorString());
    if (parts_.isEmpty()) fail(QStringLiteral("aucune feuille"));
  }

  void readSharedStrings() {
    QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inItem = false;
    int phonetic = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        if (xml.name() == QLatin1String("si")) {
          inItem = true;
          current.clear();
        } else if (xml.name() == QLatin1String("rPh")) {
          ++phonetic;
        } else if (xml.name() == QLatin1String("t") && inItem && phonetic == 0) {
          current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
      } else if (xml.isEndElement()) {
        if (xml.name() == QLatin1String("si")) {
          strings_ << current;
          inItem = false;
        } else if (xml.name() == QLatin1String("rPh")) {
          --phonetic;
        }
      }
    }
  }

  void readStyles() {
    QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml")));
    QSet<int> customDates;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        if (xml.name() == QLatin1String("numFmt")) {
          if (dateFormatCode(attribute(xml, QLatin1String("formatCode"))))
            customDates.insert(attribute(xml, QLatin1String("numFmtId")).toInt());
        } else if (xml.name() == QLatin1String("cellXfs")) {
          inCellFormats = true;
        } else if (xml.name() == QLatin1String("xf") && inCellFormats) {
          const int id = attribute(xml, QLatin1String("numFmtId")).toInt();
          dateStyles_ << (builtInDate(id) || customDates.contains(id));
        }
      } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
        inCellFormats = false;
      }
    }
  }

  // The cells of the row whose start element was just read, up to its end element.
  void readRow(QList<Cell>& cells) {
    int next = 0;
    while (!xml_.atEnd()) {
      xml_.readNext();
      if (xml_.isEndElement() && xml_.name() == QLatin1String("row")) return;
      if (!xml_.isStartElement() || xml_.name() != QLatin1String("c")) continue;
      const QString reference = attribute(xml_, QLatin1String("r"));
      int column = reference.isEmpty() ? next : referenceColumn(reference);
      const QString type = attribute(xml_, QLatin1String("t"));
      const int style = attribute(xml_, QLatin1String("s")).toInt();
      QString value;
      bool hasValue = false;
      while (!xml_.atEnd()) {
        xml_.readNext();
        if (xml_.isEndElement() && xml_.name() == QLatin1String("c")) break;
        if (!xml_.isStartElement()) continue;
        if (xml_.name() == QLatin1String("v")) {
          value = xml_.readElementText();
          hasValue = true;
        } else if (xml_.name() == QLatin1String("t")) {  // inline string, plain or rich
          value += xml_.readElementText(QXmlStreamReader::IncludeChildElements);
          hasValue = true;
        }
      }
      if (xml_.hasError()) fail(xml_.errorString());
      if (column < 0 || column >= kMaxColumns) continue;
      next = column + 1;
      if (!hasValue) continue;
      while (cells.size() <= column) cells << Cell{};
      cells[column] = makeCell(type, style, value);
    }
    if (xml_.hasError()) fail(xml_.errorString());
  }

  Cell makeCell(const QString& type, int style, const QString& value) const {
    if (type == QLatin1String("s")) {
      bool ok = false;
      const int index = value.toInt(&ok);
      return ok && index >= 0 && index < strings_.size() ? Cell::text(strings_[index]) : Cell{};
    }
    if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
        type == QLatin1String("e"))
      return Cell::text(value);
    if (type == QLatin1String("b"))
      return Cell::text(value == QLatin1String("1") ? QStringLiteral("True")
                                                    : QStringLiteral("False"));
    if (type == QLatin1String("d")) {
      const QDateTime date = QDateTime::fromString(value, Qt::ISODate);
      return date.isValid() ? Cell::date(date) : Cell::text(value);
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) return Cell::text(value);
    if (style >= 0 && style < dateStyles_.size() && dateStyles_[style] && number > -1 &&
        number < 2958466)
      return Cell::date(dateFromSerial(number));
    return Cell::number(number);
  }

  QString path_;
  unzFile zip_ = nullptr;
  std::unique_ptr<ZipEntry> sheet_;
  QXmlStreamReader xml_;
  QStringList names_;
  QStringList parts_;
  QStringList strings_;
  QList<bool> dateStyles_;
  int row_ = 0;
};

}  // namespace

std::unique_ptr<SheetReader> openXlsx(const QString& path) {
  auto reader = std::make_unique<XlsxReader>(path);
  reader->openSheet(0);
  return reader;
}

}  // namespace sorel::exchange::detail
