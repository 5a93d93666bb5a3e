/*
 * Turns laid-out pages into output. FontStyle::font builds a QFont whose pixel size is counted in
 * dots, and scaleToDots scales a painter so that one unit is one dot. paintPage draws a page's
 * boxes, then its rules, then its texts in those units, so scaleToDots must be applied to the
 * painter first. dumpPage writes the same page as text in millimetres.
 */
#include "report/core/document.h"

#include <QPainter>
#include <QPen>
#include <QTextOption>
#include <cmath>

namespace sorel::report {

QFont FontStyle::font() const {
  QFont f(family);
  // Points become dots at 1200 per inch: the default 7 points gives 7 / 72 × 1200 ≈ 116.7, rounded
  // to a pixel size of 117.
  f.setPixelSize(int(std::lround(points / 72.0 * kDotsPerInch)));
  f.setBold(bold);
  f.setKerning(true);
  // With merging off, Qt takes no missing character from another font, so what is drawn is only
  // what this family holds.
  f.setStyleStrategy(QFont::NoFontMerging);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void scaleToDots(QPainter& painter, double deviceDpi) {
  // On a 300 dpi device the factor is 0.25, so 1200 dots cover 300 device pixels, one inch.
  const double factor = deviceDpi / kDotsPerInch;
  painter.scale(factor, factor);
}

void paintPage(QPainter& painter, const Page& page) {
  // Save and restore leave the caller's pen, brush and font as they were.
  painter.save();
  QPen pen(Qt::black);
  // A 0.2 mm stroke is about 9.45 dots, used for boxes, rules and the text pen.
  pen.setWidthF(dotsFromMm(0.2));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const QRectF& box : page.boxes) painter.drawRect(box);
  for (const LineItem& line : page.lines) {
    QPen linePen = pen;
    if (line.dotted) linePen.setStyle(Qt::DotLine);
    painter.setPen(linePen);
    painter.drawLine(line.line);
  }
  painter.setPen(pen);
  FontStyle current;
  bool fontSet = false;
  for (const TextItem& item : page.texts) {
    // fontSet forces the first setFont, since a default FontStyle may equal the first item's
    // style. After that the font changes only when the style differs from the previous text's.
    if (!fontSet || !(item.font == current)) {
      painter.setFont(item.font.font());
      current = item.font;
      fontSet = true;
    }
    // AlignAbsolute keeps left and right as given even for right-to-left text; AlignVCenter
    // centres the line in its rect's height.
    QTextOption option(item.align | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setTextDirection(item.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(item.rect, item.text, option);
  }
  painter.restore();
}

namespace {

// One decimal of millimetres, for example 1200 dots give "25.4".
QString mm(double dots) {
  return QString::number(mmFromDots(dots), 'f', 1);
}

}  // namespace

void dumpPage(QTextStream& out, const Page& page) {
  // The page size is rounded to whole millimetres, so an A4 page of about 9921 × 14031 dots reads
  // "210 x 297".
  out << QStringLiteral("=== Page %1 (%2 x %3 mm) ===\n")
             .arg(page.number)
             .arg(std::lround(mmFromDots(page.size.width())))
             .arg(std::lround(mmFromDots(page.size.height())));
  for (const TextItem& item : page.texts) {
    // Right is tested before centre; any other alignment reads as L.
    QString align = (item.align & Qt::AlignRight)     ? QStringLiteral("R")
                    : (item.align & Qt::AlignHCenter) ? QStringLiteral("C")
                                                      : QStringLiteral("L");
    if (item.rightToLeft) align += QLatin1Char('<');
    out << mm(item.rect.left()).rightJustified(6) << mm(item.rect.top()).rightJustified(6) << ' '
        << mm(item.rect.width()).rightJustified(5) << ' ' << align.leftJustified(2)
        << (item.font.bold ? QStringLiteral("g ") : QStringLiteral("  ")) << item.text << '\n';
  }
}

}  // namespace sorel::report
