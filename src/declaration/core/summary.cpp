/*
 * Computes the summary table of withholdings from the annex rows of a company's exercise, then
 * stores it and reads it back. A fixed list of rules says, for each annex, which rows feed which
 * summary line and through which base and withheld columns, while annex 7 rows name their line
 * themselves. SummaryTotals sums row by row, and summaryFeeds names the same feeds without
 * summing. summaryRows formats the sums with each line's type from TYPERETENUE and adds a total
 * line. computeSummary runs the whole path and writes the result per company and to the shared
 * tables, or empties them and throws when anything failed.
 */
#include "declaration/core/summary.h"

#include <QSqlQuery>

#include "datastore/core/activecompany.h"
#include "datastore/core/procedures.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "declaration/core/annexrows.h"
#include "declaration/core/filingformat.h"

namespace sorel::declaration {
namespace {

using filing::amountOf;

// What a rule reads of the row being added.
struct RowReader {
  // The row is a function from column name to value, held by reference, so the reader must not
  // outlive it.
  const ColumnValue& row;
  double amount(const char* column) const { return amountOf(row(column)); }
  // The amount must be strictly above zero, so a zero amount does not count.
  bool positive(const char* column) const { return amount(column) > 0; }
  QString text(const char* column) const { return row(column).toString(); }
  // The text is compared exactly, with no trimming.
  bool is(const char* column, const char* value) const {
    return text(column) == QLatin1String(value);
  }
};

// A line fed by one annex: base column (none for line 3), withheld column, condition.
struct SummaryRule {
  int line;
  int annex;
  const char* base;
  const char* withheld;
  // Decides whether a row of the annex feeds the line, and the variant lets the generation and the
  // window differ.
  std::function<bool(const RowReader&, SummaryVariant)> applies;
};

// Any other value of PHYSIQUEMORALE matches neither physical nor legal, so such a row skips every
// line split by person.
bool physical(const RowReader& r) {
  return r.is("PHYSIQUEMORALE", "1");
}
bool legal(const RowReader& r) {
  return r.is("PHYSIQUEMORALE", "2");
}

// Annexe II gross amounts of lines 4, 5, 45 and 46.
bool annexIIGross(const RowReader& r) {
  return r.positive("MONTANTBRUT") && !r.is("TYPEMONTANTSERVIS", "6");
}

// Annexe IV TYPEMONTANTSERVIS read as a whole number; nullopt when it is none.
std::optional<int> kindNumber(const RowReader& r) {
  bool ok = false;
  // The text is trimmed first, so " 3 " reads as 3, while blank or non-numeric text gives nullopt.
  const int kind = r.text("TYPEMONTANTSERVIS").trimmed().toInt(&ok);
  return ok ? std::optional<int>(kind) : std::nullopt;
}

bool kindBelowSix(const RowReader& r) {
  const auto kind = kindNumber(r);
  // A kind that is no number counts as not below six.
  return kind && *kind < 6;
}

bool sameTaxBase(const RowReader& r) {
  // The two amounts must be exactly equal.
  return r.amount("RETENUESURTVA") == r.amount("BASERETENUETVA");
}

using V = SummaryVariant;

const QList<SummaryRule>& rules() {
  // The list is built once. A row is checked against every rule of its annex and adds to every
  // line whose rule applies.
  static const QList<SummaryRule> list = {
      {1, 1, "TOTALREVENU", "RETENUEOPERES",
       [](const RowReader& r, V) {
         return r.positive("RETENUEOPERES") || r.amount("RETENUES20") == 0;
       }},
      {2, 1, "TOTALREVENU", "RETENUES20",
       [](const RowReader& r, V) { return r.positive("RETENUES20"); }},
      {3, 1, nullptr, "RETENUECONJONCTURELLE", [](const RowReader&, V) { return true; }},
      {4, 2, "MONTANTBRUT", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return annexIIGross(r) && r.positive("RETENUESOPERES") &&
                !r.is("OPERATEURTELEPHONIQUE", "O") && physical(r);
       }},
      {5, 2, "MONTANTBRUT", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return annexIIGross(r) && r.positive("RETENUESOPERES") &&
                !r.is("OPERATEURTELEPHONIQUE", "O") && legal(r);
       }},
      {6, 4, "MONTANTBRUTS", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("MONTANTBRUTS") && kindBelowSix(r) && physical(r);
       }},
      {7, 4, "MONTANTBRUTS", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("MONTANTBRUTS") && kindBelowSix(r) && legal(r);
       }},
      {8, 2, "HONORAIRESERVIS", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return r.positive("HONORAIRESERVIS") && r.is("NONSOUMISEREGIMEREEL", "O");
       }},
      {9, 2, "HONORAIRESERVIS", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return r.positive("HONORAIRESERVIS") && !r.is("NONSOUMISEREGIMEREEL", "O");
       }},
      {10, 2, "REMUNERATIONARTISTES", "RETENUESOPERES",
       [](const RowReader& r, V) { return r.positive("REMUNERATIONARTISTES"); }},
      {11, 2, "LOYERSHOTELS", "RETENUESOPERES",
       [](const RowReader& r, V) { return r.positive("LOYERSHOTELS"); }},
      {12, 2, "MONTANTBRUT", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return r.positive("MONTANTBRUT") && r.is("TYPEMONTANTSERVIS", "6") &&
                !r.is("OPERATEURTELEPHONIQUE", "O");
       }},
      {13, 3, "INTERETDESCOMPTES", "MONTANTRETENUES",
       [](const RowReader& r, V) { return r.positive("INTERETDESCOMPTES"); }},
      {14, 3, "INTERETCAPITAUX", "MONTANTRETENUES",
       [](const RowReader& r, V) { return r.positive("INTERETCAPITAUX") && physical(r); }},
      {15, 3, "INTERETCAPITAUX", "MONTANTRETENUES",
       [](const RowReader& r, V) { return r.positive("INTERETCAPITAUX") && legal(r); }},
      {16, 3, "INTERETCAPITAUX", "MONTANTRETENUES",
       [](const RowReader& r, V) {
         return r.positive("INTERETCAPITAUX") && r.is("TYPEIDENTIFIANT", "4") && physical(r);
       }},
      {17, 3, "INTERETCAPITAUX", "MONTANTRETENUES",
       [](const RowReader& r, V) {
         return r.positive("INTERETCAPITAUX") && r.is("TYPEIDENTIFIANT", "4") && legal(r);
       }},
      {18, 2, "MONTANTPRIMESCONSEIL", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return r.positive("MONTANTPRIMESCONSEIL") && r.is("ACTIONJETON", "O") && physical(r);
       }},
      {19, 4, "REVENUSVELEURMOBILIER", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("REVENUSVELEURMOBILIER") && r.is("ACTIONPART", "O");
       }},
      {20, 2, "MONTANTPRIMESCONSEIL", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return r.positive("MONTANTPRIMESCONSEIL") && !r.is("ACTIONJETON", "O") && physical(r);
       }},
      {21, 2, "MONTANTPRIMESCONSEIL", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return r.positive("MONTANTPRIMESCONSEIL") && !r.is("ACTIONJETON", "O") && legal(r);
       }},
      {22, 4, "REVENUSVELEURMOBILIER", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("REVENUSVELEURMOBILIER") && !r.is("ACTIONPART", "O") && physical(r);
       }},
      {23, 4, "REVENUSVELEURMOBILIER", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("REVENUSVELEURMOBILIER") && !r.is("ACTIONPART", "O") && legal(r);
       }},
      {24, 2, "REMUNIRATIONS", "RETENUESOPERES",
       [](const RowReader& r, V) { return r.positive("REMUNIRATIONS"); }},
      {25, 3, "INTERETPRETS", "MONTANTRETENUES",
       [](const RowReader& r, V) { return r.positive("INTERETPRETS"); }},
      {26, 2, "PLUSVALUE", "RETENUESOPERES",
       [](const RowReader& r, V) { return r.positive("PLUSVALUE"); }},
      {27, 4, "PLUSVALUE", "RETENUS",
       [](const RowReader& r, V) { return r.positive("PLUSVALUE") && physical(r); }},
      {28, 4, "PLUSVALUE", "RETENUS",
       [](const RowReader& r, V) { return r.positive("PLUSVALUE") && legal(r); }},
      {29, 5, "MONTANT15", "RETENUESMARCHES",
       [](const RowReader& r, V) { return r.positive("MONTANT15"); }},
      {30, 5, "EXPORT10", "RETENUESMARCHES",
       [](const RowReader& r, V) { return r.positive("EXPORT10"); }},
      {31, 5, "MONTANT2_3_10", "RETENUESMARCHES",
       [](const RowReader& r, V) { return r.positive("MONTANT2_3_10"); }},
      {32, 5, "MARCHES", "RETENUESMARCHES",
       [](const RowReader& r, V) {
         return r.positive("MARCHES") && !r.is("ENTREPRISEPUBLIQUE", "O");
       }},
      {33, 2, "BASERETENUETVA", "RETENUESURTVA",
       [](const RowReader& r, V variant) {
         return r.positive("BASERETENUETVA") && (variant == V::Generation || !sameTaxBase(r));
       }},
      {34, 2, "BASERETENUETVA", "RETENUESURTVA",
       [](const RowReader& r, V variant) {
         return variant == V::Window && r.positive("BASERETENUETVA") && sameTaxBase(r);
       }},
      {34, 4, "MONTANTBRUTS", "RETENUESURTVA",
       [](const RowReader& r, V) { return r.positive("RETENUESURTVA"); }},
      {35, 4, "REMUNIRATIONS", "RETENUS",
       [](const RowReader& r, V) { return r.positive("REMUNIRATIONS"); }},
      {36, 4, "MONTANTBRUTS", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("MONTANTBRUTS") && r.is("TYPEMONTANTSERVIS", "7");
       }},
      {37, 4, "MONTANTBRUTS", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("MONTANTBRUTS") && r.is("TYPEMONTANTSERVIS", "8");
       }},
      {38, 6, "MONTANTPPFORFAITAIRE", "AVANCEPPFORFAITAIRE",
       [](const RowReader& r, V) { return r.positive("MONTANTPPFORFAITAIRE"); }},
      {39, 6, "VENTESVIN", "RETENUESVIN", [](const RowReader&, V) { return true; }},
      {40, 4, "MONTANTPLUSVALUE", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("MONTANTPLUSVALUE") && physical(r) && !r.is("JETONPRESENCE", "O");
       }},
      {41, 4, "MONTANTPLUSVALUE", "RETENUS",
       [](const RowReader& r, V) { return r.positive("MONTANTPLUSVALUE") && legal(r); }},
      {42, 4, "MONTANTBRUTS", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("MONTANTBRUTS") && r.is("TYPEMONTANTSERVIS", "6") && physical(r);
       }},
      {43, 4, "MONTANTBRUTS", "RETENUS",
       [](const RowReader& r, V) {
         return r.positive("MONTANTBRUTS") && r.is("TYPEMONTANTSERVIS", "6") && legal(r);
       }},
      {44, 4, "MONTANPARADIS", "RETENUS",
       [](const RowReader& r, V) { return r.positive("MONTANPARADIS"); }},
      {45, 2, "MONTANTBRUT", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return annexIIGross(r) && r.is("OPERATEURTELEPHONIQUE", "O") && physical(r);
       }},
      {46, 2, "MONTANTBRUT", "RETENUESOPERES",
       [](const RowReader& r, V) {
         return annexIIGross(r) && r.is("OPERATEURTELEPHONIQUE", "O") && legal(r);
       }},
      {47, 6, "MONTANTJEUX", "RETENUEJEUX",
       [](const RowReader& r, V) { return r.positive("MONTANTJEUX"); }},
      {48, 6, "MONTANTINF20000", "RETENUEINF20000",
       [](const RowReader& r, V) { return r.positive("MONTANTINF20000"); }},
  };
  return list;
}

