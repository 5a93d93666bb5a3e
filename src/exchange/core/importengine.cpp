/*
 * Imports one file into one table and supports the import screens. A Run turns the mapping into
 * one Plan per column, converts each cell by its column's kind, and checks each row against the
 * table rules, the file's own keys, and the chosen company and exercise. Rows are written through
 * a BulkWriter inside a single Transaction. importFile calls pass, then checkAgainstTable, then
 * finish, and commits only when none of them produced a problem or refusal. The other functions
 * build default mappings, reports, previews, deletions and saved mapping files.
 */
#include "exchange/core/importengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <optional>

#include "datastore/core/error.h"
#include "datastore/core/identifiers.h"
#include "datastore/core/interruption.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "datastore/core/values.h"

namespace sorel::exchange {
namespace {

enum class Kind { Text, Whole, Number, Date, Other };

// Integer types with a scale above zero hold fixed-point amounts, so INTEGER with scale 3 is a
// Number, not a Whole. Types not listed here are Other and pass through unconverted.
Kind kindOf(const ColumnInfo& column) {
  const QString& t = column.type;
  if (t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR")) return Kind::Text;
  if (t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT") ||
      t == QLatin1String("BIGINT"))
    return column.scale > 0 ? Kind::Number : Kind::Whole;
  if (t == QLatin1String("DOUBLE PRECISION") || t == QLatin1String("NUMERIC") ||
      t == QLatin1String("FLOAT"))
    return Kind::Number;
  if (t == QLatin1String("DATE")) return Kind::Date;
  return Kind::Other;
}

// How one table column is filled from the file.
struct Plan {
  QString column;
  // Zero-based column of the file; the Run constructor refuses a negative one.
  int source = -1;
  Kind kind = Kind::Other;
  // Width in characters, used to refuse overlong text and to pad.
  int width = 0;
  int code = 0;  // leading characters kept, 0: not a code column
  // Set for the target's padded columns: the text is filled with spaces to the width.
  bool pad = false;
  // Set for the target's check columns: only O or N, with True and False turned into them.
  bool check = false;
};

// Written the way a numeric Cell displays, so that a number read from the file and one read from
// the table give the same text.
QString numberText(double value) {
  return Cell::number(value).display();
}

// The value of one cell for its column, or the reason it cannot be one.
QVariant convert(const Cell& cell, const Plan& plan, QString& reason) {
  // An empty cell, or a text cell that is blank or reads Null in any case, gives a null value and
  // no reason. The column is then left out of the row and caught later only if it is required or
  // part of the key.
  if (cell.isEmpty()) return {};
  QString text = cell.type == Cell::Type::Text ? cell.value.toString() : QString();
  if (cell.type == Cell::Type::Text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
      return {};
  }
  switch (plan.kind) {
    case Kind::Text: {
      // A numeric or date cell put into a text column takes its displayed form.
      if (cell.type == Cell::Type::Number) text = numberText(cell.value.toDouble());
      if (cell.type == Cell::Type::Date) text = cell.display();
      if (plan.check) {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return QStringLiteral("O");
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return QStringLiteral("N");
        if (t != QLatin1String("O") && t != QLatin1String("N")) {
          reason = QStringLiteral("attendu « O » ou « N » (ou True / False)");
          return {};
        }
        return t;
      }
      // With code 2, "1: x" keeps "1:" and then stops at the colon, giving "1". With code 1 the
      // text is trimmed first, so a leading space does not take the place of the code.
      if (plan.code > 0) {
        // "1: Matricule Fiscal" keeps its code, as the drop-down lists store it.
        const QString t = text.trimmed();
        text = plan.code == 1 ? t.left(1) : text.left(plan.code);
        if (plan.code > 1) {
          const qsizetype colon = text.indexOf(u':');
          if (colon >= 0) text = text.left(colon);
        }
      }
      // Spaces beyond the width (a padded value read back) are not characters that count.
      if (text.size() > plan.width) {
        const QString kept = text.left(plan.width);
        // For width 3, "ABC  " is kept as "ABC", while "ABCD" is refused.
        if (!text.mid(plan.width).trimmed().isEmpty()) {
          reason = QStringLiteral("dépasse la largeur de la colonne (%1 caractères au plus)")
                       .arg(plan.width);
          return {};
        }
        text = kept;
      }
      // For width 5, "AB" becomes "AB   ", matching how padded values are stored.
      if (plan.pad) text = text.leftJustified(plan.width, u' ');
      return text;
    }
    case Kind::Whole:
    case Kind::Number: {
      std::optional<double> number;
      if (cell.type == Cell::Type::Number) number = cell.value.toDouble();
      // A date cell gives no number here and is refused as not a number.
      if (cell.type == Cell::Type::Text) number = values::parseNumber(text);
      if (!number) {
        reason = QStringLiteral("n'est pas un nombre");
        return {};
      }
      if (plan.kind == Kind::Whole) {
        // The value must be integral and within plus or minus 2147483647: 12.0 gives 12, while
        // 12.5 or 3000000000 is refused.
        if (*number != double(qint64(*number)) || qAbs(*number) > 2147483647.0) {
          reason = QStringLiteral("n'est pas un nombre entier");
          return {};
        }
        return int(*number);
      }
      return *number;
    }
    case Kind::Date: {
      if (cell.type == Cell::Type::Date) return cell.value.toDateTime();
      // A positive number below this bound is read as a spreadsheet serial day; anything else must
      // parse as a date text.
      if (cell.type == Cell::Type::Number && cell.value.toDouble() > 0 &&
          cell.value.toDouble() < 2958466)
        return dateFromSerial(cell.value.toDouble());
      if (const QDate date = values::parseDate(text); date.isValid())
        return QDateTime(date, QTime(0, 0));
      reason = QStringLiteral("n'est pas une date (jj/mm/aaaa)");
      return {};
    }
    case Kind::Other:
      // Text is kept exactly as read, untrimmed; other cells keep their value.
      return cell.type == Cell::Type::Text ? QVariant(text) : cell.value;
  }
  return {};
}

// Values quoted in a message are cut past this many characters.
constexpr qsizetype kQuotedCharacters = 80;
// A whole message of one problem is cut past this many.
constexpr qsizetype kMessageCharacters = 1000;

QString cut(const QString& text, qsizetype limit) {
  // With limit 80, an 81-character text becomes its first 80 characters followed by an ellipsis.
  return text.size() <= limit ? text : text.left(limit) + QChar(0x2026);
}

// A problem of row n of the file, "Ligne n"; an empty value is not shown, a long one is cut.
Problem lineProblem(int row, const QString& letter, const QString& column, const QString& value,
                    const QString& reason) {
  // The row is kept both as the "Ligne n" text and as a number, which is what problems are sorted
  // by.
  return {.place = QStringLiteral("Ligne %1").arg(row),
          .letter = letter,
          .column = column,
          .value = value.isEmpty() ? QString() : cut(value, kQuotedCharacters),
          .message = reason,
          .row = row};
}

// A file row and a table row must give equal text for equal keys. Numbers of any type go through
// numberText, so int 5 and double 5.0 match. Dates become ISO dates whatever their time, and texts
// lose their trailing padding.
QString keyText(const QVariant& value) {
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
      value.typeId() == QMetaType::LongLong)
    return numberText(value.toDouble());
  if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
    return value.toDate().toString(Qt::ISODate);
  QString text = value.toString();
  while (text.endsWith(u' ')) text.chop(1);
  return text;
}

// The run over a file: each row read, converted, checked and written in one reading.
class Run {
 public:
  Run(const QSqlDatabase& db, const QString& path, const ImportTarget& target,
      const ImportOptions& options)
      : db_(db), target_(target), options_(options), rules_(RuleBook::forTable(target.table)) {
    columns_ = tableColumns(db, target.table);
    Row everyColumn;
    for (const ColumnInfo& c : columns_) everyColumn.insert(c.name, {});
    // The identifier column is chosen from a row holding every column as null, so it depends only
    // on the table's column names.
    identifierColumn_ = identifiers::identifierColumn(everyColumn);
    if (target.completer) complete_ = target.completer(db);
    reader_ = openSpreadsheet(path);
    // The sheet is opened here only to read the headings; pass opens it again.
    reader_->openSheet(options.sheet);
    ColumnMapping mapping = options.mapping;
    if (mapping.isEmpty()) {
      QList<Cell> headings;
      // Headings are read only when the data starts below row 1 and the first row returned really
      // is row 1. Otherwise defaultMapping gets none and only the model's fixed letters apply.
      if (options.firstRow > 1 && (!reader_->nextRow(headings) || reader_->rowNumber() != 1))
        headings.clear();
      QStringList names;
      for (const ColumnInfo& c : columns_) names << c.name;
      mapping = defaultMapping(target, headings, names);
    }
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
      // Mapping names are uppercased to match column names. An unknown column or a negative index
      // throws before any row is read.
      const QString name = it.key().toUpper();
      const auto info = std::find_if(columns_.cbegin(), columns_.cend(),
                                     [&](const ColumnInfo& c) { return c.name == name; });
      if (info == columns_.cend())
        throw Error(QStringLiteral("La table %1 n'a pas de colonne %2 (correspondance de la "
                                   "colonne %3 du fichier).")
                        .arg(target.table, name, columnLetter(it.value())));
      if (it.value() < 0)
        throw Error(
            QStringLiteral("La colonne %1 n'a pas de lettre de fichier valable.").arg(name));
      Plan plan;
      plan.column = name;
      plan.source = it.value();
      plan.kind = kindOf(*info);
      plan.width = info->width;
      plan.code = target.codes.value(name, 0);
      plan.pad = target.padded.contains(name);
      plan.check = target.checks.contains(name);
      plans_ << plan;
    }
  }

