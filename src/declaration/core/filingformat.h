#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <stdexcept>

#include "datastore/core/values.h"

namespace sorel::filing {

// A value that cannot be written faithfully into its field. The reason is French and names the
// value; whoever catches it adds the annex, the order number and the column.
class FormatFault : public std::runtime_error {
 public:
  explicit FormatFault(const QString& reason)
      : std::runtime_error(reason.toStdString()), reason_(reason) {}
  const QString& reason() const { return reason_; }

 private:
  QString reason_;
};

// The digits of |value| × 10^shift rounded half away from zero, taken on the decimal value the
// double stands for (its shortest round-trip text), so 1.0005 × 1000 gives "1001".
// Throws FormatFault for a value that is not finite.
QString scaledDigits(double value, int shift);

// Amount: dinars × 1000 rounded, 15 digits with leading zeros. A negative amount (one that
// rounds below zero millimes) or one longer than 15 digits throws FormatFault.
QString amountText(double dinars);
// Rate: percent × 100 rounded, 5 digits with leading zeros; negative or too long throws.
QString rateText(double percent);
// A whole number as width digits with leading zeros; negative or too long throws.
QString digitsText(qint64 number, int width);
// A number with decimals rounded half away from zero to a whole number, as width digits.
QString roundedDigitsText(double number, int width);
// A text read as a whole number ("7", " 07"), as width digits; any other text throws.
QString integerText(const QString& text, int width);
// DDMMYYYY; a null date is the zero date "30121899".
QString dateText(const QDate& date);

// The text in Windows-1252, one byte per character. A character that has no byte there, or a
// control character (it would break the record), throws FormatFault.
QByteArray toWindows1252(const QString& text);

// The same values written straight into a record at `out`, for the records of the files: the
// bytes of the functions above, the same faults, and nothing written when the value is refused
// (writeWindows1252 excepted: it may have written part of the text before refusing a character).
// |value| × 10^shift rounded as `width` digits, as amountText (3, 15, "montant"), rateText
// (2, 5, "taux") and roundedDigitsText (0, width, "nombre") write it.
void writeScaled(double value, int shift, int width, const char* what, char* out);
void writeDigits(qint64 number, int width, char* out);
void writeDate(const QDate& date, char* out);  // 8 bytes
// Returns the bytes written, one a character.
qsizetype writeWindows1252(QStringView text, char* out);
// The reverse, for readers of the files.
using values::fromWindows1252;
// The number a stored value stands for: null and text that is no number read as 0.
using values::amountOf;

}  // namespace sorel::filing
