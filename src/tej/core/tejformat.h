#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "datastore/core/values.h"

// The value formats of the monthly certificate file of the TEJ platform.
namespace sorel::tej {

// Dinars as whole millimes, rounded half away from zero on the decimal value the double stands
// for (its shortest round-trip text): 1.0005 gives 1001. Throws Error for a value that is not
// finite or too large to be an amount.
qint64 millimes(double dinars);

// A percentage with exactly two decimals ("1.50"); nullopt-like empty text when the value has
// more than two decimals or lies outside 0..100.
QString rateText(double percent);

// DD/MM/YYYY.
QString dateText(const QDate& date);

// The text the platform accepts: accents and ligatures transliterated (é -> e, œ -> oe), the
// characters it refuses (& ; * < > and control characters) and the sequences "--" and "/*"
// replaced by a space, spaces simplified. `changed` tells whether anything was altered;
// `refused` receives a character that has no Latin transliteration (Arabic letters…), and the
// result is then empty.
QString platformText(const QString& text, bool* changed, QChar* refused);

// Whether the text holds an address of a web page.
bool holdsUrl(const QString& text);

// An e-mail address the platform's schema accepts:
// [a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,} (no apostrophe, no accent).
bool isEmail(const QString& text);

// Whether the text is an ISO 3166-1 alpha-2 country code ("FR"; "UK" is not one). The list is
// Debian's iso-codes table, built into the program.
bool isCountryCode(const QString& code);

// The number a stored value stands for: null and text that is no number read as 0.
using values::amountOf;

// "YYYY-MM" read into a year and a month; throws Error naming the text otherwise.
void parseMonth(const QString& text, int* year, int* month);

// The month proposed when the window opens: the previous one, whose certificates are due.
QString proposedMonth(const QDate& today);

// The last day for filing the certificates of a month: the end of the following month.
QDate deadline(int year, int month);

}  // namespace sorel::tej
