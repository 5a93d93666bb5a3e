#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace sorel::exchange {

// A cell as a spreadsheet holds it: nothing, a number, a text or a date.
struct Cell {
  enum class Type { Empty, Number, Text, Date };
  Type type = Type::Empty;
  QVariant value;  // double, QString or QDateTime

  static Cell number(double v) { return {Type::Number, v}; }
  static Cell text(const QString& v) { return {Type::Text, v}; }
  static Cell date(const QDateTime& v) { return {Type::Date, v}; }
  bool isEmpty() const { return type == Type::Empty; }
  // The cell as a person reads it: numbers without a useless ".0", dates as jj/mm/aaaa.
  QString display() const;
};

// One reader per file format behind one interface: the sheets of a file, then the rows of one
// sheet in order. Rows are read as they come, so a file of any size takes little memory.
class SheetReader {
 public:
  virtual ~SheetReader() = default;
  virtual QStringList sheets() const = 0;
  // Starts (again) at the first row of the sheet; throws Error for a sheet that does not exist.
  virtual void openSheet(int index) = 0;
  // The next row (its cells from column A), false after the last one.
  virtual bool nextRow(QList<Cell>& cells) = 0;
  // The spreadsheet number (from 1) of the row nextRow gave last.
  virtual int rowNumber() const = 0;
};

// The reader of a file, chosen by its content (and its extension for text files): .xls,
// .xlsx, .csv / .txt. Throws Error in French for a file that cannot be read or is of another
// kind, naming the formats read.
std::unique_ptr<SheetReader> openSpreadsheet(const QString& path);

// "A", "B", …, "Z", "AA" for column index 0, 1, …; and back (-1 when not a letter).
QString columnLetter(int index);
int columnIndex(const QString& letter);

// Days counted by spreadsheets from 30/12/1899 (the 1900 date system).
QDateTime dateFromSerial(double serial);

// The text a reader gives when it cannot make sense of a file.
QString formatsRead();

}  // namespace sorel::exchange
