/*
 * Implements commands over the daily-withholding tables: changing the type of detail lines, moving
 * operations to the exercise of their date, and counting and cleaning rows of earlier exercises,
 * with the messages that report them. Each command first requires a company in the scope. The
 * changing commands gather and check everything before writing, then write inside one Transaction,
 * so a refusal leaves the tables untouched. Small helpers turn query results into Rows and lists
 * of numbers into text.
 */
#include "withholdings/core/commands.h"

#include <QDate>
#include <QMap>
#include <QSqlQuery>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/procedures.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"
#include "withholdings/core/operation.h"

namespace sorel::withholdings {
namespace {

const QString kOperationTable = QStringLiteral("RTENUEALASOURCERECAP");
const QString kOperationLineTable = QStringLiteral("RTENUEALASOURCE");

// Surrounding spaces are ignored. For example, " 12 " gives 12, while "1a" or an empty box throws,
// naming the box.
int wholeNumber(const QString& box, const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok)
    throw Error(QStringLiteral("« %1 » : « %2 » n'est pas un numéro de type (nombre entier).")
                    .arg(box, text));
  return value;
}

// For example, {3, 7, 9} gives "3, 7, 9".
QString numbers(const QList<int>& list) {
  QStringList texts;
  for (int n : list) texts << QString::number(n);
  return texts.join(QStringLiteral(", "));
}

QList<Row> rowsOf(const QSqlDatabase& db, const QString& statement, const QVariantMap& parameters) {
  QSqlQuery query = runQuery(db, statement, parameters);
  QList<Row> rows;
  while (nextRecord(query)) rows << currentRow(query);
  return rows;
}

// The five tables that both earlierExerciseCounts and laterExercises go through.
const QStringList& dailyTables() {
  static const QStringList tables = {QStringLiteral("RTENUEALASOURCERECAP"),
                                     QStringLiteral("RTENUEALASOURCE"),
                                     QStringLiteral("RETENUEPERSONNEL"),
                                     QStringLiteral("RISTOURNE"), QStringLiteral("RETENUECLIENT")};
  return tables;
}

// Appended after "SELECT COUNT(*) FROM <table>", so each table is counted with the same condition.
const QString kEarlierExercises =
    QStringLiteral(" WHERE CODESOCIETE = :codesociete AND EXERCICE < :exercice");

}  // namespace

// The order of steps is: company, both boxes, then the target type, where the last type with that
// number wins. Lines are read before equal types return 0, so equal types still need valid boxes
// and an existing target.
int changeType(const QSqlDatabase& db, const Scope& scope, const QString& oldType,
               const QString& newType) {
  requireCompany(scope);
  const int from = wholeNumber(QStringLiteral("Ancien Type"), oldType);
  const int to = wholeNumber(QStringLiteral("Nouveau Type"), newType);
  std::optional<WithholdingType> target;
  for (const WithholdingType& t : withholdingTypes(db))
    if (t.number == to) target = t;
  if (!target) throw Error(QStringLiteral("« Nouveau Type » : le type %1 n'existe pas.").arg(to));
  QVariantMap parameters = scopeParameters(scope);
  parameters.insert(QStringLiteral("ancien"), from);
  parameters.insert(QStringLiteral("nouveau"), to);
  const QList<Row> lines =
      rowsOf(db,
             QStringLiteral("SELECT * FROM RTENUEALASOURCE WHERE CODESOCIETE = :codesociete AND "
                            "EXERCICE = :exercice AND TYPERETENUE = :ancien ORDER BY NUMERO"),
             parameters);
  if (from == to) return 0;
  // Operations that already hold a line of each type. For example, operation 12 with lines of
  // types 3 and 5 refuses a change from 3 to 5, naming 12.
  QList<int> both;
  for (const Row& row :
       rowsOf(db,
              QStringLiteral("SELECT NUMERO FROM RTENUEALASOURCE WHERE "
                             "CODESOCIETE = :codesociete AND EXERCICE = "
                             ":exercice AND TYPERETENUE = :nouveau AND NUMERO IN "
                             "(SELECT NUMERO FROM RTENUEALASOURCE WHERE "
                             "CODESOCIETE = :codesociete AND EXERCICE = "
                             ":exercice AND TYPERETENUE = :ancien) ORDER BY NUMERO"),
              parameters))
    both << row.value(QStringLiteral("NUMERO")).toInt();
  if (!both.isEmpty())
    throw Error(QStringLiteral("Changement refusé : les opérations n° %1 ont déjà une ligne de "
                               "type %2 à côté de leur ligne de type %3. Aucune ligne n'a été "
                               "changée.")
                    .arg(numbers(both))
                    .arg(to)
                    .arg(from));
  RecordStore store(db);
  Transaction transaction(db);
  // The key is taken before the type changes, so each line is posted under the key it was read
  // with. The new wording is cut to 250 characters.
  for (Row line : lines) {
    const Row key = keyOf(kOperationLineTable, line);
    line.insert(QStringLiteral("TYPERETENUE"), to);
    line.insert(QStringLiteral("LIBELLERETENUE"), target->designation.left(250));
    store.post(kOperationLineTable, line, key);
  }
  transaction.commit();
  return int(lines.size());
}

