/*
 * Decodes text of unknown encoding: strict UTF-8 when every sequence is valid, else Windows-1252
 * with one character per byte.
 */
#include "datastore/core/windows1252.h"

#include <QStringDecoder>

namespace sorel {
namespace {

// Windows-1252 bytes 0x80 to 0x9F.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

QString fromWindows1252(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    // The cast to unsigned keeps bytes from 0x80 up from going negative. Only 0x80 to 0x9F go
    // through the table, at index b - 0x80, so 0x85 reads entry 5. Every other byte becomes the
    // code point of its own value.
    const auto b = static_cast<unsigned char>(byte);
    *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(char16_t(b));
  }
  return text;
}

QString fromUtf8OrWindows1252(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  // A single invalid sequence sends all of the bytes to Windows-1252, and the UTF-8 result is
  // dropped.
  return utf8.hasError() ? fromWindows1252(bytes) : text;
}

}  // namespace sorel
