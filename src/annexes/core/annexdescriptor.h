#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "annexes/core/expression.h"
#include "datastore/core/tablerules.h"

namespace sorel::annexes {

// A column of an annex table, as declared in the schema ("VARCHAR(13)", "DOUBLE PRECISION", …).
struct AnnexColumn {
  QString name;
  QString sqlType;
  int width = 0;  // characters of a text column, 0 otherwise

  bool isText() const { return width > 0; }
  bool isAmount() const { return sqlType == QLatin1String("DOUBLE PRECISION"); }
};

// A column of the list window's grid; amounts are shown with the amount format.
struct GridColumn {
  QString column;
  QString title;
  QString titleColor = {};  // empty: the grid's default
};

// One value of the totals strip under the grid: a row count when column is empty, else a sum.
struct TotalField {
  QString caption;
  QString column;
};

// A searchable column of the list window: caption shown, column matched, order of the result.
struct SearchField {
  QString caption;
  QString column;
  QString orderBy = {};  // empty: ordered by the column itself
};

// A field of the entry window, in tab order. Fields outside the tab order come last.
struct EntryField {
  QString column;
  QString label;           // lines separated by '\n'
  QStringList items = {};  // combo box items; the column keeps the leading code
  bool checkBox = false;   // stores "O" ticked, "N" not
  bool tabStop = true;
  bool readOnly = false;
  bool hidden = false;
  QString hint = {};
  QString id = {};           // distinguishes two fields on one column; empty: the column
  bool amountKinds = false;  // its items are the Annexe VII kinds of amounts (amountKindItems)

  QString key() const { return id.isEmpty() ? column : id; }
};

// What leaving a field of an entry window changes: the row, and fields that become read-only
// (and skipped by Tab) or editable again.
struct EntryChange {
  Row row;
  QStringList lock;
  QStringList unlock;
  // Columns the user typed in this visit of the row: a withholding typed by hand is kept.
  QSet<QString> typed{};
};

// How the spreadsheet import reads every annex model: first sheet from its second row on.
struct SpreadsheetSettings {
  int firstRow = 2;
  QChar dateSeparator = QLatin1Char('/');
  bool fourDigitYears = true;
  QChar decimalSeparator = QLatin1Char('.');
  QChar thousandSeparator = QLatin1Char(' ');
  bool abortOnFirstProblem = true;
};

// What the printed documents of an annex say beyond its columns.
struct PrintedTexts {
  QString description;     // under the listing's name
  QString notes;           // under the listing's totals
  QString coverText;       // the cover page's text under "ANNEXE N"
  QString coverFooter;     // at the foot of the cover page; empty: none
  QString transmittalNet;  // the net the transmittal page sums: SQL over the table's columns
};

inline const QString kAmountFormat = QStringLiteral("# ##0.000");
inline const QString kCountFormat = QStringLiteral("##0");

// Everything that makes one annex different from the others. The list window, the entry
// window, the record rules, the verification and the runners are one engine driven by it.
struct AnnexDescriptor {
  int number = 0;
  QString name;                // "Annexe I"
  QString table;               // "ANNEXEI"
  QString companyColumn;       // CODESOCIETE or IDENTIFIANT
  QList<AnnexColumn> columns;  // every column of the table, in table order
  QStringList padded;          // identity texts right-padded to their width

  // Record rules: values of a new row (after its scope and number), nulls replaced before post.
  QList<Default> newRowValues;
  QList<Default> postDefaults;

  // Verification, in order: padding, verifyDefaults, cleared set to 0, computed in order; then
  // the post defaults, as every post.
  QList<Default> verifyDefaults;
  QStringList cleared;
  QList<Computation> computed;

  // Copy of last year's rows: columns set to 0 in the copies, message shown at the end.
  QStringList copyCleared;
  QString copyEndMessage;

  // Names of the data module's queries and of the windows, as the users' documents know them.
  QString listQuery;          // iannexei
  QString reportQuery;        // irequetteannexeI
  QString totalsQuery;        // Totauxannexei
  QString previousYearQuery;  // iannexein_1
  QString listWindowClass;    // TFrmAnnexeI
  QString listCaption;
  QString banner;
  QString entryWindowClass;  // TFrmAnnexeimaj
  QString entryCaption;
  QString reportClass;  // TFrmAnnexeIEtat
  PrintedTexts printed;

  // List window.
  QList<GridColumn> grid;
  QString totalsHeading;
  QList<TotalField> totals;
  QList<SearchField> search;
  bool certificates = false;
  // Spreadsheet import: default model file and the columns read from A, B, C, …
  QString spreadsheetModel;
  QStringList spreadsheetColumns;

  // Entry window.
  QList<EntryField> entryFields;
  QString focusField = QStringLiteral("NUMEROORDRE");
  // Annex number of the withholding types offered by the type button; 0: every type.
  int typeAnnex = 0;
  // Column that receives the picked type's number.
  QString typeColumn = QStringLiteral("NUMEROTYPE");
  // The annex's own rules when a field is left (after the identity padding every annex does).
  void (*leave)(EntryChange& change, const QString& field) = nullptr;
  // The annex's own rules after the type button: rate of the picked type, none when the user
  // picked nothing (typeColumn is already set when a type was picked).
  void (*typePicked)(EntryChange& change, std::optional<double> rate) = nullptr;

  const AnnexColumn& column(const QString& name) const;
  QString spreadsheetLetter(const QString& column) const;  // "" when not imported
};

const QList<const AnnexDescriptor*>& allAnnexes();  // I..VII in order
const AnnexDescriptor& annex(int number);           // 1..7; throws Error otherwise

// The numeral of an annex, "I" to "VII" for 1 to 7 ("Annexe IV", table ANNEXEIV); empty outside.
QString romanNumeral(int number);

}  // namespace sorel::annexes
