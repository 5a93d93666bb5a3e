#include "report/core/mask.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "declaration/core/filingformat.h"

namespace sorel::report {
namespace {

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

QString grouped(const QString& digits) {
  QString text;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) text += QLatin1Char(' ');
    text += digits[i];
  }
  return text;
}

}  // namespace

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

QString formatMasked(const QVariant& value, const QString& mask) {
  if (value.isNull()) return {};
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
  if (value.typeId() == QMetaType::QDate)
    return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
  if (!isNumber(value)) return value.toString();
  const double number = value.toDouble();
  if (!std::isfinite(number)) return QString::number(number);
  if (mask.isEmpty()) {
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
      return value.toString();
    return QString::number(number, 'f', QLocale::FloatingPointShortest)
        .replace(QLatin1Char('.'), QLatin1Char(','));
  }
  const MaskShape shape = shapeOf(mask);
  QString digits = filing::scaledDigits(std::fabs(number), shape.decimals);
  while (digits.size() <= shape.decimals) digits.prepend(QLatin1Char('0'));
  QString whole = digits.left(digits.size() - shape.decimals);
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  const QString fraction = digits.right(shape.decimals);
  const bool negative = number < 0 && digits.count(QLatin1Char('0')) != digits.size();
  QString text = negative ? QStringLiteral("-") : QString();
  text += shape.grouped ? grouped(whole) : whole;
  if (shape.decimals > 0) text += QLatin1Char(',') + fraction;
  return text;
}

double printedValue(const QVariant& value, const QString& mask) {
  if (value.isNull() || !isNumber(value)) return 0;
  const double number = value.toDouble();
  if (mask.isEmpty() || !std::isfinite(number)) return number;
  const int decimals = shapeOf(mask).decimals;
  const double magnitude =
      filing::scaledDigits(std::fabs(number), decimals).toDouble() / std::pow(10.0, decimals);
  return number < 0 ? -magnitude : magnitude;
}

}  // namespace sorel::report
