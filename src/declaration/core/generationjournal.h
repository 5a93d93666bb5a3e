#pragma once

#include <openssl/evp.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "datastore/core/tablerules.h"

// The journal of the generations of the declaration files (DECLARATIONDEPOT).
namespace sorel::declaration {

// Registers the journal's record rules (numbered per company and exercise). Idempotent.
void registerRules();

class AnnexRowCursor;

// The fingerprint of annex rows (SHA-256 in hexadecimal), fed annex after annex, from the first
// to the seventh, and row after row: the same rows give the same fingerprint whichever walk reads
// them, so a walk made for another purpose can take it on the way.
class RowsFingerprint {
 public:
  RowsFingerprint();
  void startAnnex();
  // Adds the cursor's current row, every column in table order.
  void addRow(const AnnexRowCursor& row);
  QString result() const;

 private:
  // The last value of a column and its text in the fingerprint.
  struct Column {
    QVariant value;
    QByteArray text;
  };
  void appendText(const QVariant& value, Column& column);

  void hash(QByteArrayView bytes);

  // OpenSSL's SHA-256 uses the processor's SHA instructions: ten times Qt's on a generation,
  // which hashes every value of every row.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash_{EVP_MD_CTX_new(), EVP_MD_CTX_free};
  QByteArray row_;                // the bytes of the row being added
  std::vector<Column> previous_;  // per column, since the annex began
};

// The fingerprint of every annex row of the company and exercise as stored: any row added,
// changed or deleted gives another.
QString annexesFingerprint(const QSqlDatabase& db, const Scope& scope);

// Records a generation of the scope's files into directory, with the fingerprint of its rows as
// they are now; inside the caller's transaction when there is one.
void recordGeneration(const QSqlDatabase& db, const Scope& scope, const QString& directory);
// The same with the fingerprint of the rows as they are now, taken by the caller's own read.
void recordGeneration(const QSqlDatabase& db, const Scope& scope, const QString& directory,
                      const QString& fingerprint);

struct Generation {
  QDateTime made;
  QString fingerprint;
};
// The scope's last generation; nullopt when its files were never generated.
std::optional<Generation> lastGeneration(const QSqlDatabase& db, const Scope& scope);

}  // namespace sorel::declaration
