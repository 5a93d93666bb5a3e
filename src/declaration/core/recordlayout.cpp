#include "declaration/core/recordlayout.h"

#include <QDateTime>

#include "declaration/core/filingformat.h"

namespace sorel::filing {
namespace {

QString fieldText(const FieldSpec& field, const QVariant& value) {
  switch (field.format) {
    case FieldFormat::Text:
      return value.toString().left(field.width);
    case FieldFormat::TrimmedText:
      return value.toString().trimmed().left(field.width);
    case FieldFormat::Amount:
      return amountText(amountOf(value));
    case FieldFormat::Rate:
      return rateText(amountOf(value));
    case FieldFormat::Digits:
      return digitsText(value.isNull() ? 0 : value.toLongLong(), field.width);
    case FieldFormat::RoundedDigits:
      return roundedDigitsText(amountOf(value), field.width);
    case FieldFormat::IntegerText:
      return integerText(value.toString(), field.width);
    case FieldFormat::Date:
      return dateText(value.toDate());
    case FieldFormat::Constant:
      return field.source.left(field.width);
    case FieldFormat::Spaces:
      return {};
  }
  return {};
}

bool readsValue(FieldFormat format) {
  return format != FieldFormat::Constant && format != FieldFormat::Spaces;
}

}  // namespace

QString shownValue(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("(vide)");
  if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
    return values::dateText(value.toDate());
  // Stored texts are padded to their width: the spaces after the text say nothing.
  QString text = value.toString();
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

QByteArray writeRecord(const RecordLayout& layout, const FieldValues& values,
                       QList<FieldFault>& faults) {
  QByteArray record(layout.length, ' ');
  for (int i = 0; i < layout.fields.size(); ++i) {
    const FieldSpec& field = layout.fields[i];
    const QVariant value = readsValue(field.format) ? values(i) : QVariant();
    try {
      const QByteArray bytes = toWindows1252(fieldText(field, value));
      record.replace(field.position - 1, bytes.size(), bytes);
    } catch (const FormatFault& fault) {
      faults.append({field.source, shownValue(value), fault.reason()});
    }
  }
  return record;
}

QByteArray writeRecord(const RecordLayout& layout, const ValueLookup& values,
                       QList<FieldFault>& faults) {
  return writeRecord(
      layout, [&](int field) { return values(layout.fields[field].source); }, faults);
}

QString readField(const QByteArray& record, const FieldSpec& field) {
  return fromWindows1252(record.mid(field.position - 1, field.width));
}

QList<FieldSpec> amountFields(const RecordLayout& layout) {
  QList<FieldSpec> amounts;
  for (const FieldSpec& field : layout.fields)
    if (field.format == FieldFormat::Amount) amounts.append(field);
  return amounts;
}

}  // namespace sorel::filing
