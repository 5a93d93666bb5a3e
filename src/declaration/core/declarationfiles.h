#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "datastore/core/activecompany.h"
#include "declaration/core/annexrows.h"
#include "declaration/core/generationjournal.h"
#include "declaration/core/problem.h"
#include "declaration/core/summary.h"

namespace sorel::declaration {

// Rows done out of rows to do, for a progress bar; total is 0 during the first read, which is
// what counts the rows.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The filing files of one company and exercise, made in one read of the rows: scan() renders
// every record into a temporary spool without touching the target, so that every value that
// cannot be written is known before any file is, and computes the summary from those rows;
// write() makes the files from the summary and the spool.
class DeclarationFiles {
 public:
  // kind: the declaration kind code, 0 "Spontané", 1 "Régularisation", 2 "Redressement".
  DeclarationFiles(const QSqlDatabase& db, const ActiveCompany& company, int kind,
                   RowState rows = RowState::Verified);

  // Called for each row read by scan(), for further checks of the row.
  using RowCheck = std::function<void(int annex, const AnnexRowCursor& row)>;

  // Reads every row. Returns the errors: values that cannot be written, rows the summary
  // cannot read, a declarant code or exercise of the wrong shape.
  QList<Problem> scan(const RowCheck& check = {}, const Progress& progress = {});

  // The 49 summary rows computed by scan() (generation variant).
  const QList<SummaryRow>& summary() const { return summary_; }
  // The rows of each annex, counted by scan().
  const std::array<int, 7>& counts() const { return counts_; }
  // The fingerprint of the rows scan() read (see RowsFingerprint): read as stored after the
  // verification, or as it would leave them (RowState::Verified), that of the rows it leaves.
  QString fingerprint() const { return fingerprint_.result(); }

  // Writes the declaration file and one file per annex that has rows (copied from the spool) into
  // a working folder inside directory, then moves them in as one set (see FileSet); the file of
  // an annex that has no rows now leaves with the old set. Returns the paths.
  QStringList write(const QString& directory, const Progress& progress = {});

 private:
  // Receives each rendered record of an annex file: the row's order number (none for the header
  // and the total record), the bytes, and the fields that could not be written.
  using RecordSink = std::function<void(std::optional<int> orderNumber, const QByteArray&,
                                        const QList<filing::FieldFault>&)>;

  // Renders the header record of annex n for `count` line records.
  void renderHeader(int annex, int count, const RecordSink& sink);
  // Renders one line record per row of annex n and its total record; returns the rows read.
  int renderRows(int annex, const RecordSink& sink,
                 const std::function<void(const AnnexRowCursor&)>& eachRow);
  QByteArray renderOwn(const filing::RecordLayout& layout, QList<filing::FieldFault>& faults) const;
  void advance(const Progress& progress, qint64 rows = 1);
  // Copies the records scan() spooled for annex n into file.
  void copySpooled(int annex, QIODevice& file);

  QSqlDatabase db_;
  ActiveCompany company_;
  RowState rows_;
  QHash<QString, QVariant> context_;
  std::array<int, 7> counts_{};
  QList<SummaryRow> summary_;
  RowsFingerprint fingerprint_;
  std::unique_ptr<QTemporaryFile> spool_;  // rendered rows and total records, annex after annex
  std::array<qint64, 8> spooled_{};        // annex n's records lie in [spooled_[n-1], spooled_[n])
  qint64 done_ = 0;
  qint64 total_ = 0;
};

}  // namespace sorel::declaration
