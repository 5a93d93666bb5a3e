#include "declaration/core/filingformat.h"

#include <array>
#include <charconv>
#include <cmath>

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
QString incremented(QString digits) {
  for (qsizetype i = digits.size() - 1; i >= 0; --i) {
    if (digits[i] != QLatin1Char('9')) {
      digits[i] = QChar(digits[i].unicode() + 1);
      return digits;
    }
    digits[i] = QLatin1Char('0');
  }
  return QLatin1Char('1') + digits;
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
  const QString text = shortestFixed(std::fabs(value));
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point + 1);
  QString digits = whole + fraction.left(shift).leftJustified(shift, QLatin1Char('0'));
  if (fraction.size() > shift && fraction[shift] >= QLatin1Char('5')) digits = incremented(digits);
  while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits.remove(0, 1);
  return digits;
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
  for (const char32_t code : text.toUcs4()) {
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
    text.append(high != 0 ? QChar(high) : QChar(code));
  }
  return text;
}

double amountOf(const QVariant& value) {
  return value.isNull() ? 0.0 : value.toDouble();
}

}  // namespace sorel::filing