  // Reads, checks and converts every row once, writing each through the store as long as no row
  // has a problem: an import with a problem is
  // refused whole, so the rows written before it are dropped with the transaction. A row the
  // base refuses stops the writing too; the refusal is told when no row has a problem. Returns
  // false when cancelled.
  bool pass(ImportResult& result, BulkWriter& store) {
    // Reopening starts the reading again from the top, so any heading row the constructor read is
    // seen again and skipped by firstRow.
    reader_->openSheet(options_.sheet);
    QList<Cell> cells;
    int rows = 0;
    while (reader_->nextRow(cells)) {
      interruption::check();
      const int number = reader_->rowNumber();
      if (number < options_.firstRow) continue;
      // Progress counts only rows at or after firstRow, every 500 of them, and passes whether rows
      // are still being written. A false answer ends the pass, and importFile returns without
      // committing.
      if (options_.progress && ++rows % 500 == 0 && !options_.progress(rows, writing()))
        return false;
      Row row;
      QList<Problem> problems;
      // A row with no mapped content is counted, not reported.
      if (!makeRow(cells, number, row, problems)) {
        ++result.emptyRows;
        continue;
      }
      for (const Problem& problem : problems) report(result, problem);
      // Once any problem is listed, writing stops for good. The following rows are still read and
      // checked so that all their problems are reported.
      if (!result.problems.isEmpty()) refused_ = true;
      if (!writing()) continue;
      write([&] {
        // The file row number travels as the row's context, which write turns back into a number
        // when the base refuses the row.
        store.add(row, QString::number(number));
        ++written_;
        if (target_.afterWrite) writtenKeys_ << keyOf(target_.table, row);
      });
    }
    return true;
  }

