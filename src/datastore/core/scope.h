#pragma once

#include <QString>
#include <QVariantMap>

#include "datastore/core/row.h"

namespace sorel {

// The parameters :codesociete and :exercice of a statement over the rows of a Scope (row.h), with
// the statement's other parameters.
QVariantMap scopeParameters(const Scope& scope, const QVariantMap& others = {});

// "<companyColumn> = :codesociete AND <exerciseColumn> = :exercice": the rows of a scope, bound
// by scopeParameters. The annexes name their company column IDENTIFIANT.
QString scopeCondition(const QString& companyColumn = QStringLiteral("CODESOCIETE"),
                       const QString& exerciseColumn = QStringLiteral("EXERCICE"));

}  // namespace sorel
