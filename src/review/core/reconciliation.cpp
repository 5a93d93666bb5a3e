/*
 * Builds the year's reconciliation: gross and withheld amounts from three sources, added up into
 * one line per beneficiary key. reconcile opens one transaction as a snapshot and reads the
 * sources in a fixed order. First come supplier operations and salaries, the daily source, which
 * also record a DailyEntry for each row naming the certificate expected to carry it. Then come the
 * stored annex rows, and last the certificates the platform holds. readTej must run last, because
 * it marks as uncovered the months of those daily entries that no held certificate matches. The
 * rest of the file judges a line through gap, differs and differingSource, and formats it for the
 * command line and the checks before filing.
 */
#include "review/core/reconciliation.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "datastore/core/sql.h"
#include "datastore/core/values.h"
#include "declaration/core/annexrows.h"
#include "declaration/core/summary.h"
#include "review/core/beneficiarykey.h"
#include "tej/core/certificates.h"
#include "tej/core/tejformat.h"
#include "tej/core/tejxml.h"

namespace sorel::review {
namespace {

// Tolerance in dinars, which carry three decimals: a gap of 0.0004 counts as equal and a gap of
// 0.0006 differs.
constexpr double kHalfMillime = 0.0005;

// The lines being gathered, by key.
class Gathering {
 public:
  // operator[] creates the line on first use. The name comes from the first call that gives a
  // non-empty one and later names are ignored, so the reading order in reconcile (daily, annexes,
  // TEJ) decides which name a line shows.
  BeneficiaryLine& line(const QString& key, const QString& name) {
    BeneficiaryLine& line = lines_[key];
    line.key = key;
    if (line.name.isEmpty()) line.name = name.trimmed();
    return line;
  }
  // Marks the source present even when both amounts are zero, so a zero row still counts as the
  // beneficiary being in that source for differs().
  void add(Source source, const QString& key, const QString& name, const SourceRow& row) {
    SourceTotal& total = line(key, name).sources.at(std::size_t(source));
    total.present = true;
    total.gross += row.gross;
    total.withheld += row.withheld;
    total.rows << row;
  }
  // QMap values come out in ascending key order, which is the "by key" order the header promises
  // for Reconciliation::lines.
  QList<BeneficiaryLine> lines() const { return lines_.values(); }
  // Mutable access for readTej, which writes uncoveredMonths and sorts them after all amounts are
  // gathered.
  QMap<QString, BeneficiaryLine>& map() { return lines_; }