  // Rows written so far; none once a problem or a refusal came.
  int written() const { return writing() ? written_ : 0; }
  // The base's refusal of a row, as a problem of that row (none: no refusal).
  const std::optional<Problem>& refusal() const { return refusal_; }

  // After the reading: the rows whose key the table already holds. Only the rows of the
  // file's companies and exercises are read, one at a time, so the memory taken is the file's
  // keys whatever the size of the table.
  void checkAgainstTable(ImportResult& result) {
    // No row reached the key check, so there is nothing to compare with the table.
    if (seen_.isEmpty()) return;
    const QString keys = rules_.key.join(QStringLiteral(", "));
    // The key holds both the company and the exercise columns only in the per-company case. The
    // table is then read once per company and exercise pair seen in the file, instead of whole.
    const bool perCompany = !target_.companyColumn.isEmpty() &&
                            rules_.key.contains(target_.companyColumn) &&
                            rules_.key.contains(target_.exerciseColumn);
    QList<QPair<QString, QVariantMap>> reads;
    // The rows this import has written are its own (RDB$RECORD_VERSION: the transaction that
    // wrote a row).
    const QString notOwn = QStringLiteral("RDB$RECORD_VERSION <> CURRENT_TRANSACTION");
    if (!perCompany) {
      reads.append(
          {QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(keys, target_.table, notOwn), {}});
    } else {
      for (const auto& [company, exercise] : scopes_)
        reads.append(
            {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :company AND %4 = :exercise AND %5")
                 .arg(keys, target_.table, target_.companyColumn, target_.exerciseColumn, notOwn),
             {{QStringLiteral("company"), company}, {QStringLiteral("exercise"), exercise}}});
    }
    for (const auto& [statement, parameters] : reads) {
      QSqlQuery query = runQuery(db_, statement, parameters);
      const QSqlRecord record = query.record();
      while (nextRecord(query)) {
        QStringList parts;
        for (int i = 0; i < record.count(); ++i) parts << keyText(fieldValue(query, record, i));
        // Each table key is hashed the same way as the file's keys. A match is reported against
        // the file row that first gave that key.
        const auto row = seen_.constFind(keyHash(parts));
        if (row == seen_.constEnd()) continue;
        report(result,
               lineProblem(row.value(), {}, rules_.key.join(u','), parts.join(QStringLiteral(", ")),
                           QStringLiteral("un enregistrement de même clé existe déjà "
                                          "dans la table %1")
                               .arg(target_.table)));
      }
    }
    // Problems from the reading and from this check are merged in file order; a stable sort keeps
    // the order of problems on the same row.
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.row < b.row; });
  }

  // Within the writing transaction, once every row is written.
  void finish() {
    // afterWrite receives the keys of the rows written; it runs in the open transaction, and
    // importFile turns its Error into a problem.
    if (target_.afterWrite) target_.afterWrite(db_, writtenKeys_);
  }

 private:
  bool writing() const { return !refused_; }

  // One step of the store; the base's refusal stops the writing. A signal ends the import as
  // such, not as a refusal.
  template <typename Step>
  void write(const Step& step) {
    try {
      step();
    } catch (const RefusedRow& refused) {
      interruption::check();
      // writing() is false from here on, so no later step runs and refusal_ keeps this first
      // refusal.
      refusal_ = lineProblem(refused.context().toInt(), {}, {}, {}, cutValues(refused.reason()));
      refused_ = true;
    } catch (const Error& error) {
      interruption::check();
      refusal_ = Problem{.message = cutValues(error.message())};
      refused_ = true;
    }
  }

  // False for an empty row. Problems of the row are added to problems.
  bool makeRow(const QList<Cell>& cells, int number, Row& row, QList<Problem>& problems) {
    // A row counts as empty when no mapped cell has content; columns outside the mapping do not
    // count.
    bool any = false;
    for (const Plan& plan : plans_)
      if (plan.source < cells.size() && !cells[plan.source].isEmpty()) any = true;
    if (!any) return false;

    const Scope& scope = options_.scope;
    // Company, exercise and afterInsert defaults go in before the cells, so a mapped file column
    // overrides them. refuseOtherScope then compares the result.
    if (!target_.companyColumn.isEmpty() && !scope.codeSociete.isEmpty()) {
      row.insert(target_.companyColumn, scope.codeSociete);
      row.insert(target_.exerciseColumn, scope.exercice);
    }
    if (rules_.afterInsert) rules_.afterInsert(row, scope);
    QSet<QString> refused;
    std::optional<Cell> numericIdentifier;
    for (const Plan& plan : plans_) {
      const Cell cell = plan.source < cells.size() ? cells[plan.source] : Cell{};
      // A numeric identifier is held back until the whole row is built, because its reading
      // depends on TYPEIDENTIFIANT, which may come from a later plan.
      if (plan.column == identifierColumn_ && cell.type == Cell::Type::Number) {
        numericIdentifier = cell;
        continue;
      }
      QString reason;
      const QVariant value = convert(cell, plan, reason);
      if (!reason.isEmpty()) {
        problems << lineProblem(number, columnLetter(plan.source), plan.column, cell.display(),
                                reason);
        // A column whose cell was refused is skipped by the required and key checks below, so one
        // bad cell gives one problem.
        refused.insert(plan.column);
        continue;
      }
      if (!value.isNull()) row.insert(plan.column, value);
    }
    if (numericIdentifier) takeNumericIdentifier(*numericIdentifier, number, row, problems);
    try {
      identifiers::refuseWrongIdentifier(target_.table, row, identifierColumn_);
    } catch (const Error& error) {
      problems << problem(number, error.facts().column, error.facts().value.toString(),
                          error.message());
    }
    refuseOtherScope(number, row, problems);
    giveNumber(row);
    if (complete_) {
      // A failure of the completer or of beforePost ends the row with that single problem, and the
      // later checks are skipped.
      if (const QString reason = complete_(row); !reason.isEmpty()) {
        problems << lineProblem(number, {}, {}, {}, cutValues(reason));
        return true;
      }
    }
    try {
      if (rules_.beforePost) rules_.beforePost(row);
    } catch (const Error& error) {
      problems << lineProblem(number, {}, {}, {}, cutValues(error.message()));
      return true;
    }

    for (const ColumnInfo& column : columns_)
      if (column.required && row.value(column.name).isNull() && !refused.contains(column.name))
        problems << problem(number, column.name, {}, QStringLiteral("colonne obligatoire vide"));
    for (const QString& column : rules_.key)
      if (row.value(column).isNull() && !refused.contains(column))
        problems << problem(number, column, {}, QStringLiteral("la clé de la ligne est vide"));
    // checkValues and the duplicate check run only on a row with no problem so far.
    if (!problems.isEmpty()) return true;

    try {
      checkValues(db_, target_.table, row);
    } catch (const Error& error) {
      problems << lineProblem(number, {}, {}, {}, cutValues(error.message()));
      return true;
    }
    QStringList parts;
    for (const QString& column : rules_.key) parts << keyText(row.value(column));
    const size_t key = keyHash(parts);
    // The first row giving a key keeps it in seen_; each later row with that key is reported
    // against it.
    if (const auto before = seen_.constFind(key); before != seen_.constEnd()) {
      problems << lineProblem(
          number, {}, rules_.key.join(u','), parts.join(QStringLiteral(", ")),
          QStringLiteral("clé déjà donnée par la ligne %1 du fichier").arg(before.value()));
      return true;
    }
    seen_.insert(key, number);
    // The company and exercise pairs gathered here narrow the table reads in checkAgainstTable.
    if (!target_.companyColumn.isEmpty())
      scopes_.insert({row.value(target_.companyColumn).toString(),
                      row.value(target_.exerciseColumn).toString()});
    return true;
  }

  // The file's keys are kept as 64-bit hashes, a few bytes a row: two different keys sharing one
  // (about one chance in 10^7 for a million rows) would be reported as repeated, never let
  // through.
  static size_t keyHash(const QStringList& parts) {
    // The 0x1F separator keeps ("AB","C") and ("A","BC") apart before hashing.
    return qHash(parts.join(QChar(0x1F)), size_t(0x5DEECE66D));
  }

  // Keeps the first problems, counts the others.
  static void report(ImportResult& result, const Problem& problem) {
    // Only the first kListedProblems are kept; the rest are counted in unlisted.
    if (result.problems.size() < kListedProblems)
      result.problems << problem;
    else
      ++result.unlisted;
  }

  // A spreadsheet keeps an identity-card number typed as a number without its leading zeros
  // (8765432 for 08765432): it is read back as 8 digits. Any other identifier stored as a number
  // is refused, as its characters cannot be told.
  void takeNumericIdentifier(const Cell& cell, int number, Row& row,
                             QList<Problem>& problems) const {
    const QString kind = row.value(QStringLiteral("TYPEIDENTIFIANT")).toString().trimmed();
    const QString card = kind == QLatin1String(identifiers::kIdentityCard)
                             ? identifiers::identityCardFromNumber(cell.value.toDouble())
                             : QString();
    // An empty card means the type is not an identity card, or the number cannot be read as one.
    if (card.isEmpty()) {
      problems << problem(number, identifierColumn_, cell.display(),
                          QStringLiteral("identifiant enregistré comme nombre par le tableur : "
                                         "seul un N° CIN (type 2) se lit ainsi, écrivez les "
                                         "autres identifiants comme du texte"));
      return;
    }
    // The plan is sure to exist, since numericIdentifier is only set while going through the
    // identifier column's plan.
    const auto plan = std::find_if(plans_.cbegin(), plans_.cend(),
                                   [&](const Plan& p) { return p.column == identifierColumn_; });
    row.insert(identifierColumn_, plan->pad ? card.leftJustified(plan->width, u' ') : card);
  }

  // An import for one company and exercise takes no row of another one.
  void refuseOtherScope(int number, const Row& row, QList<Problem>& problems) const {
    const Scope& scope = options_.scope;
    // Nothing is checked when the target has no company column or the import is not limited to one
    // company.
    if (target_.companyColumn.isEmpty() || scope.codeSociete.isEmpty()) return;
    const auto check = [&](const QString& column, const QString& wanted, const QString& what) {
      const QString found = row.value(column).toString().trimmed();
      // Values are compared trimmed, so a padded code matches its bare form.
      if (found != wanted.trimmed())
        problems << problem(number, column, found,
                            QStringLiteral("ligne d'un(e) autre %1 : l'importation est faite pour "
                                           "« %2 »")
                                .arg(what, wanted.trimmed()));
    };
    check(target_.companyColumn, scope.codeSociete, QStringLiteral("société"));
    check(target_.exerciseColumn, scope.exercice, QStringLiteral("exercice"));
  }

  Problem problem(int number, const QString& column, const QString& value,
                  const QString& reason) const {
    QString letter;
    // The letter is that of the plan mapping the column, and empty when the file does not map it,
    // for example a value filled in from the scope.
    for (const Plan& plan : plans_)
      if (plan.column == column) letter = columnLetter(plan.source);
    return lineProblem(number, letter, column, value, reason);
  }

  // A row without its number gets the next one of its company and exercise (or of the table).
  void giveNumber(Row& row) {
    // Numbers are counted per company and exercise, or by one counter for the whole table. If the
    // store's next number is 8, the highest is 7, so a row without a number gets 8 and the next
    // one 9. A row that gives 15 as an integer raises the highest to 15, so the next missing
    // number is 16.
    if (!rules_.numbering) return;
    const NumberingRule& n = *rules_.numbering;
    Scope scope;
    if (!n.companyColumn.isEmpty()) {
      scope = {row.value(n.companyColumn).toString(), row.value(n.exerciseColumn).toString()};
      if (scope.codeSociete.isEmpty() || scope.exercice.isEmpty()) return;  // reported as empty
    }
    const QString where = scope.codeSociete + u'\x1F' + scope.exercice;
    if (!numbers_.contains(where))
      numbers_.insert(where, RecordStore(db_).nextNumber(target_.table, scope) - 1);
    int& highest = numbers_[where];
    const QVariant given = row.value(n.numberColumn);
    if (given.isNull()) {
      row.insert(n.numberColumn, ++highest);
    } else if (given.typeId() == QMetaType::Int) {
      highest = qMax(highest, given.toInt());
    }
  }

  QSqlDatabase db_;
  const ImportTarget& target_;
  const ImportOptions& options_;
  const TableRules& rules_;
  QList<ColumnInfo> columns_;
  std::unique_ptr<SheetReader> reader_;
  QList<Plan> plans_;
  QHash<size_t, int> seen_;               // hash of a key -> its first row in the file
  QSet<QPair<QString, QString>> scopes_;  // companies and exercises of the file's rows
  QHash<QString, int> numbers_;
  std::function<QString(Row&)> complete_;
  QString identifierColumn_;  // the beneficiary's identifier, qualified by TYPEIDENTIFIANT
  QList<Row> writtenKeys_;    // for afterWrite
  int written_ = 0;
  bool refused_ = false;  // a row had a problem or was refused: nothing more is written
  std::optional<Problem> refusal_;
};

}  // namespace

