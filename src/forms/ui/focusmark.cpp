/*
 * Draws a two-pixel rounded frame in markColour() around a focused push button, check box or radio
 * button, on top of what the wrapped style has already drawn. It also answers yes to the
 * Alt-to-menu-bar and underlined-shortcut hints, and defers every other hint to the wrapped style.
 * installFocusMark wraps a new instance of the current style's kind and makes it the application's
 * style.
 */
#include "forms/ui/focusmark.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace sorel::ui {

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  const bool marked =
      element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton;
  // Other elements, and these controls when unfocused, keep the base drawing untouched.
  if (!marked || !(option->state & State_HasFocus)) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(markColour(), 2));
  painter->setBrush(Qt::NoBrush);
  // The one-pixel inset keeps the two-pixel pen inside option->rect, so the frame is not clipped.
  painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 3, 3);
  painter->restore();
}

int FocusMarkStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returned) const {
  // Alt pressed and released alone goes to the menu bar; the underlined letters always show.
  if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_UnderlineShortcut) return 1;
  return QProxyStyle::styleHint(hint, option, widget, returned);
}

void installFocusMark() {
  QApplication::setStyle(new FocusMarkStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace sorel::ui
