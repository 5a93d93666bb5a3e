#pragma once

#include <QColor>
#include <QProxyStyle>

namespace sorel::ui {

// The look that shows where the keyboard is: a focused push button, check box or radio button
// is framed in a strong colour, over whatever the platform's style draws; the menu bar is reached
// with Alt and the letters of Alt+letter are underlined.
class FocusMarkStyle : public QProxyStyle {
 public:
  static QColor markColour() { return QColor(0x0a, 0x64, 0xad); }

  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returned = nullptr) const override;
};

// Puts FocusMarkStyle over the application's style.
void installFocusMark();

}  // namespace sorel::ui
