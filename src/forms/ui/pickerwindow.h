#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "forms/core/listsession.h"
#include "forms/core/shellcontext.h"
#include "forms/ui/browsepanel.h"

namespace sorel::ui {

// A modal picker over one table. A double-click or Enter chooses the row and closes the picker,
// which gives the row back to whoever opened it. The statement is the definition's base one
// unless the caller gives its own (the type picker of an annex lists that annex's types).
//   PickerWindow picker(context, thirdPartyPicker(), true);
//   if (const std::optional<Row> row = picker.pick()) ...
// In an entry window, EntryBinder (forms/ui/entrybinder.h) opens the pickers of its fields.
class PickerWindow : public QDialog {
  Q_OBJECT

 public:
  PickerWindow(ShellContext& context, ListDefinition list, bool withSearch,
               const std::optional<Statement>& statement = std::nullopt, QWidget* parent = nullptr);

  // Shows the picker until it closes; the row chosen, or nothing when it closed without a choice.
  std::optional<Row> pick();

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
  std::optional<Row> chosen_;
};

}  // namespace sorel::ui
