#pragma once

#include <QString>
#include <QVariantMap>

namespace sorel {

// A row as the program handles it: upper-case column name -> value (null QVariant for NULL).
using Row = QVariantMap;

// The active company and exercise, the two parameters of nearly every per-company query.
struct Scope {
  QString codeSociete;  // the 12-character declarant code
  QString exercice;     // the exercise as four-character text
};

}  // namespace sorel
