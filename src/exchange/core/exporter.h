#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "datastore/core/tablerules.h"
#include "exchange/core/importtargets.h"
#include "forms/core/listquery.h"

namespace sorel::exchange {

// The rows a list shows for the scope, as its window opens them.
Statement listStatement(const ImportTarget& target, const Scope& scope);

// "Export Excel": writes the rows of listed (the list's query at the time of the export) to an
// .xlsx file: a heading row with the column names (the model's letters first, so the file is
// also a model), then one row per listed row; amounts as numbers shown "# ##0.000", dates as
// dates. The file appears complete or not at all. progress gets the rows written so far every
// few hundred rows; false cancels (no file). Returns the number of rows written, -1 when
// cancelled. Throws Error in French.
int exportList(const QSqlDatabase& db, const ImportTarget& target, const Statement& listed,
               const QString& path, const std::function<bool(int rows)>& progress = {});

// The message shown after an export.
QString exportDoneMessage(int rows, const QString& path);

}  // namespace sorel::exchange