QString formattedAmount(double dinars, int line, const char* column, QList<Problem>& problems) {
  try {
    return filing::amountText(dinars);
  } catch (const filing::FormatFault& fault) {
    problems.append(filingProblem(Problem::Severity::Error, 0, line,
                                  QStringLiteral("Tableau récapitulatif, ligne %1").arg(line),
                                  QLatin1String(column), values::amountText(dinars),
                                  fault.reason()));
    // Fifteen zeros keep the line in the table, while the problem makes computeSummary refuse the
    // whole table.
    return QString(15, QLatin1Char('0'));
  }
}

// A zone read as a number and divided, empty when blank or not a number.
std::optional<double> zoneNumber(const QString& zone, double divisor) {
  bool ok = false;
  const double value = zone.trimmed().toDouble(&ok);
  // A ZONE2 of "000000012345000" with divisor 1000 gives 12345.
  return ok ? std::optional<double>(value / divisor) : std::nullopt;
}

}  // namespace

QVariant SummaryRow::zone(const QString& column) const {
  if (column == QLatin1String("ZONE1")) return zone1;
  if (column == QLatin1String("ZONE2")) return zone2;
  if (column == QLatin1String("ZONE3")) return zone3;
  if (column == QLatin1String("ZONE4")) return zone4;
  // Any other column name gives a null value.
  return {};
}

