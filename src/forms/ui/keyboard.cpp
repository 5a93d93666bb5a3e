/*
 * Installs one shared event filter on every control of a chain. Enter or Return then moves the
 * focus to the next control, or clicks the control if it is a button. The filter is parented to
 * the first control, so it lives exactly as long as that control does.
 */
#include "forms/ui/keyboard.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace sorel::ui {
namespace {

class EnterMoves : public QObject {
 public:
  EnterMoves(const QList<QWidget*>& chain, QObject* parent) : QObject(parent) {
    for (QWidget* w : chain) chain_ << w;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    for (qsizetype i = 0; i < chain_.size(); ++i) {
      if (chain_[i] != watched) continue;
      // A button anywhere in the chain is clicked, not passed over. A last non-button, or one
      // whose next control was destroyed (null QPointer), still consumes the key but moves
      // nowhere.
      if (auto* button = qobject_cast<QAbstractButton*>(chain_[i].data())) {
        button->click();
      } else if (i + 1 < chain_.size() && chain_[i + 1]) {
        chain_[i + 1]->setFocus(Qt::TabFocusReason);
      }
      return true;
    }
    return false;
  }

 private:
  QList<QPointer<QWidget>> chain_;
};

}  // namespace

void moveWithEnter(const QList<QWidget*>& chain) {
  if (chain.isEmpty()) return;
  auto* filter = new EnterMoves(chain, chain.first());
  for (QWidget* w : chain) w->installEventFilter(filter);
}

}  // namespace sorel::ui
