#pragma once

#include <QString>

#include "declaration/core/recordlayout.h"

namespace sorel::filing {

// The record kinds of the filing files. Values that are not columns of a row come from the
// generation under these source names.
namespace source {
inline const QString recordKind = QStringLiteral("recordKind");            // "E1", "L1", "T1"…
inline const QString declarant = QStringLiteral("declarant");              // the 12-character code
inline const QString exercise = QStringLiteral("exercise");                // four digits
inline const QString annexCode = QStringLiteral("annexCode");              // "An1"…
inline const QString declarationKind = QStringLiteral("declarationKind");  // "0", "1", "2"
inline const QString count = QStringLiteral("count");  // line records of the file
inline const QString raisonSociale = QStringLiteral("raisonSociale");
inline const QString activite = QStringLiteral("activite");
inline const QString ville = QStringLiteral("ville");
inline const QString rue = QStringLiteral("rue");
inline const QString numero = QStringLiteral("numero");
inline const QString codePostal = QStringLiteral("codePostal");
QString presence(int annex);  // "presence1"… : "0" when the annex has rows, "1" otherwise
}  // namespace source

constexpr int kDeclarationRecordLength = 38;
constexpr int kAnnexRecordLength = 399;

// Declaration file: the company record, then one summary record per summary row (ZONE1-4).
const RecordLayout& companyRecord();
const RecordLayout& summaryRecord();

// Annex file n (1 to 7): header, one line record per row, total record.
const RecordLayout& annexHeaderRecord();
const RecordLayout& annexLineRecord(int annex);
// The total record: the line record's amounts summed, its rates written "00000", and spaces
// in place of everything else.
const RecordLayout& annexTotalRecord(int annex);

// File names: "DECEMP_" + the exercise's third and fourth characters; "ANXEMP_n_YY_1".
QString declarationFileName(const QString& exercise);
QString annexFileName(int annex, const QString& exercise);

}  // namespace sorel::filing
