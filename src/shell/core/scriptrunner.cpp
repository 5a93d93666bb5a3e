#include "shell/core/scriptrunner.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"

namespace sorel {

QString displayText(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                      : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(value.toDouble(), 'g', 15);
    default:
      return value.toString();
  }
}

ScriptResult runScript(const QSqlDatabase& db, const QString& statement) {
  ScriptResult result;
  Transaction transaction(db);
  QSqlQuery query = runQuery(db, statement.trimmed());
  result.isSelect = query.isSelect();
  if (result.isSelect) {
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) result.columns << record.fieldName(i);
    while (query.next()) {
      QStringList values;
      for (int i = 0; i < record.count(); ++i) values << displayText(fieldValue(query, i));
      result.rows << values;
    }
  }
  query.finish();
  transaction.commit();
  result.message = QStringLiteral("Sql Exécuté");
  return result;
}

}  // namespace sorel
