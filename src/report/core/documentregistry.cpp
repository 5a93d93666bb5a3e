/*
 * Lists the printable documents and resolves a request against that list. Each entry has the
 * parameters the command reads for it and a function that builds its PreparedReport.
 * documentRegistry builds the list once, and findDocument and unknownDocument search it by name.
 * prepareDocument finds the entry and opens the company of the request's scope unless the entry
 * sets needsCompany to false. It then passes the database, the company and the parameter map to
 * that entry's prepare function. Words given for a period report become enums through two word
 * tables, and an unknown word throws a French Error.
 */
#include "report/core/documentregistry.h"

#include "datastore/core/error.h"
#include "report/core/withholdingprints.h"

namespace sorel::report {
namespace {

using P = DocumentParameter;
using K = ParameterKind;

// The words of a period report's kind and source, with what each means.
const QList<std::pair<QString, WithholdingReportKind>> kReportKinds{
    {QStringLiteral("periodic"), WithholdingReportKind::Periodic},
    {QStringLiteral("third-party"), WithholdingReportKind::ThirdParty},
    {QStringLiteral("declared"), WithholdingReportKind::Declared},
    {QStringLiteral("pending"), WithholdingReportKind::Pending},
    {QStringLiteral("by-type"), WithholdingReportKind::ByType}};
// The order of each table is the order in which wordsOf lists its words as choices.
const QList<std::pair<QString, WithholdingSource>> kSources{
    {QStringLiteral("suppliers"), WithholdingSource::Suppliers},
    {QStringLiteral("clients"), WithholdingSource::Clients},
    {QStringLiteral("rebates"), WithholdingSource::Rebates}};

template <typename T>
QStringList wordsOf(const QList<std::pair<QString, T>>& table) {
  QStringList words;
  for (const auto& entry : table) words << entry.first;
  return words;
}

// The first entry whose word matches exactly gives the value. Otherwise the Error lists every word
// joined by "|", for example "suppliers|clients|rebates".
template <typename T>
T meaningOf(const QList<std::pair<QString, T>>& table, const QString& word) {
  for (const auto& [name, value] : table)
    if (name == word) return value;
  throw Error(QStringLiteral("« %1 » n'est pas l'un de %2.")
                  .arg(word, wordsOf(table).join(QStringLiteral("|"))));
}

// The annex number is given as the word after the document's name, as in "annexe 3", and is shared
// by the annex listing and the cover.
const P kAnnex{.name = QStringLiteral("annex"), .kind = K::Annex, .word = true};

// A whole-number option a period report reads only for the kind of that word.
P onlyForKind(const QString& name, const QString& kind) {
  // For example onlyForKind("type", "by-type") makes --type read only when kind holds "by-type";
  // the option has no onlyWhen words of its own.
  return {.name = name, .kind = K::Whole, .onlyWhen = {QStringLiteral("kind"), kind}};
}

// A missing or unknown kind or source throws through meaningOf, since no table word matches it.
WithholdingReportRequest reportRequest(const ActiveCompany& company, const QVariantMap& p) {
  WithholdingReportRequest request;
  request.kind = meaningOf(kReportKinds, p.value(QStringLiteral("kind")).toString());
  request.source = meaningOf(kSources, p.value(QStringLiteral("source")).toString());
  request.scope = company.scope();
  request.from = p.value(QStringLiteral("from")).toDate();
  request.to = p.value(QStringLiteral("to")).toDate();
  // The third party and the type are set only when the map holds them, so otherwise the request
  // keeps its own defaults.
  if (p.contains(QStringLiteral("third-party")))
    request.thirdParty = p.value(QStringLiteral("third-party")).toInt();
  if (p.contains(QStringLiteral("type"))) request.type = p.value(QStringLiteral("type")).toInt();
  return request;
}

// An absent annex reads as 0; the annex functions throw for numbers outside 1 to 7.
int annexOf(const QVariantMap& p) {
  return p.value(QStringLiteral("annex")).toInt();
}

// Entries are listed in the order the registry shows them; fields left unnamed keep their
// defaults.
QList<DocumentEntry> entries() {
  return {
      {.name = QStringLiteral("annexe"),
       .parameters = {kAnnex},
       .prepare = [](const QSqlDatabase&, const ActiveCompany& company,
                     const QVariantMap& p) { return annexListingFor(company, annexOf(p)); }},
      {.name = QStringLiteral("cover"),
       .parameters = {kAnnex},
       .prepare = [](const QSqlDatabase&, const ActiveCompany& company,
                     const QVariantMap& p) { return coverPageFor(company, annexOf(p)); }},
      {.name = QStringLiteral("declaration"),
       .parameters = {{.name = QStringLiteral("declaration-kind"),
                       .kind = K::Range,
                       .low = 1,
                       .high = 5,
                       .fallback = QStringLiteral("1")}},
       .needsSummary = true,
       .prepare =
           [](const QSqlDatabase& db, const ActiveCompany& company, const QVariantMap& p) {
             // The default of 1 here matches the parameter's fallback "1", so an absent kind gives
             // the same value either way.
             return declarationFor(db, company,
                                   p.value(QStringLiteral("declaration-kind"), 1).toInt());
           }},
      {.name = QStringLiteral("transmittal"),
       .parameters = {{.name = QStringLiteral("date"), .kind = K::Date, .todayWhenAbsent = true}},
       .prepare =
           [](const QSqlDatabase&, const ActiveCompany& company, const QVariantMap& p) {
             // An absent date reads as an invalid QDate here, so the reader is left to put today
             // in the map through todayWhenAbsent.
             return transmittalFor(company, p.value(QStringLiteral("date")).toDate());
           }},
      {.name = QStringLiteral("summary"),
       .needsSummary = true,
       .prepare = [](const QSqlDatabase&, const ActiveCompany& company,
                     const QVariantMap&) { return summaryListingFor(company); }},
      {.name = QStringLiteral("certificate"),
       .parameters = {{.name = QStringLiteral("operation"), .kind = K::Whole}},
       .prepare =
           [](const QSqlDatabase& db, const ActiveCompany& company, const QVariantMap& p) {
             // The operation selects the supplier certificate; an absent value reads as 0.
             return supplierCertificateFor(db, company,
                                           p.value(QStringLiteral("operation")).toInt());
           }},
      {.name = QStringLiteral("client-certificate"),
       .parameters = {{.name = QStringLiteral("number"), .kind = K::Whole}},
       .needsCompany = false,
       .prepare =
           [](const QSqlDatabase& db, const ActiveCompany&, const QVariantMap& p) {
             // The company passed in is default-constructed because needsCompany is false, so only
             // the database and the number are used.
             return clientCertificateFor(db, p.value(QStringLiteral("number")).toInt());
           }},
      {.name = QStringLiteral("salary-certificates"),
       .parameters = {{.name = QStringLiteral("from-number")},
                      {.name = QStringLiteral("to-number")}},
       .prepare =
           [](const QSqlDatabase& db, const ActiveCompany& company, const QVariantMap& p) {
             // Both numbers are read as text and handed to orderRange, whose pair gives the bounds
             // passed on.
             const auto [from, to] = orderRange(p.value(QStringLiteral("from-number")).toString(),
                                                p.value(QStringLiteral("to-number")).toString());
             return salaryCertificatesFor(db, company, from, to);
           }},
      {.name = QStringLiteral("report"),
       .parameters = {{.name = QStringLiteral("kind"),
                       .kind = K::Choice,
                       .word = true,
                       .words = wordsOf(kReportKinds)},
                      {.name = QStringLiteral("source"),
                       .kind = K::Choice,
                       .words = wordsOf(kSources)},
                      {.name = QStringLiteral("from"), .kind = K::Date},
                      {.name = QStringLiteral("to"), .kind = K::Date},
                      onlyForKind(QStringLiteral("third-party"), QStringLiteral("third-party")),
                      onlyForKind(QStringLiteral("type"), QStringLiteral("by-type"))},
       .prepare =
           [](const QSqlDatabase& db, const ActiveCompany& company, const QVariantMap& p) {
             // The whole map becomes one WithholdingReportRequest, so the kind, source and dates
             // are checked there before any query runs.
             return withholdingReportFor(db, reportRequest(company, p));
           }},
  };
}

}  // namespace

const QList<DocumentEntry>& documentRegistry() {
  // A function-local static is built on the first call, with initialisation the language makes
  // thread-safe. Every later call returns the same list, so pointers from findDocument stay valid.
  static const QList<DocumentEntry> registry = entries();
  return registry;
}

// The search is an exact, case-sensitive comparison on the name and returns the first match.
const DocumentEntry* findDocument(const QString& name) {
  for (const DocumentEntry& entry : documentRegistry())
    if (entry.name == name) return &entry;
  return nullptr;
}

QString unknownDocument(const QString& name) {
  QStringList names;
  for (const DocumentEntry& entry : documentRegistry()) {
    // Entries whose first parameter is an annex number are shown with " N", as in "annexe N".
    const bool numbered =
        !entry.parameters.isEmpty() && entry.parameters.first().kind == ParameterKind::Annex;
    names << entry.name + (numbered ? QStringLiteral(" N") : QString());
  }
  // The last name is taken off so the message reads "a, b ou c". This relies on the registry
  // holding at least two entries, and it holds nine.
  const QString last = names.takeLast();
  return QStringLiteral("« print » attend %1 ou %2, pas « %3 ».")
      .arg(names.join(QStringLiteral(", ")), last, name);
}

// An unknown name throws before the database is touched.
PreparedReport prepareDocument(const QSqlDatabase& db, const DocumentRequest& request) {
  const DocumentEntry* entry = findDocument(request.name);
  if (!entry) throw Error(unknownDocument(request.name));
  // The company is opened from the scope's codeSociete and exercice. Entries with needsCompany
  // false, such as the client certificate, receive an empty ActiveCompany.
  const ActiveCompany company =
      entry->needsCompany ? openCompany(db, request.scope.codeSociete, request.scope.exercice)
                          : ActiveCompany();
  return entry->prepare(db, company, request.parameters);
}

}  // namespace sorel::report