// With fixed columns CODE, NOM, X and the heading "NOM" in column C, NOM is read from C and CODE
// from A. NOM's fixed place B is skipped while its heading is empty, and throws if B has some
// other heading.
ColumnMapping defaultMapping(const ImportTarget& target, const QList<Cell>& headings,
                             const QStringList& tableColumns) {
  // A heading that names a table column is read by its name, wherever it stands.
  ColumnMapping mapping;
  QHash<int, QString> namedAt;
  for (int i = 0; i < headings.size(); ++i) {
    const QString name = headings[i].display().trimmed().toUpper();
    if (!tableColumns.contains(name)) continue;
    // A heading row that names the same column twice throws.
    if (mapping.contains(name))
      throw Error(QStringLiteral("La ligne 1 du fichier nomme deux fois la colonne %1 (colonnes %2 "
                                 "et %3).")
                      .arg(name, columnLetter(mapping.value(name)), columnLetter(i)));
    mapping.insert(name, i);
    namedAt.insert(i, name);
  }
  // The model's letters fill the places whose heading names no column.
  for (int i = 0; i < target.fixedColumns.size(); ++i) {
    const QString& column = target.fixedColumns[i];
    if (namedAt.contains(i)) continue;
    // A column named elsewhere is read there; a titled place the model reads as it contradicts.
    const QString heading = i < headings.size() ? headings[i].display().trimmed() : QString();
    if (mapping.contains(column) && heading.isEmpty()) continue;
    if (mapping.contains(column))
      throw Error(QStringLiteral("Les en-têtes du fichier contredisent le modèle : la colonne %1 "
                                 "est nommée en colonne %2 du fichier, le modèle la lit en colonne "
                                 "%3 (en-tête « %4 »). Corrigez la ligne 1 du fichier.")
                      .arg(column, columnLetter(mapping.value(column)), columnLetter(i), heading));
    mapping.insert(column, i);
  }
  // A mapping with no column at all throws, listing the names the headings could use.
  if (mapping.isEmpty())
    throw Error(QStringLiteral("Aucune colonne du fichier ne correspond à une colonne de la table "
                               "%1 : la ligne 1 doit porter les noms des colonnes (%2).")
                    .arg(target.table, tableColumns.join(QStringLiteral(", "))));
  return mapping;
}

