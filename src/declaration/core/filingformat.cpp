/*
 * Turns numbers, dates and text into the fixed-width bytes of the filing records, and throws
 * FormatFault with a French reason when a value cannot be written as it is. The write* functions
 * put bytes straight at a caller's pointer. The *Text functions run those same writers through
 * written(), which hands them a buffer of exactly the width and returns it as Latin-1 text. Scaled
 * numbers become digits through values::scaledDigits and are then padded by writePadded, whose
 * length check runs before any byte is written, so a refused number leaves the output untouched.
 */
#include "declaration/core/filingformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>

#include "datastore/core/values.h"

namespace sorel::filing {
namespace {

// Puts digits into out[0, width) behind leading zeros; more digits than width throws, naming
// the value as `shown` gives it.
template <typename Shown>
void writePadded(std::string_view digits, int width, const char* what, const Shown& shown,
                 char* out) {
  // The check comes before any write, so a refusal writes nothing: with width 5, "123456" throws,
  // while "42" is written as "00042".
  if (digits.size() > size_t(width))
    throw FormatFault(QStringLiteral("%1 trop grand (%2) : plus de %3 chiffres")
                          .arg(QLatin1String(what), shown())
                          .arg(width));
  // Example: width 5 and digits "42" give 3 zeros, then the digits, making "00042"; every one of
  // the width bytes is written.
  const size_t zeros = size_t(width) - digits.size();
  std::fill_n(out, zeros, '0');
  std::copy(digits.begin(), digits.end(), out + zeros);
}

// The buffer starts uninitialized, so `write` must fill all width bytes; each writer used here
// does. If the writer throws, the buffer is simply dropped.
QString written(int width, const std::function<void(char*)>& write) {
  QByteArray bytes(width, Qt::Uninitialized);
  write(bytes.data());
  return QString::fromLatin1(bytes);
}

}  // namespace

QString scaledDigits(double value, int shift) {
  // NaN and infinities are refused here, before they reach values::scaledDigits.
  if (!std::isfinite(value))
    throw FormatFault(QStringLiteral("valeur non numérique (%1)").arg(value));
  return values::scaledDigits(value, shift);
}

void writeScaled(double value, int shift, int width, const char* what, char* out) {
  if (!std::isfinite(value))
    throw FormatFault(QStringLiteral("valeur non numérique (%1)").arg(value));
  std::string digits;
  values::scaledDigits(value, shift, digits);
  // A lambda, so the value's text is only built when a fault is actually thrown.
  const auto shown = [value] { return values::shortestText(value); };
  // A negative value whose digits come out as "0" (such as -0.0004 dinars at shift 3) is written
  // as zeros instead of being refused.
  if (value < 0 && digits != "0")
    throw FormatFault(QStringLiteral("%1 négatif (%2)").arg(QLatin1String(what), shown()));
  writePadded(digits, width, what, shown, out);
}

QString amountText(double dinars) {
  // Example: 12.5 dinars becomes 12500 millimes, written as "000000000012500".
  return written(15, [dinars](char* out) { writeScaled(dinars, 3, 15, "montant", out); });
}

QString rateText(double percent) {
  // Example: 7.5 percent becomes 750, written as "00750".
  return written(5, [percent](char* out) { writeScaled(percent, 2, 5, "taux", out); });
}

void writeDigits(qint64 number, int width, char* out) {
  if (number < 0) throw FormatFault(QStringLiteral("nombre négatif (%1)").arg(number));
  // 24 bytes hold any non-negative qint64, which has at most 19 digits, so to_chars cannot run
  // short.
  std::array<char, 24> buffer{};
  const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
  writePadded(
      {buffer.data(), size_t(end - buffer.data())}, width, "nombre",
      [number] { return QString::number(number); }, out);
}

QString digitsText(qint64 number, int width) {
  return written(width, [=](char* out) { writeDigits(number, width, out); });
}

QString roundedDigitsText(double number, int width) {
  return written(width, [=](char* out) { writeScaled(number, 0, width, "nombre", out); });
}

QString integerText(const QString& text, int width) {
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok);
  if (!ok) throw FormatFault(QStringLiteral("« %1 » n'est pas un nombre entier").arg(text));
  return digitsText(number, width);
}

void writeDate(const QDate& date, char* out) {
  if (!date.isValid()) {
    // A null or invalid date is written as the fixed zero date, and the year check below is
    // skipped.
    std::copy_n("30121899", 8, out);
    return;
  }
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  if (year < 1 || year > 9999)
    throw FormatFault(QStringLiteral("année hors limites (%1)").arg(year));
  // Each slot is filled from its right end, lowest digit first. The year check above guarantees 4
  // digits for the year, so 5 March 2024 gives "05032024".
  for (const auto& [number, width] : {std::pair{day, 2}, {month, 2}, {year, 4}}) {
    for (int i = width - 1, rest = number; i >= 0; --i, rest /= 10) out[i] = char('0' + rest % 10);
    out += width;
  }
}

QString dateText(const QDate& date) {
  return written(8, [&date](char* out) { writeDate(date, out); });
}

qsizetype writeWindows1252(QStringView text, char* out) {
  char* const start = out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t code = text[i].unicode();
    // A surrogate pair is joined into one code point, so a character outside the BMP is looked up
    // and reported as a whole rather than as two halves.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    const int byte = values::windows1252Byte(code);
    if (byte < 0) {
      // Control characters are shown as U+XXXX so the message stays readable; any other refused
      // character is shown as itself.
      const QString shown = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)
                                ? QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0'))
                                : QString::fromUcs4(&code, 1);
      throw FormatFault(
          QStringLiteral("caractère « %1 » impossible à écrire en Windows-1252").arg(shown));
    }
    *out++ = char(byte);
  }
  return out - start;
}

QByteArray toWindows1252(const QString& text) {
  // Each UTF-16 unit yields at most one byte, so text.size() is enough; the buffer is cut back to
  // the count actually written.
  QByteArray bytes(text.size(), Qt::Uninitialized);
  bytes.truncate(writeWindows1252(text, bytes.data()));
  return bytes;
}

}  // namespace sorel::filing
