/*
 * Stores each list's column widths as one space-separated string in the settings file, under a key
 * made from the list title, and reads them back. readableCharacters gives a starting width in
 * characters from the column's declared type name.
 */
#include "forms/core/columnwidths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "datastore/core/secrets.h"

namespace sorel {
namespace {

QString settingsKey(const QString& list) {
  QString name = list;
  // Both kinds of slash become underscores, so a title like "A/B" gives the single key
  // "Colonnes/A_B" instead of nested settings groups.
  name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  return QStringLiteral("Colonnes/") + name;
}

}  // namespace

int readableCharacters(const ColumnInfo& column) {
  if (column.type == QStringLiteral("VARCHAR") || column.type == QStringLiteral("CHAR"))
    return qMin(column.width, 40);
  if (column.type == QStringLiteral("DATE") || column.type == QStringLiteral("TIMESTAMP"))
    return 10;
  if (column.type == QStringLiteral("DOUBLE PRECISION") || column.type == QStringLiteral("NUMERIC"))
    return 12;
  // Any other type, INTEGER for instance, gives 0.
  return 0;
}

QList<int> savedColumnWidths(const QString& list) {
  const QSettings settings(Secrets::settingsPath(), QSettings::IniFormat);
  QList<int> widths;
  // A stored "120 80  45" gives [120, 80, 45], since empty parts are skipped; a word that is not a
  // number gives 0, and a missing key gives an empty list.
  for (const QString& width :
       settings.value(settingsKey(list)).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    widths << width.toInt();
  return widths;
}

void saveColumnWidths(const QString& list, const QList<int>& widths) {
  QStringList texts;
  for (const int width : widths) texts << QString::number(width);
  Secrets::writeSetting(settingsKey(list), texts.join(QLatin1Char(' ')));
}

}  // namespace sorel
