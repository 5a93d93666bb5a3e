/*
 * Turns bookkeeping values into the forms the TEJ file accepts, and checks the texts and codes it
 * carries. It covers amounts as whole millimes, rates with two decimals, text brought down to
 * plain ASCII, e-mail, web-address and country checks, and the month being filed with its
 * deadline. Each function stands alone; the country list is read once from a resource built into
 * the program and kept for the life of the process.
 */
#include "tej/core/tejformat.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "datastore/core/error.h"
#include "datastore/core/values.h"

namespace sorel::tej {

qint64 millimes(double dinars) {
  bool ok = std::isfinite(dinars);
  const QString digits = ok ? values::scaledDigits(dinars, 3) : QString();
  // The digits are read as a magnitude and the sign comes from dinars. At most 18 digits always
  // fit in a qint64, whose largest value has 19, so longer text is refused before it is converted.
  const qint64 magnitude = digits.size() <= 18 ? digits.toLongLong(&ok) : 0;
  if (!ok || digits.size() > 18)
    throw Error(QStringLiteral("montant impossible à écrire en millimes (%1)").arg(dinars));
  return dinars < 0 ? -magnitude : magnitude;
}

QString rateText(double percent) {
  if (!std::isfinite(percent) || percent < 0 || percent > 100) return {};
  // Values with more than two decimals give empty text. 1.5 passes, scales to 150 hundredths and
  // prints "1.50"; 0.05 gives 5 and prints "0.05".
  if (values::rounded(percent, 2) != percent) return {};
  const qint64 hundredths = values::scaledDigits(percent, 2).toLongLong();
  return QStringLiteral("%1.%2")
      .arg(hundredths / 100)
      .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString dateText(const QDate& date) {
  return values::dateText(date);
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
    // This comes after the ASCII check, so any non-ASCII space becomes a plain space.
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
    // The first character with no mapping stops the whole text: the result is empty and changed is
    // set.
    if (refused) *refused = c;
    if (changed) *changed = true;
    return {};
  }
  static const QRegularExpression forbidden(QStringLiteral("[&;*<>\\x00-\\x1f\\x7f]|--|/\\*"));
  out.replace(forbidden, QStringLiteral(" "));
  out = out.simplified();
  // The output is compared with the simplified input, so a text that differs only in runs of
  // spaces does not count as changed.
  if (changed) *changed = out != text.simplified();
  return out;
}

bool holdsUrl(const QString& text) {
  static const QRegularExpression url(QStringLiteral("(https?://|www\\.)"),
                                      QRegularExpression::CaseInsensitiveOption);
  return url.match(text).hasMatch();
}

bool isEmail(const QString& text) {
  static const QRegularExpression mail(
      QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
  return mail.match(text).hasMatch();
}

bool isCountryCode(const QString& code) {
  static const QSet<QString> codes = [] {
    QSet<QString> read;
    QFile file(QStringLiteral(":/tej/iso_3166-1.json"));
    // If the resource cannot be opened, the set stays empty for the life of the process and no
    // code is accepted.
    if (!file.open(QIODevice::ReadOnly)) return read;
    const QJsonArray countries =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("3166-1")).toArray();
    for (const auto& country : countries)
      read.insert(country.toObject().value(QStringLiteral("alpha_2")).toString());
    return read;
  }();
  return codes.contains(code);
}

void parseMonth(const QString& text, int* year, int* month) {
  // Only years 2000 to 2099 match. Surrounding spaces are trimmed, but the message quotes the text
  // as given.
  static const QRegularExpression pattern(QStringLiteral("^(20\\d\\d)-(0[1-9]|1[0-2])$"));
  const QRegularExpressionMatch match = pattern.match(text.trimmed());
  if (!match.hasMatch())
    throw Error(
        QStringLiteral("Mois « %1 » invalide : attendu AAAA-MM (par exemple 2026-03).").arg(text));
  *year = match.captured(1).toInt();
  *month = match.captured(2).toInt();
}

QString proposedMonth(const QDate& today) {
  // In January this gives December of the year before: 2026-01-15 gives "2025-12".
  return today.addMonths(-1).toString(QStringLiteral("yyyy-MM"));
}

QDate deadline(int year, int month) {
  // For March 2026, the first of May minus one day gives 30 April 2026.
  return QDate(year, month, 1).addMonths(2).addDays(-1);
}

}  // namespace sorel::tej
