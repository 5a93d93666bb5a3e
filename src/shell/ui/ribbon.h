#pragma once

#include <QIcon>
#include <QTabWidget>

class QAction;
class QToolBar;

namespace sorel::ui {

// A command ribbon: pages of large buttons with their caption under a picture.
class Ribbon : public QTabWidget {
  Q_OBJECT

 public:
  explicit Ribbon(QWidget* parent = nullptr);
  // A page whose tab reads title; an "&" before a letter makes Alt+letter show it.
  QToolBar* addPage(const QString& title);
  void addCommand(QToolBar* page, QAction* action);
};

// A flat picture for a command: a coloured rounded square with a short glyph on it.
QIcon glyphIcon(const QString& glyph, const QColor& colour);
// The product logo.
QPixmap productLogo(int size);

}  // namespace sorel::ui
