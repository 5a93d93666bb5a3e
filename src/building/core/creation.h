#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

#include "datastore/core/activecompany.h"
#include "datastore/core/row.h"

namespace sorel::building {

// The message that ends a creation, before its report.
inline const QString kCreationDone = QStringLiteral("Importation effectuée");

// The beneficiary of a row: the third party as it stands now.
struct Beneficiary {
  int code = 0;
  QString typeIdentifiant, identifiant, nom, adresse, activite, physiqueMorale;
};

// An annex row the creation will append: what it is built from, kept small so that a year of
// lines costs little memory; the row itself is made when it is written.
struct PlannedRow {
  int annex = 0;
  int type = 0;  // withholding type (the lowest of the employee's for Annexe I)
  Beneficiary beneficiary;
  double gross = 0;
  std::array<double, 3> withheld{};  // [0] for Annexes II to VI; types 1, 2, 3 for Annexe I
  double rate = 0;
  QString kind;  // kind of amount of the last line, empty when none
};

// A detail line the creation leaves out.
struct LeftOutLine {
  int operation = 0;  // NUMERO of the withholding entry
  int code = 0;
  int type = 0;
};

// An earlier creation over a period that meets this one.
struct PreviousTransfer {
  QDate from;
  QDate to;
  QDateTime when;
};

// Everything the creation read and decided, before it writes anything.
struct CreationPlan {
  ActiveCompany company;
  QDate from;
  QDate to;
  int linesRead = 0;
  QList<PlannedRow> rows;                  // in writing order
  QList<LeftOutLine> missingThirdParties;  // lines whose third party no longer exists
  QMap<int, QList<int>> unknownTypes;      // type outside the mapping -> its operations
  QStringList warnings;                    // rows whose beneficiary contradicts their type
  QList<PreviousTransfer> previous;
};

// The order numbers given to the rows of each annex (index annex - 1).
struct CreationResult {
  std::array<QList<int>, 7> numbers;
};

// Reads the detail lines of the company's exercise dated from `from` to `to` (both days whole),
// groups them by third party and type and builds the annex rows. Writes nothing. Throws Error,
// naming every third party, type and annex at fault, when the period is reversed or a group
// cannot reach its summary line (a kind of amount missing).
CreationPlan planCreation(const QSqlDatabase& db, const ActiveCompany& company, const QDate& from,
                          const QDate& to);

// Appends the planned rows after each annex's highest order number, through the annexes' record
// rules, and records the period as transferred: one transaction, nothing written on failure
// (the message names third party, type and annex).
CreationResult applyCreation(const QSqlDatabase& db, const CreationPlan& plan);

// "La période … a déjà été transférée le …" for each earlier creation over the period, with the
// question whether to go on; empty when there was none.
QString previousTransferWarning(const CreationPlan& plan);

// What was created (per annex, how many rows and their numbers), what was left out and the
// warnings, after "Importation effectuée".
QString creationReport(const CreationPlan& plan, const CreationResult& result);

// "5", "5 à 9", "1 à 3, 7": order numbers as runs.
QString numberRuns(const QList<int>& numbers);

}  // namespace sorel::building
