#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <optional>

#include "datastore/core/recordstore.h"
#include "forms/core/linesmodel.h"

namespace sorel::withholdings {

// A withholding type as the daily withholdings use it.
struct WithholdingType {
  int number = 0;
  QString designation;
  double rate = 0;
  int annex = 0;
};

// Every withholding type, in number order.
QList<WithholdingType> withholdingTypes(const QSqlDatabase& db);

// One withholding operation of TFrmsaisiemaj: its header (RTENUEALASOURCERECAP) and its detail
// lines (RTENUEALASOURCE). Each write is one transaction: the header is written with the first
// line (or by save()), copies its third party and dates onto every line, and its totals are the
// sums of the written lines after every line written or deleted.
//   auto op = Operation::create(db, scope);
//   op->header()["CODE"] = 12; ...
//   int row = op->lines()->appendLine(); op->lines()->setText(row, 0, "2"); ...
//   op->lines()->post(row);
class Operation {
 public:
  // A new operation of the scope: provisional next number (the number is taken when the operation
  // is first written), today's date (not written yet).
  static std::unique_ptr<Operation> create(const QSqlDatabase& db, const Scope& scope);
  // The written operation with this key, and its lines. Throws Error when there is none.
  static std::unique_ptr<Operation> open(const QSqlDatabase& db, const Row& key);

  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  const Row& header() const { return header_; }
  // The header being typed; the window that edits it gives it here before every write.
  void setHeader(const Row& header) { header_ = header; }
  // Where the header being typed is read from before each write (the entry window's record).
  void setHeaderSource(std::function<Row()> source) { source_ = std::move(source); }
  // Called with the header as written (its number, its totals) after each write.
  void setHeaderWritten(std::function<void(const Row&)> written) { written_ = std::move(written); }

  LinesModel* lines() const { return lines_.get(); }
  bool isWritten() const { return !storedKey_.isEmpty(); }
  // The header differs from what was last written (or was never written).
  bool headerChanged() const;
  // Header or lines hold typed values not yet written.
  bool hasUnsavedChanges() const;

  // Writes the header (and its third party and dates onto its lines) and its totals.
  void save();
  // The types a line of this category (annex "1" to "6") may take, as pick-list entries.
  QStringList typeChoices(const QString& category) const;
  std::optional<WithholdingType> type(int number) const;
  // What to tell about a line whose rate is not its type's ("Ligne du type 5 : taux 2,00
  // différent du taux du type (1,50)."); empty when it is, or without a type or a rate yet.
  QString rateNotice(const Row& line) const;

 private:
  Operation(QSqlDatabase db, Row header, Row storedKey, const QList<Row>& lines);
  Row currentHeader() const;
  // Within a transaction: the header written (inserted or changed), then its totals.
  void writeHeader(Row& header);
  void writeTotals(Row& header);
  void postLine(Row& line, const Row& originalKey);
  void removeLine(const Row& key);
  void leave(Row& line, const QString& field) const;
  void finished(const Row& header);

  RecordStore store_;
  Row header_;
  Row stored_;            // the header as last written
  Row storedKey_;         // empty until written; the header as read, then its key once written here
  QVariant provisional_;  // the new operation's number until written: taken at the first write
  QList<WithholdingType> types_;
  std::unique_ptr<LinesModel> lines_;
  std::function<Row()> source_;
  std::function<void(const Row&)> written_;
};

// What a file's rows take from the rows they lean on, for one import (it keeps what it read).
// An operation read from a file takes the identity of its third party where the file leaves it
// empty; a detail line must belong to a written operation and takes its third party and dates,
// and the wording and annex of its type where the file leaves them empty.
class ImportedRows {
 public:
  explicit ImportedRows(QSqlDatabase db);
  // Empty when the row can be taken, else why not, in French.
  QString completeOperation(Row& header);
  QString completeLine(Row& line);

 private:
  QSqlDatabase db_;
  QHash<int, std::optional<Row>> thirdParties_;
  QHash<QString, std::optional<Row>> operations_;
  QList<WithholdingType> types_;
};

// Sets the totals of these operations (keys of their header or of their lines) to the sums of
// their written lines, within the caller's transaction.
void writeOperationTotals(const QSqlDatabase& db, const QList<Row>& keys);

// Deletes an operation and its lines, in one transaction.
void removeOperation(const QSqlDatabase& db, const Row& key);

// The detail lines of an operation, in type order.
QList<Row> operationLines(const QSqlDatabase& db, const Row& headerKey);

}  // namespace sorel::withholdings