SummaryTotals::SummaryTotals(SummaryVariant variant, bool withAnnexeVII)
    : variant_(variant), withAnnexeVII_(withAnnexeVII) {}

void SummaryTotals::add(int annex, int orderNumber, const ColumnValue& row,
                        QList<Problem>& problems) {
  const RowReader reader{row};
  if (annex == 7) {
    // An annex 7 row names its own line. Lines outside 1 to kSummaryLines are ignored without a
    // problem, and so is text that is no number, since it reads as 0.
    const int line = row("NUMERORECAP").toInt();
    if (withAnnexeVII_ && line >= 1 && line <= kSummaryLines) {
      base_[line - 1] += reader.amount("MONTANTPAYES");
      withheld_[line - 1] += reader.amount("RETENUALASOURCE");
    }
    return;
  }
  // The Annexe IV lines 6 and 7 read the kind as a number whenever the gross amount is positive.
  if (annex == 4 && reader.positive("MONTANTBRUTS") && !kindNumber(reader)) {
    // The bad kind is reported as an error, yet the row still goes through the rules below and
    // feeds every line that does not read the kind as a number.
    problems.append(filingProblem(
        Problem::Severity::Error, annex, orderNumber, rowPlace(annex, orderNumber),
        QStringLiteral("TYPEMONTANTSERVIS"), filing::shownValue(row("TYPEMONTANTSERVIS")),
        QStringLiteral("le type de montant servi doit être un nombre entier")));
  }
  for (const SummaryRule& rule : rules()) {
    // Every matching rule adds, so one row may feed several lines.
    if (rule.annex != annex || !rule.applies(reader, variant_)) continue;
    // Each line is kept at index line - 1.
    if (rule.base) base_[rule.line - 1] += reader.amount(rule.base);
    withheld_[rule.line - 1] += reader.amount(rule.withheld);
  }
}

