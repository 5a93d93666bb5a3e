#pragma once

// Workbooks made by hand, part by part (an .xlsx is a zip of XML parts), for the files no
// spreadsheet program writes: a part is a list of pieces, each written a number of times, so
// that a few lines make a part that inflates to hundreds of megabytes in a file of a few hundred
// kilobytes. Shared by the tests and the benchmarks.

#include <minizip/zip.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace sorel::test {

struct Piece {
  QByteArray text;
  qint64 times = 1;
};

struct Part {
  QString name;
  QList<Piece> pieces;
};

inline bool writeParts(const QString& path, const QList<Part>& parts) {
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const Part& part : parts) {
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip64(zip, part.name.toUtf8().constData(), &info, nullptr, 0,
                                     nullptr, 0, nullptr, Z_DEFLATED, 9, 1) == ZIP_OK;
    for (const Piece& piece : part.pieces)
      for (qint64 i = 0; ok && i < piece.times; ++i)
        ok =
            zipWriteInFileInZip(zip, piece.text.constData(), unsigned(piece.text.size())) == ZIP_OK;
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A workbook of one sheet made of the given pieces, with the other parts given.
inline bool writeWorkbook(const QString& path, const QList<Piece>& sheet,
                          const QList<Part>& others = {}) {
  QList<Part> parts{
      {QStringLiteral("xl/workbook.xml"),
       {{"<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Feuil1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"}}},
      {QStringLiteral("xl/_rels/workbook.xml.rels"),
       {{"<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"}}},
      {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
  return writeParts(path, parts + others);
}

}  // namespace sorel::test
