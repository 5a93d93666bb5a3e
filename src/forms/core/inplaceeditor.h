#pragma once

#include <memory>

#include "forms/core/entrydefinition.h"
#include "forms/core/listsession.h"

namespace sorel {

// Rows edited in place beside their grid, without a save button: the row being edited is posted
// when the cursor leaves it (another row chosen, another row added) or when the page closes.
class InPlaceEditor {
 public:
  InPlaceEditor(ListSession& list, EntryDefinition definition);

  // The row under edit; null when the list is empty and nothing was added.
  EntryRecord* current() const { return current_.get(); }
  bool changed() const { return changed_; }

  // The cursor goes to gridRow: the pending row is posted first (a refusal throws Error and the
  // cursor stays), then gridRow is edited.
  void moveTo(int gridRow);
  // "Ajouter": posts the pending row, then edits a new row with the table's defaults.
  void add();
  // A field typed in the current row.
  void setText(const QString& column, const QString& text);
  // Posts the pending row if it changed; returns the grid row showing it (-1 when none).
  int post();
  // Deletes the row at gridRow, dropping any pending change.
  void remove(int gridRow);

 private:
  void edit(Row row, Row originalKey);

  ListSession& list_;
  EntryDefinition definition_;
  std::unique_ptr<EntryRecord> current_;
  QVariant provisional_;  // a new row's number until it is posted
  bool changed_ = false;
};

}  // namespace sorel