ImportResult importFile(const QSqlDatabase& db, const QString& path, const ImportTarget& target,
                        const ImportOptions& options) {
  Run run(db, path, target, options);
  ImportResult result;
  // Every return before commit leaves the transaction uncommitted, so nothing written by the pass
  // is kept.
  Transaction transaction(db);
  BulkWriter store(db, target.table);
  if (!run.pass(result, store)) {
    result.cancelled = true;
    return result;
  }
  // The table is compared only after a full pass, once every key of the file is known.
  run.checkAgainstTable(result);
  if (!result.problems.isEmpty()) return result;
  // A base refusal is reported only when no checked problem exists, since those are reported
  // first.
  if (run.refusal()) {
    // Checked rows the base still refused: nothing is kept.
    result.problems << *run.refusal();
    return result;
  }
  try {
    run.finish();
  } catch (const Error& error) {
    interruption::check();
    result.problems << Problem{.message = cutValues(error.message())};
    return result;
  }
  // A last check for an interruption before anything is committed.
  interruption::check();
  transaction.commit();
  result.written = run.written();
  return result;
}

QString problemsReport(const QString& path, const QList<Problem>& problems, int unlisted) {
  QString text = QStringLiteral("Importation de « %1 » refusée : aucune ligne n'a été écrite.\n")
                     .arg(QFileInfo(path).fileName());
  for (const Problem& problem : problems) text += problem.text() + u'\n';
  if (unlisted > 0)
    text += QStringLiteral("… et %1 autre(s) problème(s), non listé(s).\n").arg(unlisted);
  // The total counts both listed and unlisted problems.
  text += QStringLiteral("%1 problème(s).\n").arg(problems.size() + unlisted);
  return text;
}

