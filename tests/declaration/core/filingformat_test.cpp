/*
 * Tests for how filing values become fixed-width text and bytes: amounts and rates rounded and
 * zero-padded, whole numbers, dates, Windows-1252 text, and whole records built from layouts. The
 * formatting functions report a value that cannot be written by throwing FormatFault. writeRecord
 * instead collects such values as FieldFault entries and still returns a record of full length.
 * The layout tests also check that every field sits right after the previous one, so a field added
 * with a wrong width or position shows up here.
 */
#include <gtest/gtest.h>

#include "declaration/core/filingformat.h"
#include "declaration/core/filinglayouts.h"
#include "declaration/core/recordlayout.h"
#include "support/testdatabase.h"

namespace sorel::filing {
namespace {

// Each value is checked against both amountText and rateText, so one row can expect a refusal from
// one call and text from the other.
struct NumberCase {
  double value;
  const char* amount;  // nullptr: refused
  const char* rate;    // nullptr: refused
};

// The amounts show 15 digits in thousandths and the rates 5 digits in hundredths: 1234.5678 gives
// 1234568, 0.0005 gives amount 1 but rate 0, and 12500 gives 1250000 hundredths, too wide for the
// rate.
TEST(FilingFormat, AmountsAndRatesRoundHalfAwayFromZeroOnTheDecimalValue) {
  const NumberCase cases[] = {
      {0, "000000000000000", "00000"},
      {12500, "000000012500000", nullptr},
      {1234.5678, "000000001234568", nullptr},
      {0.0004, "000000000000000", "00000"},
      {0.0005, "000000000000001", "00000"},
      {1.0005, "000000000001001", "00100"},  // 1.0005 is stored a hair below: still 1001
      {2.675, "000000000002675", "00268"},   // 2.675 is stored as 2.67499999…: still 268
      {0.5, "000000000000500", "00050"},
      {15, "000000000015000", "01500"},
      {2.5, "000000000002500", "00250"},
      {-0.0004, "000000000000000", "00000"},  // rounds to zero: nothing negative to write
      {-5, nullptr, nullptr},
      {999999999999.999, "999999999999999", nullptr},
      {1e12, nullptr, nullptr},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.amount)
      EXPECT_EQ(amountText(c.value), QLatin1String(c.amount));
    else
      EXPECT_THROW(amountText(c.value), FormatFault);
    if (c.rate)
      EXPECT_EQ(rateText(c.value), QLatin1String(c.rate));
    else
      EXPECT_THROW(rateText(c.value), FormatFault);
  }
}

// A width of 6 allows at most 999999, so 1000000 is refused, and negatives are refused at any
// width.
TEST(FilingFormat, WholeNumbersDatesAndKinds) {
  EXPECT_EQ(digitsText(42, 6), QStringLiteral("000042"));
  EXPECT_EQ(digitsText(999999, 6), QStringLiteral("999999"));
  EXPECT_THROW(digitsText(1000000, 6), FormatFault);
  EXPECT_THROW(digitsText(-1, 2), FormatFault);
  EXPECT_EQ(roundedDigitsText(211.5, 3), QStringLiteral("212"));
  EXPECT_EQ(roundedDigitsText(211.49, 3), QStringLiteral("211"));
  // integerText accepts surrounding spaces, as with " 12", but refuses empty, lettered or decimal
  // text.
  EXPECT_EQ(integerText(QStringLiteral("7"), 2), QStringLiteral("07"));
  EXPECT_EQ(integerText(QStringLiteral(" 12"), 2), QStringLiteral("12"));
  for (const char* bad : {"", "A", "1.5", "7x"})
    EXPECT_THROW(integerText(QLatin1String(bad), 2), FormatFault) << bad;
  EXPECT_EQ(dateText(QDate(2010, 3, 1)), QStringLiteral("01032010"));
  // The date is written day, month, year, and a null QDate gives 30121899.
  EXPECT_EQ(dateText(QDate()), QStringLiteral("30121899"));
}

TEST(FilingFormat, Windows1252OneBytePerCharacterAndRefusesTheRest) {
  const QString text = QStringLiteral("Société € Œuvre ‘x’ ÿ");
  const QByteArray bytes = toWindows1252(text);
  // Equal sizes show that each character became exactly one byte, including €, Œ and the curly
  // quotes.
  EXPECT_EQ(bytes.size(), text.size());
  EXPECT_EQ(bytes, QByteArray("Soci\xe9t\xe9 \x80 \x8cuvre \x91x\x92 \xff"));
  EXPECT_EQ(fromWindows1252(bytes), text);
  // Letters outside the code page, a newline, a character outside the BMP and U+0081 must all be
  // refused with a reason naming Windows-1252.
  for (const QString& bad : {QStringLiteral("Łódź"), QStringLiteral("ب"), QStringLiteral("a\nb"),
                             QStringLiteral("😀"), QString(QChar(0x81))}) {
    try {
      toWindows1252(bad);
      ADD_FAILURE() << bad.toStdString();
    } catch (const FormatFault& fault) {
      EXPECT_TRUE(fault.reason().contains(QStringLiteral("Windows-1252"))) << bad.toStdString();
    }
  }
}

// Every layout covers its record from position 1 to its length, field after field.
TEST(FilingLayouts, FieldsAreContiguousAndFillTheRecord) {
  // The three single layouts plus a line and a total layout for each of annexes 1 to 7 make 17
  // layouts.
  QList<const RecordLayout*> layouts = {&companyRecord(), &summaryRecord(), &annexHeaderRecord()};
  for (int annex = 1; annex <= 7; ++annex)
    layouts << &annexLineRecord(annex) << &annexTotalRecord(annex);
  for (const RecordLayout* layout : layouts) {
    SCOPED_TRACE(layout->name.toStdString());
    int next = 1;
    for (const FieldSpec& field : layout->fields) {
      EXPECT_EQ(field.position, next) << field.source.toStdString();
      // Positions are 1-based: a field at 1 with width 3 makes the next one start at 4.
      next = field.position + field.width;
    }
    EXPECT_EQ(next - 1, layout->length);
  }
}

// The row below covers padding, trimming, cutting, and an amount that cannot be written.
TEST(FilingLayouts, ShortValuesArePaddedLongOnesCutAndFaultsNamed) {
  const RecordLayout& line = annexLineRecord(2);
  const QVariantMap row{{QStringLiteral("recordKind"), QStringLiteral("L2")},
                        {QStringLiteral("declarant"), QStringLiteral("1234567AM000")},
                        {QStringLiteral("exercise"), QStringLiteral("2023")},
                        {QStringLiteral("NUMEROORDRE"), 3},
                        {QStringLiteral("RAISONSOCIALE"), QStringLiteral("Court")},
                        {QStringLiteral("ADRESSE"), QStringLiteral("   Rue X   ")},
                        {QStringLiteral("ACTIVITE"), QString(50, QLatin1Char('A'))},
                        {QStringLiteral("MONTANTBRUT"), 1000.0},
                        {QStringLiteral("NETSERVIS"), -1.0}};
  QList<FieldFault> faults;
  const QByteArray record = writeRecord(
      line, [&row](const QString& source) { return row.value(source); }, faults);
  ASSERT_EQ(record.size(), 399);
  // A source missing from the layout yields a default FieldSpec.
  const auto fieldOf = [&line](const char* source) {
    for (const FieldSpec& f : line.fields)
      if (f.source == QLatin1String(source)) return f;
    return FieldSpec{};
  };
  EXPECT_EQ(readField(record, fieldOf("NUMEROORDRE")), QStringLiteral("000003"));
  EXPECT_EQ(readField(record, fieldOf("RAISONSOCIALE")), QStringLiteral("Court").leftJustified(40));
  // Fifty letters in a 40-wide field keep only the first 40, and the address loses its outer
  // spaces before padding.
  EXPECT_EQ(readField(record, fieldOf("ACTIVITE")), QString(40, QLatin1Char('A')));
  EXPECT_EQ(readField(record, fieldOf("ADRESSE")), QStringLiteral("Rue X").leftJustified(120));
  EXPECT_EQ(readField(record, fieldOf("MONTANTBRUT")), QStringLiteral("000000001000000"));
  ASSERT_EQ(faults.size(), 1);
  EXPECT_EQ(faults[0].source, QStringLiteral("NETSERVIS"));
  EXPECT_EQ(faults[0].value, QStringLiteral("-1"));
}

// Only the last two digits of the exercise are used, with a leading zero kept, as 2009 gives 09.
TEST(FilingLayouts, FileNamesUseTheExercisesLastTwoDigits) {
  EXPECT_EQ(declarationFileName(QStringLiteral("2010")), QStringLiteral("DECEMP_10"));
  EXPECT_EQ(annexFileName(3, QStringLiteral("2010")), QStringLiteral("ANXEMP_3_10_1"));
  EXPECT_EQ(declarationFileName(QStringLiteral("2009")), QStringLiteral("DECEMP_09"));
}

}  // namespace
}  // namespace sorel::filing
