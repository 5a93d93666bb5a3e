#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

// How every value of the system is written and read: amounts, rates, dates, typed numbers and
// the Windows-1252 code page of the filing files. The screens, the printed documents, the
// filing files, the TEJ file and the spreadsheets all go through these functions, so a value
// reads the same everywhere.
namespace sorel::values {

// The mask of amounts in dinars: thousands grouped by a space, three decimals after a comma.
inline constexpr auto kAmountMask = "# ##0.000";
// The mask of rates in percent.
inline constexpr auto kRateMask = "##0.00";
// How dates are written and typed.
inline constexpr auto kDateFormat = "dd/MM/yyyy";

// |value| in plain decimal notation, the shortest text that reads back as the same double
// ("2250.6299999999997", "1.0005").
QString shortestText(double value);

// The digits of |value| × 10^shift rounded half away from zero, taken on the decimal value the
// double stands for (its shortest text), so 1.0005 × 1000 gives "1001"; no leading zeros.
// Throws Error for a value that is not finite.
QString scaledDigits(double value, int shift);
// The same digits into `digits` (replaced), for writers that put them straight into a record.
void scaledDigits(double value, int shift, std::string& digits);

// |value| rounded half away from zero to `decimals` decimals, by the rule of scaledDigits.
double rounded(double value, int decimals);

// A number as a French reader reads it: `decimals` decimals after a comma, rounded by the rule
// of scaledDigits, thousands grouped by a plain space when `grouped`, a minus sign when the
// rounded value is below zero.
QString numberText(double value, int decimals, bool grouped);

// An amount in dinars under kAmountMask: 2250.6299999999997 gives "2 250,630", 1.0005 "1,001".
QString amountText(double dinars);
// A rate in percent under kRateMask: 1.5 gives "1,50".
QString rateText(double percent);

// A value under a display mask ("# ##0.000", "##0.00", "##", "####0"…): the decimals are the
// zeros after the point, thousands are grouped when the mask has a space or a comma before the
// point. An empty mask writes a number in its shortest form with a comma ("1234,5"). Dates are
// written dd/MM/yyyy, text as it is, null as nothing.
QString maskedText(const QVariant& value, const QString& mask);

// The number a value written under the mask stands for (its rounded value), so that a total is
// the sum of what was written above it. Null and text give 0.
double maskedValue(const QVariant& value, const QString& mask);

// Whether the value is held as a number (not as text or a date).
bool isNumber(const QVariant& value);

// The number a stored value stands for: null and text that is no number read as 0.
double amountOf(const QVariant& value);

// A number typed by a person or read from a file: spaces (plain, no-break, narrow) between
// thousands, "," or "." before the decimals, a leading sign, an optional trailing "€".
// "1 234,5", "1234.5", "-7", "2 137,000 €". Nothing else: nullopt.
std::optional<double> parseNumber(const QString& text);

// A date written dd/MM/yyyy (one-digit day and month allowed) or yyyy-MM-dd (a time after it
// is ignored). An invalid date (31/02/2026) or any other text gives a null date.
QDate parseDate(const QString& text);
// dd/MM/yyyy; a null date gives an empty text.
QString dateText(const QDate& date);

// The Windows-1252 byte of a character, or -1 when the code page has none (control characters
// included, as they would break a fixed-width record).
int windows1252Byte(char32_t code);
// Windows-1252 bytes as text; a byte with no character in the code page gives U+FFFD.
QString fromWindows1252(const QByteArray& bytes);
// Text written by a person's program: UTF-8 when the bytes are valid UTF-8 (its mark dropped),
// else Windows-1252, what Windows editors save.
QString fromUtf8OrWindows1252(const QByteArray& bytes);

}  // namespace sorel::values
