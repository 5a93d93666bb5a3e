#pragma once

#include <QDialog>
#include <memory>

#include "forms/core/listsession.h"
#include "forms/core/pickerslots.h"
#include "forms/core/shellcontext.h"
#include "forms/ui/browsepanel.h"

namespace sorel::ui {

// A modal picker over one table. A double-click or Enter chooses the row: it is handed over through
// the context's picker slots (kind) and the picker closes. The statement is the definition's base
// one unless the caller gives its own (the type picker of an annex lists that annex's types).
//   PickerWindow picker(context, thirdPartyPicker(), PickerKind::ThirdParty, true);
//   picker.exec();
//   if (auto row = takeChoice(context.pickers, PickerKind::ThirdParty)) ...
class PickerWindow : public QDialog {
  Q_OBJECT

 public:
  PickerWindow(ShellContext& context, ListDefinition list, std::optional<PickerKind> kind,
               bool withSearch, const std::optional<Statement>& statement = std::nullopt,
               QWidget* parent = nullptr);

  BrowsePanel* panel() const { return panel_; }
  // The row under the cursor when the picker closed (or now).
  Row currentRow() const { return session_->row(panel_->currentRow()); }

 signals:
  void chosen(const Row& row);

 protected:
  virtual void choose(int row);

  ShellContext& context_;

 private:
  std::unique_ptr<ListSession> session_;
  BrowsePanel* panel_ = nullptr;
  std::optional<PickerKind> kind_;
};

}  // namespace sorel::ui
