#include "forms/core/listsession.h"

#include "datastore/core/error.h"

namespace sorel {

ListSession::ListSession(QSqlDatabase db, ListDefinition definition, Scope scope)
    : store_(db),
      query_(std::move(definition), std::move(scope)),
      model_(std::make_unique<RowsModel>(query_.definition().columns)) {}

void ListSession::open() {
  callerStatement_.reset();
  show(query_.base());
}

void ListSession::open(const Statement& statement) {
  callerStatement_ = statement;
  show(statement);
}

void ListSession::show(const Statement& statement) {
  model_->setStatement(store_.database(), statement);
}

void ListSession::sortByColumn(int gridColumn) {
  const QList<GridColumn>& columns = definition().columns;
  if (gridColumn < 0 || gridColumn >= columns.size()) return;
  model_->markSorted(gridColumn, definition().resetColumns);
  caption_ = columns[gridColumn].title;
  const QString& field = columns[gridColumn].field;
  show(callerStatement_ ? query_.sortBy(*callerStatement_, field) : query_.sortBy(field));
}

bool ListSession::search(const QString& text) {
  const std::optional<Statement> statement = query_.search(caption_, text);
  if (!statement) return false;
  show(*statement);
  return true;
}

Row ListSession::rowAsStored(int gridRow) const {
  Row row = model_->row(gridRow);
  if (row.isEmpty()) return row;
  const Row key = keyOf(definition().table, row);
  const Row stored = store_.fetch(definition().table, key);
  if (stored.isEmpty()) {
    QStringList values;
    for (auto it = key.cbegin(); it != key.cend(); ++it)
      values << QStringLiteral("%1 %2").arg(it.key(), it.value().toString().trimmed());
    throw Error(QStringLiteral("Table %1 : la ligne (%2) n'existe plus, supprimée depuis "
                               "l'affichage de la liste (dans une autre fenêtre ou sur un autre "
                               "poste).")
                    .arg(definition().table, values.join(QStringLiteral(", "))));
  }
  row.insert(stored);  // the calculated columns of the list stay beside the stored ones
  return row;
}

int ListSession::save(Row& row, const Row& originalKey) {
  store_.post(definition().table, row, originalKey);
  return shown(row);
}

int ListSession::saveNew(Row& row, const QVariant& provisionalNumber) {
  store_.postNew(definition().table, row, provisionalNumber);
  return shown(row);
}

int ListSession::shown(const Row& row) {
  model_->refresh();
  return model_->find(keyOf(definition().table, row));
}

void ListSession::remove(int gridRow) {
  if (gridRow < 0 || gridRow >= model_->rowCount())
    throw Error(QStringLiteral("Aucun enregistrement en cours : rien à supprimer dans la table %1.")
                    .arg(definition().table));
  store_.remove(definition().table, keyOf(definition().table, model_->row(gridRow)));
  model_->refresh();
}

}  // namespace sorel