QList<SummaryFeed> summaryFeeds(int annex, const ColumnValue& row, SummaryVariant variant,
                                bool withAnnexeVII) {
  // Chooses the same lines as SummaryTotals::add but lists the columns that feed each line instead
  // of summing; the annex 4 kind error is not reported here.
  QList<SummaryFeed> feeds;
  if (annex == 7) {
    const int line = row("NUMERORECAP").toInt();
    if (withAnnexeVII && line >= 1 && line <= kSummaryLines)
      feeds.append({line, QStringLiteral("RETENUALASOURCE"), QStringLiteral("MONTANTPAYES")});
    return feeds;
  }
  const RowReader reader{row};
  for (const SummaryRule& rule : rules())
    if (rule.annex == annex && rule.applies(reader, variant))
      feeds.append({rule.line, QLatin1String(rule.withheld),
                    rule.base ? QLatin1String(rule.base) : QString()});
  return feeds;
}

QStringList withheldColumns(int annex) {
  if (annex == 7) return {QStringLiteral("RETENUALASOURCE")};
  QStringList columns;
  for (const SummaryRule& rule : rules()) {
    // Collects the distinct withheld columns in rule order, so annex 2 gives RETENUESOPERES then
    // RETENUESURTVA.
    const QString column = QLatin1String(rule.withheld);
    if (rule.annex == annex && !columns.contains(column)) columns << column;
  }
  return columns;
}

