/*
 * Links an entry window's lookup fields to their pickers and to a recomputation run when a field
 * is left. Leaving a field or double-clicking it goes through resolve. resolve either takes the
 * row that find returns or opens the picker. Both paths end in take, which applies the row,
 * recomputes, redisplays and records the resolved text in resolved_. A text equal to the one last
 * resolved is not looked up again unless the lookup is forced.
 */
#include "forms/ui/entrybinder.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "datastore/core/error.h"
#include "forms/ui/messages.h"

namespace sorel::ui {

std::function<void(EntryWindow&, const std::optional<Row>&)> fillRow(
    std::function<Row(Row row, const Row& chosen)> apply) {
  // The returned callable ignores an empty choice, so a cancelled picker leaves the row untouched.
  return [apply = std::move(apply)](EntryWindow& window, const std::optional<Row>& chosen) {
    if (chosen) window.record().row() = apply(window.record().row(), *chosen);
  };
}

EntryBinder::EntryBinder(EntryWindow& window) : QObject(&window), window_(window) {}

void EntryBinder::watchLeaving() {
  window_.setLeaveHook([this](const QString& key) { left(key); });
}

void EntryBinder::addLookup(Lookup lookup) {
  if (lookup.find) {
    // A row already chosen is not looked up again while its box keeps the same text.
    if (!window_.record().originalKey().isEmpty())
      resolved_.insert(lookup.field, window_.record().text(lookup.field).trimmed());
    // Qt runs the filter installed last first, so this double-click handler runs before the
    // window's own handler, which only presses the button.
    if (QWidget* box = window_.field(lookup.field)) box->installEventFilter(this);
    watchLeaving();
  }
  QToolButton* button = window_.addButtonBeside(lookup.field, QStringLiteral("…"), lookup.hint);
  button->setObjectName(lookup.button.isEmpty() ? QStringLiteral("Choisir") + lookup.field
                                                : lookup.button);
  // The click captures the position rather than a reference because appending to lookups_ may move
  // its elements. The position is the size before the append, so it matches this lookup.
  const qsizetype index = lookups_.size();
  connect(button, &QToolButton::clicked, this, [this, index] { choose(lookups_.at(index)); });
  lookups_ << std::move(lookup);
}

void EntryBinder::setComputation(std::function<Row(Row, const QString&)> compute) {
  compute_ = std::move(compute);
  watchLeaving();
}

void EntryBinder::left(const QString& key) {
  if (compute_) {
    window_.record().row() = compute_(window_.record().row(), key);
    window_.showRecord();
  }
  for (const Lookup& lookup : lookups_)
    if (lookup.field == key && lookup.find) resolve(key, false);
}

void EntryBinder::resolve(const QString& field, bool force) {
  for (const Lookup& lookup : lookups_) {
    if (lookup.field != field || !lookup.find) continue;
    const QString text = window_.record().text(field).trimmed();
    // With force false, leaving a field whose trimmed text equals the one last resolved does
    // nothing.
    if (!force && resolved_.contains(field) && resolved_.value(field) == text) return;
    try {
      if (const auto found = lookup.find(text)) {
        take(lookup, found);
        return;
      }
    } catch (const Error& error) {
      showError(&window_, error.message());
      return;
    }
    // The picker opens once the focus has settled on the next field.
    QPointer<EntryBinder> self(this);
    // The lookup is copied into the timer. The QPointer stops the deferred call if the binder has
    // been freed by the time the timer fires.
    QTimer::singleShot(0, this, [self, lookup] {
      if (self) self->choose(lookup);
    });
    return;
  }
}

void EntryBinder::choose(const Lookup& lookup) {
  try {
    // The picker is freed before the entry is reactivated and filled. A null picker means no
    // choice is needed.
    std::unique_ptr<PickerWindow> picker(lookup.picker(window_));
    if (!picker) return;
    const std::optional<Row> chosen = picker->pick();
    picker.reset();
    window_.activateWindow();
    take(lookup, chosen);
  } catch (const Error& error) {
    showError(&window_, error.message());
  }
}

void EntryBinder::take(const Lookup& lookup, const std::optional<Row>& chosen) {
  // apply runs even with no choice, so it can undo what a choice locked. Only a real choice is
  // recomputed, shown and recorded.
  lookup.apply(window_, chosen);
  if (!chosen) return;
  if (compute_) window_.record().row() = compute_(window_.record().row(), lookup.field);
  window_.showRecord();
  resolved_.insert(lookup.field, window_.record().text(lookup.field).trimmed());
}

bool EntryBinder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick)
    for (const Lookup& lookup : lookups_)
      if (lookup.find && window_.field(lookup.field) == watched) {
        // The record first takes the text the box shows, so the forced lookup reads that text.
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
          window_.record().setText(lookup.field, edit->text());
        resolve(lookup.field, true);
        // The double-click is consumed here and goes no further.
        return true;
      }
  return QObject::eventFilter(watched, event);
}

}  // namespace sorel::ui
