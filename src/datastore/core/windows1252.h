#pragma once

#include <QByteArray>
#include <QString>

namespace sorel {

// Windows-1252 bytes as text: 0x80 to 0x9F are the code page's own characters (U+FFFD where it
// has none), the other bytes those of Latin-1.
QString fromWindows1252(const QByteArray& bytes);

// Text written by a person's program: UTF-8 when the bytes are valid UTF-8 (its mark dropped),
// else Windows-1252, what Windows editors save.
QString fromUtf8OrWindows1252(const QByteArray& bytes);

}  // namespace sorel
