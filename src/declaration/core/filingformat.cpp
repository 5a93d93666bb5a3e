#include "declaration/core/filingformat.h"

#include <cmath>

#include "datastore/core/values.h"

namespace sorel::filing {
namespace {

QString padded(const QString& digits, int width, const QString& what, const QString& shown) {
  if (digits.size() > width)
    throw FormatFault(
        QStringLiteral("%1 trop grand (%2) : plus de %3 chiffres").arg(what, shown).arg(width));
  return digits.rightJustified(width, QLatin1Char('0'));
}

}  // namespace

QString scaledDigits(double value, int shift) {
  if (!std::isfinite(value))
    throw FormatFault(QStringLiteral("valeur non numérique (%1)").arg(value));
  return values::scaledDigits(value, shift);
}

QString amountText(double dinars) {
  const QString digits = scaledDigits(dinars, 3);
  const QString shown = values::shortestText(dinars);
  if (dinars < 0 && digits != QLatin1String("0"))
    throw FormatFault(QStringLiteral("montant négatif (%1)").arg(shown));
  return padded(digits, 15, QStringLiteral("montant"), shown);
}

QString rateText(double percent) {
  const QString digits = scaledDigits(percent, 2);
  const QString shown = values::shortestText(percent);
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
  const QString shown = values::shortestText(number);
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
    const int byte = values::windows1252Byte(code);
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

}  // namespace sorel::filing
