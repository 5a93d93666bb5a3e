#include "annexes/ui/annexentry.h"

#include <QToolButton>
#include <memory>

#include "annexes/core/annexlist.h"
#include "annexes/core/entry.h"
#include "datastore/core/error.h"
#include "forms/ui/messages.h"
#include "reference/ui/referencewindows.h"

namespace sorel::ui {
namespace {

using annexes::AnnexDescriptor;

void show(EntryWindow& window, const annexes::EntryChange& change) {
  window.record().row() = change.row;
  window.showRecord();
  for (const QString& key : change.lock) window.setLocked(key, true);
  for (const QString& key : change.unlock) window.setLocked(key, false);
}

void chooseType(EntryWindow& window, const AnnexDescriptor& annex, ShellContext& context) {
  TFrmtyperetenueselect picker(context, Statement{annexes::typeChoiceStatement(annex), {}},
                               &window);
  picker.exec();
  window.activateWindow();
  std::optional<annexes::PickedType> picked;
  if (takeChoice(context.pickers, PickerKind::WithholdingType))
    picked = annexes::PickedType{context.pickers.PickerResult, context.pickers.TypePickerRate};
  show(window, annexes::pickType(annex, window.record().row(), picked));
}

void chooseBeneficiary(EntryWindow& window, const AnnexDescriptor& annex, ShellContext& context) {
  const bool personnel = annexes::beneficiaryList(annex) == annexes::BeneficiaryList::Personnel;
  const QString identifier = window.record().text(QStringLiteral("IDENTIFIANTBENEFICIAIRE"));
  if (annexes::namesKnownBeneficiary(context.database(), annex, identifier)) return;
  std::unique_ptr<PickerWindow> picker;
  if (personnel)
    picker = std::make_unique<TFrmPERSONNELselect>(context, &window);
  else
    picker = std::make_unique<TFrmtiersselect>(context, &window);
  picker->exec();
  window.activateWindow();
  const auto chosen =
      takeChoice(context.pickers, personnel ? PickerKind::Personnel : PickerKind::ThirdParty);
  if (!chosen) return;
  window.record().row() =
      annexes::beneficiaryChosen(annex, window.record().row(), *chosen, context.company.Exercice);
  window.showRecord();
}

// Runs a picker command, its failures shown as messages.
void guarded(EntryWindow& window, const std::function<void()>& command) {
  try {
    command();
  } catch (const Error& error) {
    showError(&window, error.message());
  }
}

}  // namespace

void bindAnnexEntry(EntryWindow& window, const AnnexDescriptor& annex, ShellContext& context) {
  window.setObjectName(annex.entryWindowClass);
  // A field left with another value than the one last shown was typed in this visit.
  auto shown = std::make_shared<Row>(window.record().row());
  auto typed = std::make_shared<QSet<QString>>();
  window.setLeaveHook([&window, &annex, shown, typed](const QString& key) {
    const Row& row = window.record().row();
    if (row.value(key) != shown->value(key)) typed->insert(key);
    show(window, annexes::leaveField(annex, row, key, *typed));
    *shown = window.record().row();
  });
  window.addSaveSteps([&annex](const Row& row) { annexes::checkBeforeSave(annex, row); }, {});
  const QString hint = QStringLiteral("Choisir Type des Retenues");
  QToolButton* type = window.addButtonBeside(annex.typeColumn, QStringLiteral("…"), hint);
  type->setObjectName(QStringLiteral("ChoisirType"));
  QObject::connect(type, &QToolButton::clicked, &window, [&window, &annex, &context] {
    guarded(window, [&] { chooseType(window, annex, context); });
  });
  if (annexes::beneficiaryList(annex) == annexes::BeneficiaryList::None) return;
  QToolButton* beneficiary =
      window.addButtonBeside(QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("…"), hint);
  beneficiary->setObjectName(QStringLiteral("ChoisirBeneficiaire"));
  QObject::connect(beneficiary, &QToolButton::clicked, &window, [&window, &annex, &context] {
    guarded(window, [&] { chooseBeneficiary(window, annex, context); });
  });
}

}  // namespace sorel::ui
