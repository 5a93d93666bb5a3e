/*
 * Writes and reads the fixed-width records of the declaration files. writeRecord starts from a
 * record of spaces, asks for each field's value by index or by source name, and writes it at its
 * position in its format. A field that refuses its value is blanked and reported while the other
 * fields are still written. shownValue gives the text that faults quote, and readField and
 * amountFields serve readers of the files and total records.
 */
#include "declaration/core/recordlayout.h"

#include <QDateTime>
#include <algorithm>

#include "declaration/core/filingformat.h"

namespace sorel::filing {
namespace {

// The text a text field takes from its value, without copying a text value.
QStringView textOf(const QVariant& value, QString& converted) {
  // A string value is viewed in place; any other value is converted into converted, which the
  // caller must keep alive while the view is used.
  if (value.typeId() == QMetaType::QString) return *static_cast<const QString*>(value.constData());
  converted = value.toString();
  return converted;
}

// Writes the field's bytes for value into the record at the field's position.
void writeField(const FieldSpec& field, const QVariant& value, char* record) {
  // Positions count from 1, so a field at position 1 starts at byte 0.
  char* const at = record + field.position - 1;
  QString converted;
  switch (field.format) {
    case FieldFormat::Text:
      // The text is cut to the field's width.
      writeWindows1252(textOf(value, converted).left(field.width), at);
      return;
    case FieldFormat::TrimmedText:
      // Blanks at both ends are removed before the cut, so leading spaces do not use up the width.
      writeWindows1252(textOf(value, converted).trimmed().left(field.width), at);
      return;
    case FieldFormat::Amount:
      // Amounts are written with three decimals on 15 digits.
      writeScaled(amountOf(value), 3, 15, "montant", at);
      return;
    case FieldFormat::Rate:
      // Rates are written with two decimals on 5 digits.
      writeScaled(amountOf(value), 2, 5, "taux", at);
      return;
    case FieldFormat::Digits:
      // A null value is written as 0.
      writeDigits(value.isNull() ? 0 : value.toLongLong(), field.width, at);
      return;
    case FieldFormat::RoundedDigits:
      // No decimals are kept, and the number is written on the field's own width.
      writeScaled(amountOf(value), 0, field.width, "nombre", at);
      return;
    case FieldFormat::IntegerText:
      writeWindows1252(integerText(value.toString(), field.width), at);
      return;
    case FieldFormat::Date:
      writeDate(value.toDate(), at);
      return;
    case FieldFormat::Constant:
      // The field's source text itself is written, not a looked-up value.
      writeWindows1252(QStringView(field.source).left(field.width), at);
      return;
    case FieldFormat::Spaces:
      // Nothing is written, because the record already holds spaces there.
      return;
  }
}

bool readsValue(FieldFormat format) {
  // Constant and Spaces fields never ask for a value.
  return format != FieldFormat::Constant && format != FieldFormat::Spaces;
}

}  // namespace

QString shownValue(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("(vide)");
  // Dates and date-times are both shown as dates, without the time.
  if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
    return values::dateText(value.toDate());
  // Stored texts are padded to their width: the spaces after the text say nothing.
  QString text = value.toString();
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

QByteArray writeRecord(const RecordLayout& layout, const FieldValues& values,
                       QList<FieldFault>& faults) {
  // Every byte starts as a space, so filler and unwritten bytes are blank.
  QByteArray record(layout.length, ' ');
  for (int i = 0; i < layout.fields.size(); ++i) {
    const FieldSpec& field = layout.fields[i];
    // Fields that take no value get a null QVariant and cause no lookup.
    const QVariant value = readsValue(field.format) ? values(i) : QVariant();
    try {
      writeField(field, value, record.data());
    } catch (const FormatFault& fault) {
      // A field refused stays blank, whatever part of it was written.
      std::fill_n(record.data() + field.position - 1, field.width, ' ');
      // Each refused field is reported and the loop goes on, so one record gives all its faults at
      // once.
      faults.append({field.source, shownValue(value), fault.reason()});
    }
  }
  return record;
}

QByteArray writeRecord(const RecordLayout& layout, const ValueLookup& values,
                       QList<FieldFault>& faults) {
  // The field index is turned into the field's source name, for lookups keyed by column.
  return writeRecord(
      layout, [&](int field) { return values(layout.fields[field].source); }, faults);
}

QString readField(const QByteArray& record, const FieldSpec& field) {
  // Reads the same position and width used for writing, decoded from Windows-1252.
  return fromWindows1252(record.mid(field.position - 1, field.width));
}

QList<FieldSpec> amountFields(const RecordLayout& layout) {
  QList<FieldSpec> amounts;
  for (const FieldSpec& field : layout.fields)
    if (field.format == FieldFormat::Amount) amounts.append(field);
  return amounts;
}

}  // namespace sorel::filing
