/*
 * Keeps a journal of declaration-file generations in the DECLARATIONDEPOT table, each entry
 * holding when it was made, the directory and a SHA-256 fingerprint of the stored annex rows.
 * RowsFingerprint is fed by annexesFingerprint, or by any walk that calls startAnnex before each
 * of annexes 1 to 7 and addRow for each of their rows, and result can be read at any point.
 * recordGeneration writes a new entry numbered through RecordStore::numberOf. lastGeneration reads
 * back the highest-numbered entry of the scope.
 */
#include "declaration/core/generationjournal.h"

#include <QSqlQuery>
#include <algorithm>
#include <bit>
#include <stdexcept>

#include "datastore/core/recordstore.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"
#include "declaration/core/annexrows.h"

namespace sorel::declaration {
namespace {

// The journal's table name, used by the registered rule and by the rows recordGeneration creates
// and numbers.
const QString kJournal = QStringLiteral("DECLARATIONDEPOT");

}  // namespace

void registerRules() {
  // The guard keeps a second call from adding a second rule for the same table.
  static bool done = false;
  if (done) return;
  done = true;
  const QString code = QStringLiteral("CODESOCIETE");
  const QString exercice = QStringLiteral("EXERCICE");
  const QString number = QStringLiteral("NUMERODEPOT");
  // The key columns are the company, the exercise and the entry number, and the numbering rule
  // counts NUMERODEPOT within each CODESOCIETE and EXERCICE.
  RuleBook::add(
      {kJournal, {code, exercice, number}, NumberingRule{number, code, exercice}, {}, {}});
}

namespace {

// Whether two values of a column are the same value, held the same way (so have the same text).
bool sameValue(const QVariant& a, const QVariant& b) {
  // Values of different types never count as the same, so a double 0 and an integer 0 each get
  // their own text.
  if (a.typeId() != b.typeId()) return false;
  switch (a.typeId()) {
    case QMetaType::Double:
      // Doubles are compared bit by bit, so 0.0 and -0.0 count as different values and each gets
      // its own text.
      return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    case QMetaType::QDateTime: {
      const QDateTime x = a.toDateTime(), y = b.toDateTime();
      // Date, time and time spec are compared one by one, so two instants that are equal but held
      // in different specs count as different.
      return x.date() == y.date() && x.time() == y.time() && x.timeSpec() == y.timeSpec();
    }
    default:
      // Every other type counts as changed, strings and integers included, so its text is made
      // anew for each row.
      return false;
  }
}

}  // namespace

RowsFingerprint::RowsFingerprint() {
  // Construction fails when the context could not be made or set up for SHA-256, so hash and
  // result may assume a ready context.
  if (!hash_ || EVP_DigestInit_ex(hash_.get(), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 unavailable");
}

void RowsFingerprint::hash(QByteArrayView bytes) {
  EVP_DigestUpdate(hash_.get(), bytes.data(), size_t(bytes.size()));
}

void RowsFingerprint::startAnnex() {
  // A separator byte goes before each annex, so the same rows split differently across annexes
  // hash differently, and an empty annex still counts. The column cache is reset because the
  // columns change from annex to annex.
  hash(QByteArrayView("\x1e"));
  previous_.clear();
}

void RowsFingerprint::appendText(const QVariant& value, Column& column) {
  if (value.typeId() == QMetaType::QString) {
    // An ASCII text, the usual one, is its own UTF-8: copied in one pass, undone at the first
    // other character.
    const QString& text = *static_cast<const QString*>(value.constData());
    // Each character is written as one byte while it is checked, and all_of stops at the first one
    // at or above 0x80. For "Café", the bytes for C, a and f are copied and é fails, so row_
    // shrinks back to start and the text goes through toUtf8 below.
    const qsizetype start = row_.size();
    row_.resize(start + text.size());
    char* out = row_.data() + start;
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [&out](QChar c) {
      *out++ = char(c.unicode());
      return c.unicode() < 0x80;
    });
    if (ascii) return;
    row_.resize(start);
  }
  // A number or a date is often the one of the row before (zeros, the exercise's dates): its
  // text is made once.
  if (!sameValue(value, column.value)) column = {value, value.toString().toUtf8()};
  row_.append(column.text);
}

void RowsFingerprint::addRow(const AnnexRowCursor& row) {
  row_.resize(0);
  // The cache is sized to this row's columns, and its values carry over from row to row within an
  // annex.
  previous_.resize(size_t(row.columnCount()));
  for (int i = 0; i < row.columnCount(); ++i) {
    const QVariant& value = row.valueAt(i);
    // A null value is marked by its own byte instead of text, so null and an empty string hash
    // differently. Every column, null or not, is closed by a separator byte.
    if (value.isNull())
      row_.append('\x1d');
    else
      appendText(value, previous_[size_t(i)]);
    row_.append('\x1f');
  }
  // A newline ends the row, and the whole row goes to the hash in one update.
  row_.append('\n');
  hash(row_);
}

QString RowsFingerprint::result() const {
  // Finished on a copy, so that more rows can still be added.
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> end(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
  // The buffer has room for the largest digest and is cut to the size the final step reports,
  // which is 32 bytes for SHA-256 and so 64 hexadecimal characters.
  QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
  unsigned int size = 0;
  if (!end || EVP_MD_CTX_copy_ex(end.get(), hash_.get()) != 1 ||
      EVP_DigestFinal_ex(end.get(), reinterpret_cast<unsigned char*>(digest.data()), &size) != 1)
    throw std::runtime_error("SHA-256 unavailable");
  digest.truncate(int(size));
  return QString::fromLatin1(digest.toHex());
}

QString annexesFingerprint(const QSqlDatabase& db, const Scope& scope) {
  RowsFingerprint fingerprint;
  // Annexes 1 to 7 are walked in order, each one started even when it has no rows, so this walk
  // hashes the same as any other walk that feeds the fingerprint the same way.
  for (int annex = 1; annex <= 7; ++annex) {
    fingerprint.startAnnex();
    AnnexRowCursor rows(db, annex, scope, RowState::Stored);
    while (rows.next()) fingerprint.addRow(rows);
  }
  return fingerprint.result();
}

void recordGeneration(const QSqlDatabase& db, const Scope& scope, const QString& directory) {
  // The fingerprint is taken by its own read before the entry is written.
  recordGeneration(db, scope, directory, annexesFingerprint(db, scope));
}

void recordGeneration(const QSqlDatabase& db, const Scope& scope, const QString& directory,
                      const QString& fingerprint) {
  RecordStore store(db);
  // The new row belongs to the scope's company and exercise, and directory is cut to 250
  // characters.
  Row row = store.newRow(kJournal, scope);
  row.insert(QStringLiteral("DATEGENERATION"), QDateTime::currentDateTime());
  row.insert(QStringLiteral("DOSSIER"), directory.left(250));
  row.insert(QStringLiteral("EMPREINTE"), fingerprint);
  // The row is posted under the next number for its key, taken from the journal's numbering rule.
  store.postNew(kJournal, row, RecordStore::numberOf(kJournal, row));
}

std::optional<Generation> lastGeneration(const QSqlDatabase& db, const Scope& scope) {
  // Rows come highest NUMERODEPOT first, so the first record is the latest entry.
  QSqlQuery query =
      runQuery(db,
               QStringLiteral("SELECT DATEGENERATION, EMPREINTE FROM DECLARATIONDEPOT WHERE ") +
                   scopeCondition() + QStringLiteral(" ORDER BY NUMERODEPOT DESC"),
               scopeParameters(scope));
  // No entry for the scope means its files were never generated.
  if (!nextRecord(query)) return std::nullopt;
  return Generation{fieldValue(query, 0).toDateTime(), fieldValue(query, 1).toString()};
}

}  // namespace sorel::declaration