 private:
  QMap<QString, BeneficiaryLine> lines_;
};

// A daily withholding with the certificate that should carry it.
struct DailyEntry {
  // key ties the entry to its BeneficiaryLine; month and reference together match the (month,
  // reference) key that heldCertificates builds, so readTej can look the entry up.
  QString key;
  int month = 0;
  QString reference;
};

// Reads each withholding operation dated inside the exercise's calendar year, one result row per
// operation with its lines' gross and withheld summed.
void readSupplierOperations(const QSqlDatabase& db, const Scope& scope, Gathering& gathering,
                            QList<DailyEntry>& entries) {
  const int year = scope.exercice.toInt();
  // The range is half-open, from 1 January of the year up to but not including 1 January of the
  // next, so every time on the last day of the year is included.
  QSqlQuery query = runQuery(
      db,
      QStringLiteral(
          "SELECT R.EXERCICE, R.NUMERO, R.DATERETENUE, R.TYPEIDENTIFIANT, R.IDENTIFIANT, "
          "R.NOMBENEFICIARE, T.CODE, T.TYPEIDENTIFIANT, T.IDENTIFIANT, T.NOMBENEFICIAIRE, "
          "SUM(L.MONTANTBRUT), SUM(L.MONTANTRETENUE) FROM RTENUEALASOURCERECAP R "
          "JOIN RTENUEALASOURCE L ON L.CODESOCIETE = R.CODESOCIETE AND L.EXERCICE = R.EXERCICE "
          "AND L.NUMERO = R.NUMERO LEFT JOIN TIERS T ON T.CODE = R.CODE "
          "WHERE R.CODESOCIETE = :code AND R.DATERETENUE >= :first AND R.DATERETENUE < :next "
          "GROUP BY R.EXERCICE, R.NUMERO, R.DATERETENUE, R.TYPEIDENTIFIANT, R.IDENTIFIANT, "
          "R.NOMBENEFICIARE, T.CODE, T.TYPEIDENTIFIANT, T.IDENTIFIANT, T.NOMBENEFICIAIRE "
          "ORDER BY R.DATERETENUE, R.EXERCICE, R.NUMERO"),
      {{QStringLiteral("code"), scope.codeSociete},
       {QStringLiteral("first"), QDateTime(QDate(year, 1, 1), {})},
       {QStringLiteral("next"), QDateTime(QDate(year + 1, 1, 1), {})}});
  const QSqlRecord record = query.record();
  while (nextRecord(query)) {
    const auto at = [&](int i) { return fieldValue(query, record, i); };
    // The third party as it stands now, as the certificate takes it; the copy kept on the
    // operation when it is gone.
    const bool known = !at(6).isNull();
    // Column indexes follow the SELECT: 3 to 5 are the copies kept on the operation, and 7 to 9
    // are the TIERS columns, used when the join found the third party.
    const QString key = beneficiaryKey(at(known ? 7 : 3).toString(), at(known ? 8 : 4).toString());
    // The same reference a certificate for this operation carries, so readTej can tell whether the
    // platform holds it.
    const QString reference = tej::operationReference(at(0).toString(), at(1).toInt());
    const QDate date = at(2).toDateTime().date();
    gathering.add(Source::Daily, key, at(known ? 9 : 5).toString(),
                  {QStringLiteral("Opération %1 du %2").arg(reference, values::dateText(date)),
                   date.month(), tej::amountOf(at(10)), tej::amountOf(at(11))});
    // An entry is recorded for every operation, whatever its amounts, so each of them can mark a
    // month uncovered.
    entries << DailyEntry{key, date.month(), reference};
  }
}

// Reads the exercise's monthly salary withholdings. Gross is taxable income plus benefits in kind,
// and withheld is the sum of RETENUE, RETENUE20 and CONTRIBUTIONSOCIALE.
void readSalaries(const QSqlDatabase& db, const Scope& scope, Gathering& gathering,
                  QList<DailyEntry>& entries) {
  QSqlQuery query = runQuery(
      db,
      QStringLiteral(
          "SELECT R.MATRICULE, R.MOIS, R.NOMPRENOM, R.REVENUIMPOSABLE, R.AVANTAGENATURE, "
          "R.RETENUE, R.RETENUE20, R.CONTRIBUTIONSOCIALE, P.TYPEIDENTIFIANT, P.IDENTIFIANT, "
          "P.NOMPRENOM FROM RETENUEPERSONNEL R LEFT JOIN PERSONNEL P ON P.MATRICULE = R.MATRICULE "
          "WHERE R.CODESOCIETE = :code AND R.EXERCICE = :exercice ORDER BY R.MOIS, R.MATRICULE"),
      {{QStringLiteral("code"), scope.codeSociete}, {QStringLiteral("exercice"), scope.exercice}});
  const QSqlRecord record = query.record();
  while (nextRecord(query)) {
    const auto at = [&](int i) { return fieldValue(query, record, i); };
    const double gross = tej::amountOf(at(3)) + tej::amountOf(at(4));
    const double withheld = tej::amountOf(at(5)) + tej::amountOf(at(6)) + tej::amountOf(at(7));
    // A skipped row adds neither a line nor a DailyEntry, so it can never make its month
    // uncovered.
    if (gross == 0 && withheld == 0) continue;  // nothing paid: no certificate either
    const QString matricule = at(0).toString().trimmed();
    const int month = at(1).toInt();
    const QString key = beneficiaryKey(at(8).toString(), at(9).toString());
    // Falls back to the name kept on the withholding row when no PERSONNEL row matches the
    // matricule.
    const QString name = at(10).isNull() ? at(2).toString() : at(10).toString();
    gathering.add(
        Source::Daily, key, name,
        {QStringLiteral("Salaire %1, mois %2").arg(matricule).arg(month), month, gross, withheld});
    // The salary certificate's reference is built from the year, the month and the matricule,
    // mirroring what the TEJ file writes.
    entries << DailyEntry{key, month,
                          tej::salaryReference(scope.exercice.toInt(), month, matricule)};
  }
}

void readAnnexes(const QSqlDatabase& db, const ActiveCompany& company, Gathering& gathering) {
  // The company's "O" flag for Annexe VII is passed to summaryFeeds, so the feeds counted here are
  // those the summary uses for this company.
  const bool withAnnexeVII = company.AjouterAnnexeVII == QLatin1String("O");
  for (int annex = 1; annex <= 7; ++annex) {
    declaration::AnnexRowCursor rows(db, annex, company.scope(), declaration::RowState::Stored);
    const char* nameColumn = annex == 1 ? "NOMPRENOM" : "RAISONSOCIALE";
    while (rows.next()) {
      const declaration::ColumnValue value = [&](std::string_view column) {
        return rows.value(column);
      };
      // Each withheld column the summary adds for the row, once; the largest base as gross.
      QSet<QString> counted;
      double withheld = 0, gross = 0;
      for (const declaration::SummaryFeed& feed : declaration::summaryFeeds(
               annex, value, declaration::SummaryVariant::Generation, withAnnexeVII)) {
        // When two feeds name the same withheld column, the amount is added only once. For
        // example, two feeds on the same 50 column add 50, not 100.
        if (!counted.contains(feed.withheld)) {
          counted.insert(feed.withheld);
          withheld += tej::amountOf(rows.value(feed.withheld));
        }
        // Gross is the largest base, not a sum: bases of 1000 and 400 give 1000.
        if (!feed.base.isEmpty()) gross = std::max(gross, tej::amountOf(rows.value(feed.base)));
      }
      const QString key =
          beneficiaryKey(rows.value(std::string_view("TYPEIDENTIFIANT")).toString(),
                         rows.value(std::string_view("IDENTIFIANTBENEFICIAIRE")).toString());
      gathering.add(Source::Annexes, key, rows.value(std::string_view(nameColumn)).toString(),
                    {QStringLiteral("%1, N° d'ordre %2")
                         .arg(declaration::annexName(annex))
                         .arg(rows.orderNumber()),
                     0, gross, withheld});
    }
  }
}

// A certificate as the platform holds it: the last file that added or modified it.
struct Held {
  int month = 0;
  QString reference;
  QString kind, identifier, name;
  // Filled in later by completeFromBookkeeping when withheld is null.
  QVariant gross, withheld;  // null in a journal line written before they were kept
  // Compared with tej::fingerprint of the certificate as it reads now, to accept bookkeeping data
  // only for a certificate unchanged since it was sent.
  QString fingerprint;
  // NUMERODEPOT of the last file that added or modified the certificate.
  int filing = 0;
};

// The certificates the platform holds for the months of the year, by month and reference.
QMap<std::pair<int, QString>, Held> heldCertificates(const QSqlDatabase& db, const Scope& scope) {
  // Replays the journal in order of month, then filing number, so a later filing's line for the
  // same month and reference replaces the earlier one, and an action "C" removes it. For example,
  // reference R added in filing 1 and modified in filing 2 holds filing 2's values; if filing 3
  // cancels it, R is gone.
  QMap<std::pair<int, QString>, Held> held;
  QSqlQuery query = runQuery(
      db,
      QStringLiteral("SELECT MOIS, REFERENCE, ACTION, TYPEIDENTIFIANT, BENEFICIAIRE, "
                     "NOMBENEFICIAIRE, MONTANTBRUT, MONTANTRETENUE, EMPREINTE, NUMERODEPOT "
                     "FROM TEJCERTIFICAT WHERE CODESOCIETE = :code AND ANNEE = :year "
                     "ORDER BY MOIS, NUMERODEPOT, REFERENCE"),
      {{QStringLiteral("code"), scope.codeSociete},
       {QStringLiteral("year"), scope.exercice.toInt()}});
  const QSqlRecord record = query.record();
  while (nextRecord(query)) {
    const auto at = [&](int i) { return fieldValue(query, record, i); };
    // The reference is trimmed so stored padding does not stop it matching the references built
    // for DailyEntry.
    const std::pair<int, QString> key{at(0).toInt(), at(1).toString().trimmed()};
    if (at(2).toString() == QLatin1String("C")) {
      held.remove(key);
      continue;
    }
    held.insert(key, Held{key.first, key.second, at(3).toString(), at(4).toString(),
                          at(5).toString(), at(6), at(7), at(8).toString(), at(9).toInt()});
  }
  return held;
}

// A journal line written before the beneficiary and totals were kept: the certificate as it
// reads now, when it has not changed since it was sent.
void completeFromBookkeeping(const QSqlDatabase& db, const Scope& scope, Held& held) {
  // Walks the month's certificates as built from the bookkeeping now. Only the one with the same
  // reference and fingerprint fills the fields; if none matches, they stay as read from the
  // journal.
  tej::readMonth(db, scope.codeSociete, scope.exercice.toInt(), held.month,
                 [&](const tej::Certificate& c) {
                   if (c.reference != held.reference || tej::fingerprint(c) != held.fingerprint)
                     return;
                   held.kind = QString::number(c.beneficiary.idType);
                   held.identifier = c.beneficiary.identifier;
                   held.name = c.beneficiary.name;
                   // The certificate totals are in millimes, so dividing by 1000 gives dinars:
                   // 12500 becomes 12.5.
                   held.gross = double(c.totalGross()) / 1000.0;
                   held.withheld = double(c.totalWithheld()) / 1000.0;
                 });
}

void readTej(const QSqlDatabase& db, const Scope& scope, Gathering& gathering,
             const QList<DailyEntry>& entries) {
  QMap<std::pair<int, QString>, Held> held = heldCertificates(db, scope);
  // Iterates by reference so that completeFromBookkeeping fills the held entry in place before it
  // is added.
  for (Held& h : held) {
    if (h.withheld.isNull()) completeFromBookkeeping(db, scope, h);
    // The month is padded to two digits in the place text, so 3 shows as "03".
    gathering.add(Source::Tej, beneficiaryKey(h.kind, h.identifier), h.name,
                  {QStringLiteral("Certificat %1 (%2/%3, dépôt %4)")
                       .arg(h.reference)
                       .arg(h.month, 2, 10, QLatin1Char('0'))
                       .arg(scope.exercice)
                       .arg(h.filing),
                   h.month, tej::amountOf(h.gross), tej::amountOf(h.withheld)});
  }
  // A daily entry whose (month, reference) is not among the held certificates marks its month
  // uncovered on its line, at most once per month.
  for (const DailyEntry& entry : entries) {
    if (held.contains({entry.month, entry.reference})) continue;
    QList<int>& months = gathering.map()[entry.key].uncoveredMonths;
    if (!months.contains(entry.month)) months << entry.month;
  }
  // Entries arrive in reading order, not month order, so the months are sorted to print in
  // ascending order.
  for (BeneficiaryLine& line : gathering.map())
    std::sort(line.uncoveredMonths.begin(), line.uncoveredMonths.end());
}

}  // namespace

// Tej breaks out of the switch and reaches the return after it, so every path returns a name.
QString sourceName(Source source) {
  switch (source) {
    case Source::Daily:
      return QStringLiteral("Quotidien");
    case Source::Annexes:
      return QStringLiteral("Annexes");
    case Source::Tej:
      break;
  }
  return QStringLiteral("TEJ");
}

// Only present sources count, and an absent source is not treated as zero. For example, withheld
// totals of 100, 90 and 100 give 10, a single present source with 50 gives 50, and no source gives
// 0.
double BeneficiaryLine::gap() const {
  QList<double> present;
  for (const SourceTotal& total : sources)
    if (total.present) present << total.withheld;
  if (present.isEmpty()) return 0;
  if (present.size() == 1) return present.first();
  const auto [low, high] = std::minmax_element(present.cbegin(), present.cend());
  return *high - *low;
}

bool BeneficiaryLine::differs() const {
  int present = 0;
  for (const SourceTotal& total : sources) present += total.present ? 1 : 0;
  // A source that lacks the beneficiary makes the line differ, even when the amounts that are
  // present agree.
  if (present < kSources) return true;
  return gap() > kHalfMillime;
}

// An absent source counts as 0. The code takes the median of the three amounts and picks the
// source farthest from it, keeping the lower index on a tie. For example, 100, 100 and an absent
// TEJ sort to 0, 100, 100, so the median is 100 and TEJ is picked; 0, 50, 100 gives median 50, and
// Daily wins the tie with Tej.
Source BeneficiaryLine::differingSource() const {
  std::array<double, kSources> amounts{};
  for (int i = 0; i < kSources; ++i)
    amounts.at(std::size_t(i)) =
        sources.at(std::size_t(i)).present ? sources.at(std::size_t(i)).withheld : 0.0;
  std::array<double, kSources> sorted = amounts;
  std::sort(sorted.begin(), sorted.end());
  // Index 1 is the median only because there are three sources.
  const double middle = sorted.at(1);
  int farthest = 0;
  for (int i = 1; i < kSources; ++i)
    if (qAbs(amounts.at(std::size_t(i)) - middle) >
        qAbs(amounts.at(std::size_t(farthest)) - middle))
      farthest = i;
  return Source(farthest);
}

// Keeps the lines' key order; each line that differs is copied into the result.
QList<BeneficiaryLine> Reconciliation::differences() const {
  QList<BeneficiaryLine> found;
  for (const BeneficiaryLine& line : lines)
    if (line.differs()) found << line;
  return found;
}

// True when at least one line has daily withholdings or a held certificate; lines present only in
// the annexes do not count.
bool Reconciliation::keepsBookkeeping() const {
  return std::any_of(lines.cbegin(), lines.cend(), [](const BeneficiaryLine& line) {
    return line.at(Source::Daily).present || line.at(Source::Tej).present;
  });
}

Reconciliation reconcile(const QSqlDatabase& db, const ActiveCompany& company) {
  // The company and the exercise are checked before anything is read.
  requireCompany(company.scope());
  requireExercise(company.Exercice);
  Reconciliation result;
  result.scope = company.scope();
  Gathering gathering;
  QList<DailyEntry> entries;
  Transaction snapshot(db);  // one consistent view of the year
  readSupplierOperations(db, result.scope, gathering, entries);
  readSalaries(db, result.scope, gathering, entries);
  readAnnexes(db, company, gathering);
  // Must follow both daily readers, because it consumes the entries they filled.
  readTej(db, result.scope, gathering, entries);
  result.lines = gathering.lines();
  return result;
}

qint64 millimesOf(double dinars) {
  return tej::millimes(dinars);
}

// Writes key, name, one field per source in enum order (empty when absent), then the gap, all in
// whole millimes.
QString differenceRecord(const BeneficiaryLine& line) {
  QStringList fields{line.key, line.name};
  QList<qint64> present;
  for (const SourceTotal& total : line.sources) {
    if (total.present) present << millimesOf(total.withheld);
    // constLast() is the value just appended for this source, because present grows only for
    // present sources.
    fields << (total.present ? QString::number(present.constLast()) : QString());
  }
  // The printed totals, so that the gap is what a reader subtracts.
  qint64 gap = 0;
  if (present.size() == 1)
    gap = present.first();
  else if (!present.isEmpty())
    gap = *std::max_element(present.cbegin(), present.cend()) -
          *std::min_element(present.cbegin(), present.cend());
  // The gap is taken from the millimes already converted, not from gap(), so it always equals the
  // printed high minus the printed low.
  fields << QString::number(gap);
  return fields.join(QLatin1Char(';'));
}

QString differencePlace(const BeneficiaryLine& line) {
  return QStringLiteral("Rapprochement, bénéficiaire %1 « %2 »").arg(line.key, line.name);
}

// Lists all three sources in enum order, showing "absent" for a missing one, then the gap in
// dinars from gap().
QString differenceMessage(const BeneficiaryLine& line) {
  QStringList totals;
  for (int i = 0; i < kSources; ++i) {
    const SourceTotal& total = line.sources.at(std::size_t(i));
    totals << QStringLiteral("%1 %2").arg(
        sourceName(Source(i)),
        total.present ? values::amountText(total.withheld) : QStringLiteral("absent"));
  }
  return QStringLiteral("retenues %1 ; écart %2")
      .arg(totals.join(QStringLiteral(", ")), values::amountText(line.gap()));
}

}  // namespace sorel::review
