#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include "forms/ui/entrywindow.h"
#include "forms/ui/pickerwindow.h"

namespace sorel::ui {

// A field of an entry window whose value comes from a row of another table (a third party, an
// employee, a withholding type): a "…" button beside it opens the picker over that table (F4 or
// a double-click in the field press it), and the row the picker gives back fills the entry.
struct Lookup {
  QString field{};
  // The picker to show over the entry; nullptr when none is needed now (the field already names
  // its row).
  std::function<PickerWindow*(EntryWindow& entry)> picker{};
  // What the chosen row does to the entry: its row, and what the choice locks or unlocks. Called
  // with nothing when the picker closed without a choice.
  std::function<void(EntryWindow& window, const std::optional<Row>& chosen)> apply{};
  // When set, the row the field's text names: the field is looked up when it is left with a new
  // text or double-clicked, and the picker opens only when the text names nothing.
  std::function<std::optional<Row>(const QString& text)> find{};
  QString hint = QStringLiteral("Choisir");  // the button's tooltip
  QString button{};                          // its object name; "Choisir" + field when empty
};

// The entry's row after apply(row, chosen) for a chosen row; a closed picker changes nothing.
std::function<void(EntryWindow&, const std::optional<Row>&)> fillRow(
    std::function<Row(Row row, const Row& chosen)> apply);

// Binds an entry window to the pickers of its fields and to what leaving a field computes: the
// one way a picker's row reaches the entry that opened it.
class EntryBinder : public QObject {
  Q_OBJECT

 public:
  explicit EntryBinder(EntryWindow& window);
  EntryWindow& window() const { return window_; }
  void addLookup(Lookup lookup);
  void setComputation(std::function<Row(Row row, const QString& field)> compute);
  // Looks the field's text up now (the picker when it names nothing).
  void resolve(const QString& field, bool force);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchLeaving();
  void left(const QString& key);
  void choose(const Lookup& lookup);
  // Gives the entry the row chosen or found for the lookup's field, then shows it.
  void take(const Lookup& lookup, const std::optional<Row>& chosen);

  EntryWindow& window_;
  QList<Lookup> lookups_;
  QHash<QString, QString> resolved_;  // field -> the text last looked up
  std::function<Row(Row, const QString&)> compute_;
};

}  // namespace sorel::ui
