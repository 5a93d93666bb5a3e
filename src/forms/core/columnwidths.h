#pragma once

#include <QList>
#include <QString>

#include "datastore/core/tablecolumns.h"

namespace sorel {

// How many characters a grid column shows before any row is read, so that a list opened empty
// still gives names, designations and addresses a readable width: the column's declared width
// up to 40 for a text, a date's ten, a dozen for an amount.
int readableCharacters(const ColumnInfo& column);

// The column widths the user set in a list (by its title), kept in the settings file between
// runs; empty when none were kept.
QList<int> savedColumnWidths(const QString& list);
void saveColumnWidths(const QString& list, const QList<int>& widths);

}  // namespace sorel