QString cutValues(const QString& text) {
  // Each text between « and », matched lazily and across line breaks, is cut to 80 characters, and
  // the whole message to 1000. A 200-character quoted value thus shrinks to 80 characters and an
  // ellipsis.
  static const QRegularExpression quoted(QStringLiteral("« (.*?) »"),
                                         QRegularExpression::DotMatchesEverythingOption);
  QString result;
  qsizetype from = 0;
  for (auto it = quoted.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    result += QStringView(text).mid(from, m.capturedStart(1) - from);
    result += cut(m.captured(1), kQuotedCharacters);
    from = m.capturedEnd(1);
  }
  result += QStringView(text).mid(from);
  return cut(result, kMessageCharacters);
}

QString writeErrorLog(const QString& folder, const QString& report) {
  const QString path = QDir(folder).filePath(QStringLiteral("error.log"));
  QSaveFile file(path);
  // The log replaces error.log in the folder only if the commit succeeds. A failure to open is
  // silent, and the path is returned in every case.
  if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    file.write(report.toUtf8());
    file.commit();
  }
  return path;
}

QList<QList<Cell>> previewRows(const QString& path, int sheet, int count) {
  const std::unique_ptr<SheetReader> reader = openSpreadsheet(path);
  reader->openSheet(sheet);
  QList<QList<Cell>> rows;
  QList<Cell> cells;
  while (rows.size() < count && reader->nextRow(cells)) {
    while (rows.size() < reader->rowNumber() - 1 && rows.size() < count) rows << QList<Cell>{};
    if (rows.size() < count) rows << cells;
  }
  return rows;
}

