#pragma once

#include <QFont>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextStream>

class QPainter;

namespace sorel::report {

// Layout units: dots of 1/1200 inch, the PDF writer's resolution; every text is measured there.
constexpr double kDotsPerInch = 1200.0;
constexpr double dotsFromMm(double mm) {
  return mm / 25.4 * kDotsPerInch;
}
constexpr double mmFromDots(double dots) {
  return dots * 25.4 / kDotsPerInch;
}

// A font of the document: family, size in points, weight.
struct FontStyle {
  QString family;
  double points = 7;
  bool bold = false;

  // The font with its pixel size in dots, so that a painter scaled to the device draws it at
  // the size it was measured at.
  QFont font() const;
  bool operator==(const FontStyle&) const = default;
};

// One line of text placed on a page.
struct TextItem {
  QRectF rect;  // dots
  QString text;
  FontStyle font;
  Qt::Alignment align = Qt::AlignLeft;
  bool rightToLeft = false;
};

struct LineItem {
  QLineF line;  // dots
  bool dotted = false;
};

// One laid-out page: positioned texts, rules and boxes, ready to paint anywhere.
struct Page {
  int number = 0;
  QSizeF size;  // dots
  QList<TextItem> texts;
  QList<LineItem> lines;
  QList<QRectF> boxes;
};

// Paints the page; the painter's unit must be the dot (see scaleToDots).
void paintPage(QPainter& painter, const Page& page);
// Scales a painter whose device has the given resolution so that one unit is one dot.
void scaleToDots(QPainter& painter, double deviceDpi);

// The page as text for golden files: a heading line, then one line per text, in the order laid
// out: position in millimetres, alignment (L, C, R; "<" when right to left), "g" when bold, the
// text.
void dumpPage(QTextStream& out, const Page& page);

}  // namespace sorel::report