std::array<SummaryLineType, kSummaryLines> summaryLineTypes(const QSqlDatabase& db) {
  // Lines without a type keep an empty code and an empty zone.
  std::array<SummaryLineType, kSummaryLines> types{};
  QSqlQuery query = runQuery(db, QStringLiteral("SELECT CODEFISCAL, ZONERESERVEE, "
                                                "ZONERESERVEESPACE FROM TYPERETENUE "
                                                "ORDER BY NUMEROTYPE"));
  // Line k+1 takes the k-th type in NUMEROTYPE order.
  for (int k = 0; k < kSummaryLines && nextRecord(query); ++k) {
    types[k].codeFiscal = query.value(0).toString();
    // The zone is five spaces when ZONERESERVEESPACE is O, and the stored ZONERESERVEE otherwise.
    types[k].zone3 = fieldValue(query, 2).toString() == QLatin1String("O")
                         ? QString(5, QLatin1Char(' '))
                         : query.value(1).toString();
  }
  return types;
}

QList<SummaryRow> summaryRows(const SummaryTotals& totals,
                              const std::array<SummaryLineType, kSummaryLines>& types,
                              QList<Problem>& problems) {
  QList<SummaryRow> rows;
  double grandTotal = 0;
  for (int line = 1; line <= kSummaryLines; ++line) {
    const SummaryLineType& type = types[line - 1];
    const QString base = line == 3 ? QString(15, QLatin1Char(' '))
                                   : formattedAmount(totals.base(line), line, "ZONE2", problems);
    rows.append({line, type.codeFiscal, base, type.zone3,
                 formattedAmount(totals.withheld(line), line, "ZONE4", problems)});
    // The grand total sums the unformatted amounts, including any that failed to format.
    grandTotal += totals.withheld(line);
  }
  // A last line with code 999 holds only the grand total, in ZONE4.
  rows.append({kSummaryTotalLine, QStringLiteral("999"), QString(15, QLatin1Char(' ')),
               QString(5, QLatin1Char(' ')),
               formattedAmount(grandTotal, kSummaryTotalLine, "ZONE4", problems)});
  return rows;
}

namespace {

Row summaryRecord(const SummaryRow& row) {
  return {{QStringLiteral("ORDRE"), row.ordre},
          {QStringLiteral("ZONE1"), row.zone1},
          {QStringLiteral("ZONE2"), row.zone2},
          {QStringLiteral("ZONE3"), row.zone3},
          {QStringLiteral("ZONE4"), row.zone4}};
}

void writeSharedSummary(const QSqlDatabase& db, const QList<SummaryRow>& rows, bool typeTotals) {
  // Clearing, resetting and inserting run in one transaction, committed only after every row is
  // written.
  Transaction transaction(db);
  procedures::effacerRecap(db);
  // A type no row names (all of them when there are no rows) keeps no earlier total.
  if (typeTotals)
    runQuery(db, QStringLiteral("UPDATE TYPERETENUE SET TOTALBASE = NULL, TOTALRETENUE = NULL"));
  BulkWriter summary(db, QStringLiteral("TABLEAURECAPITULATIF"));
  BulkWriter types(db, QStringLiteral("TYPERETENUE"));
  for (const SummaryRow& row : rows) {
    Row record = summaryRecord(row);
    summary.insert(record);
    if (!typeTotals) continue;
    const SummaryCalculated calculated = calculatedFields(row, {});
    // Each row updates the type whose NUMEROTYPE equals the row's line number.
    types.update({{QStringLiteral("TOTALBASE"), QStringLiteral(":base")},
                  {QStringLiteral("TOTALRETENUE"), QStringLiteral(":retenue")}},
                 QStringLiteral("NUMEROTYPE = :ordre"),
                 {{QStringLiteral("base"), calculated.montantsbrut.value_or(0)},
                  {QStringLiteral("retenue"), calculated.retenues.value_or(0)},
                  {QStringLiteral("ordre"), row.ordre}});
  }
  transaction.commit();
}

}  // namespace

