#include "declaration/core/filingformat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace sorel::filing {
namespace {

// The shortest text that reads back as the same double, in plain decimal notation.
QString shortestFixed(double value) {
  std::array<char, 400> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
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

QString padded(const QString& digits, int width, const QString& what, const QString& shown) {
  if (digits.size() > width)
    throw FormatFault(
        QStringLiteral("%1 trop grand (%2) : plus de %3 chiffres").arg(what, shown).arg(width));
  return digits.rightJustified(width, QLatin1Char('0'));
}

// Code points 0x80 to 0x9F of Windows-1252 (0 where the code page has no character).
constexpr std::array<char16_t, 32> kHighBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int windows1252Byte(char32_t code) {
  if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF)) return int(code);
  for (int i = 0; i < int(kHighBlock.size()); ++i)
    if (kHighBlock[i] != 0 && kHighBlock[i] == code) return 0x80 + i;
  return -1;
}

}  // namespace

QString scaledDigits(double value, int shift) {
  if (!std::isfinite(value))
    throw FormatFault(QStringLiteral("valeur non numérique (%1)").arg(value));
  std::array<char, 400> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                 std::chars_format::fixed)
                       .ptr;
  const std::string_view text(buffer.data(), size_t(end - buffer.data()));
  const size_t point = std::min(text.find('.'), text.size());
  const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
  std::string digits(text.substr(0, point));
  for (int i = 0; i < shift; ++i) digits += size_t(i) < fraction.size() ? fraction[i] : '0';
  if (fraction.size() > size_t(shift) && fraction[shift] >= '5') increment(digits);
  const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  return QString::fromLatin1(digits.data() + first, qsizetype(digits.size() - first));
}

QString amountText(double dinars) {
  const QString digits = scaledDigits(dinars, 3);
  const QString shown = shortestFixed(dinars);
  if (dinars < 0 && digits != QLatin1String("0"))
    throw FormatFault(QStringLiteral("montant négatif (%1)").arg(shown));
  return padded(digits, 15, QStringLiteral("montant"), shown);
}

QString rateText(double percent) {
  const QString digits = scaledDigits(percent, 2);
  const QString shown = shortestFixed(percent);
  if (percent < 0 && digits != QLatin1String("0"))
    throw FormatFault(QStringLiteral("taux négatif (%1)").arg(shown));
  return padded(digits, 5, QStringLiteral("taux"), shown);
}

QString digitsText(qint64 number, int width) {
  if (number < 0) throw FormatFault(QStringLiteral("nombre négatif (%1)").arg(number));
  return padded(QString::number(number), width, QStringLiteral("nombre"), QString::number(number));
}

QString roundedDigitsText(double number, int width) {
  const QString digits = scaledDigits(number, 0);
  const QString shown = shortestFixed(number);
  if (number < 0 && digits != QLatin1String("0"))
    throw FormatFault(QStringLiteral("nombre négatif (%1)").arg(shown));
  return padded(digits, width, QStringLiteral("nombre"), shown);
}

QString integerText(const QString& text, int width) {
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok);
  if (!ok) throw FormatFault(QStringLiteral("« %1 » n'est pas un nombre entier").arg(text));
  return digitsText(number, width);
}

QString dateText(const QDate& date) {
  if (!date.isValid()) return QStringLiteral("30121899");
  if (date.year() < 1 || date.year() > 9999)
    throw FormatFault(QStringLiteral("année hors limites (%1)").arg(date.year()));
  return date.toString(QStringLiteral("ddMMyyyy"));
}

QByteArray toWindows1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t code = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    const int byte = windows1252Byte(code);
    if (byte < 0) {
      const QString shown = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)
                                ? QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0'))
                                : QString::fromUcs4(&code, 1);
      throw FormatFault(
          QStringLiteral("caractère « %1 » impossible à écrire en Windows-1252").arg(shown));
    }
    bytes.append(char(byte));
  }
  return bytes;
}

QString fromWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto code = uchar(byte);
    const char16_t high = code >= 0x80 && code < 0xA0 ? kHighBlock[code - 0x80] : 0;
    text.append(high != 0 ? QChar(high) : QChar(char16_t(code)));
  }
  return text;
}

double amountOf(const QVariant& value) {
  return value.isNull() ? 0.0 : value.toDouble();
}

}  // namespace sorel::filing
