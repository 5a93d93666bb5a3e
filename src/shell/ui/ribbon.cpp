/*
 * Builds the command ribbon and draws its pictures. A Ribbon is a tab widget whose pages are fixed
 * toolbars showing large icons with text underneath. addCommand turns a long caption into two
 * balanced lines for the button only. glyphIcon and productLogo paint pictures on transparent
 * pixmaps, so no image files are needed.
 */
#include "shell/ui/ribbon.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>

namespace sorel::ui {

Ribbon::Ribbon(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("Ribbon"));
  setDocumentMode(true);
  // The toolbar and button rules are limited to this widget through its object name "Ribbon". The
  // fixed vertical size policy keeps the ribbon at its own height while the frame below takes the
  // rest.
  setStyleSheet(QStringLiteral(
      "QTabWidget#Ribbon QToolBar { background: #f3f6fa; border-bottom: 1px solid #c8d3e0; }"
      "QTabWidget#Ribbon QToolButton { padding: 1px 6px; }"
      "QTabBar::tab { padding: 3px 14px; }"
      "QTabBar::tab:selected { color: #1f4e79; font-weight: bold; }"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QToolBar* Ribbon::addPage(const QString& title) {
  // The "&" marks the Alt shortcut in the tab text only; the toolbar's title and object name use
  // the caption without it.
  const QString plain = QString(title).remove(QLatin1Char('&'));
  auto* page = new QToolBar(plain, this);
  page->setObjectName(plain);
  page->setIconSize(QSize(24, 24));
  page->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  page->setMovable(false);
  addTab(page, title);
  return page;
}

namespace {

// A long caption on two lines of about the same length, so that it is read whole under its
// picture instead of being cut.
QString twoLines(const QString& caption) {
  // Tries every split between words and keeps the one with the shortest longer line. The strict
  // comparison keeps the earliest split on a tie. "Importation Paie du Personnel" (29 characters)
  // splits after "Paie", giving lines of 16 and 12 instead of 11/17 or 19/9. A single word longer
  // than 18 characters stays as it is.
  if (caption.size() <= 18) return caption;
  const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString best = caption;
  qsizetype longest = caption.size();
  for (qsizetype cut = 1; cut < words.size(); ++cut) {
    const QString first = words.mid(0, cut).join(QLatin1Char(' '));
    const QString second = words.mid(cut).join(QLatin1Char(' '));
    if (qMax(first.size(), second.size()) < longest) {
      longest = qMax(first.size(), second.size());
      best = first + QLatin1Char('\n') + second;
    }
  }
  return best;
}

}  // namespace

void Ribbon::addCommand(QToolBar* page, QAction* action) {
  // The button shows the icon text; menus keep the one-line caption of their own action.
  action->setIconText(twoLines(action->text()));
  page->addAction(action);
  if (auto* button = qobject_cast<QToolButton*>(page->widgetForAction(action)))
    button->setObjectName(action->text());
}

QIcon glyphIcon(const QString& glyph, const QColor& colour) {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath square;
  square.addRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
  painter.fillPath(square, colour);
  QFont font = painter.font();
  font.setBold(true);
  // Glyphs of three or more characters, such as "SQL" or "TEJ", are drawn smaller so they fit
  // inside the 56-pixel square.
  font.setPixelSize(glyph.size() > 2 ? 20 : 30);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(4, 4, 56, 56), Qt::AlignCenter, glyph);
  return QIcon(pixmap);
}

// The size scales everything: corners of size/6, a letter of size/2 raised by size/10, and a
// smaller line of size/6 in the lower half. At 32 pixels that gives a 16-pixel letter and a
// 5-pixel line.
QPixmap productLogo(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(2, 2, size - 4, size - 4);
  QLinearGradient gradient(box.topLeft(), box.bottomRight());
  gradient.setColorAt(0, QColor(0x2e, 0x75, 0xb6));
  gradient.setColorAt(1, QColor(0x1f, 0x4e, 0x79));
  QPainterPath shape;
  shape.addRoundedRect(box, size / 6.0, size / 6.0);
  painter.fillPath(shape, gradient);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(size / 2);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(box.adjusted(0, -size / 10.0, 0, 0), Qt::AlignCenter, QStringLiteral("S"));
  font.setPixelSize(size / 6);
  painter.setFont(font);
  painter.setPen(QColor(0xff, 0xd9, 0x66));
  painter.drawText(box.adjusted(0, size / 2.0, 0, 0), Qt::AlignCenter, QStringLiteral("DE"));
  return pixmap;
}

}  // namespace sorel::ui
