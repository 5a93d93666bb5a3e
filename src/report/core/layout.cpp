/*
 * Turns a report definition and its rows into pages of placed texts, rules and boxes measured in
 * dots. Rows come from a RowSource: QueryRows runs the definition's SQL binding only the
 * parameters it names, and GivenRows replays rows stored in the definition. nextBand moves through
 * the stages Start, Rows and End, queueing title, group, detail and summary bands built from each
 * row and adding to the column sums. next then fills one page at a time from that queue between
 * page headers and footers. Every cell is checked for missing glyphs and, unless it wraps, for
 * width. A failure throws a French Error naming the report, the value and the cell.
 */
#include "report/core/layout.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"

namespace sorel::report {
namespace {

const double kPadX = dotsFromMm(0.6);
const double kPadY = dotsFromMm(0.3);

// The ":name" parameters of a statement, so that only those are bound.
QVariantMap usedParameters(const QString& sql, const QVariantMap& parameters) {
  QVariantMap used;
  // The pattern is compiled once; a name starts with a letter or underscore after the colon.
  static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
  for (auto it = name.globalMatch(sql); it.hasNext();) {
    const QString key = it.next().captured(1);
    // Keys are matched without regard to case but stored under the spelling used in the SQL, so
    // ":codesociete" takes the value of "CODESOCIETE". A name used twice is simply inserted again.
    for (auto p = parameters.cbegin(); p != parameters.cend(); ++p)
      if (p.key().compare(key, Qt::CaseInsensitive) == 0) used.insert(key, p.value());
    // A name with no value throws before the query runs, naming the parameter.
    if (!used.contains(key))
      throw Error(
          QStringLiteral("Le paramètre :%1 de la requête de l'état n'a pas de valeur.").arg(key));
  }
  return used;
}

// The lines of a text wrapped into a width (dots) in a font: at word boundaries, inside a word
// only when the word alone is wider than the cell. Line breaks of the text are kept.
QStringList wrapped(const QString& text, const QFont& font, double width) {
  QStringList lines;
  QString clean = text;
  // Carriage returns are dropped so CRLF text splits only on the line feed.
  clean.remove(QLatin1Char('\r'));
  for (const QString& paragraph : clean.split(QLatin1Char('\n'))) {
    // A blank paragraph still gives an empty line, which takes a line height in the cell but draws
    // no text. Empty lines left at the end are then dropped, so a text ending in a newline does
    // not grow its cell.
    if (paragraph.trimmed().isEmpty()) {
      lines << QString();
      continue;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // Every line gets the cell's inner width; trimming removes the space left where a line
      // breaks.
      line.setLineWidth(width);
      lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
  }
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString rowLabel(const Row& row) {
  // The row label names the order number only when the row has a non-null NUMEROORDRE, looked up
  // in capitals as QueryRows stores names.
  const QVariant order = row.value(QStringLiteral("NUMEROORDRE"));
  return order.isNull() ? QString() : QStringLiteral(", N° d'ordre %1").arg(order.toString());
}

}  // namespace

// The parameters are filtered before the query runs so that keys the SQL does not name are not
// bound. Column names are stored in capitals so cells look them up in one case whatever the
// database returns.
QueryRows::QueryRows(const QSqlDatabase& db, const QString& sql, const QVariantMap& parameters)
    : query_(runQuery(db, sql, usedParameters(sql, parameters))), record_(query_.record()) {
  for (int i = 0; i < record_.count(); ++i) names_ << record_.fieldName(i).toUpper();
}

bool QueryRows::next(Row& row) {
  // The row is cleared before filling, so no column of a previous row remains.
  if (!nextRecord(query_)) return false;
  row.clear();
  for (int i = 0; i < names_.size(); ++i) row.insert(names_[i], fieldValue(query_, record_, i));
  return true;
}

namespace {

// A report without a query reads one empty row: its title band still prints.
// The rows given with the definition.
class GivenRows : public RowSource {
 public:
  explicit GivenRows(QList<Row> rows) : rows_(std::move(rows)) {}
  // Copies of the given rows are handed out in order, then false for every later call.
  bool next(Row& row) override {
    if (next_ >= rows_.size()) return false;
    row = rows_.at(next_++);
    return true;
  }

 private:
  QList<Row> rows_;
  qsizetype next_ = 0;
};

}  // namespace

// Page size and margin are converted once to dots, and every total is checked here, before any row
// is read.
Layout::Layout(const ReportDefinition& definition, QVariantMap parameters,
               std::unique_ptr<RowSource> rows)
    : definition_(definition), parameters_(std::move(parameters)), rows_(std::move(rows)) {
  const QSizeF size = definition_.pageSizeMm();
  page_ = QSizeF(dotsFromMm(size.width()), dotsFromMm(size.height()));
  margin_ = dotsFromMm(definition_.margin);
  // A total is the sum of a column printed in the detail, under the mask it is printed with.
  QHash<QString, QString> printed;
  // When a column appears in several detail cells, the mask of the last one wins, since insert
  // replaces.
  for (const Band& band : definition_.bands)
    if (band.kind == BandKind::Detail)
      for (const Cell& cell : band.cells)
        if (cell.kind == CellKind::Column) printed.insert(cell.source, cell.style.mask);
  for (const Band& band : definition_.bands)
    for (const Cell& cell : band.cells)
      if (cell.kind == CellKind::Sum) {
        // A total over a column no detail cell prints throws at construction.
        if (!printed.contains(cell.source))
          throw Error(QStringLiteral("État « %1 » : le total de %2 porte sur une colonne qui "
                                     "n'est pas imprimée dans le détail.")
                          .arg(definition_.name, cell.source));
        sumMasks_.insert(cell.source, printed.value(cell.source));
        sums_.insert(cell.source, 0.0);
      }
}

// An empty SQL text selects the definition's own rows; otherwise the query runs now, in the
// constructor.
Layout::Layout(const ReportDefinition& definition, const QVariantMap& parameters,
               const QSqlDatabase& db)
    : Layout(definition, parameters,
             definition.sql.isEmpty()
                 ? std::unique_ptr<RowSource>(std::make_unique<GivenRows>(definition.rows))
                 : std::unique_ptr<RowSource>(
                       std::make_unique<QueryRows>(db, definition.sql, parameters))) {}

Layout::~Layout() = default;

bool Layout::readRow(Row& row) {
  // computeRow runs on each row as it is read, before any band or sum uses it.
  if (!rows_->next(row)) return false;
  ++rowsRead_;
  if (definition_.computeRow) definition_.computeRow(row);
  return true;
}

void Layout::fault(const QString& what, const Cell& cell, const Row& row,
                   const QString& value) const {
  QString where;
  // fault always throws. Only the part naming the place differs by cell kind, and only column
  // cells add the row's order number.
  switch (cell.kind) {
    case CellKind::Caption:
      where = QStringLiteral("le texte");
      break;
    case CellKind::Sum:  // a total belongs to no row
      where = QStringLiteral("le total de la colonne %1").arg(cell.source);
      break;
    case CellKind::Parameter:
      where = QStringLiteral("la valeur %1").arg(cell.source);
      break;
    default:
      where = QStringLiteral("la colonne %1%2").arg(cell.source, rowLabel(row));
      break;
  }
  throw Error(
      QStringLiteral("État « %1 » : %2 « %3 » (%4).").arg(definition_.name, what, value, where));
}

void Layout::checkGlyphs(const FontStyle& style, const QString& text, const Cell& cell,
                         const Row& row) {
  // Results are cached per family and weight under keys such as family + "/g", so each code point
  // is asked of the font at most once per style.
  QHash<uint, bool>& known =
      glyphs_[style.family + (style.bold ? QStringLiteral("/g") : QStringLiteral("/n"))];
  QFontMetricsF metrics(style.font());
  for (const uint code : text.toUcs4()) {
    // Spaces, format and control characters draw no glyph and are skipped.
    const QChar::Category category = QChar::category(char32_t(code));
    if (category == QChar::Separator_Space || category == QChar::Other_Format ||
        category == QChar::Other_Control)
      continue;
    auto found = known.find(code);
    if (found == known.end()) found = known.insert(code, metrics.inFontUcs4(code));
    if (!found.value())
      fault(QStringLiteral("la police %1 n'a pas de glyphe pour U+%2 dans")
                .arg(style.family, QString::number(code, 16).toUpper().rightJustified(4, u'0')),
            cell, row, text);
  }
}

// A caption is returned as written, with no mask, prefix or suffix. Prefix and suffix are added
// only when the masked text is non-empty, so an empty value prints nothing.
QString Layout::cellText(const Cell& cell, const Row& row, int pageNumber) const {
  QVariant value;
  switch (cell.kind) {
    case CellKind::Caption:
      return cell.source;
    case CellKind::Column:
      value = row.value(cell.source);
      break;
    case CellKind::Parameter:
      value = parameters_.value(cell.source);
      break;
    case CellKind::Sum:
      value = sums_.value(cell.source);
      break;
    case CellKind::PageNumber:
      value = pageNumber;
      break;
  }
  const QString text = values::maskedText(value, cell.style.mask);
  return text.isEmpty() ? text : cell.prefix + text + cell.suffix;
}

void Layout::addText(Placed& placed, const Cell& cell, const QString& text, double top,
                     double height) {
  // The font comes from the definition's family with the cell's size and weight, as build measured
  // it.
  const FontStyle font{definition_.fontFamily, cell.style.fontSize, cell.style.bold};
  // The rect is in band coordinates: the cell's x and width narrowed by the padding on both sides,
  // with the top and height given by build.
  TextItem item{QRectF(dotsFromMm(cell.x) + kPadX, top, dotsFromMm(cell.width) - 2 * kPadX, height),
                text, font, cell.style.align, cell.style.rightToLeft};
  placed.texts << item;
}

Layout::Placed Layout::build(const Band& band, const Row& row, int pageNumber) {
  Placed placed;
  placed.newPage = band.newPage;
  placed.breakAfter = band.pageBreakAfter;
  // The band starts at its defined height and grows to hold its tallest cell.
  double height = dotsFromMm(band.height);
  struct Measured {
    const Cell* cell;
    QStringList lines;
    double lineHeight;
  };
  QList<Measured> measured;
  for (const Cell& cell : band.cells) {
    const QString text = cellText(cell, row, pageNumber);
    const FontStyle font{definition_.fontFamily, cell.style.fontSize, cell.style.bold};
    const QFont qfont = font.font();
    const QFontMetricsF metrics(qfont);
    const double inner = dotsFromMm(cell.width) - 2 * kPadX;
    checkGlyphs(font, text, cell, row);
    QStringList lines;
    if (cell.style.wrap) {
      lines = wrapped(text, qfont, inner);
    } else {
      // A text more than half a dot wider than the inner width throws. The width is shown with a
      // decimal comma, so 25 mm reads "25,0".
      if (metrics.horizontalAdvance(text) > inner + 0.5)
        fault(QStringLiteral("la valeur ne tient pas dans sa case de %1 mm :")
                  .arg(QString::number(cell.width, 'f', 1).replace(u'.', u',')),
              cell, row, text);
      if (!text.isEmpty()) lines << text;
    }
    const double lineHeight = metrics.lineSpacing();
    // For example, a cell at y = 2 mm (94.5 dots) and 5 mm high holds three lines with a spacing
    // of 130 dots. It needs 3 × 130 + 2 × 14.2 ≈ 418.3 dots below its top, giving about 512.8
    // dots, roughly 10.9 mm, so the band grows.
    const double needed = dotsFromMm(cell.y) +
                          std::max(dotsFromMm(cell.height), lines.size() * lineHeight + 2 * kPadY);
    height = std::max(height, needed);
    measured << Measured{&cell, lines, lineHeight};
  }
  placed.height = height;
  for (const Measured& m : measured) {
    const Cell& cell = *m.cell;
    const double top = dotsFromMm(cell.y);
    // A cell that reaches the bottom of its band grows with it.
    const bool reachesBottom = cell.y + cell.height >= band.height - 0.01;
    const double cellHeight = reachesBottom ? height - top : dotsFromMm(cell.height);
    if (cell.style.frame)
      placed.boxes << QRectF(dotsFromMm(cell.x), top, dotsFromMm(cell.width), cellHeight);
    const double block = m.lines.size() * m.lineHeight;
    double y = top + kPadY;
    // The block is centred in the cell's defined height when it fits with its padding. Otherwise
    // it starts at the top padding and runs down into the grown band.
    if (block + 2 * kPadY <= dotsFromMm(cell.height))
      y = top + (dotsFromMm(cell.height) - block) / 2;
    for (const QString& line : m.lines) {
      // Empty lines still advance y, keeping blank paragraphs as vertical space.
      if (!line.isEmpty()) addText(placed, cell, line, y, m.lineHeight);
      y += m.lineHeight;
    }
  }
  // A rule at the bottom of its band stays under what the band grew to hold.
  const auto ruleY = [&](double y) { return y >= band.height - 0.01 ? height : dotsFromMm(y); };
  // Each rule is placed in band coordinates through ruleY, so a rule at the band's bottom follows
  // the grown height.
  for (const Rule& rule : band.rules)
    placed.lines << LineItem{
        QLineF(dotsFromMm(rule.x1), ruleY(rule.y1), dotsFromMm(rule.x2), ruleY(rule.y2)),
        rule.dotted};
  return placed;
}

// Every band of the kind is built, and bands marked onlyAtEnd are built only when last is true.
// Page number 0 is passed because only page headers and footers are built with the real number, in
// next. Sums are added after the detail bands are built, so a total printed in a detail band does
// not include that row yet.
void Layout::queue(BandKind kind, const Row& row, bool last) {
  for (const Band& band : definition_.bands) {
    if (band.kind != kind || (band.onlyAtEnd && !last)) continue;
    queued_ << build(band, row, 0);
  }
  if (kind != BandKind::Detail) return;
  for (const Band& band : definition_.bands) {
    if (band.kind != BandKind::Detail) continue;
    for (const Cell& cell : band.cells) {
      auto sum = sums_.find(cell.source);
      // Only column cells whose source has a total are added. maskedValue makes the sum add the
      // values as the mask prints them.
      if (cell.kind == CellKind::Column && sum != sums_.end())
        sum.value() += values::maskedValue(row.value(cell.source), cell.style.mask);
    }
  }
}

bool Layout::nextBand(Placed& band) {
  // The loop continues while a stage queues nothing, since a kind may have no bands in the
  // definition.
  while (queued_.isEmpty()) {
    switch (stage_) {
      case Stage::Start:
        // One row is read ahead into next_, so the end of the rows is known while the last row is
        // handled.
        hasNext_ = readRow(next_);
        queue(BandKind::Title, next_);
        stage_ = Stage::Rows;
        break;
      case Stage::Rows: {
        if (!hasNext_) {
          // The last group footer is built with last set, so footers marked onlyAtEnd appear
          // there. The summary is built from the last row read.
          if (inGroup_) queue(BandKind::GroupFooter, previous_, true);
          queue(BandKind::Summary, previous_);
          stage_ = Stage::End;
          break;
        }
        Row row = std::move(next_);
        hasNext_ = readRow(next_);
        if (!definition_.groupColumn.isEmpty()) {
          const QVariant key = row.value(definition_.groupColumn);
          // With group keys A, A, B the queue is: header A, detail, detail, footer A (from the
          // previous row), header B, detail. Footer B is queued when the rows run out.
          if (!inGroup_ || key != groupKey_) {
            if (inGroup_) queue(BandKind::GroupFooter, previous_);
            queue(BandKind::GroupHeader, row);
            groupKey_ = key;
            inGroup_ = true;
          }
        }
        queue(BandKind::Detail, row);
        previous_ = std::move(row);
        break;
      }
      case Stage::End:
        // The End stage returns false on this and every later call.
        return false;
    }
  }
  band = queued_.takeFirst();
  return true;
}

bool Layout::next(Page& page) {
  // Once the band stream has run out no further page is made; until then each call returns a page,
  // even one holding only its header and footer.
  if (finished_) return false;
  page = Page{};
  page.number = ++pageNumber_;
  page.size = page_;
  // The page footers' defined heights are reserved above the bottom margin.
  const double bottomLimit = page_.height() - margin_;
  double footerHeight = 0;
  for (const Band& band : definition_.bands)
    if (band.kind == BandKind::PageFooter) footerHeight += dotsFromMm(band.height);
  const double limit = bottomLimit - footerHeight;

  double y = margin_;
  // Each placed band is moved from band coordinates to the page by the margin on the left and the
  // current y, which then advances by the band's height.
  const auto place = [&](const Placed& band) {
    for (TextItem text : band.texts) {
      text.rect.translate(margin_, y);
      page.texts << text;
    }
    for (LineItem line : band.lines) {
      line.line.translate(margin_, y);
      page.lines << line;
    }
    for (QRectF box : band.boxes) page.boxes << box.translated(margin_, y);
    y += band.height;
  };
  for (const Band& band : definition_.bands)
    if (band.kind == BandKind::PageHeader) place(build(band, previous_, page.number));

  bool placedAny = false;
  // A break requested by a band affects only the rest of this page.
  breakPending_ = false;
  for (;;) {
    if (!pending_) {
      Placed band;
      if (!nextBand(band)) {
        finished_ = true;
        break;
      }
      // pending_ keeps a band that did not fit, so it opens the next page.
      pending_ = std::move(band);
    }
    // The first band on a page is always placed, even when it asks for a new page or is taller
    // than the room. This keeps any page from being left without content.
    if (placedAny && (pending_->newPage || breakPending_)) break;
    // For example, with y at 9000 dots and a limit of 13000, a band of 4500 dots waits for the
    // next page.
    if (placedAny && y + pending_->height > limit) break;
    place(*pending_);
    placedAny = true;
    breakPending_ = pending_->breakAfter;
    pending_.reset();
  }
  // Footers go at the limit, so they sit at the bottom of the page whatever the content's height.
  y = limit;
  for (const Band& band : definition_.bands)
    if (band.kind == BandKind::PageFooter) place(build(band, previous_, page.number));
  return true;
}

}  // namespace sorel::report
