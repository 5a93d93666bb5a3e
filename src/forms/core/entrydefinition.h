#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

#include "datastore/core/tablecolumns.h"
#include "datastore/core/tablerules.h"

namespace sorel {

// The control an entry field is edited with.
enum class FieldKind {
  Text,    // one line; numbers and dates are typed as text
  Choice,  // drop-down of entries like "1: Matricule Fiscal"; the first character is stored
  Check,   // check box storing "O" (checked) or "N"
  Memo,    // several lines
  Date,    // a date typed as jj/mm/aaaa
  File,    // text plus a file chooser (skipped by Tab)
};

struct EntryField {
  QString label;
  QString column;
  FieldKind kind = FieldKind::Text;
  QStringList choices{};
  bool padOnExit = false;  // filled with trailing spaces to the column width when left
  QString group{};         // fields of one group sit in one frame titled with it
  QString fileFilter{};    // File: the chooser's filter
  QString beside{};        // shown on the line of that column's field (tab order unchanged)
  bool tabStop = true;     // false: reached by the mouse only, skipped by Tab, Enter and Up
  bool readOnly = false;   // shown, never typed into (and outside the tab order)
  bool hidden = false;
  QString hint{};
  QString id{};           // tells apart two fields on one column; empty: the column
  int codeWidth = 1;      // Choice: characters of the entry's leading code that are stored
  bool negative = false;  // a number field that accepts a leading minus

  QString key() const { return id.isEmpty() ? column : id; }
};

// An entry window: its title, table and fields in tab order.
struct EntryDefinition {
  QString table;
  QString title;
  QList<EntryField> fields;
  // Groups whose title is written down their side, one letter per line.
  QStringList sideTitledGroups;
  // F10 posts at once and closes instead of only marking the window accepted.
  bool postOnF10 = false;
  // The field (key) that has the focus when the window opens; empty: the first one.
  QString focusField{};
  // Columns of fields side by side; the fields fill them in tab order.
  int formColumns = 1;

  const EntryField* field(const QString& key) const;
};

// A field as written in the definitions (UTF-8 label); options set on the result.
EntryField makeField(const char* label, const char* column, FieldKind kind = FieldKind::Text,
                     const char* group = "");
EntryField padded(EntryField field);
EntryField withChoices(EntryField field, const QStringList& choices);
QStringList utf8List(std::initializer_list<const char*> items);

// Appends spaces up to width; a value already that long is unchanged.
QString padToWidth(const QString& text, int width);

// Whether the column holds a number (its field is aligned to the right).
bool holdsNumber(const ColumnInfo& column);

// Decimals a number field is typed with: 0 for a whole number, 3 for an amount; -1 when the
// column holds no number.
int typedDecimals(const ColumnInfo& column);
bool holdsDate(const ColumnInfo& column);
// Whether text is a number being typed as values::parseNumber reads it: digits, spaces between
// thousands, at most one comma (or point) followed by at most `decimals` digits, a leading minus
// only when negative is allowed. An empty text, a lone minus or a trailing comma are accepted as
// steps of the typing.
bool isTypedNumber(const QString& text, int decimals, bool negative);
// What is wrong with a field's text once it is left, in French, or empty when nothing is: a date
// that does not exist or is not written jj/mm/aaaa.
QString textProblem(const ColumnInfo& column, const QString& text);
// A message about a field, naming it by its caption: "Champ « Date » : ...".
QString fieldMessage(const EntryField& field, const QString& message);

// The value a field's text stands for in its column: empty is null; numbers (a comma accepted
// as the decimal point) and dates (jj/mm/aaaa) are converted; anything else stays text, so that
// the checks before posting name the column and the value that is not a number or a date.
QVariant valueFromText(const ColumnInfo& column, const QString& text);
// The text a field shows for a stored value.
QString textFromValue(const QVariant& value);
// The text a one-line field shows and edits: a padded text without its trailing spaces (it is
// padded again when stored), an amount as the grid shows it, "1 234,500" ("0,000" when empty),
// others as the grid.
QString fieldText(const ColumnInfo* column, const QVariant& value);

// The stored code of a drop-down entry ("2: N° CIN" -> "2", " 7:Loyers" -> " 7" with width 2)
// and the entry of a stored code.
QString choiceCode(const QString& entry, int width = 1);
int choiceIndex(const QStringList& choices, const QVariant& value, int width = 1);

// A row being edited in an entry window: the window sets fields and leaves them; this applies
// the conversions and the padding. It never writes to the database.
class EntryRecord {
 public:
  EntryRecord(const EntryDefinition& definition, QList<ColumnInfo> columns, Row row,
              Row originalKey = {});

  const Row& row() const { return row_; }
  Row& row() { return row_; }
  // The key the row had when the window opened; empty for a new row.
  const Row& originalKey() const { return originalKey_; }

  void setText(const QString& column, const QString& text);
  void setValue(const QString& column, const QVariant& value);
  QString text(const QString& column) const { return textFromValue(row_.value(column)); }
  // What the column's field shows (see fieldText).
  QString shownText(const QString& column) const;
  // Leaving a field: a padded field is filled to its column width.
  void leave(const QString& column);
  // The most characters the column holds, 0 for no limit.
  int maxLength(const QString& column) const;
  const ColumnInfo* columnInfo(const QString& column) const;

 private:
  const EntryDefinition& definition_;
  QList<ColumnInfo> columns_;
  Row row_;
  Row originalKey_;
};

}  // namespace sorel
