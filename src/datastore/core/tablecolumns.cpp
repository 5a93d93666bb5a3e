#include "datastore/core/tablecolumns.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablerules.h"

namespace sorel {
namespace {

QString typeName(int fieldType, int subType, int scale) {
  switch (fieldType) {
    case 7:
      return scale < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("SMALLINT");
    case 8:
      return scale < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER");
    case 16:
      return scale < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("BIGINT");
    case 27:
      return scale < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("DOUBLE PRECISION");
    case 10:
      return QStringLiteral("FLOAT");
    case 14:
      return QStringLiteral("CHAR");
    case 37:
      return QStringLiteral("VARCHAR");
    case 12:
      return QStringLiteral("DATE");
    case 13:
      return QStringLiteral("TIME");
    case 35:
      return QStringLiteral("DATE");  // dialect 1: a date with its time of day
    case 261:
      return subType == 1 ? QStringLiteral("BLOB SUB_TYPE 1") : QStringLiteral("BLOB");
    default:
      return QStringLiteral("TYPE %1").arg(fieldType);
  }
}

}  // namespace

QList<ColumnInfo> tableColumns(const QSqlDatabase& db, const QString& table) {
  static QHash<QString, QList<ColumnInfo>> cache;
  const QString name = table.toUpper();
  if (const auto it = cache.constFind(name); it != cache.constEnd()) return it.value();
  QSqlQuery query = runQuery(
      db,
      QStringLiteral(
          "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
          "COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
          "COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(RF.RDB$NULL_FLAG, 0) "
          "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
          "WHERE RF.RDB$RELATION_NAME = :tablename ORDER BY RF.RDB$FIELD_POSITION"),
      {{QStringLiteral("tablename"), name}});
  QList<ColumnInfo> columns;
  while (nextRecord(query)) {
    ColumnInfo column;
    column.name = query.value(0).toString();
    const int scale = query.value(3).toInt();
    column.type = typeName(query.value(1).toInt(), query.value(2).toInt(), scale);
    column.width =
        column.type == QStringLiteral("NUMERIC") ? query.value(5).toInt() : query.value(4).toInt();
    column.scale = -scale;
    column.required = query.value(6).toInt() == 1;
    columns << column;
  }
  if (columns.isEmpty())
    throw Error(QStringLiteral("La table %1 n'existe pas dans la base.").arg(name));
  cache.insert(name, columns);
  return columns;
}

namespace {

// What checkValues looks at in a column's value, by its type.
enum class ValueKind { Whole, Number, Date, Text, Other };

ValueKind valueKind(const ColumnInfo& column) {
  const QString& t = column.type;
  if (t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT") ||
      t == QLatin1String("BIGINT"))
    return ValueKind::Whole;
  if (t == QLatin1String("NUMERIC") || t == QLatin1String("DOUBLE PRECISION") ||
      t == QLatin1String("FLOAT"))
    return ValueKind::Number;
  if (t == QLatin1String("DATE")) return ValueKind::Date;
  if (t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR")) return ValueKind::Text;
  return ValueKind::Other;
}

// A number may come as text ("12", "0.5"): it must read as one, the way the driver will read it.
bool readsAsNumber(const QVariant& value, bool whole) {
  bool ok = false;
  const double number = value.typeId() == QMetaType::QString
                            ? value.toString().trimmed().toDouble(&ok)
                            : value.toDouble(&ok);
  return ok && (!whole || number == double(qint64(number)));
}

}  // namespace

void checkNumber(const QString& table, const Row& row) {
  // A numbered row's number counts from 1: 0 would be written 000000 in the filing files.
  if (!RuleBook::has(table)) return;
  const auto& numbering = RuleBook::forTable(table).numbering;
  if (!numbering) return;
  const QVariant number = row.value(numbering->numberColumn);
  bool ok = false;
  const double value = number.toDouble(&ok);
  if (!number.isNull() && ok && value < 1)
    throw Error(QStringLiteral("Table %1 : le numéro %2 « %3 » doit valoir au moins 1.")
                    .arg(table.toUpper(), numbering->numberColumn, number.toString()),
                {table.toUpper(), numbering->numberColumn, {}, number});
}

void checkValue(const QString& table, const ColumnInfo& column, const QVariant& value,
                bool present) {
  // Checked for every value of a long write: the facts of a refusal are made only when one comes.
  const auto facts = [&] { return ErrorFacts{table, column.name, {}, value}; };
  // The driver would bind a null given to a required column as an empty text or zero.
  if (value.isNull() && column.required && present)
    throw Error(QStringLiteral("La colonne %1 de la table %2 est obligatoire : elle ne peut pas "
                               "être vide.")
                    .arg(column.name, table),
                facts());
  if (value.isNull()) return;
  const ValueKind kind = valueKind(column);
  if ((kind == ValueKind::Whole || kind == ValueKind::Number) &&
      !readsAsNumber(value, kind == ValueKind::Whole))
    throw Error(
        QStringLiteral("Table %1 : la valeur « %2 » de la colonne %3 n'est pas un nombre%4.")
            .arg(table, value.toString(), column.name,
                 kind == ValueKind::Whole ? QStringLiteral(" entier") : QString()),
        facts());
  if (kind == ValueKind::Date && value.typeId() == QMetaType::QString &&
      !value.toDateTime().isValid() && !value.toDate().isValid())
    throw Error(QStringLiteral("Table %1 : la valeur « %2 » de la colonne %3 n'est pas une date.")
                    .arg(table, value.toString(), column.name),
                facts());
  if (kind != ValueKind::Text) return;
  const QString text = value.toString();
  if (text.size() > column.width)
    throw Error(QStringLiteral("Table %1 : la valeur « %2 » de la colonne %3 dépasse sa largeur "
                               "(%4 caractères au plus).")
                    .arg(table, text, column.name)
                    .arg(column.width),
                facts());
}

void checkValues(const QSqlDatabase& db, const QString& table, const Row& row) {
  checkNumber(table, row);
  const QString name = table.toUpper();
  for (const ColumnInfo& column : tableColumns(db, table)) {
    const auto it = row.constFind(column.name);
    checkValue(name, column, it == row.cend() ? QVariant() : it.value(), it != row.cend());
  }
}

}  // namespace sorel
