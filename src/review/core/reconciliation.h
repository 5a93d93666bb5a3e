#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

#include "datastore/core/activecompany.h"

// The year set against itself, beneficiary by beneficiary: what the daily withholdings say, what
// the annexes say, what the TEJ platform holds according to the journal of the files sent.
namespace sorel::review {

enum class Source { Daily, Annexes, Tej };
constexpr int kSources = 3;

// "Quotidien", "Annexes", "TEJ"
QString sourceName(Source source);

// One row of a source behind a beneficiary's total, for the detail window.
struct SourceRow {
  QString place =
      {};  // "Opération 2026-5 du 05/03/2026", "Annexe II, N° d'ordre 12", "Certificat …"
  int month = 0;  // 1 to 12 for the daily withholdings and the certificates; 0 for the annexes
  double gross = 0;
  double withheld = 0;
};

struct SourceTotal {
  bool present = false;
  double gross = 0;
  double withheld = 0;
  QList<SourceRow> rows;
};

struct BeneficiaryLine {
  QString key;  // the identifier as the TEJ file writes it
  QString name;
  std::array<SourceTotal, kSources> sources;
  // Months of daily withholdings that no certificate on the platform covers.
  QList<int> uncoveredMonths;

  const SourceTotal& at(Source source) const { return sources.at(std::size_t(source)); }
  // The largest present withheld total less the smallest, in dinars; the whole amount when one
  // source alone has the beneficiary.
  double gap() const;
  // Sources differing by more than half a millime, or the beneficiary missing from some.
  bool differs() const;
  // The source to look at: the one whose total stands apart from the two others (a missing one
  // counts as nothing), else the one farthest from the middle value.
  Source differingSource() const;
};

struct Reconciliation {
  Scope scope;
  QList<BeneficiaryLine> lines;  // by key
  QList<BeneficiaryLine> differences() const;
  // Whether the year holds daily withholdings or certificates, beside the annexes.
  bool keepsBookkeeping() const;
};

// Reads the three sources of the company's exercise: the supplier operations dated in it and
// the salary withholdings of its months; the rows of Annexes I to VII, each counting the withheld
// columns the summary adds for it; the certificates of its months as they stand on the platform
// (initial files, then rectifying ones: a modified certificate replaces, a cancelled one leaves).
// Reads only.
Reconciliation reconcile(const QSqlDatabase& db, const ActiveCompany& company);

// Whole millimes, as the command line and the exports write them.
qint64 millimesOf(double dinars);

// The line the command line prints for a difference:
// "<key>;<name>;<daily>;<annexes>;<tej>;<gap>", millimes, a source without the beneficiary empty.
QString differenceRecord(const BeneficiaryLine& line);

// Where a difference is and what it is, for the checks before filing:
// "Rapprochement, bénéficiaire 1234567A « X »" and "retenues Quotidien 1,000, Annexes absent,
// TEJ 1,000 ; écart 1,000".
QString differencePlace(const BeneficiaryLine& line);
QString differenceMessage(const BeneficiaryLine& line);

}  // namespace sorel::review
