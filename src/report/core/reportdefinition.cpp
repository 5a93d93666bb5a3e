#include "report/core/reportdefinition.h"

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/values.h"
#include "report/core/documents.h"

namespace sorel::report {

Style Style::sized(double points) const {
  Style s = *this;
  s.fontSize = points;
  return s;
}

Style Style::bolded(bool on) const {
  Style s = *this;
  s.bold = on;
  return s;
}

Style Style::aligned(Qt::Alignment alignment) const {
  Style s = *this;
  s.align = alignment;
  return s;
}

Style Style::wrapped(bool on) const {
  Style s = *this;
  s.wrap = on;
  return s;
}

Style Style::framed(bool on) const {
  Style s = *this;
  s.frame = on;
  return s;
}

Style Style::masked(const QString& valueMask) const {
  Style s = *this;
  s.mask = valueMask;
  return s;
}

namespace style {
const Style label{8, false, Qt::AlignLeft, true};
const Style boldLabel = label.bolded();
const Style value = label;
const Style amount{8,     false, Qt::AlignRight,
                   false, false, QString::fromLatin1(values::kAmountMask)};
const Style headingBox{8, true, Qt::AlignHCenter, true, true};
const Style title{12, true, Qt::AlignHCenter, true};
const Style arabic{9, false, Qt::AlignRight, true, false, {}, true};
}  // namespace style

QSizeF ReportDefinition::pageSizeMm() const {
  const QSizeF portrait = QPageSize(pageSize).size(QPageSize::Millimeter);
  return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

double ReportDefinition::printableWidth() const {
  return pageSizeMm().width() - 2 * margin;
}

Band pageFooter(double width, double fontSize, double height) {
  Band footer{BandKind::PageFooter, height};
  footer.cells << Cell{CellKind::PageNumber,
                       QString(),
                       width - 40,
                       1,
                       40,
                       4,
                       Style{fontSize, false, Qt::AlignRight},
                       QStringLiteral("Page: ")};
  return footer;
}

QList<Cell> repeated(const QList<Cell>& cells, double dx, const QList<QStringList>& values) {
  QList<Cell> row;
  for (qsizetype k = 0; k < values.size(); ++k)
    for (Cell cell : cells) {
      for (qsizetype v = 0; v < values[k].size(); ++v)
        cell.source.replace(u'%' + QString::number(v + 1), values[k][v]);
      cell.x += double(k) * dx;
      row << cell;
    }
  return row;
}

const QList<QStringList>& annexNumbers() {
  static const QList<QStringList> numbers = [] {
    QList<QStringList> list;
    for (int n = 1; n <= 7; ++n) list << QStringList{annexes::romanNumeral(n), QString::number(n)};
    return list;
  }();
  return numbers;
}

QList<Cell> stacked(const Style& style, const QStringList& captions, double x, double y,
                    double width, double step, double height) {
  QList<Cell> cells;
  for (const QString& caption : captions) {
    cells << Cell{CellKind::Caption, caption, x, y, width, height, style};
    y += step;
  }
  return cells;
}

QList<Cell> moved(QList<Cell> cells, double dx, double dy) {
  for (Cell& cell : cells) {
    cell.x += dx;
    cell.y += dy;
  }
  return cells;
}

QList<Rule> moved(QList<Rule> rules, double dx, double dy) {
  for (Rule& rule : rules) {
    rule.x1 += dx;
    rule.x2 += dx;
    rule.y1 += dy;
    rule.y2 += dy;
  }
  return rules;
}

}  // namespace sorel::report