// The "s" fills both %2, so 1 gives "1 ligne modifiée" and 2 gives "2 lignes modifiées".
QString changeTypeMessage(int lines) {
  return QStringLiteral("Changement effectué avec succès : %1 ligne%2 modifiée%2.")
      .arg(lines)
      .arg(lines > 1 ? QStringLiteral("s") : QString());
}

// First pass: undated operations are listed and left alone, and those already in their year are
// skipped. Any operation whose number is already used in the target exercise, in either table, is
// a clash. Every clash is reported at once, before anything is written. Second pass: each header
// and its lines move in one transaction.
ExerciseCorrection correctExercise(const QSqlDatabase& db, const Scope& scope) {
  requireCompany(scope);
  const QList<Row> headers =
      rowsOf(db,
             QStringLiteral("SELECT * FROM RTENUEALASOURCERECAP WHERE CODESOCIETE = :codesociete "
                            "AND EXERCICE = :exercice ORDER BY NUMERO"),
             scopeParameters(scope));
  ExerciseCorrection result;
  QList<Row> moving;
  QMap<QString, QList<int>> clashes;  // target exercise -> numbers already taken there
  for (const Row& header : headers) {
    const int number = header.value(QStringLiteral("NUMERO")).toInt();
    const QDate date = header.value(QStringLiteral("DATERETENUE")).toDate();
    if (!date.isValid()) {
      result.undated << number;
      continue;
    }
    const QString year = QString::number(date.year());
    // The scope's exercise is trimmed, so one stored with spaces still matches its year.
    if (year == scope.exercice.trimmed()) continue;
    const QVariantMap target =
        scopeParameters({scope.codeSociete, year}, {{QStringLiteral("numero"), number}});
    const int taken =
        scalar(db,
               QStringLiteral("SELECT COUNT(*) FROM RTENUEALASOURCERECAP WHERE CODESOCIETE = "
                              ":codesociete AND EXERCICE = :exercice AND NUMERO = :numero"),
               target)
            .toInt() +
        scalar(db,
               QStringLiteral("SELECT COUNT(*) FROM RTENUEALASOURCE WHERE CODESOCIETE = "
                              ":codesociete AND EXERCICE = :exercice AND NUMERO = :numero"),
               target)
            .toInt();
    if (taken > 0) clashes[year] << number;
    Row moved = header;
    moved.insert(QStringLiteral("EXERCICE"), year);
    moving << moved;
  }
  if (!clashes.isEmpty()) {
    QStringList parts;
    for (auto it = clashes.cbegin(); it != clashes.cend(); ++it)
      parts << QStringLiteral("n° %1 dans l'exercice %2").arg(numbers(it.value()), it.key());
    throw Error(QStringLiteral("Correction refusée : ces numéros d'opération sont déjà pris : %1. "
                               "Aucune opération n'a été déplacée.")
                    .arg(parts.join(QStringLiteral(" ; "))));
  }
  RecordStore store(db);
  Transaction transaction(db);
  for (Row header : moving) {
    Row oldKey = keyOf(kOperationTable, header);
    // The moved header already carries the new year, so the old key takes the scope's exercise
    // back to find the stored row.
    oldKey.insert(QStringLiteral("EXERCICE"), scope.exercice);
    // Lines are read under the old key before the header is posted.
    const QList<Row> lines = operationLines(db, oldKey);
    store.post(kOperationTable, header, oldKey);
    for (Row line : lines) {
      const Row lineKey = keyOf(kOperationLineTable, line);
      line.insert(QStringLiteral("EXERCICE"), header.value(QStringLiteral("EXERCICE")));
      store.post(kOperationLineTable, line, lineKey);
    }
    ++result.moved;
  }
  transaction.commit();
  return result;
}

