#pragma once

#include <QString>

namespace sorel::review {

// The key under which the reconciliation meets a beneficiary in every source: the identifier as
// the TEJ file writes it. A tax number (kind "1", the same code in the tables and in the file)
// gives its first 8 characters, 7 digits and the key letter, whatever follows them; any other
// identifier is kept as typed, trimmed, in upper case.
QString beneficiaryKey(const QString& kind, const QString& identifier);

}  // namespace sorel::review
