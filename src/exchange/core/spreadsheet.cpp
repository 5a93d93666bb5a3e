/*
 * Holds what every format's reader shares: showing a cell as text, converting between column
 * letters and indices, turning a serial day count into a date, and choosing a reader for a file.
 * openSpreadsheet looks only at the file's first 4096 bytes. A zip signature goes to the .xlsx
 * reader and a head starting with the compound bytes goes to the .xls reader. The CSV reader is
 * used only for a .csv or .txt name whose head holds no NUL byte. Anything else is refused with
 * the list of formats read.
 */
#include "exchange/core/spreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "datastore/core/error.h"
#include "datastore/core/values.h"
#include "exchange/core/readers.h"

namespace sorel::exchange {

QString Cell::display() const {
  switch (type) {
    case Type::Empty:
      return {};
    case Type::Text:
      return value.toString();
    case Type::Date:
      return values::dateText(value.toDateTime().date());
    case Type::Number:
      return values::shortestText(value.toDouble());
  }
  return {};
}

QString columnLetter(int index) {
  QString letters;
  // This is base 26 without a zero digit. Index 27 gives n = 28, which adds 'B', then n = 1, which
  // adds 'A', giving "AB". A negative index gives an empty string.
  for (int n = index + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

int columnIndex(const QString& letter) {
  const QString text = letter.trimmed().toUpper();
  // At most three letters are accepted. "AB" gives 1 × 26 + 2 = 28 and returns index 27.
  if (text.isEmpty() || text.size() > 3) return -1;
  int index = 0;
  for (const QChar c : text) {
    if (c < u'A' || c > u'Z') return -1;
    index = index * 26 + (c.unicode() - u'A' + 1);
  }
  return index - 1;
}

QDateTime dateFromSerial(double serial) {
  // The whole days count from 30/12/1899 and the fraction becomes rounded seconds. Example: 1.25
  // gives 31/12/1899 at 06:00.
  const qint64 days = qint64(serial);
  const qint64 seconds = std::llround((serial - double(days)) * 86400.0);
  return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(seconds);
}

QString formatsRead() {
  return QStringLiteral(
      "classeur Excel (.xls, .xlsx) ou texte séparé par « ; » ou « , » (.csv, .txt)");
}

std::unique_ptr<SheetReader> openSpreadsheet(const QString& path) {
  QFile file(path);
  if (!file.exists()) throw Error(QStringLiteral("Le fichier « %1 » n'existe pas.").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    throw Error(
        QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2").arg(path, file.errorString()));
  // Only this head is read to choose the format. The reader chosen opens the file again.
  const QByteArray head = file.read(4096);
  file.close();
  static const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  if (head.startsWith("PK\x03\x04")) return detail::openXlsx(path);
  if (head.startsWith(compound)) return detail::openXls(path);
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool textName = suffix == QLatin1String("csv") || suffix == QLatin1String("txt");
  // A NUL byte in the head marks the file as binary, and it is refused even under a .csv name.
  if (textName && !head.contains('\0')) return detail::openCsv(path);
  throw Error(QStringLiteral("Le fichier « %1 » n'est pas d'un format lu : %2.")
                  .arg(QFileInfo(path).fileName(), formatsRead()));
}

namespace detail {

Error beyondLimit(const QString& path, const QString& limit) {
  return Error(QStringLiteral("Le fichier « %1 » n'est pas lu : il dépasse une limite de lecture "
                              "(%2), bien au-delà de toute déclaration.")
                   .arg(QFileInfo(path).fileName(), limit));
}

// Only upper-case letters count, unlike columnIndex. "AB12" gives 27 and "12" gives -1. Returning
// kMaxColumns once the running value passes it also keeps a long run of letters from overflowing.
int referenceColumn(QStringView reference) {
  int index = 0;
  qsizetype i = 0;
  for (; i < reference.size(); ++i) {
    const QChar c = reference[i];
    if (c < u'A' || c > u'Z') break;
    index = index * 26 + (c.unicode() - u'A' + 1);
    if (index > kMaxColumns) return kMaxColumns;
  }
  return i == 0 ? -1 : index - 1;
}

}  // namespace detail
}  // namespace sorel::exchange
