#pragma once

#include <QString>
#include <QStringList>

#include "datastore/core/row.h"

// The rules of a beneficiary's identifier (TYPEIDENTIFIANT and the identifier it qualifies),
// one home for the entry windows, the import, the filing check and the TEJ file.
namespace sorel::identifiers {

// The kinds of identifier, as stored in TYPEIDENTIFIANT.
inline constexpr auto kTaxNumber = "1";      // matricule fiscal
inline constexpr auto kIdentityCard = "2";   // carte d'identité nationale
inline constexpr auto kResidenceCard = "3";  // carte de séjour
inline constexpr auto kForeign = "4";        // personne non domiciliée ni établie en Tunisie

// The wordings of the drop-down lists of kinds: each window shows its own, all store the
// leading code.
enum class KindWording {
  Reference,     // third parties: "4: Identifiant des Personnes non Domiciliées…"
  Withholdings,  // daily withholdings: "4: Ident des Person. Non Domic. …"
  Annex,         // Annexes II to VII: "2: N°C.I.N", "4: Id Personnes Non domiciliées"
  AnnexeV,       // Annexe V: "1: Matricule fiscal", "4: Id. Per. N. Domiciliées"
  Employee,      // employees and Annexe I: CIN or residence card only
};
QStringList kindItems(KindWording wording);

// Whether the text is one of the four kinds.
bool isKind(const QString& kind);

// What is wrong with `identifier` for the kind, in French ("un numéro de CIN compte 8
// chiffres"); empty when it is right. Trailing padding is ignored. A tax number is 7 digits and
// its key letter, alone (8 characters) or followed by the VAT code, the category and the
// establishment number (13: 1234567ABM000).
QString problem(const QString& kind, const QString& identifier);

// The identifier column of a row that carries TYPEIDENTIFIANT (IDENTIFIANTBENEFICIAIRE in the
// annexes, IDENTIFIANT elsewhere); empty when the row carries no kind.
QString identifierColumn(const Row& row);

// Throws Error (naming the table, the column and the value) when the row's identifier (in
// column) does not fit its kind. An empty identifier or kind is left to the checks of required
// values.
void refuseWrongIdentifier(const QString& table, const Row& row, const QString& column);

// The identifier of a tax number on the TEJ platform: its first 8 characters (7 digits and the
// key), the stored value kept whole. Empty when the text is not a tax number.
QString tejTaxNumber(const QString& identifier);

// An identity-card number that a spreadsheet stored as a number (8765432 for "08765432"): its
// 8 digits with the leading zeros; empty when the number cannot be one.
QString identityCardFromNumber(double number);

}  // namespace sorel::identifiers
