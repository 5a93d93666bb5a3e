/*
 * Connects an annex's entry window to the annex rules. Leaving a field, picking a withholding type
 * and picking a beneficiary each hand the current row to a rule in annexes. show() then puts back
 * the row the rule returns, with its locks and unlocks. The leave hook tracks which fields were
 * typed during this visit by comparing each field left with the row last shown. A save step runs
 * checkBeforeSave on the row.
 */
#include "annexes/ui/annexentry.h"

#include <QSet>
#include <memory>

#include "annexes/core/annexlist.h"
#include "annexes/core/entry.h"
#include "forms/ui/entrybinder.h"
#include "reference/ui/referencewindows.h"

namespace sorel::ui {
namespace {

using annexes::AnnexDescriptor;

const QString kChooseHint = QStringLiteral("Choisir Type des Retenues");

void show(EntryWindow& window, const annexes::EntryChange& change) {
  // The returned row replaces the window's row before any lock changes. Unlocks are applied after
  // locks, so a key present in both ends unlocked.
  window.record().row() = change.row;
  window.showRecord();
  for (const QString& key : change.lock) window.setLocked(key, true);
  for (const QString& key : change.unlock) window.setLocked(key, false);
}

// The type button: the picked type's number and rate, or nothing (Annexe I's locks follow even
// then).
Lookup typeLookup(const AnnexDescriptor& annex, ShellContext& context) {
  return {.field = annex.typeColumn,
          .picker =
              [&annex, &context](EntryWindow& entry) {
                return new TFrmtyperetenueselect(
                    context, Statement{annexes::typeChoiceStatement(annex), {}}, &entry);
              },
          .apply =
              [&annex](EntryWindow& window, const std::optional<Row>& chosen) {
                std::optional<annexes::PickedType> picked;
                // When nothing is chosen, picked stays empty. Otherwise the type's number and rate
                // are read from the chosen row's NUMEROTYPE and TAUX columns.
                if (chosen)
                  picked = annexes::PickedType{chosen->value(QStringLiteral("NUMEROTYPE")).toInt(),
                                               chosen->value(QStringLiteral("TAUX")).toDouble()};
                show(window, annexes::pickType(annex, window.record().row(), picked));
              },
          .hint = kChooseHint,
          .button = QStringLiteral("ChoisirType")};
}

// The beneficiary button: the employees (Annexe I) or the third parties, unless the identifier
// typed already names a known beneficiary.
Lookup beneficiaryLookup(const AnnexDescriptor& annex, ShellContext& context) {
  const bool personnel = annexes::beneficiaryList(annex) == annexes::BeneficiaryList::Personnel;
  return {.field = QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
          .picker = [&annex, &context, personnel](EntryWindow& entry) -> PickerWindow* {
            // Returning no picker when the typed identifier already names a known beneficiary
            // means no selection window opens.
            if (annexes::namesKnownBeneficiary(
                    context.database(), annex,
                    entry.record().text(QStringLiteral("IDENTIFIANTBENEFICIAIRE"))))
              return nullptr;
            if (personnel) return new TFrmPERSONNELselect(context, &entry);
            return new TFrmtiersselect(context, &entry);
          },
          .apply = fillRow([&annex, &context](const Row& row, const Row& chosen) {
            return annexes::beneficiaryChosen(annex, row, chosen, context.company.Exercice);
          }),
          .hint = kChooseHint,
          .button = QStringLiteral("ChoisirBeneficiaire")};
}

}  // namespace

void bindAnnexEntry(EntryWindow& window, const AnnexDescriptor& annex, ShellContext& context) {
  window.setObjectName(annex.entryWindowClass);
  // A field left with another value than the one last shown was typed in this visit.
  auto shown = std::make_shared<Row>(window.record().row());
  auto typed = std::make_shared<QSet<QString>>();
  window.setLeaveHook([&window, &annex, shown, typed](const QString& key) {
    const Row& row = window.record().row();
    // Only a value different from the one last shown counts as typed. A field a rule filled, then
    // left unchanged, is not marked. A key once marked stays marked for the life of the window.
    if (row.value(key) != shown->value(key)) typed->insert(key);
    show(window, annexes::leaveField(annex, row, key, *typed));
    *shown = window.record().row();
  });
  window.addSaveSteps([&annex](const Row& row) { annexes::checkBeforeSave(annex, row); }, {});
  auto* binder = new EntryBinder(window);
  binder->addLookup(typeLookup(annex, context));
  // An annex whose beneficiary list is None gets no beneficiary button.
  if (annexes::beneficiaryList(annex) != annexes::BeneficiaryList::None)
    binder->addLookup(beneficiaryLookup(annex, context));
}

}  // namespace sorel::ui
