#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamWriter>

#include "tej/core/certificates.h"

// The XML file of the TEJ platform (DeclarationsRS, version 1.0 of its schema).
namespace sorel::tej {

// What one file holds: certificates to add, to replace (matched by reference), to cancel.
struct FileContent {
  Declarant declarant;
  int act = 0;  // 0 initial, 1 rectifying
  int year = 0;
  int month = 0;
  QList<Certificate> added;
  QList<Certificate> modified;
  QStringList cancelled;  // references
  bool empty() const { return added.isEmpty() && modified.isEmpty() && cancelled.isEmpty(); }
};

// The whole file: UTF-8 without byte-order mark, no namespace, elements indented.
QByteArray fileXml(const FileContent& content);

// The same file written into `device` as its certificates come, none kept: the header at once,
// then the certificates to add, then those to replace, then finish() with the references to
// cancel. The bytes are those of fileXml for the same content.
class FileWriter {
 public:
  FileWriter(QIODevice* device, const FileContent& header);  // only the header's fields
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void add(const Certificate& certificate);
  void modify(const Certificate& certificate);
  void finish(const QStringList& cancelled);
  // Whether writing into the device failed.
  bool failed() const { return xml_.hasError(); }

 private:
  // Opens the block of `name`, closing the one open before when it is another.
  void enter(const QString& name);

  QXmlStreamWriter xml_;
  QString block_;  // the block of certificates open, empty when none
};

// "<MF8>-<YYYY>-<MM>-<ACT>.xml"
QString fileName(const Declarant& declarant, int year, int month, int act);

// The fingerprint of what a certificate says (SHA-256 of its element, in hexadecimal): the same
// certificate read again gives the same fingerprint, any change to it another.
QString fingerprint(const Certificate& certificate);

}  // namespace sorel::tej
