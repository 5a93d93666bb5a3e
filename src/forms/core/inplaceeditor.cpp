#include "forms/core/inplaceeditor.h"

#include "datastore/core/tablecolumns.h"

namespace sorel {

InPlaceEditor::InPlaceEditor(ListSession& list, EntryDefinition definition)
    : list_(list), definition_(std::move(definition)) {}

void InPlaceEditor::edit(Row row, Row originalKey) {
  provisional_ = originalKey.isEmpty() ? list_.numberOf(row) : QVariant();
  current_ =
      std::make_unique<EntryRecord>(definition_, tableColumns(list_.database(), definition_.table),
                                    std::move(row), std::move(originalKey));
  changed_ = false;
}

void InPlaceEditor::moveTo(int gridRow) {
  post();
  const Row row = list_.rowAsStored(gridRow);
  if (row.isEmpty()) {
    current_.reset();
    changed_ = false;
    return;
  }
  edit(row, row);  // the values read: a save after another desk changed them is refused
}

void InPlaceEditor::add() {
  post();
  edit(list_.newRow(), {});
  changed_ = true;  // a new row is written even when nothing is typed in it
}

void InPlaceEditor::setText(const QString& column, const QString& text) {
  if (!current_) return;
  current_->setText(column, text);
  changed_ = true;
}

int InPlaceEditor::post() {
  if (!current_ || !changed_) return -1;
  Row row = current_->row();
  const int shown = current_->originalKey().isEmpty() ? list_.saveNew(row, provisional_)
                                                      : list_.save(row, current_->originalKey());
  // The row as stored now, as the next save's values read; its key alone when a search hides it.
  const Row stored = shown >= 0 ? list_.row(shown) : Row();
  edit(row, stored.isEmpty() ? keyOf(definition_.table, row) : stored);
  return shown;
}

void InPlaceEditor::remove(int gridRow) {
  current_.reset();
  changed_ = false;
  list_.remove(gridRow);
}

}  // namespace sorel
