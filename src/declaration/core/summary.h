#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "datastore/core/activecompany.h"
#include "declaration/core/problem.h"

namespace sorel::declaration {

// The summary window puts an Annexe II value-added-tax row whose withholding equals its base in
// line 34; the generation puts every such row in line 33.
enum class SummaryVariant { Window, Generation };

constexpr int kSummaryLines = 48;
constexpr int kSummaryTotalLine = 49;

// One row of TABLEAURECAPITULATIF, formatted for the declaration file.
struct SummaryRow {
  int ordre = 0;
  QString zone1, zone2, zone3, zone4;

  // The zone named "ZONE1" to "ZONE4"; null for any other name.
  QVariant zone(const QString& column) const;
  bool operator==(const SummaryRow&) const = default;
};

struct SummaryResult {
  QList<SummaryRow> rows;         // 49 rows: lines 1 to 48, then the total line
  std::array<bool, 7> present{};  // annex n holds at least one row (index n - 1)
};

// The value of a column of the annex row being read.
using ColumnValue = std::function<QVariant(std::string_view column)>;

// The base and withheld totals of the 48 lines, fed one annex row at a time. Every rule is
// tested on its own for every row: one row can feed several lines.
class SummaryTotals {
 public:
  // withAnnexeVII: the company adds Annexe VII amounts to the summary (AJOUTERANNEXEVII "O").
  SummaryTotals(SummaryVariant variant, bool withAnnexeVII);

  // Adds the row of annex `annex` into the lines it feeds. A value the rules cannot read (an
  // Annexe IV TYPEMONTANTSERVIS that is not a whole number) is appended to problems.
  void add(int annex, int orderNumber, const ColumnValue& row, QList<Problem>& problems);

  double base(int line) const { return base_.at(line - 1); }
  double withheld(int line) const { return withheld_.at(line - 1); }

 private:
  SummaryVariant variant_;
  bool withAnnexeVII_;
  std::array<double, kSummaryLines> base_{};
  std::array<double, kSummaryLines> withheld_{};
};

// A line that a row's withheld column feeds.
struct SummaryFeed {
  int line = 0;
  QString withheld;  // the column of the row added into the line's withheld total
  QString base;      // the column added into its base total; empty for a line without base
};
// Every line the row of annex `annex` feeds, by the same rules as SummaryTotals.
QList<SummaryFeed> summaryFeeds(int annex, const ColumnValue& row, SummaryVariant variant,
                                bool withAnnexeVII);
// The columns of an annex's rows that the summary adds into its withheld totals.
QStringList withheldColumns(int annex);

// What each line takes from its withholding type: the k-th type in ascending NUMEROTYPE gives
// line k its CODEFISCAL and its reserved zone (5 spaces when ZONERESERVEESPACE is "O"). A line
// without a type keeps an empty code and "00000".
struct SummaryLineType {
  QString codeFiscal;
  QString zone3 = QStringLiteral("00000");
};
std::array<SummaryLineType, kSummaryLines> summaryLineTypes(const QSqlDatabase& db);

// The 49 formatted rows. An amount that cannot be written (negative) is appended to problems.
QList<SummaryRow> summaryRows(const SummaryTotals& totals,
                              const std::array<SummaryLineType, kSummaryLines>& types,
                              QList<Problem>& problems);

// Replaces the company's own summary (RECAPSOCIETE of the scope) by these rows, inside the
// caller's transaction when there is one. Desks working on other companies are not touched.
void writeSummary(const QSqlDatabase& db, const Scope& scope, const QList<SummaryRow>& rows);

// The shared copy: replaces TABLEAURECAPITULATIF by these rows and, with typeTotals, copies each
// row's amounts into TOTALBASE and TOTALRETENUE of the withholding type numbered like the row (the
// other types' totals are emptied), in
// one short transaction of its own, run again when another desk is writing the same copy. Called
// outside any other transaction, after the company's own summary is committed.
void publishSummary(const QSqlDatabase& db, const QList<SummaryRow>& rows, bool typeTotals = true);

// The summary computation: reads the seven annexes of the company and exercise as stored,
// computes the 49 rows, writes them. Throws Error when a row cannot be read, leaving the
// company's summary, the shared copy and the types' totals empty.
SummaryResult computeSummary(const QSqlDatabase& db, const ActiveCompany& company,
                             SummaryVariant variant);

// The company's summary rows in ascending ORDRE (empty until a summary has been computed).
QList<SummaryRow> readSummary(const QSqlDatabase& db, const Scope& scope);

// The calculated fields of a summary row shown in the summary window.
struct SummaryCalculated {
  QString libelleretenue;              // DESIGNATION of the type numbered ORDRE, or empty
  std::optional<double> montantsbrut;  // ZONE2 / 1000, empty when blank
  std::optional<double> taux;          // ZONE3 / 100, empty when blank
  std::optional<double> retenues;      // ZONE4 / 1000, empty when blank
};
SummaryCalculated calculatedFields(const SummaryRow& row, const QString& designation);

// A summary row with its calculated fields, as the summary window lists it.
struct SummaryLine {
  SummaryRow row;
  SummaryCalculated calculated;
};
// The company's summary rows in ascending ORDRE with their calculated fields, in one query (the
// designation of the type numbered like each row joined in).
QList<SummaryLine> readSummaryLines(const QSqlDatabase& db, const Scope& scope);

}  // namespace sorel::declaration
