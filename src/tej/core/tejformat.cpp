#include "tej/core/tejformat.h"

#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "datastore/core/error.h"

namespace sorel::tej {
namespace {

// |value| in plain decimal notation, the shortest text that reads back as the same double.
std::string_view shortestText(double value, std::array<char, 400>& buffer) {
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                 std::chars_format::fixed)
                       .ptr;
  return {buffer.data(), size_t(end - buffer.data())};
}

// |value| × 10^decimals rounded half away from zero on its decimal text; -1 when too large.
qint64 scaled(double value, int decimals) {
  std::array<char, 400> buffer{};
  const std::string_view text = shortestText(value, buffer);
  const size_t point = std::min(text.find('.'), text.size());
  if (point > 15) return -1;
  qint64 result = 0;
  for (size_t i = 0; i < point; ++i) result = result * 10 + (text[i] - '0');
  for (int i = 0; i < decimals; ++i) {
    const size_t at = point + 1 + size_t(i);
    result = result * 10 + (at < text.size() ? text[at] - '0' : 0);
  }
  const size_t next = point + 1 + size_t(decimals);
  if (next < text.size() && text[next] >= '5') ++result;
  return result;
}

// Digits after the decimal point in the shortest text of the value.
int decimalsOf(double value) {
  std::array<char, 400> buffer{};
  const std::string_view text = shortestText(value, buffer);
  const size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : int(text.size() - point - 1);
}

}  // namespace

qint64 millimes(double dinars) {
  const qint64 magnitude = std::isfinite(dinars) ? scaled(dinars, 3) : -1;
  if (magnitude < 0)
    throw Error(QStringLiteral("montant impossible à écrire en millimes (%1)").arg(dinars));
  return dinars < 0 ? -magnitude : magnitude;
}

QString rateText(double percent) {
  if (!std::isfinite(percent) || percent < 0 || percent > 100 || decimalsOf(percent) > 2) return {};
  const qint64 hundredths = scaled(percent, 2);
  return QStringLiteral("%1.%2")
      .arg(hundredths / 100)
      .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString dateText(const QDate& date) {
  return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString platformText(const QString& text, bool* changed, QChar* refused) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      out += c;
      continue;
    }
    if (c == QChar(0x0152) || c == QChar(0x0153)) {
      out += c == QChar(0x0152) ? QStringLiteral("OE") : QStringLiteral("oe");
      continue;
    }
    if (c == QChar(0x00C6) || c == QChar(0x00E6)) {
      out += c == QChar(0x00C6) ? QStringLiteral("AE") : QStringLiteral("ae");
      continue;
    }
    if (c == QChar(0x00DF)) {
      out += QStringLiteral("ss");
      continue;
    }
    if (c.isSpace()) {
      out += QLatin1Char(' ');
      continue;
    }
    if (c == QChar(0x2019) || c == QChar(0x2018)) {
      out += QLatin1Char('\'');
      continue;
    }
    // A letter with accents: its base letter, when the base is plain ASCII.
    const QString base = c.decomposition();
    if (!base.isEmpty() && base.at(0).unicode() < 0x80 && base.at(0).isLetter()) {
      out += base.at(0);
      continue;
    }
    if (refused) *refused = c;
    if (changed) *changed = true;
    return {};
  }
  static const QRegularExpression forbidden(QStringLiteral("[&;*<>\\x00-\\x1f\\x7f]|--|/\\*"));
  out.replace(forbidden, QStringLiteral(" "));
  out = out.simplified();
  if (changed) *changed = out != text.simplified();
  return out;
}

bool holdsUrl(const QString& text) {
  static const QRegularExpression url(QStringLiteral("(https?://|www\\.)"),
                                      QRegularExpression::CaseInsensitiveOption);
  return url.match(text).hasMatch();
}

QString taxNumber8(const QString& identifier) {
  QString compact = identifier.toUpper();
  compact.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
  static const QRegularExpression start(QStringLiteral("^(\\d{7}[A-Z])([A-Z]\\d{3})?$"));
  const QRegularExpressionMatch match = start.match(compact);
  return match.hasMatch() ? match.captured(1) : QString();
}

bool isEmail(const QString& text) {
  static const QRegularExpression mail(
      QStringLiteral("^[A-Za-z0-9._%+'-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}$"));
  return mail.match(text).hasMatch();
}

double amountOf(const QVariant& value) {
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok ? number : 0.0;
}

void parseMonth(const QString& text, int* year, int* month) {
  static const QRegularExpression pattern(QStringLiteral("^(20\\d\\d)-(0[1-9]|1[0-2])$"));
  const QRegularExpressionMatch match = pattern.match(text.trimmed());
  if (!match.hasMatch())
    throw Error(
        QStringLiteral("Mois « %1 » invalide : attendu AAAA-MM (par exemple 2026-03).").arg(text));
  *year = match.captured(1).toInt();
  *month = match.captured(2).toInt();
}

QString proposedMonth(const QDate& today) {
  return today.addMonths(-1).toString(QStringLiteral("yyyy-MM"));
}

QDate deadline(int year, int month) {
  return QDate(year, month, 1).addMonths(2).addDays(-1);
}

}  // namespace sorel::tej
