#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace sorel::filing {

// How a field turns its value into text.
enum class FieldFormat {
  Text,           // as stored, cut or padded with spaces to the width
  TrimmedText,    // stripped of leading and trailing blanks, then padded
  Amount,         // dinars × 1000, 15 digits
  Rate,           // percent × 100, 5 digits
  Digits,         // a whole number on the field's width
  RoundedDigits,  // a number with decimals rounded to a whole number, on the width
  IntegerText,    // a text read as a whole number, on the width
  Date,           // DDMMYYYY, the zero date when null
  Constant,       // the source is the text itself
  Spaces,         // filler
};

// One field of a fixed-width record: position (from 1), width, where the value comes from
// (a column of the row, or a value of the generation such as "declarant"), and its format.
struct FieldSpec {
  int position;
  int width;
  QString source;
  FieldFormat format;
};

// A record kind: its fields, in position order, covering exactly `length` bytes.
struct RecordLayout {
  QString name;
  int length;
  QList<FieldSpec> fields;
};

// The value of a source for the record being written.
using ValueLookup = std::function<QVariant(const QString& source)>;

// A field that could not be written: which source, the value, and why (French).
struct FieldFault {
  QString source;
  QString value;
  QString reason;
};

// The value of the field at this position in layout.fields, for the record being written.
using FieldValues = std::function<QVariant(int field)>;

// The record as Windows-1252 bytes, exactly layout.length long (CR LF not included). Every
// value that cannot be written is appended to faults and its field left blank.
QByteArray writeRecord(const RecordLayout& layout, const FieldValues& values,
                       QList<FieldFault>& faults);
QByteArray writeRecord(const RecordLayout& layout, const ValueLookup& values,
                       QList<FieldFault>& faults);

// The text of one field of a record (for readers of the files).
QString readField(const QByteArray& record, const FieldSpec& field);

// The fields of a layout that hold amounts (the ones a total record sums).
QList<FieldSpec> amountFields(const RecordLayout& layout);

// The text a value stands for in a fault message.
QString shownValue(const QVariant& value);

}  // namespace sorel::filing