// One sentence for the moved operations, with a second line only when some had no date.
QString correctionMessage(const ExerciseCorrection& correction) {
  QString text = QStringLiteral("Exercice corrigé : %1 opération%2 déplacée%2 avec ses lignes.")
                     .arg(correction.moved)
                     .arg(correction.moved > 1 ? QStringLiteral("s") : QString());
  if (!correction.undated.isEmpty())
    text += QStringLiteral("\nSans date de retenue, non déplacées : n° %1.")
                .arg(numbers(correction.undated));
  return text;
}

// One COUNT per daily table, in dailyTables() order. A table with no earlier rows gives 0.
QList<TableCount> earlierExerciseCounts(const QSqlDatabase& db, const Scope& scope) {
  requireCompany(scope);
  QList<TableCount> counts;
  for (const QString& table : dailyTables())
    counts << TableCount{
        table, scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table + kEarlierExercises,
                      scopeParameters(scope))
                   .toInt()};
  return counts;
}

// UNION merges the exercises repeated across tables. ORDER BY 1 sorts them, and the values are
// trimmed.
QStringList laterExercises(const QSqlDatabase& db, const Scope& scope) {
  requireCompany(scope);
  QStringList selects;
  for (const QString& table : dailyTables())
    selects << QStringLiteral(
                   "SELECT EXERCICE FROM %1 WHERE CODESOCIETE = :codesociete AND "
                   "EXERCICE > :exercice")
                   .arg(table);
  QSqlQuery query =
      runQuery(db, selects.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 1"),
               scopeParameters(scope));
  QStringList exercises;
  while (nextRecord(query)) exercises << query.value(0).toString().trimmed();
  return exercises;
}

namespace {

// "\nTABLE : n lignes" for each table.
QString countLines(const QList<TableCount>& counts) {
  QString text;
  for (const TableCount& count : counts)
    text += QStringLiteral("\n%1 : %2 ligne%3")
                .arg(count.table)
                .arg(count.rows)
                .arg(count.rows > 1 ? QStringLiteral("s") : QString());
  return text;
}

// No later exercise adds nothing. Several make both words plural, for example "Conservés :
// exercices 2, 3."
QString keptLine(const QStringList& later) {
  if (later.isEmpty()) return {};
  return QStringLiteral("\nConservé%1 : exercice%1 %2.")
      .arg(later.size() > 1 ? QStringLiteral("s") : QString(), later.join(QStringLiteral(", ")));
}

}  // namespace

// The counts and the kept exercises follow the question on their own lines.
QString cleanQuestion(const Scope& scope, const QList<TableCount>& counts,
                      const QStringList& later) {
  return QStringLiteral("Voulez-vous effacer les enregistrements des exercices antérieurs à %1 ?\n")
             .arg(scope.exercice) +
         countLines(counts) + keptLine(later);
}

// The deletion and the counts it returns are those of procedures::apurement.
QList<TableCount> cleanEarlierExercises(const QSqlDatabase& db, const Scope& scope) {
  return procedures::apurement(db, scope);
}

// Same layout as the question, with the removed counts.
QString cleanReport(const Scope& scope, const QList<TableCount>& removed,
                    const QStringList& later) {
  return QStringLiteral("Nettoyage effectué : lignes effacées des exercices antérieurs à %1\n")
             .arg(scope.exercice) +
         countLines(removed) + keptLine(later);
}

}  // namespace sorel::withholdings
