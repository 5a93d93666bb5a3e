/*
 * Runs the four declaration commands: verify, summary, generate and check. Each one opens the
 * data, resolves the company, calls the declaration core and prints its result. Failures reach the
 * dispatcher as thrown Error, including check's own refusal, which comes only after the problem
 * list and counts have been printed.
 */
#include "annexes/core/verification.h"
#include "cli/commands.h"
#include "datastore/core/error.h"
#include "declaration/core/generation.h"
#include "declaration/core/preflight.h"

// The declaration: verification, summary, filing files and their check.
namespace sorel::cli {
namespace {

int verify(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  // verifyBeforeGeneration signals any failure by throwing. The end message is printed only when
  // every check has passed.
  declaration::verifyBeforeGeneration(data.database(), companyOf(args, data).scope());
  out << annexes::endMessage() << '\n';
  return 0;
}

int summary(const Arguments& args, QTextStream& out) {
  // Without --variant the window variant is used. Any word other than window or generation is
  // refused before the database is opened.
  const QString variant = args.options.value(QStringLiteral("variant"), QStringLiteral("window"));
  if (variant != QLatin1String("window") && variant != QLatin1String("generation"))
    throw Error(QStringLiteral("--variant attend window ou generation, pas « %1 ».").arg(variant));
  TDatadeclaration data(args.configuration());
  data.open();
  const ActiveCompany company = companyOf(args, data);
  // computeSummary first writes the summary for this company. readSummary then reads the rows back
  // for the scope, and each one is printed as ORDRE;ZONE1;ZONE2;ZONE3;ZONE4.
  declaration::computeSummary(data.database(), company,
                              variant == QLatin1String("window")
                                  ? declaration::SummaryVariant::Window
                                  : declaration::SummaryVariant::Generation);
  for (const declaration::SummaryRow& row :
       declaration::readSummary(data.database(), company.scope()))
    out << row.ordre << ';' << row.zone1 << ';' << row.zone2 << ';' << row.zone3 << ';' << row.zone4
        << '\n';
  return 0;
}

int generate(const Arguments& args, QTextStream& out) {
  // --kind and --out are both required and read before the database is opened, so a missing one
  // fails without touching the base.
  const int kind = declaration::declarationKind(args.required(QStringLiteral("kind")));
  const QString directory = args.required(QStringLiteral("out"));
  TDatadeclaration data(args.configuration());
  data.open();
  declaration::generateDeclaration(data.database(), companyOf(args, data), kind, directory);
  out << declaration::kGenerationDone << '\n';
  return 0;
}

int check(const Arguments& args, QTextStream& out) {
  TDatadeclaration data(args.configuration());
  data.open();
  const declaration::CheckReport report =
      declaration::check(data.database(), companyOf(args, data));
  for (const QString& line : problemLines(report.errors, report.warnings)) out << line << '\n';
  out << QStringLiteral("%1 erreur(s), %2 avertissement(s)\n")
             .arg(report.errors.size())
             .arg(report.warnings.size());
  // Problems are always printed, warnings alone included. When the report is not ok, the command
  // then ends with status 1 through the dispatcher.
  if (!report.ok())
    throw Error(QStringLiteral("La génération serait refusée : corrigez les erreurs listées."));
  return 0;
}

}  // namespace

QList<Command> declarationCommands() {
  return {
      {QStringLiteral("verify"),
       QStringLiteral("verify --company CODE12 [--exercise AAAA]\nles sept vérifications"), verify},
      {QStringLiteral("summary"),
       QStringLiteral("summary --company CODE12 [--exercise AAAA] [--variant window|generation]\n"
                      "calcule le récapitulatif, affiche ORDRE;ZONE1;ZONE2;ZONE3;ZONE4"),
       summary},
      {QStringLiteral("generate"),
       QStringLiteral("generate --company CODE12 [--exercise AAAA] --kind 0|1|2 --out DOSSIER\n"
                      "vérifications, récapitulatif, fichiers DECEMP_AA et ANXEMP_n_AA_1"),
       generate},
      {QStringLiteral("check"),
       QStringLiteral("check --company CODE12 [--exercise AAAA]\nliste erreurs et avertissements"),
       check},
  };
}

}  // namespace sorel::cli
