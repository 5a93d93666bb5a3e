#pragma once

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "datastore/core/row.h"

namespace sorel::report {

// What a cell prints.
enum class CellKind {
  Caption,     // its text
  Column,      // a column of the current row (computed columns included)
  Parameter,   // a value given when the report is run (company name, exercise…)
  Sum,         // the sum of a column over the rows printed so far, as they were printed
  PageNumber,  // the number of the page
};

// How a cell looks. Forms take a named style below and change what differs
// (style::label.sized(9)), so that a form reads as a table of placed cells.
struct Style {
  double fontSize = 7;
  bool bold = false;
  Qt::Alignment align = Qt::AlignLeft;
  // Text wraps inside the width and the band grows; a cell that does not wrap and whose
  // text is wider than the cell is a layout fault.
  bool wrap = false;
  bool frame = false;  // a box around the cell, grown with its band
  // "# ##0.000", "##0.000", "##", "####0"…: see values::maskedText. Empty: the value as stored.
  QString mask = {};
  bool rightToLeft = false;  // Arabic: laid out right to left, alignment kept absolute

  Style sized(double points) const;
  Style bolded(bool on = true) const;
  Style aligned(Qt::Alignment alignment) const;
  Style wrapped(bool on = true) const;
  Style framed(bool on = true) const;
  Style masked(const QString& valueMask) const;
};

// The named styles of the forms (8 points unless a form sizes them otherwise).
namespace style {
extern const Style label;       // a caption, wrapped
extern const Style boldLabel;   // the same in bold
extern const Style value;       // a value of the row or a parameter, wrapped
extern const Style amount;      // an amount, right aligned under the amount mask, on one line
extern const Style headingBox;  // a bold caption centred in a box
extern const Style title;       // a bold caption centred on the page
extern const Style arabic;      // an Arabic caption, right to left, right aligned, wrapped
}  // namespace style

// One text of a band. Positions and sizes are millimetres from the band's top left corner.
struct Cell {
  CellKind kind = CellKind::Caption;
  QString source;  // the caption, or the column, parameter or summed column
  double x = 0, y = 0, width = 0, height = 4;
  Style style = {};
  QString prefix = {};  // printed before a non-empty value
  QString suffix = {};  // printed after a non-empty value ("%")
};

// A horizontal or vertical rule of a band, in millimetres from its top left corner.
struct Rule {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool dotted = false;
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band {
  BandKind kind = BandKind::Detail;
  double height = 5;  // the least height; wrapped cells make it grow
  QList<Cell> cells = {};
  QList<Rule> rules = {};
  bool newPage = false;         // starts a new page (a group header: each group on its own pages)
  bool onlyAtEnd = false;       // a group footer printed after the last group only
  bool pageBreakAfter = false;  // the next band goes on a new page (one row a page)
};

// A printed document as data: the page, the bands, the one query and its computations.
// The engine lays its rows out into pages and paints them anywhere (preview, PDF, text).
struct ReportDefinition {
  QString name;   // the form's name (TFrmAnnexeIEtat, TFrmpremierepage…)
  QString title;  // the document's title (PDF metadata, preview window)
  QPageSize::PageSizeId pageSize = QPageSize::A4;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  double margin = 8;  // millimetres on every side
  QString fontFamily = QStringLiteral("DejaVu Sans");
  QList<Band> bands;
  // One SQL text with ":name" parameters taken from the run's parameters; empty: the rows below.
  QString sql;
  // The rows of a document computed beforehand (the reconciliation), when there is no query.
  QList<Row> rows;
  // A group is the run of consecutive rows with the same value of this column.
  QString groupColumn;
  // Computed columns, set on each row when it is read (HREEL, the net of a row, …).
  std::function<void(Row& row)> computeRow;

  // The width and height of the printable page in millimetres (margins included).
  QSizeF pageSizeMm() const;
  // The width inside the margins in millimetres: what a band may fill.
  double printableWidth() const;
};

// The page number, "Page: N", at the right of a page of the given width in millimetres.
Band pageFooter(double width, double fontSize = 8, double height = 6);

// A row of a form repeated once per entry of values, each time dx further right (dx < 0: to the
// left): "%1", "%2"… in a cell's source take that entry's values.
QList<Cell> repeated(const QList<Cell>& cells, double dx, const QList<QStringList>& values);
// The values of a row repeated for the annexes I to VII: {"I", "1"} … {"VII", "7"}.
const QList<QStringList>& annexNumbers();
// Captions one under the other, step apart (the ministry heading of a form, …).
QList<Cell> stacked(const Style& style, const QStringList& captions, double x, double y,
                    double width, double step, double height = 5);
// Every cell moved by dx, dy (a copy of a block of the form elsewhere on the page).
QList<Cell> moved(QList<Cell> cells, double dx, double dy);
QList<Rule> moved(QList<Rule> rules, double dx, double dy);

}  // namespace sorel::report
