#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <optional>

#include "annexes/core/annexdescriptor.h"

namespace sorel::annexes {

// What the entry windows compute when the user leaves a field: the identity texts are padded to
// their width, then the annex's own rule runs (totals and net, rates, locks). No widget here:
// the window hands the row in and shows the row that comes back.
// `typed`: the columns the user typed in this visit of the row (a withholding typed by hand is
// not computed again).
EntryChange leaveField(const AnnexDescriptor& annex, const Row& row, const QString& field,
                       const QSet<QString>& typed = {});

// A withholding type chosen with the type button.
struct PickedType {
  int number = 0;
  double rate = 0;
};
// The type button: the picked number goes to the annex's type column, then the annex's rule
// runs (the rate copied, or Annexe I's locks, which apply even when nothing was picked).
EntryChange pickType(const AnnexDescriptor& annex, const Row& row,
                     std::optional<PickedType> picked);
// The statement listing the types the type button offers.
QString typeChoiceStatement(const AnnexDescriptor& annex);

// Annexe I: the picked employee (a PERSONNEL row) fills the identity and the period of work:
// start on the hiring date when it falls in the exercise, else 1 January; end 31 December.
Row employeeChosen(const Row& row, const Row& employee, const QString& exercice);
// Annexes II to VI: the picked third party (a TIERS row) fills the beneficiary's identity. Its
// "Physique/Morale" is copied, or, when the third party has none, told by its identifier where
// the identifier tells it (personKindOf).
Row thirdPartyChosen(const Row& row, const Row& thirdParty);
// "1" (natural person) for an identity card or residence card, "1" or "2" for a tax number of
// category P or M; empty when the identifier does not tell.
QString personKindOf(const QString& typeIdentifiant, const QString& identifiant);
// The check of the OK of an entry window: Annexes II to IV refuse an empty "Physique/Morale",
// which would keep the row's withholding out of the summary. Throws Error in French.
void checkBeforeSave(const AnnexDescriptor& annex, const Row& row);
// Whether the beneficiary button shows no list because the identifier typed already names an
// employee's MATRICULE (Annexe I, ignoring case) or a third party's CODE (the others).
bool namesKnownBeneficiary(const QSqlDatabase& db, const AnnexDescriptor& annex,
                           const QString& identifier);

// Annexe VII: the items of the kind-of-amount list, "NN:DESIGNATION" with a two-character code
// (a space before the numbers up to 9), in NUMEROTYPE order.
QStringList amountKindItems(const QSqlDatabase& db);

}  // namespace sorel::annexes