int tableRowCount(const QSqlDatabase& db, const QString& table) {
  const ImportTarget& target = importTarget(table);
  // The name goes through importTarget, so only a table known as an import target is counted.
  return scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(target.table)).toInt();
}

QString deleteQuestion(const ImportTarget& target, int rows) {
  return QStringLiteral(
             "Voulez-vous supprimer les %1 ligne(s) de la table %2 ?\nLa suppression "
             "concerne toutes les sociétés et tous les exercices.")
      .arg(rows)
      .arg(target.table);
}

int deleteTableRows(const QSqlDatabase& db, const ImportTarget& target) {
  // Counting and deleting happen in one transaction, so the number returned matches the rows
  // deleted.
  Transaction transaction(db);
  const int rows = tableRowCount(db, target.table);
  runQuery(db, QStringLiteral("DELETE FROM %1").arg(target.table));
  transaction.commit();
  return rows;
}

ListDefinition tableRowsList(const QSqlDatabase& db, const ImportTarget& target) {
  ListDefinition list;
  list.table = target.table;
  list.title = target.caption;
  // Only Number columns are shown as amounts; Whole columns stay plain.
  for (const ColumnInfo& column : tableColumns(db, target.table))
    list.columns << GridColumn{
        column.name, column.name,
        kindOf(column) == Kind::Number ? ColumnFormat::Amount : ColumnFormat::Plain};
  list.baseOrder = RuleBook::forTable(target.table).key.join(QStringLiteral(", "));
  return list;
}

