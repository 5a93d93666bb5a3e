#include "cli/commands.h"
#include "datastore/core/error.h"
#include "declaration/core/summary.h"
#include "report/core/render.h"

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

int print(const Arguments& args, QTextStream& out) {
  const QString kind = args.positional.value(0);
  const QString pdf = args.option(QStringLiteral("pdf"));
  const QString text = args.option(QStringLiteral("text"));
  if (pdf.isEmpty() == text.isEmpty())
    throw Error(
        QStringLiteral("« print » attend --pdf FICHIER ou --text FICHIER (l'un des deux)."));
  TDatadeclaration data(args.configuration());
  data.open();
  const ActiveCompany company = companyOf(args, data);
  const QSqlDatabase db = data.database();
  report::PreparedReport prepared;
  if (kind == QLatin1String("annexe")) {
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
    const QString given = args.option(QStringLiteral("date"));
    const QDate date = given.isEmpty() ? QDate::currentDate()
                                       : QDate::fromString(given, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
      throw Error(QStringLiteral("--date attend une date AAAA-MM-JJ, pas « %1 ».").arg(given));
    prepared = report::transmittalFor(company, date);
  } else {
    throw Error(QStringLiteral("« print » attend annexe N, cover N, declaration, transmittal ou "
                               "summary, pas « %1 ».")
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
       print}};
}

}  // namespace sorel::cli
