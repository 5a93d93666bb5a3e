#include "declaration/core/annexrows.h"

#include <QSqlRecord>

#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"

namespace sorel::declaration {
namespace {

QVariantMap scopeParameters(const Scope& scope) {
  return {{QStringLiteral("codesociete"), scope.codeSociete},
          {QStringLiteral("exercice"), scope.exercice}};
}

QString whereScope(const AnnexTable& annex) {
  return QStringLiteral(" WHERE %1 = :codesociete AND EXERCICE = :exercice")
      .arg(annex.companyColumn);
}

// The rows as they are stored.
QString storedSelect(const AnnexTable& annex) {
  return QStringLiteral("SELECT * FROM ") + annex.table + whereScope(annex) +
         QStringLiteral(" ORDER BY NUMEROORDRE");
}

// The rows as the annex verification leaves them.
QString verifiedSelect(const AnnexTable& annex) {
  // TODO(integration): the annex verification's own SELECT of the verified rows.
  return storedSelect(annex);
}

}  // namespace

const QList<AnnexTable>& annexTables() {
  static const QList<AnnexTable> tables = {
      {1, QStringLiteral("ANNEXEI"), QStringLiteral("CODESOCIETE"), QStringLiteral("I")},
      {2, QStringLiteral("ANNEXEII"), QStringLiteral("IDENTIFIANT"), QStringLiteral("II")},
      {3, QStringLiteral("ANNEXEIII"), QStringLiteral("IDENTIFIANT"), QStringLiteral("III")},
      {4, QStringLiteral("ANNEXEIV"), QStringLiteral("IDENTIFIANT"), QStringLiteral("IV")},
      {5, QStringLiteral("ANNEXEV"), QStringLiteral("IDENTIFIANT"), QStringLiteral("V")},
      {6, QStringLiteral("ANNEXEVI"), QStringLiteral("IDENTIFIANT"), QStringLiteral("VI")},
      {7, QStringLiteral("ANNEXEVII"), QStringLiteral("IDENTIFIANT"), QStringLiteral("VII")},
  };
  return tables;
}

const AnnexTable& annexTable(int number) {
  return annexTables().at(number - 1);
}

QString annexName(int number) {
  return QStringLiteral("Annexe ") + annexTable(number).roman;
}

int annexRowCount(const QSqlDatabase& db, int annex, const Scope& scope) {
  const AnnexTable& t = annexTable(annex);
  return scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + t.table + whereScope(t),
                scopeParameters(scope))
      .toInt();
}

AnnexRowCursor::AnnexRowCursor(const QSqlDatabase& db, int annex, const Scope& scope,
                               RowState state)
    : annex_(annex) {
  const AnnexTable& t = annexTable(annex);
  query_ = runQuery(db, state == RowState::Verified ? verifiedSelect(t) : storedSelect(t),
                    scopeParameters(scope));
  const QSqlRecord record = query_.record();
  charWidths_.assign(record.count(), -1);
  for (int i = 0; i < record.count(); ++i)
    columns_.emplace(record.fieldName(i).toUpper().toStdString(), i);
  // The driver pads a CHAR value to four bytes a character; the declared width is the value.
  for (const ColumnInfo& column : tableColumns(db, t.table)) {
    const int i = indexOf(column.name.toStdString());
    if (column.type == QLatin1String("CHAR") && i >= 0) charWidths_[i] = column.width;
  }
  orderIndex_ = indexOf("NUMEROORDRE");
}

bool AnnexRowCursor::next() {
  return query_.next();
}

int AnnexRowCursor::indexOf(std::string_view column) const {
  const auto it = columns_.find(column);
  return it == columns_.end() ? -1 : it->second;
}

QVariant AnnexRowCursor::valueAt(int index) const {
  if (index < 0) return {};
  const QVariant value = query_.value(index);
  if (charWidths_[index] < 0 || value.isNull()) return value;
  return value.toString().left(charWidths_[index]);
}

}  // namespace sorel::declaration
