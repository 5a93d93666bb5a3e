#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "datastore/core/activecompany.h"
#include "forms/core/documentrequest.h"
#include "report/core/documents.h"

namespace sorel::report {

// What one parameter of a document takes, and so how `sorel-cli print` reads it.
enum class ParameterKind {
  Annex,   // 1 to 7, as int
  Choice,  // one of `words`, as QString
  Whole,   // a whole number, as int
  Range,   // a whole number from `low` to `high`, as int; `fallback` when absent
  Date,    // a QDate; today when absent and `todayWhenAbsent`
  Text,    // as typed, as QString
};

struct DocumentParameter {
  QString name{};  // the key of the parameters and the option of the command
  ParameterKind kind = ParameterKind::Text;
  bool word = false;      // given as the word after the document's name rather than --name
  QStringList words{};    // Choice
  int low = 0, high = 0;  // Range
  QString fallback{};     // Range
  bool todayWhenAbsent = false;
  // Read only when the parameter named first holds the word second (a period report's third
  // party or type); empty: always read.
  std::pair<QString, QString> onlyWhen{};
};

// One printed document: its name, what it is asked with, and the function that prepares it.
struct DocumentEntry {
  QString name{};
  QList<DocumentParameter> parameters{};
  // false: the document names its company itself (the client certificate).
  bool needsCompany = true;
  // Printed from the company's summary as the summary window computes it when it opens.
  bool needsSummary = false;
  std::function<PreparedReport(const QSqlDatabase& db, const ActiveCompany& company,
                               const QVariantMap& parameters)>
      prepare{};
};

// Every document, in the order `sorel-cli print` lists them.
const QList<DocumentEntry>& documentRegistry();
// The entry of that name; nullptr when there is none.
const DocumentEntry* findDocument(const QString& name);
// The French refusal of a name that is no document.
QString unknownDocument(const QString& name);

// The document asked for, over the company and exercise of its scope. Throws Error in French
// when the name or a parameter is refused.
PreparedReport prepareDocument(const QSqlDatabase& db, const DocumentRequest& request);

}  // namespace sorel::report