void writeSummary(const QSqlDatabase& db, const Scope& scope, const QList<SummaryRow>& rows) {
  // A generation and a summary window of the same company may meet here: the later one waits,
  // then writes again in a fresh transaction.
  retryOnConflict([&] {
    // The transaction and writers are made inside the retried lambda, so each try starts afresh.
    Transaction transaction(db);
    BulkWriter summary(db, QStringLiteral("RECAPSOCIETE"));
    // The scope's earlier rows are removed first, so with no rows the scope's summary ends empty.
    summary.remove(QStringLiteral("CODESOCIETE = :code AND EXERCICE = :exercice"),
                   {{QStringLiteral("code"), scope.codeSociete},
                    {QStringLiteral("exercice"), scope.exercice}});
    for (const SummaryRow& row : rows) {
      Row record = summaryRecord(row);
      record.insert(QStringLiteral("CODESOCIETE"), scope.codeSociete);
      record.insert(QStringLiteral("EXERCICE"), scope.exercice);
      summary.insert(record);
    }
    transaction.commit();
  });
}

void publishSummary(const QSqlDatabase& db, const QList<SummaryRow>& rows, bool typeTotals) {
  // The whole write is retried, clearing included.
  retryOnConflict([&] { writeSharedSummary(db, rows, typeTotals); });
}

SummaryResult computeSummary(const QSqlDatabase& db, const ActiveCompany& company,
                             SummaryVariant variant) {
  // The company and exercise are checked before any read.
  requireCompany(company.scope());
  requireExercise(company.Exercice);
  SummaryResult result;
  // Annex 7 counts only when AjouterAnnexeVII is O.
  SummaryTotals totals(variant, company.AjouterAnnexeVII == QLatin1String("O"));
  QList<Problem> problems;
  for (int annex = 1; annex <= 7; ++annex) {
    AnnexRowCursor cursor(db, annex, company.scope(), RowState::Stored);
    // The lambda reads the cursor's current row, so each call of add sees the row just reached.
    const ColumnValue value = [&cursor](std::string_view column) { return cursor.value(column); };
    while (cursor.next()) {
      // present marks each annex that has at least one stored row.
      result.present[annex - 1] = true;
      totals.add(annex, cursor.orderNumber(), value, problems);
    }
  }
  // Formatting may add its problems to those found in the rows.
  result.rows = summaryRows(totals, summaryLineTypes(db), problems);
  if (!problems.isEmpty()) {
    // Refused: this company's summary, the shared copy and the types' totals are left empty, so
    // no window shows an earlier computation or another company's figures as this one's.
    writeSummary(db, company.scope(), {});
    publishSummary(db, {});
    // refuseIfAny throws here, so the writes below happen only when there was no problem.
    refuseIfAny(problems);
  }
  // The per-company copy is written first, then the shared one.
  writeSummary(db, company.scope(), result.rows);
  publishSummary(db, result.rows);
  return result;
}

QList<SummaryLine> readSummaryLines(const QSqlDatabase& db, const Scope& scope) {
  QList<SummaryLine> lines;
  // The LEFT JOIN keeps lines that have no type, giving them an empty designation, and lines come
  // in ORDRE order.
  QSqlQuery query = runQuery(
      db,
      QStringLiteral("SELECT R.ORDRE, R.ZONE1, R.ZONE2, R.ZONE3, R.ZONE4, T.DESIGNATION "
                     "FROM RECAPSOCIETE R LEFT JOIN TYPERETENUE T ON T.NUMEROTYPE = R.ORDRE "
                     "WHERE R.CODESOCIETE = :code AND R.EXERCICE = :exercice ORDER BY R.ORDRE"),
      {{QStringLiteral("code"), scope.codeSociete}, {QStringLiteral("exercice"), scope.exercice}});
  while (nextRecord(query)) {
    const SummaryRow row{query.value(0).toInt(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString(),
                         query.value(4).toString()};
    // The zones are also read as numbers for display.
    lines.append({row, calculatedFields(row, query.value(5).toString())});
  }
  return lines;
}

QList<SummaryRow> readSummary(const QSqlDatabase& db, const Scope& scope) {
  QList<SummaryRow> rows;
  // Only the stored rows are kept; the computed numbers are dropped.
  for (const SummaryLine& line : readSummaryLines(db, scope)) rows.append(line.row);
  return rows;
}

SummaryCalculated calculatedFields(const SummaryRow& row, const QString& designation) {
  // ZONE2 and ZONE4 are amounts in thousandths of a dinar and ZONE3 is a rate in hundredths; each
  // is empty when blank.
  return {designation, zoneNumber(row.zone2, 1000), zoneNumber(row.zone3, 100),
          zoneNumber(row.zone4, 1000)};
}

}  // namespace sorel::declaration
