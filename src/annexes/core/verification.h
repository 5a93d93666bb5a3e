#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include "annexes/core/annexdescriptor.h"
#include "annexes/core/expression.h"
#include "datastore/core/tablerules.h"

namespace sorel::annexes {

// The verification of an annex (the list window's "Vérifier", run by the generation before it
// writes the filing files): identity texts padded to their width, nulls replaced, amounts
// recomputed, unused columns cleared, then the post defaults, over every row of the company and
// exercise. One set-based write through the store that touches only the rows it changes, in one
// transaction: all or nothing. Running it again changes nothing. Returns the rows changed.
int verify(const QSqlDatabase& db, const AnnexDescriptor& annex, const Scope& scope);
// The same steps applied to one row in memory: the row as verify() would leave it.
void applyVerification(const AnnexDescriptor& annex, Row& row);
// Those steps prepared once for one of the seven annexes, for rows given as their values.
const StepProgram& verificationProgram(const AnnexDescriptor& annex);
// The seven verifications in one transaction. Returns the rows changed.
int verifyAll(const QSqlDatabase& db, const Scope& scope);

// How to read the rows of the scope exactly as the verification would leave them, changing
// nothing. `select` (parameters :codesociete and :exercice) returns every column of the table,
// ordered by NUMEROORDRE, with the values verify() gives them, except the texts it only pads:
// those come as stored, and the reader completes each column of `padded` with paddedText(), at
// a fraction of what the engine's padding of every row costs. Built from the same values as
// verify().
struct VerifiedRows {
  QString select;
  QHash<QString, int> padded;  // column: width
};
VerifiedRows verifiedRows(const QSqlDatabase& db, const AnnexDescriptor& annex);

// The data module's AfficherFinVerification: 1 makes a verification end with endMessage().
bool showsEndMessage(int flag);
QString endMessage();

}  // namespace sorel::annexes
