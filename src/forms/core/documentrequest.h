#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "datastore/core/row.h"

namespace sorel {

// A printed document as a window asks for it: its name in the report subsystem's registry (the
// names `sorel-cli print` takes: "annexe", "cover", "declaration", …), the company and exercise
// it is for (empty for a document that names its company itself) and its parameters, keyed as
// the command's words and options ("annex", "declaration-kind", "date", "operation", …).
struct DocumentRequest {
  QString name;
  Scope scope;
  QVariantMap parameters;
};

// Shows the documents one after the other and returns when the last preview closes; false when
// one was refused (its message shown), so that the window keeps what was typed. The report
// subsystem, which sits above the windows that print, fills it at start-up; while it is empty
// nothing is offered (the print buttons stay disabled).
using PrintDocuments = std::function<bool(const QList<DocumentRequest>& documents)>;

}  // namespace sorel
