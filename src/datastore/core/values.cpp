#include "datastore/core/values.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "datastore/core/error.h"

namespace sorel::values {
namespace {

std::string_view fixedText(double value, std::array<char, 400>& buffer) {
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
          .ptr;
  return {buffer.data(), size_t(end - buffer.data())};
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

QString grouped(const QString& digits) {
  QString text;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) text += QLatin1Char(' ');
    text += digits[i];
  }
  return text;
}

struct MaskShape {
  int decimals = 0;
  bool grouped = false;
};

MaskShape shapeOf(const QString& mask) {
  MaskShape shape;
  const qsizetype point = mask.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? mask : mask.left(point);
  shape.grouped = whole.contains(QLatin1Char(' ')) || whole.contains(QLatin1Char(','));
  if (point >= 0) shape.decimals = int(mask.size() - point - 1);
  return shape;
}

// Code points 0x80 to 0x9F of Windows-1252 (0 where the code page has no character).
constexpr std::array<char16_t, 32> kHighBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QString shortestText(double value) {
  std::array<char, 400> buffer{};
  const std::string_view text = fixedText(value, buffer);
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

void scaledDigits(double value, int shift, std::string& digits) {
  if (!std::isfinite(value)) throw Error(QStringLiteral("valeur non numérique (%1)").arg(value));
  std::array<char, 400> buffer{};
  const std::string_view text = fixedText(std::fabs(value), buffer);
  const size_t point = std::min(text.find('.'), text.size());
  const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
  digits.assign(text.substr(0, point));
  for (int i = 0; i < shift; ++i) digits += size_t(i) < fraction.size() ? fraction[i] : '0';
  if (fraction.size() > size_t(shift) && fraction[shift] >= '5') increment(digits);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
}

QString scaledDigits(double value, int shift) {
  std::string digits;
  scaledDigits(value, shift, digits);
  return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

double rounded(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  QString digits = scaledDigits(value, decimals);
  if (decimals > 0) {
    digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
  }
  const double magnitude = digits.toDouble();
  return value < 0 ? -magnitude : magnitude;
}

QString numberText(double value, int decimals, bool group) {
  if (!std::isfinite(value)) return QString::number(value);
  QString digits = scaledDigits(value, decimals).rightJustified(decimals + 1, QLatin1Char('0'));
  const QString whole = digits.left(digits.size() - decimals);
  const bool negative = value < 0 && digits.count(QLatin1Char('0')) != digits.size();
  QString text = negative ? QStringLiteral("-") : QString();
  text += group ? grouped(whole) : whole;
  if (decimals > 0) text += QLatin1Char(',') + digits.right(decimals);
  return text;
}

QString amountText(double dinars) {
  return numberText(dinars, 3, true);
}

QString rateText(double percent) {
  return numberText(percent, 2, false);
}

bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      return true;
    default:
      return false;
  }
}

QString maskedText(const QVariant& value, const QString& mask) {
  if (value.isNull()) return {};
  if (value.typeId() == QMetaType::QDateTime) return dateText(value.toDateTime().date());
  if (value.typeId() == QMetaType::QDate) return dateText(value.toDate());
  if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
  if (!isNumber(value)) return value.toString();
  const double number = value.toDouble();
  if (!std::isfinite(number)) return QString::number(number);
  if (mask.isEmpty()) {
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
      return value.toString();
    QString text = shortestText(number);
    if (text.contains(QLatin1Char('.'))) {
      while (text.endsWith(QLatin1Char('0'))) text.chop(1);
      if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
  }
  const MaskShape shape = shapeOf(mask);
  return numberText(number, shape.decimals, shape.grouped);
}

double maskedValue(const QVariant& value, const QString& mask) {
  if (value.isNull() || !isNumber(value)) return 0;
  const double number = value.toDouble();
  if (mask.isEmpty()) return number;
  return rounded(number, shapeOf(mask).decimals);
}

double amountOf(const QVariant& value) {
  if (value.isNull()) return 0.0;
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok ? number : 0.0;
}

namespace {

// An optional sign, then digits with at most one point among or before them: "12", "-0.5",
// ".5", "12.". Checked by hand: every number cell of an import comes here.
bool plainNumber(QStringView text) {
  qsizetype i = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= u'0' && text[i] <= u'9') {
      digits = true;
    } else if (text[i] == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

std::optional<double> parseNumber(const QString& typed) {
  QString text = typed.trimmed();
  text.remove(u' ');
  text.remove(QChar(0x00A0));
  text.remove(QChar(0x202F));
  if (text.endsWith(QChar(0x20AC))) text.chop(1);
  if (text.contains(u',')) {
    if (text.contains(u'.') || text.count(u',') > 1) return std::nullopt;
    text.replace(u',', u'.');
  }
  if (!plainNumber(text)) return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QDate parseDate(const QString& typed) {
  static const QRegularExpression french(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
  static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})([ T].*)?$)"));
  const QString text = typed.trimmed();
  if (const auto m = french.match(text); m.hasMatch())
    return {m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()};
  if (const auto m = iso.match(text); m.hasMatch())
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
  return {};
}

QString dateText(const QDate& date) {
  return date.toString(QString::fromLatin1(kDateFormat));
}

int windows1252Byte(char32_t code) {
  if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF)) return int(code);
  for (int i = 0; i < int(kHighBlock.size()); ++i)
    if (kHighBlock[i] != 0 && kHighBlock[i] == code) return 0x80 + i;
  return -1;
}

QString fromWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto code = uchar(byte);
    if (code >= 0x80 && code < 0xA0) {
      const char16_t high = kHighBlock[code - 0x80];
      text.append(high != 0 ? QChar(high) : QChar(0xFFFD));
    } else {
      text.append(QChar(char16_t(code)));
    }
  }
  return text;
}

QString fromUtf8OrWindows1252(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? fromWindows1252(bytes) : text;
}

}  // namespace sorel::values
