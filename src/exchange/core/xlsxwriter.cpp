/*
 * Builds a single-sheet .xlsx workbook through libxlsxwriter in a hidden partial file beside the
 * destination, and renames it over the destination only in close(). The constructor creates the
 * workbook, its sheet and three formats (amounts, dates, bold headings). addHeading and addRow
 * write at row_, and each call advances it by one. Every write goes through check(), which
 * discards the workbook and throws on error. Once close() or discard() has run, book_ is null, so
 * the destructor's discard() does nothing after a successful close.
 */
#include "exchange/core/xlsxwriter.h"

#include <xlsxwriter.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "datastore/core/error.h"

namespace sorel::exchange {

XlsxWriter::XlsxWriter(const QString& path, bool constantMemory) : path_(path) {
  const QFileInfo info(path);
  if (!info.absoluteDir().exists())
    throw Error(QStringLiteral("Le dossier de « %1 » n'existe pas.").arg(path));
  // For /x/Liste.xlsx the partial file is /x/.Liste.xlsx.partiel, in the same folder, so the final
  // rename stays inside one directory.
  partial_ = info.absoluteDir().filePath(QStringLiteral(".%1.partiel").arg(info.fileName()));
  lxw_workbook_options options{};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  options.use_zip64 = LXW_TRUE;
  book_ = workbook_new_opt(QFile::encodeName(partial_).constData(), &options);
  if (!book_) throw Error(QStringLiteral("Le fichier « %1 » ne peut pas être créé.").arg(path));
  sheet_ = workbook_add_worksheet(book_, nullptr);
  amount_ = workbook_add_format(book_);
  format_set_num_format(amount_, "#,##0.000");
  date_ = workbook_add_format(book_);
  format_set_num_format(date_, "dd/mm/yyyy");
  heading_ = workbook_add_format(book_);
  format_set_bold(heading_);
}

XlsxWriter::~XlsxWriter() {
  discard();
}

void XlsxWriter::discard() {
  if (!book_) return;
  // libxlsxwriter has no way to drop a workbook: it is written, then removed.
  workbook_close(book_);
  // Cleared before the file is removed, so a later call, such as the destructor's, returns at
  // once.
  book_ = nullptr;
  QFile::remove(partial_);
}

// Turns a libxlsxwriter status into an Error naming the file, the item being written and the
// library's reason. The workbook is discarded first, so no partial file is left.
void XlsxWriter::check(int error, const QString& what) {
  if (error == LXW_NO_ERROR) return;
  const QString reason = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
  discard();
  throw Error(QStringLiteral("Écriture de « %1 » impossible (%2) : %3").arg(path_, what, reason));
}

void XlsxWriter::addHeading(const QStringList& names) {
  for (int c = 0; c < names.size(); ++c) {
    check(worksheet_write_string(sheet_, lxw_row_t(row_), lxw_col_t(c),
                                 names[c].toUtf8().constData(), heading_),
          names[c]);
    // The width is the heading length plus two, kept between 8 and 40: "Montant" (7) gives 9, "N°"
    // gives 8, and a 50-character name gives 40.
    worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                         qBound(8, int(names[c].size()) + 2, 40), nullptr);
  }
  ++row_;
}

void XlsxWriter::addRow(const QVariantList& values) {
  const auto r = lxw_row_t(row_);
  for (int c = 0; c < values.size(); ++c) {
    const QVariant& value = values[c];
    const auto col = lxw_col_t(c);
    // Null values, and below empty texts, leave the cell unwritten while the column still
    // advances.
    if (value.isNull()) continue;
    int error = LXW_NO_ERROR;
    switch (value.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Short:
      case QMetaType::UInt:
        error = worksheet_write_number(sheet_, r, col, value.toDouble(), nullptr);
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        error = worksheet_write_number(sheet_, r, col, value.toDouble(), amount_);
        break;
      case QMetaType::QDate:
      case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        // Milliseconds are dropped because only whole seconds are passed.
        lxw_datetime when{at.date().year(), at.date().month(),  at.date().day(),
                          at.time().hour(), at.time().minute(), double(at.time().second())};
        error = worksheet_write_datetime(sheet_, r, col, &when, date_);
        break;
      }
      default: {
        const QString text = value.toString();
        if (!text.isEmpty())
          error = worksheet_write_string(sheet_, r, col, text.toUtf8().constData(), nullptr);
      }
    }
    // Positions are reported from 1, so row_ 0 and column 0 give "ligne 1, colonne 1".
    check(error, QStringLiteral("ligne %1, colonne %2").arg(row_ + 1).arg(c + 1));
  }
  ++row_;
}

void XlsxWriter::close() {
  if (!book_) throw Error(QStringLiteral("Le fichier « %1 » a déjà été fermé.").arg(path_));
  const lxw_error error = workbook_close(book_);
  // Nulled before the result is checked, so neither the destructor nor discard() closes the
  // workbook a second time.
  book_ = nullptr;
  if (error != LXW_NO_ERROR) {
    QFile::remove(partial_);
    throw Error(QStringLiteral("Écriture de « %1 » impossible : %2")
                    .arg(path_, QString::fromUtf8(lxw_strerror(error))));
  }
  std::error_code failure;
  // The error_code overload reports failure instead of throwing, and the partial file is then
  // removed so it does not linger.
  std::filesystem::rename(QFile::encodeName(partial_).toStdString(),
                          QFile::encodeName(path_).toStdString(), failure);
  if (failure) {
    QFile::remove(partial_);
    throw Error(QStringLiteral("Le fichier « %1 » ne peut pas être remplacé : %2")
                    .arg(path_, QString::fromStdString(failure.message())));
  }
}

}  // namespace sorel::exchange
