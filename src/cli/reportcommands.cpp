#include "cli/commands.h"
#include "datastore/core/error.h"
#include "declaration/core/summary.h"
#include "report/core/render.h"
#include "report/core/withholdingprints.h"

// Printing: every document of the declaration as a PDF or as the laid-out text.
namespace sorel::cli {
namespace {

int annexNumber(const Arguments& args, const QString& kind) {
  bool ok = false;
  const int n = args.positional.value(1).toInt(&ok);
  if (!ok || n < 1 || n > 7)
    throw Error(QStringLiteral("« print %1 » attend un numéro d'annexe de 1 à 7, pas « %2 ».")
                    .arg(kind, args.positional.value(1)));
  return n;
}

int wholeOption(const Arguments& args, const QString& name) {
  const QString text = args.required(name);
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok) throw Error(QStringLiteral("--%1 attend un nombre entier, pas « %2 ».").arg(name, text));
  return n;
}

// One of the words a positional argument may be.
template <typename T>
T choice(const QString& given, const QString& what, const QList<std::pair<QString, T>>& words) {
  QStringList names;
  for (const auto& [name, value] : words) {
    if (given == name) return value;
    names << name;
  }
  throw Error(QStringLiteral("%1 attend %2, pas « %3 ».")
                  .arg(what, names.join(QStringLiteral("|")), given));
}

report::PreparedReport withholdingReport(const Arguments& args, const ActiveCompany& company,
                                         const QSqlDatabase& db) {
  using K = WithholdingReportKind;
  WithholdingReportRequest request;
  request.kind = choice<K>(args.positional.value(1), QStringLiteral("« print report »"),
                           {{QStringLiteral("periodic"), K::Periodic},
                            {QStringLiteral("third-party"), K::ThirdParty},
                            {QStringLiteral("declared"), K::Declared},
                            {QStringLiteral("pending"), K::Pending},
                            {QStringLiteral("by-type"), K::ByType}});
  request.source =
      choice<WithholdingSource>(args.required(QStringLiteral("source")), QStringLiteral("--source"),
                                {{QStringLiteral("suppliers"), WithholdingSource::Suppliers},
                                 {QStringLiteral("clients"), WithholdingSource::Clients},
                                 {QStringLiteral("rebates"), WithholdingSource::Rebates}});
  request.scope = company.scope();
  request.from = dateOption(args, QStringLiteral("from"));
  request.to = dateOption(args, QStringLiteral("to"));
  if (request.kind == K::ThirdParty)
    request.thirdParty = wholeOption(args, QStringLiteral("third-party"));
  if (request.kind == K::ByType) request.type = wholeOption(args, QStringLiteral("type"));
  return report::withholdingReportFor(db, request);
}

int print(const Arguments& args, QTextStream& out) {
  const QString kind = args.positional.value(0);
  const QString pdf = args.option(QStringLiteral("pdf"));
  const QString text = args.option(QStringLiteral("text"));
  if (pdf.isEmpty() == text.isEmpty())
    throw Error(
        QStringLiteral("« print » attend --pdf FICHIER ou --text FICHIER (l'un des deux)."));
  TDatadeclaration data(args.configuration());
  data.open();
  const QSqlDatabase db = data.database();
  report::PreparedReport prepared;
  // The client certificate names its company itself.
  const ActiveCompany company =
      kind == QLatin1String("client-certificate") ? ActiveCompany() : companyOf(args, data);
  if (kind == QLatin1String("client-certificate")) {
    prepared = report::clientCertificateFor(db, wholeOption(args, QStringLiteral("number")));
  } else if (kind == QLatin1String("certificate")) {
    prepared =
        report::supplierCertificateFor(db, company, wholeOption(args, QStringLiteral("operation")));
  } else if (kind == QLatin1String("salary-certificates")) {
    const auto [from, to] = report::orderRange(args.required(QStringLiteral("from-number")),
                                               args.required(QStringLiteral("to-number")));
    prepared = report::salaryCertificatesFor(db, company, from, to);
  } else if (kind == QLatin1String("report")) {
    prepared = withholdingReport(args, company, db);
  } else if (kind == QLatin1String("annexe")) {
    prepared = report::annexListingFor(company, annexNumber(args, kind));
  } else if (kind == QLatin1String("cover")) {
    prepared = report::coverPageFor(company, annexNumber(args, kind));
  } else if (kind == QLatin1String("declaration") || kind == QLatin1String("summary")) {
    // As the summary window does when it opens: the summary of this company, then the print.
    declaration::computeSummary(db, company, declaration::SummaryVariant::Window);
    if (kind == QLatin1String("summary")) {
      prepared = report::summaryListingFor(company);
    } else {
      const QString code =
          args.options.value(QStringLiteral("declaration-kind"), QStringLiteral("1"));
      bool ok = false;
      const int declarationKind = code.toInt(&ok);
      if (!ok || declarationKind < 1 || declarationKind > 5)
        throw Error(QStringLiteral("--declaration-kind attend 1 à 5, pas « %1 ».").arg(code));
      prepared = report::declarationFor(db, company, declarationKind);
    }
  } else if (kind == QLatin1String("transmittal")) {
    prepared = report::transmittalFor(
        company, dateOption(args, QStringLiteral("date"), QDate::currentDate()));
  } else {
    throw Error(QStringLiteral("« print » attend annexe N, cover N, declaration, transmittal, "
                               "summary, certificate, client-certificate, salary-certificates ou "
                               "report, pas « %1 ».")
                    .arg(kind));
  }
  const int pages = pdf.isEmpty() ? report::writeTextFile(prepared, db, text)
                                  : report::writePdf(prepared, db, pdf);
  out << QStringLiteral("%1 : %2 page(s) écrite(s) dans %3\n")
             .arg(prepared.definition.name)
             .arg(pages)
             .arg(pdf.isEmpty() ? text : pdf);
  return 0;
}

}  // namespace

QList<Command> reportCommands() {
  return {
      {QStringLiteral("print"),
       QStringLiteral("print annexe N|cover N|declaration [--declaration-kind 1..5]|transmittal "
                      "[--date AAAA-MM-JJ]|summary --company CODE12 [--exercise AAAA] "
                      "(--pdf FICHIER | --text FICHIER)"),
       print},
      {QStringLiteral("print"),
       QStringLiteral("print certificate --company CODE12 [--exercise AAAA] --operation N | "
                      "client-certificate --number N | salary-certificates --company CODE12 "
                      "[--exercise AAAA] --from-number A --to-number B (--pdf FICHIER | --text "
                      "FICHIER)"),
       print},
      {QStringLiteral("print"),
       QStringLiteral("print report periodic|third-party|declared|pending|by-type --source "
                      "suppliers|clients|rebates --company CODE12 [--exercise AAAA] --from "
                      "AAAA-MM-JJ --to AAAA-MM-JJ [--third-party CODE] [--type N] (--pdf FICHIER "
                      "| --text FICHIER)"),
       print}};
}

}  // namespace sorel::cli
