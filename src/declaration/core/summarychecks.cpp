#include "declaration/core/summarychecks.h"

#include "declaration/core/filingformat.h"
#include "declaration/core/recordlayout.h"

namespace sorel::declaration {
namespace {

using Severity = Problem::Severity;

// Joins line numbers in French style: {33} gives "33", {33, 34, 35} gives "33, 34 et 35", and an
// empty list gives an empty string.
QString lineList(const QList<int>& lines) {
  QStringList texts;
  for (int line : lines) texts << QString::number(line);
  if (texts.size() < 2) return texts.join(QString());
  const QString last = texts.takeLast();
  return texts.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
}

// Why a row's withholding reaches no line, where it can be told.
QString whyNoLine(const AnnexRowCursor& row, bool withAnnexeVII) {
  const auto text = [&row](std::string_view column) {
    return row.value(column).toString().trimmed();
  };
  const int annex = row.annex();
  // The tests run in order and the first match gives the reason. For annex 7, a company without
  // the Annexe VII option is explained before any NUMERORECAP problem.
  if (annex == 7 && !withAnnexeVII)
    return QStringLiteral("la case « Ajouter Annexe 7 au récap » de la société n'est pas cochée");
  if (annex == 7)
    return QStringLiteral(
               "la ligne du récapitulatif (NUMERORECAP « %1 ») n'est pas une ligne de 1 "
               "à %2")
        .arg(text("NUMERORECAP"))
        .arg(kSummaryLines);
  // For annexes 2 to 4, an empty PHYSIQUEMORALE is reported before any other cause.
  if (annex >= 2 && annex <= 4 && text("PHYSIQUEMORALE").isEmpty())
    return QStringLiteral("« Physique/Morale » est vide");
  if (annex == 4)
    return QStringLiteral(
               "le type de montant servi « %1 » et les montants remplis ne mènent à "
               "aucune ligne")
        .arg(text("TYPEMONTANTSERVIS"));
  // For annex 5, a positive ASSIETETVA is named as the only filled amount, since no line takes it.
  if (annex == 5 && filing::amountOf(row.value(std::string_view("ASSIETETVA"))) > 0)
    return QStringLiteral(
        "seule l'assiette de TVA (ASSIETETVA) est remplie, aucune ligne ne la "
        "reprend");
  // This generic reason covers every remaining case, including annexes 1 and 6.
  return QStringLiteral("aucun des montants remplis ne mène à une ligne");
}

}  // namespace

// withAnnexeVII_ is declared before window_ and generation_, so it is already set when they are
// built from it. Reordering the fields would hand them an uninitialised value.
SummaryChecks::SummaryChecks(const ActiveCompany& company)
    : company_(company),
      withAnnexeVII_(company.AjouterAnnexeVII == QLatin1String("O")),
      window_(SummaryVariant::Window, withAnnexeVII_),
      generation_(SummaryVariant::Generation, withAnnexeVII_) {}

void SummaryChecks::add(const AnnexRowCursor& row, QList<Problem>& warnings) {
  const int annex = row.annex();
  const ColumnValue value = [&row](std::string_view column) { return row.value(column); };
  QList<Problem> ignored;  // unreadable values are the files' errors, reported by the scan
  window_.add(annex, row.orderNumber(), value, ignored);
  generation_.add(annex, row.orderNumber(), value, ignored);
  // Feeds come from the Generation variant, so multi-line and no-line warnings describe what the
  // file declares, not what the window shows.
  const QList<SummaryFeed> feeds =
      summaryFeeds(annex, value, SummaryVariant::Generation, withAnnexeVII_);
  for (const QString& column : withheldColumns(annex)) {
    const QVariant& withheld = row.value(column);
    // Zero, negative and unreadable amounts are not checked. Each remaining withheld column is
    // matched only against feeds of that same column.
    if (filing::amountOf(withheld) <= 0) continue;
    QList<int> lines;
    for (const SummaryFeed& feed : feeds)
      if (feed.withheld == column) lines << feed.line;
    QString message;
    if (lines.isEmpty())
      message = QStringLiteral("retenue comptée sur aucune ligne du récapitulatif : ") +
                whyNoLine(row, withAnnexeVII_);
    else if (lines.size() > 1)
      message = QStringLiteral(
                    "retenue comptée en entier sur chacune des lignes %1 du "
                    "récapitulatif : le total des retenues la compte %2 fois")
                    .arg(lineList(lines))
                    .arg(lines.size());
    else
      continue;
    warnings.append(filingProblem(Severity::Warning, annex, row.orderNumber(),
                                  rowPlace(annex, row.orderNumber()), column,
                                  filing::shownValue(withheld), message));
  }
}

QList<Problem> SummaryChecks::finish(const QSqlDatabase& db) const {
  QList<Problem> warnings;
  const auto types = summaryLineTypes(db);
  QList<Problem> ignored;
  // Both variants are formatted with the same line types, so a zone differs only where the totals
  // differ. Formatting problems are dropped here.
  const QList<SummaryRow> windowRows = summaryRows(window_, types, ignored);
  const QList<SummaryRow> fileRows = summaryRows(generation_, types, ignored);
  // A stored amount that neither computation gives was typed in the summary window (or the
  // annexes changed since): the generation replaces it by the computed one.
  for (const SummaryRow& stored : readSummary(db, company_.scope())) {
    // ORDRE 1 to 49 maps to index 0 to 48 of the computed rows; a stored row outside that range is
    // skipped.
    const int at = stored.ordre - 1;
    if (at < 0 || at >= fileRows.size()) continue;
    for (const QString& zone : {QStringLiteral("ZONE2"), QStringLiteral("ZONE4")}) {
      const QString kept = stored.zone(zone).toString();
      const QString computed = fileRows[at].zone(zone).toString();
      if (kept == computed || kept == windowRows[at].zone(zone).toString()) continue;
      warnings.append(filingProblem(
          Severity::Warning, 0, stored.ordre,
          QStringLiteral("Tableau récapitulatif, ligne %1").arg(stored.ordre), zone, kept,
          QStringLiteral("montant différent du calcul sur les annexes (%1) : changé à la main ou "
                         "annexes modifiées depuis ; la génération écrit le montant calculé")
              .arg(computed)));
    }
  }
  // The summary window puts a value-added-tax withholding equal to its base in line 34, the
  // file in line 33.
  const double moved = window_.withheld(34) - generation_.withheld(34);
  const double movedBase = window_.base(34) - generation_.base(34);
  // Any nonzero difference gives a single warning, placed at ORDRE 34 with annex 0 because it
  // belongs to the summary, not to one annex row.
  if (moved != 0 || movedBase != 0)
    warnings.append(filingProblem(
        Severity::Warning, 0, 34, QStringLiteral("Tableau récapitulatif, lignes 33 et 34"),
        QStringLiteral("RETENUESURTVA"), values::amountText(moved),
        QStringLiteral("la fenêtre du récapitulatif montre en ligne 34 une retenue sur "
                       "TVA de %1 (base %2) que le fichier déclare en ligne 33")
            .arg(values::amountText(moved), values::amountText(movedBase))));
  return warnings;
}

}  // namespace sorel::declaration
