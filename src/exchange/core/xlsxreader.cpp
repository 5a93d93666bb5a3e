// Office Open XML workbooks: a zip of XML parts read with QXmlStreamReader as they are unzipped.
// The shared strings and the styles are read once; a sheet is read row by row.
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
#include <algorithm>

#include "datastore/core/error.h"
#include "exchange/core/readers.h"

namespace sorel::exchange::detail {
namespace {

// Number formats built into spreadsheets that show dates.
bool builtInDate(int id) {
  // Any id outside these ranges counts as a date only if a custom numFmt in styles.xml marks it
  // so.
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

// A format code shows a date when, outside quoted text and [colour] parts, it has a d or a y.
bool dateFormatCode(QString code) {
  // Quoted text, bracketed parts and backslash-escaped characters are removed before the test.
  // "dd/mm/yyyy" is a date, while [Red]0 and "day" 0.00 are not. [h]:mm is removed whole.
  static const QRegularExpression literal(QStringLiteral(R"("[^"]*"|\[[^\]]*\]|\\.)"));
  code.remove(literal);
  code = code.toLower();
  return code.contains(u'd') || code.contains(u'y');
}

QString attribute(const QXmlStreamReader& xml, QLatin1String name) {
  return xml.attributes().value(name).toString();
}

// The archive's current entry as a device, so that a part is parsed as it is unzipped. It
// hands out at most kMaxPartBytes in all, and at most kMaxTokenBytes between two marks (one
// mark per XML token read): past either it refuses, so a bomb stops before its text is held.
class ZipEntry : public QIODevice {
 public:
  enum class Excess { None, Part, Token };
  static constexpr qint64 kMaxTokenBytes = 1 << 20;

  explicit ZipEntry(unzFile zip) : zip_(zip) {}
  ~ZipEntry() override { close(); }
  // One ZipEntry serves every part in turn, since openPart reopens it for each part. Its counters
  // restart on each open.
  bool open(OpenMode mode) override {
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
    delivered_ = 0;
    excess_ = Excess::None;
    mark();
    return QIODevice::open(mode);
  }
  void close() override {
    // The current zip entry is closed only while the device is open, so calling close twice does
    // nothing.
    if (isOpen()) unzCloseCurrentFile(zip_);
    QIODevice::close();
  }
  bool isSequential() const override { return true; }
  void mark() { allowance_ = delivered_ + kMaxTokenBytes; }
  Excess excess() const { return excess_; }

 protected:
  // The part limit is tested before the token limit. Past either, -1 ends the XML read, and next()
  // then throws the matching refusal from excess_. A read returns at most 64 KiB and never goes
  // past the allowance. Example: after a mark at 3 MiB delivered, at most 1 MiB more is given.
  qint64 readData(char* data, qint64 size) override {
    if (delivered_ >= kMaxPartBytes) excess_ = Excess::Part;
    if (delivered_ >= allowance_) excess_ = Excess::Token;
    if (excess_ != Excess::None) return -1;
    const qint64 wanted = std::min({size, qint64(1) << 16, allowance_ - delivered_});
    const int read = unzReadCurrentFile(zip_, data, unsigned(wanted));
    if (read < 0) return -1;
    delivered_ += read;
    return read;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  unzFile zip_;
  qint64 delivered_ = 0;
  qint64 allowance_ = 0;
  Excess excess_ = Excess::None;
};

class XlsxReader : public SheetReader {
 public:
  // Shared strings and styles are read before any sheet because makeCell uses them. In the catch,
  // entry_ is reset before unzClose so that the entry's close still finds the archive open.
  explicit XlsxReader(const QString& path) : path_(path) {
    zip_ = unzOpen64(QFile::encodeName(path).constData());
    if (!zip_) fail(QStringLiteral("l'archive ne s'ouvre pas"));
    entry_ = std::make_unique<ZipEntry>(zip_);
    try {
      readWorkbook();
      readSharedStrings();
      readStyles();
    } catch (...) {  // no destructor runs for a constructor that throws
      entry_.reset();
      if (zip_) unzClose(zip_);
      throw;
    }
  }

  ~XlsxReader() override {
    entry_.reset();
    if (zip_) unzClose(zip_);
  }

  QStringList sheets() const override { return names_; }

  void openSheet(int index) override {
    if (index < 0 || index >= parts_.size())
      throw Error(QStringLiteral("Le classeur « %1 » n'a pas de feuille %2.")
                      .arg(QFileInfo(path_).fileName())
                      .arg(index + 1));
    // Reopening the part restarts parsing from the sheet's first token.
    if (!openPart(parts_[index]))
      fail(QStringLiteral("la feuille %1 est absente").arg(names_[index]));
    row_ = 0;
    rows_ = 0;
  }

  bool nextRow(QList<Cell>& cells) override {
    cells.clear();
    while (next()) {
      if (xml_.isStartElement() && xml_.name() == QLatin1String("row")) {
        bool ok = false;
        const int number = xml_.attributes().value(QLatin1String("r")).toInt(&ok);
        // The r attribute is used when it is a number above the previous row's; otherwise the
        // previous row plus one. Rows r=1, r=5, then one without r give 1, 5, 6. An r of 3 after 5
        // gives 6.
        row_ = ok && number > row_ ? number : row_ + 1;
        // row_ caps the row number and rows_ caps how many rows have been read.
        if (row_ > kMaxRows || ++rows_ > kMaxRows)
          throw beyondLimit(path_, QStringLiteral("plus de %1 lignes").arg(kMaxRows));
        readRow(cells);
        return true;
      }
    }
    // A limit would already have thrown inside next(), so an error left here is malformed XML.
    if (xml_.hasError()) fail(xml_.errorString());
    return false;
  }

  int rowNumber() const override { return row_; }

 private:
  // zip_ is set to null so that the constructor's catch and the destructor do not close the
  // archive a second time.
  [[noreturn]] void fail(const QString& why) {
    entry_.reset();
    if (zip_) unzClose(zip_);
    zip_ = nullptr;
    throw Error(QStringLiteral("Le classeur « %1 » n'est pas lisible (%2) ; formats lus : %3.")
                    .arg(QFileInfo(path_).fileName(), why, formatsRead()));
  }

  bool locate(const QString& name) {
    // The value 2 asks minizip for a name comparison that ignores case.
    return unzLocateFile(zip_, name.toUtf8().constData(), 2) == UNZ_OK;
  }

  // Makes the part the one xml_ reads; false when the archive does not hold it.
  bool openPart(const QString& name) {
    // The previous entry is closed and the parser cleared, so no state from the last part carries
    // over.
    entry_->close();
    xml_.clear();
    depth_ = 0;
    part_ = name;
    if (!locate(name) || !entry_->open(QIODevice::ReadOnly)) return false;
    xml_.setDevice(entry_.get());
    return true;
  }

  // The next token of the part, within the limits; false at its end.
  bool next() {
    // A new mark before each token gives every token its own allowance of kMaxTokenBytes.
    if (xml_.atEnd()) return false;
    entry_->mark();
    xml_.readNext();
    if (entry_->excess() == ZipEntry::Excess::Part)
      throw beyondLimit(path_, QStringLiteral("partie %1 de plus de %2 Mo une fois décompressée")
                                   .arg(part_)
                                   .arg(kMaxPartBytes >> 20));
    if (entry_->excess() == ZipEntry::Excess::Token)
      throw beyondLimit(path_, QStringLiteral("un élément de plus de %1 Mo dans la partie %2")
                                   .arg(ZipEntry::kMaxTokenBytes >> 20)
                                   .arg(part_));
    // depth_ counts the elements still open. The 65th nested element refuses the file.
    if (xml_.isStartElement() && ++depth_ > kMaxNesting)
      throw beyondLimit(path_, QStringLiteral("plus de %1 niveaux d'imbrication dans la partie %2")
                                   .arg(kMaxNesting)
                                   .arg(part_));
    if (xml_.isEndElement()) --depth_;
    return !xml_.atEnd();
  }

  // The text of the element whose start was just read, its children's included, up to its end.
  // Characters past kMaxCellCharacters refuse the file, naming what (made only then).
  template <typename What>
  void appendText(QString& text, const What& what) {
    // The element's start was already counted, so the loop runs until its end drops depth_ below
    // the recorded depth. Example: depth_ is 3 at <t>; text at depth 3 is kept and </t> brings it
    // to 2. The limit is tested before appending, and what() is built only when throwing.
    const int depth = depth_;
    while (depth_ >= depth && next()) {
      if (!xml_.isCharacters()) continue;
      if (text.size() + xml_.text().size() > kMaxCellCharacters) throw beyondLimit(path_, what());
      text += xml_.text();
    }
  }

  QString cellLimit() const {
    return QStringLiteral("une cellule de plus de %1 caractères, ligne %2")
        .arg(kMaxCellCharacters)
        .arg(row_);
  }

  void readWorkbook() {
    QHash<QString, QString> targets;
    if (openPart(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
      while (next()) {
        if (!xml_.isStartElement() || xml_.name() != QLatin1String("Relationship")) continue;
        QString target = attribute(xml_, QLatin1String("Target"));
        // Targets starting with '/' are taken from the archive root, others from xl/:
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        targets.insert(attribute(xml_, QLatin1String("Id")), target);
      }
    }
    if (openPart(QStringLiteral("xl/workbook.xml"))) {
      while (next()) {
        if (!xml_.isStartElement() || xml_.name() != QLatin1String("sheet")) continue;
        QString id;
        // The relationship id is found by its local name "id", whatever prefix it carries.
        for (const QXmlStreamAttribute& a : xml_.attributes())
          if (a.name() == QLatin1String("id")) id = a.value().toString();
        const QString target = targets.value(id);
        // A sheet without a relationship is skipped, so names_ and parts_ keep the same length and
        // are indexed alike.
        if (target.isEmpty()) continue;
        names_ << attribute(xml_, QLatin1String("name"));
        parts_ << target;
      }
      // A parse error refuses the file only when no sheet was found. Otherwise the sheets found so
      // far are kept.
      if (xml_.hasError() && parts_.isEmpty()) fail(xml_.errorString());
    }
    if (parts_.isEmpty()) fail(QStringLiteral("aucune feuille"));
  }

  void readSharedStrings() {
    // Without this part the string table stays empty, so every "s" cell becomes an empty cell.
    if (!openPart(QStringLiteral("xl/sharedStrings.xml"))) return;
    const QString tableLimit =
        QStringLiteral(
            "table des textes partagés de plus de %1 textes ou de %2 millions de "
            "caractères")
            .arg(kMaxSharedStrings)
            .arg(kMaxSharedCharacters >> 20);
    qint64 characters = 0;
    QString current;
    bool inItem = false;
    // Text inside phonetic runs is skipped. A counter rather than a flag follows rPh elements
    // nested in one another.
    int phonetic = 0;
    while (next()) {
      if (xml_.isStartElement()) {
        if (xml_.name() == QLatin1String("si")) {
          inItem = true;
          current.clear();
        } else if (xml_.name() == QLatin1String("rPh")) {
          ++phonetic;
        } else if (xml_.name() == QLatin1String("t") && inItem && phonetic == 0) {
          appendText(current, [] {
            return QStringLiteral("un texte partagé de plus de %1 caractères")
                .arg(kMaxCellCharacters);
          });
        }
      } else if (xml_.isEndElement()) {
        if (xml_.name() == QLatin1String("si")) {
          // After each item, both the number of strings and the running character total are
          // checked.
          characters += current.size();
          if (strings_.size() >= kMaxSharedStrings || characters > kMaxSharedCharacters)
            throw beyondLimit(path_, tableLimit);
          strings_ << current;
          inItem = false;
        } else if (xml_.name() == QLatin1String("rPh")) {
          --phonetic;
        }
      }
    }
  }

  void readStyles() {
    if (!openPart(QStringLiteral("xl/styles.xml"))) return;
    QSet<int> customDates;
    bool inCellFormats = false;
    while (next()) {
      if (xml_.isStartElement()) {
        if (xml_.name() == QLatin1String("numFmt")) {
          if (dateFormatCode(attribute(xml_, QLatin1String("formatCode"))))
            customDates.insert(attribute(xml_, QLatin1String("numFmtId")).toInt());
        } else if (xml_.name() == QLatin1String("cellXfs")) {
          inCellFormats = true;
        } else if (xml_.name() == QLatin1String("xf") && inCellFormats) {
          const int id = attribute(xml_, QLatin1String("numFmtId")).toInt();
          // Styles past this count are not recorded and read as non-dates.
          if (dateStyles_.size() < kMaxSharedStrings)
            dateStyles_ << (builtInDate(id) || customDates.contains(id));
        }
      } else if (xml_.isEndElement() && xml_.name() == QLatin1String("cellXfs")) {
        inCellFormats = false;
      }
    }
  }

  // The cells of the row whose start element was just read, up to its end element.
  void readRow(QList<Cell>& cells) {
    // next is the column given to a cell without r: one past the previous cell. A cell at "A1"
    // followed by one without r gives column 1.
    int next = 0;
    while (this->next()) {
      if (xml_.isEndElement() && xml_.name() == QLatin1String("row")) return;
      if (!xml_.isStartElement() || xml_.name() != QLatin1String("c")) continue;
      const QXmlStreamAttributes attributes = xml_.attributes();
      const QStringView reference = attributes.value(QLatin1String("r"));
      const int column = reference.isEmpty() ? next : referenceColumn(reference);
      if (column >= kMaxColumns)
        throw beyondLimit(
            path_, QStringLiteral("plus de %1 colonnes, ligne %2").arg(kMaxColumns).arg(row_));
      const QStringView type = attributes.value(QLatin1String("t"));
      // A missing s gives 0, so such a cell uses style 0.
      const int style = attributes.value(QLatin1String("s")).toInt();
      QString value;
      bool hasValue = false;
      while (this->next()) {
        if (xml_.isEndElement() && xml_.name() == QLatin1String("c")) break;
        if (!xml_.isStartElement()) continue;
        if (xml_.name() == QLatin1String("v")) {
          // A second <v> replaces the value, while <t> runs append to it.
          value.clear();
          appendText(value, [this] { return cellLimit(); });
          hasValue = true;
        } else if (xml_.name() == QLatin1String("t")) {  // inline string, plain or rich
          appendText(value, [this] { return cellLimit(); });
          hasValue = true;
        }
      }
      if (xml_.hasError()) fail(xml_.errorString());
      // Such a cell is skipped and does not move next.
      if (column < 0) continue;  // a reference without a column
      next = column + 1;
      // A cell without a value adds nothing, so a gap stays empty and no empty cell is added at
      // the end.
      if (!hasValue) continue;
      while (cells.size() <= column) cells << Cell{};
      cells[column] = makeCell(type, style, value);
    }
    if (xml_.hasError()) fail(xml_.errorString());
  }

  Cell makeCell(QStringView type, int style, const QString& value) const {
    if (type == QLatin1String("s")) {
      bool ok = false;
      const int index = value.toInt(&ok);
      // An index that is not a number or falls outside the table gives an empty cell.
      return ok && index >= 0 && index < strings_.size() ? Cell::text(strings_[index]) : Cell{};
    }
    if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
        type == QLatin1String("e"))
      return Cell::text(value);
    // Booleans become the texts "True" and "False".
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
    // A number in a style flagged as a date, and within these bounds, becomes a date. Example:
    // style 1 flagged, value 45000, goes through dateFromSerial. Other numbers stay numbers.
    if (style >= 0 && style < dateStyles_.size() && dateStyles_[style] && number > -1 &&
        number < 2958466)
      return Cell::date(dateFromSerial(number));
    return Cell::number(number);
  }

  QString path_;
  unzFile zip_ = nullptr;
  std::unique_ptr<ZipEntry> entry_;
  QXmlStreamReader xml_;  // the part being read
  QString part_;
  int depth_ = 0;
  QStringList names_;
  QStringList parts_;
  QStringList strings_;
  QList<bool> dateStyles_;
  int row_ = 0;
  int rows_ = 0;
};

}  // namespace

// The first sheet is opened so the reader can give rows at once.
std::unique_ptr<SheetReader> openXlsx(const QString& path) {
  auto reader = std::make_unique<XlsxReader>(path);
  reader->openSheet(0);
  return reader;
}

}  // namespace sorel::exchange::detail