QString importDoneMessage(int rows) {
  return QStringLiteral("Importation effectuée : %1 ligne(s).").arg(rows);
}

void saveMapping(const QString& path, const SavedMapping& saved) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    throw Error(QStringLiteral("La spécification « %1 » ne peut pas être écrite : %2")
                    .arg(path, file.errorString()));
  QTextStream out(&file);
  // The layout is the heading line, then TABLE, FEUILLE counted from 1, PREMIERELIGNE, and one
  // NAME=letter line per mapped column. Sheet index 1 is written as FEUILLE=2.
  out << "[Sorel importation]\n";
  out << "TABLE=" << saved.table << '\n';
  out << "FEUILLE=" << saved.sheet + 1 << '\n';
  out << "PREMIERELIGNE=" << saved.firstRow << '\n';
  for (auto it = saved.mapping.cbegin(); it != saved.mapping.cend(); ++it)
    out << it.key() << '=' << columnLetter(it.value()) << '\n';
  out.flush();
  // The file is replaced only when the commit succeeds; otherwise the existing file is left as it
  // was.
  if (!file.commit())
    throw Error(QStringLiteral("La spécification « %1 » ne peut pas être écrite : %2")
                    .arg(path, file.errorString()));
}

SavedMapping loadSavedMapping(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw Error(QStringLiteral("La spécification « %1 » ne peut pas être lue : %2")
                    .arg(path, file.errorString()));
  SavedMapping saved;
  int lineNumber = 0;
  const auto bad = [&](const QString& why) {
    return Error(QStringLiteral("Spécification « %1 », ligne %2 : %3")
                     .arg(QFileInfo(path).fileName())
                     .arg(lineNumber)
                     .arg(why));
  };
  bool heading = false;
  while (!file.atEnd()) {
    ++lineNumber;
    // A file of more than 10000 lines is refused.
    if (lineNumber > 10000) throw bad(QStringLiteral("fichier trop long"));
    const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
    // Blank lines and lines starting with # are skipped, even before the heading.
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line == QLatin1String("[Sorel importation]")) {
      heading = true;
      continue;
    }
    // Any entry before the heading line means the file is not a specification.
    if (!heading) throw bad(QStringLiteral("ce n'est pas une spécification d'importation"));
    const qsizetype equal = line.indexOf(u'=');
    if (equal <= 0) throw bad(QStringLiteral("« %1 » n'est pas de la forme NOM=VALEUR").arg(line));
    const QString name = line.left(equal).trimmed().toUpper();
    const QString value = line.mid(equal + 1).trimmed();
    bool ok = true;
    if (name == QLatin1String("TABLE")) {
      saved.table = value.toUpper();
    } else if (name == QLatin1String("FEUILLE")) {
      // FEUILLE counts from 1 and is stored from 0; 0 or a non-number is refused.
      saved.sheet = value.toInt(&ok) - 1;
      ok = ok && saved.sheet >= 0;
    } else if (name == QLatin1String("PREMIERELIGNE")) {
      saved.firstRow = value.toInt(&ok);
      ok = ok && saved.firstRow >= 1;
    } else {
      // Any other name is taken as a column mapping whose value is a column letter; names are
      // uppercased, and an unreadable letter is refused.
      const int index = columnIndex(value);
      ok = index >= 0;
      if (ok) saved.mapping.insert(name, index);
    }
    if (!ok) throw bad(QStringLiteral("valeur « %1 » de %2 illisible").arg(value, name));
  }
  // A file with no heading, or with no TABLE line, is refused.
  if (!heading || saved.table.isEmpty())
    throw bad(QStringLiteral("la table n'est pas nommée (ligne TABLE=…)"));
  return saved;
}

void deleteSavedMapping(const QString& path) {
  // A file that does not exist is not an error; only a failed removal throws.
  if (QFile::exists(path) && !QFile::remove(path))
    throw Error(QStringLiteral("La spécification « %1 » ne peut pas être supprimée.").arg(path));
}

}  // namespace sorel::exchange
