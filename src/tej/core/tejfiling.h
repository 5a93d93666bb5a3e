#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "tej/core/certificates.h"

// The journal of the files made for the TEJ platform and the making of a month's files.
namespace sorel::tej {

// A file recorded in the journal.
struct Filing {
  int number = 0;
  int act = 0;
  QString file;
  QDateTime made;
};

// Where a month stands against the journal: what was filed and what changed since.
struct MonthState {
  QList<Filing> filings;  // oldest first
  int toAdd = 0;          // never filed (or cancelled since): an initial file
  int toModify = 0;       // filed, changed since: a rectifying file
  int toCancel = 0;       // filed, gone since: a rectifying file
  // Those certificates and references themselves, kept only when the state is made from a
  // month read whole.
  QList<Certificate> added;
  QList<Certificate> modified;
  QStringList cancelled;
  QDate deadline;  // end of the following month

  bool pending(int act) const { return act == 0 ? toAdd > 0 : toModify > 0 || toCancel > 0; }
  // The act of the next file to make: 0 while there are certificates to add, else 1.
  int proposedAct() const { return pending(0) || !pending(1) ? 0 : 1; }
  // "Non déposé", "Déposé le 05/04/2026", then the changes pending, and the deadline.
  QString description() const;
};

// The month's state with its certificates; `month` is what readMonth gives now.
MonthState monthState(const QSqlDatabase& db, const MonthCertificates& month);
// The same counted from a streamed reading, no certificate kept (`added`, `modified` and
// `cancelled` stay empty): a month of any size in little memory. `checked`, when given, receives
// what that reading found (what checkMonth gives).
MonthState monthState(const QSqlDatabase& db, const QString& codeSociete, int year, int month,
                      MonthCertificates* checked = nullptr);

struct FilingResult {
  QStringList files;     // full paths written
  QStringList messages;  // one line per file, or the reason nothing was written
};

// Checks the month, then writes the file of the act (0 or 1; -1: every act with something
// pending) into the folder and records it in the journal, all or nothing: an error of the check,
// a file of the same name already in the folder or a failure while writing leaves the folder and
// the journal as they were. A file is written under its temporary name, the journal committed,
// then the file renamed: what a run stopped on the way left in the folder (a temporary file, or
// a file of the month the journal does not know) is put in place or removed first, and the
// messages say which. Throws Error naming the problem; nothing pending is not an error.
FilingResult fileMonth(const QSqlDatabase& db, const QString& codeSociete, int year, int month,
                       int act, const QString& directory);

// The name a file of the journal has in its folder until the journal records it: hidden, with
// its filing's number and time, so that the next run tells a file the journal recorded (put in
// place) from one it never did (removed).
QString temporaryFileName(const QString& name, int number, const QDateTime& made);

// Throws Error with the first error's text and how many others there are.
void refuseIfErrors(const MonthCertificates& month);

}  // namespace sorel::tej
