/*
 * Runs the print command. The first free word selects the document entry, and the entry's declared
 * parameters are read from the second word or from options. The summary is computed when the entry
 * asks for it, then the report is prepared and written as a PDF or as text, with the page count
 * printed. reportCommands registers three "print" entries that share this handler, so the help
 * shows three usage lines while dispatch always reaches the same code.
 */
#include "cli/commands.h"
#include "datastore/core/error.h"
#include "declaration/core/summary.h"
#include "report/core/documentregistry.h"
#include "report/core/render.h"

// Printing: every document of the declaration as a PDF or as the laid-out text.
namespace sorel::cli {
namespace {

using report::DocumentParameter;
using report::ParameterKind;

// Only checks that the value is a whole number; no range is applied. A missing option throws
// through required().
int wholeOption(const Arguments& args, const QString& name) {
  const QString text = args.required(name);
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok) throw Error(QStringLiteral("--%1 attend un nombre entier, pas « %2 ».").arg(name, text));
  return n;
}

// One parameter of the document, from the word after its name or from its option.
QVariant readParameter(const Arguments& args, const QString& document,
                       const DocumentParameter& parameter) {
  const QString& name = parameter.name;
  // A parameter taken from a word reads the second free word, since the first names the document.
  // value(1) gives empty text when that word is absent.
  const QString given = parameter.word ? args.positional.value(1) : args.option(name);
  switch (parameter.kind) {
    case ParameterKind::Annex: {
      bool ok = false;
      const int n = given.toInt(&ok);
      // Empty or non-numeric text fails toInt, so a missing annex number is reported in the same
      // way as one outside 1 to 7.
      if (!ok || n < 1 || n > 7)
        throw Error(QStringLiteral("« print %1 » attend un numéro d'annexe de 1 à 7, pas « %2 ».")
                        .arg(document, given));
      return n;
    }
    case ParameterKind::Choice: {
      // A choice given as a word is checked as it stands, empty included. A choice given by option
      // must be present, through required().
      const QString word = parameter.word ? given : args.required(name);
      if (parameter.words.contains(word)) return word;
      throw Error(QStringLiteral("%1 attend %2, pas « %3 ».")
                      .arg(parameter.word ? QStringLiteral("« print %1 »").arg(document)
                                          : QStringLiteral("--") + name,
                           parameter.words.join(QStringLiteral("|")), word));
    }
    case ParameterKind::Whole:
      return wholeOption(args, name);
    case ParameterKind::Range: {
      // An absent value falls back to the parameter's fallback text before the range check.
      // Example: with low 1 and high 5, "6" throws "attend 1 à 5, pas « 6 »".
      const QString text = given.isEmpty() ? parameter.fallback : given;
      bool ok = false;
      const int n = text.toInt(&ok);
      if (!ok || n < parameter.low || n > parameter.high)
        throw Error(QStringLiteral("--%1 attend %2 à %3, pas « %4 ».")
                        .arg(name)
                        .arg(parameter.low)
                        .arg(parameter.high)
                        .arg(text));
      return n;
    }
    case ParameterKind::Date:
      // A date parameter marked todayWhenAbsent defaults to today's date. Any other date parameter
      // is required.
      return dateOption(args, name, parameter.todayWhenAbsent ? QDate::currentDate() : QDate());
    case ParameterKind::Text:
      return args.required(name);
  }
  // Reached only for a kind the switch does not name, and gives a null QVariant.
  return {};
}

QVariantMap readParameters(const Arguments& args, const report::DocumentEntry& document) {
  QVariantMap parameters;
  for (const DocumentParameter& parameter : document.parameters) {
    const auto& [other, word] = parameter.onlyWhen;
    // A parameter with onlyWhen is read only when an earlier parameter was read with the given
    // word. The map holds only parameters already read, so the condition depends on the declared
    // order.
    if (!other.isEmpty() && parameters.value(other).toString() != word) continue;
    parameters.insert(parameter.name, readParameter(args, document.name, parameter));
  }
  return parameters;
}

int print(const Arguments& args, QTextStream& out) {
  const QString kind = args.positional.value(0);
  const QString pdf = args.option(QStringLiteral("pdf"));
  const QString text = args.option(QStringLiteral("text"));
  // Exactly one of --pdf and --text must be given. Giving both, or neither, is refused before the
  // database is opened.
  if (pdf.isEmpty() == text.isEmpty())
    throw Error(
        QStringLiteral("« print » attend --pdf FICHIER ou --text FICHIER (l'un des deux)."));
  TDatadeclaration data(args.configuration());
  data.open();
  const QSqlDatabase db = data.database();
  const report::DocumentEntry* document = report::findDocument(kind);
  // The company is skipped only for a known document that does not need one, in which case a
  // default ActiveCompany is passed. In every other case --company is resolved here, before the
  // unknown-document check.
  const ActiveCompany company =
      document && !document->needsCompany ? ActiveCompany() : companyOf(args, data);
  if (!document) throw Error(report::unknownDocument(kind));
  const QVariantMap parameters = readParameters(args, *document);
  // As the summary window does when it opens: the summary of this company, then the print.
  if (document->needsSummary)
    declaration::computeSummary(db, company, declaration::SummaryVariant::Window);
  const report::PreparedReport prepared = document->prepare(db, company, parameters);
  // Both writers return the number of pages written, which is reported together with the file that
  // was written.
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
