/*
 * Checks the round trip between values and text. Amounts print with three decimals and rates with
 * two, both with space-grouped thousands and a decimal comma, and parseNumber reads the amounts
 * back. It also covers which typed numbers entry and import accept, French and ISO dates, and the
 * Windows-1252 byte mapping.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "datastore/core/values.h"

namespace sorel::values {
namespace {

// How a value is written and read back: amounts with grouped thousands and the filing's
// rounding, rates, typed numbers as entry and import take them.
TEST(Values, WrittenAndReadAlike) {
  // 2250.6299999999997 must still print as 2 250,630 and 0.125 as 0,13 at two decimals. -0.0004
  // shows that a value rounding to zero loses its minus sign.
  const struct {
    double value;
    const char* amount;
    const char* rate;
  } numbers[] = {
      {1.0005, "1,001", "1,00"},
      {2250.6299999999997, "2 250,630", "2 250,63"},
      {1.5, "1,500", "1,50"},
      {0.125, "0,125", "0,13"},
      {-0.0004, "0,000", "0,00"},
      {-1234.5675, "-1 234,568", "-1 234,57"},
      {1e15, "1 000 000 000 000 000,000", "1 000 000 000 000 000,00"},
      {17.645, "17,645", "17,65"},
  };
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(amountText(c.value), QString::fromUtf8(c.amount));
    EXPECT_EQ(maskedText(c.value, QString::fromLatin1(kAmountMask)), QString::fromUtf8(c.amount));
    EXPECT_EQ(maskedText(c.value, QStringLiteral("### ##0.00")), QString::fromUtf8(c.rate));
    // What is shown reads back as the rounded value.
    EXPECT_EQ(parseNumber(QString::fromUtf8(c.amount)), rounded(c.value, 3));
  }
  EXPECT_EQ(rateText(1.5), QStringLiteral("1,50"));

  const struct {
    const char* typed;
    // nullopt marks refused text: mixed or repeated decimal marks, letters, exponents, a lone
    // point, stacked signs and the empty string.
    std::optional<double> read;
  } typed[] = {
      {"2 137,000", 2137.0},
      {"2\u00a0137,5", 2137.5},
      {"2\u202f137.25", 2137.25},
      {"-7", -7.0},
      {"+7", 7.0},
      {" 12 € ", 12.0},
      {",5", 0.5},
      {"1,234.5", std::nullopt},
      {"1,2,3", std::nullopt},
      {"12a", std::nullopt},
      {"1e5", std::nullopt},
      {"", std::nullopt},
      {"12.", 12.0},
      {".", std::nullopt},
      {"+-1", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  for (const auto& c : typed) EXPECT_EQ(parseNumber(QString::fromUtf8(c.typed)), c.read) << c.typed;

  const struct {
    const char* text;
    // A default QDate is the invalid date expected for an impossible day, a dash-separated French
    // date or empty text.
    QDate date;
  } dates[] = {{"05/03/2026", {2026, 3, 5}},
               {"5/3/2026", {2026, 3, 5}},
               {"2026-03-05", {2026, 3, 5}},
               {"2026-03-05T10:00:00", {2026, 3, 5}},
               {"31/02/2026", {}},
               {"05-03-2026", {}},
               {"", {}}};
  for (const auto& c : dates) EXPECT_EQ(parseDate(QString::fromLatin1(c.text)), c.date) << c.text;
  EXPECT_EQ(dateText({2026, 3, 5}), QStringLiteral("05/03/2026"));

  // Windows-1252: every character it has is one byte and reads back.
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    const QString text = fromWindows1252(QByteArray(1, char(byte)));
    // Bytes decoding to U+FFFD have no character in the code page, and 0x7F is skipped, so only
    // mapped bytes are checked.
    if (text == QStringLiteral("\ufffd") || byte == 0x7F) continue;
    EXPECT_EQ(windows1252Byte(text.at(0).unicode()), byte) << byte;
  }
  EXPECT_EQ(windows1252Byte(U'\u0142'), -1);  // ł
  EXPECT_EQ(windows1252Byte(U'\n'), -1);
}

}  // namespace
}  // namespace sorel::values
