#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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

// "<MF8>-<YYYY>-<MM>-<ACT>.xml"
QString fileName(const Declarant& declarant, int year, int month, int act);

// The fingerprint of what a certificate says (SHA-256 of its element, in hexadecimal): the same
// certificate read again gives the same fingerprint, any change to it another.
QString fingerprint(const Certificate& certificate);

}  // namespace sorel::tej
