#pragma once

#include <QSqlDatabase>
#include <memory>

#include "datastore/core/recordstore.h"
#include "forms/core/listquery.h"
#include "forms/core/rowsmodel.h"

namespace sorel {

// What a browse window (list or picker) does with its table, without the window: open the rows,
// search, re-sort on a title click, and write rows through the table's rules.
class ListSession {
 public:
  ListSession(QSqlDatabase db, ListDefinition definition, Scope scope = {});

  RowsModel* model() const { return model_.get(); }
  const ListDefinition& definition() const { return query_.definition(); }
  const Scope& scope() const { return query_.scope(); }
  QSqlDatabase database() const { return store_.database(); }

  // Lists the rows of the base statement, or of a caller's one, whose filter a title click keeps.
  void open();
  void open(const Statement& statement);

  // The title last clicked, shown in the search label; searches read it.
  const QString& searchCaption() const { return caption_; }
  // A title click: greys the column, puts its title in the search label, lists every row
  // ordered by the column. Any search filter is dropped.
  void sortByColumn(int gridColumn);
  // A change of the search box: lists the rows whose searched column starts with text. Returns
  // false, changing nothing, when the search label holds no searchable caption.
  bool search(const QString& text);

  Row row(int gridRow) const { return model_->row(gridRow); }
  // The row shown at gridRow with the values the database holds now (the grid shows them as they
  // were read): what an edit starts from, so that a change saved meanwhile by another desk is
  // seen, not refused at the save. Empty when there is no such row; throws Error in French when
  // the row is gone.
  Row rowAsStored(int gridRow) const;
  // A new row with the table's defaults (not yet written).
  Row newRow() const { return store_.newRow(definition().table, scope()); }
  // Writes the row (an insert when originalKey is empty), lists the rows again and returns the
  // grid row now showing it (-1 when the current search hides it). Throws Error in French.
  int save(Row& row, const Row& originalKey = {});
  // Writes a new row whose number, when still the provisional one newRow gave, is taken now
  // (see RecordStore::postNew); otherwise as save.
  int saveNew(Row& row, const QVariant& provisionalNumber);
  // The provisional number of a row made by newRow (null for a table without numbering).
  QVariant numberOf(const Row& row) const { return RecordStore::numberOf(definition().table, row); }
  // Deletes the row shown at gridRow; throws Error when there is none.
  void remove(int gridRow);

 private:
  // Lists the rows again; the grid row now showing this one.
  int shown(const Row& row);
  void show(const Statement& statement);

  RecordStore store_;
  ListQuery query_;
  std::unique_ptr<RowsModel> model_;
  QString caption_;
  std::optional<Statement> callerStatement_;
};

}  // namespace sorel
