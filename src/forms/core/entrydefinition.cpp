/*
 * Builds entry fields from UTF-8 literals and converts between a field's typed text and its
 * column's value, choosing the conversion by the column's declared type name. EntryRecord holds
 * the row being edited together with the table's columns. setText converts through valueFromText,
 * shownText converts back through fieldText, and leave pads fields marked padOnExit to the column
 * width. A Choice field stores the first codeWidth characters of its entry, and choiceIndex finds
 * the entry again from a stored code.
 */
#include "forms/core/entrydefinition.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

#include "datastore/core/values.h"

#include "forms/core/rowsmodel.h"

namespace sorel {

EntryField makeField(const char* label, const char* column, FieldKind kind, const char* group) {
  EntryField field;
  field.label = QString::fromUtf8(label);
  field.column = QString::fromUtf8(column);
  field.kind = kind;
  field.group = QString::fromUtf8(group);
  return field;
}

EntryField padded(EntryField field) {
  field.padOnExit = true;
  return field;
}

EntryField withChoices(EntryField field, const QStringList& choices) {
  field.kind = FieldKind::Choice;
  field.choices = choices;
  return field;
}

QStringList utf8List(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list << QString::fromUtf8(item);
  return list;
}

QString padToWidth(const QString& text, int width) {
  // "AB" with width 5 gives "AB   "; a longer text is kept whole, not cut.
  return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

namespace {

bool isWhole(const ColumnInfo& c) {
  return c.type == QStringLiteral("INTEGER") || c.type == QStringLiteral("SMALLINT") ||
         c.type == QStringLiteral("BIGINT");
}

bool isDecimal(const ColumnInfo& c) {
  return c.type == QStringLiteral("DOUBLE PRECISION") || c.type == QStringLiteral("NUMERIC") ||
         c.type == QStringLiteral("FLOAT");
}

}  // namespace

bool holdsNumber(const ColumnInfo& column) {
  return isWhole(column) || isDecimal(column);
}

int typedDecimals(const ColumnInfo& column) {
  if (isWhole(column)) return 0;
  if (isDecimal(column)) return 3;
  return -1;
}

bool holdsDate(const ColumnInfo& column) {
  return column.type == QStringLiteral("DATE") || column.type == QStringLiteral("TIMESTAMP");
}

bool isTypedNumber(const QString& text, int decimals, bool negative) {
  QString compact = text;
  // Ordinary, no-break and narrow no-break spaces are dropped first, so "1 234,5" is checked as
  // "1234,5".
  compact.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
  // With decimals 3 and negative true the pattern is ^-?[0-9]*([,.][0-9]{0,3})?$, so "", "-",
  // "12," and "-12,345" match but "12,3456" does not; with decimals 0 no comma or point is
  // accepted.
  const QString pattern =
      QStringLiteral("^%1[0-9]*%2$")
          .arg(negative ? QStringLiteral("-?") : QString(),
               decimals > 0 ? QStringLiteral("([,.][0-9]{0,%1})?").arg(decimals) : QString());
  return QRegularExpression(pattern).match(compact).hasMatch();
}

namespace {

// A date field's text with its mask's separators alone is an empty date.
bool blankDate(const QString& text) {
  for (const QChar c : text)
    if (c != QLatin1Char('/') && !c.isSpace()) return false;
  return true;
}

QDate typedDate(const QString& text) {
  return values::parseDate(text);
}

}  // namespace

QString textProblem(const ColumnInfo& column, const QString& text) {
  const QString trimmed = text.trimmed();
  // Only a date column can have a problem; a blank mask or a date that parses gives no message.
  if (!holdsDate(column) || blankDate(trimmed) || typedDate(trimmed).isValid()) return {};
  return QStringLiteral("la date « %1 » n'existe pas ou n'est pas écrite jj/mm/aaaa.").arg(trimmed);
}

QString fieldMessage(const EntryField& field, const QString& message) {
  // Line breaks in a multi-line caption become spaces, so the message stays on one line.
  return QStringLiteral("Champ « %1 » : %2")
      .arg(QString(field.label).replace(QLatin1Char('\n'), QLatin1Char(' ')), message);
}

QVariant valueFromText(const ColumnInfo& column, const QString& text) {
  const QString trimmed = text.trimmed();
  // An untyped blob holds the text lines as UTF-8 bytes.
  if (column.type == QStringLiteral("BLOB")) return text.isEmpty() ? QVariant() : text.toUtf8();
  if (isWhole(column) || isDecimal(column) || holdsDate(column)) {
    // A blank number or date, including a date mask holding only slashes and spaces, becomes null.
    if (trimmed.isEmpty() || (holdsDate(column) && blankDate(trimmed))) return {};
  } else {
    // Other types keep the untrimmed text, so padding spaces survive; only an empty text is null.
    return text.isEmpty() ? QVariant() : QVariant(text);
  }
  if (isWhole(column)) {
    const std::optional<double> number = values::parseNumber(trimmed);
    // A whole-number column takes only an integral value below 9e15 in magnitude; there a double
    // still holds every integer exactly. "12,5" or a larger number falls through and stays text.
    if (number && *number == std::floor(*number) && std::fabs(*number) < 9e15)
      return qlonglong(*number);
  } else if (isDecimal(column)) {
    if (const std::optional<double> number = values::parseNumber(trimmed)) return *number;
  } else if (const QDate date = typedDate(trimmed); date.isValid()) {
    // A date is stored as midnight of that day.
    return QDateTime(date, QTime(0, 0));
  }
  return trimmed;  // refused by the checks before posting, which name the column
}

QString textFromValue(const QVariant& value) {
  return gridText(value);
}

QString fieldText(const ColumnInfo* column, const QVariant& value) {
  // Only amount columns (three decimals) show amount text; a null shows as zero, and a value that
  // does not convert to a number falls through to the grid text.
  if (column && typedDecimals(*column) == 3) {
    bool ok = false;
    const double number = value.isNull() ? 0.0 : value.toDouble(&ok);
    if (value.isNull() || ok) return values::amountText(number);
  }
  QString text = textFromValue(value);
  // Only string values lose their trailing spaces, so a padded CHAR value is shown without its
  // padding.
  if (value.typeId() == QMetaType::QString) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    text.truncate(end);
  }
  return text;
}

QString choiceCode(const QString& entry, int width) {
  return entry.left(width);
}

int choiceIndex(const QStringList& choices, const QVariant& value, int width) {
  // Both the stored code and each entry's code are trimmed before comparing, so with width 2 the
  // value "7" matches " 7:Loyers"; an empty value or no match gives -1.
  const QString code = value.toString().trimmed();
  if (code.isEmpty()) return -1;
  for (int i = 0; i < choices.size(); ++i)
    if (choiceCode(choices[i], width).trimmed() == code.left(width)) return i;
  return -1;
}

const EntryField* EntryDefinition::field(const QString& key) const {
  // A field is found by key (its id, or its column when the id is empty); the first match wins.
  for (const EntryField& f : fields)
    if (f.key() == key) return &f;
  return nullptr;
}

EntryRecord::EntryRecord(const EntryDefinition& definition, QList<ColumnInfo> columns, Row row,
                         Row originalKey)
    : definition_(definition),
      columns_(std::move(columns)),
      row_(std::move(row)),
      originalKey_(std::move(originalKey)) {
  // Every field is part of the row, so that a required one left empty is named when posting.
  for (const EntryField& field : definition_.fields)
    if (!row_.contains(field.column)) row_.insert(field.column, QVariant());
}

const ColumnInfo* EntryRecord::columnInfo(const QString& column) const {
  // Null when the table has no such column; setText then stores the raw text, and maxLength
  // reports no limit.
  for (const ColumnInfo& c : columns_)
    if (c.name == column) return &c;
  return nullptr;
}

QString EntryRecord::shownText(const QString& column) const {
  return fieldText(columnInfo(column), row_.value(column));
}

void EntryRecord::setText(const QString& column, const QString& text) {
  const ColumnInfo* info = columnInfo(column);
  row_.insert(column, info ? valueFromText(*info, text) : QVariant(text));
}

void EntryRecord::setValue(const QString& column, const QVariant& value) {
  row_.insert(column, value);
}

void EntryRecord::leave(const QString& column) {
  for (const EntryField& field : definition_.fields) {
    if (field.column != column || !field.padOnExit) continue;
    const ColumnInfo* info = columnInfo(column);
    // A field whose column is not in the table is left unpadded.
    if (info) row_.insert(column, padToWidth(row_.value(column).toString(), info->width));
  }
}

int EntryRecord::maxLength(const QString& column) const {
  const ColumnInfo* info = columnInfo(column);
  if (!info) return 0;
  if (info->type == QStringLiteral("VARCHAR") || info->type == QStringLiteral("CHAR"))
    return info->width;
  if (isWhole(*info)) return 11;  // sign and ten digits
  return 0;
}

}  // namespace sorel
