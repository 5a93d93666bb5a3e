#pragma once

#include <QHash>
#include <QWidget>
#include <functional>

#include "forms/core/entrydefinition.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QPushButton;
class QToolButton;

namespace sorel::ui {

// An entry window: the fields of one row, edited as a value. It never touches the database:
// when it closes accepted it hands the row to its save function (the list's ListSession), and a
// refusal keeps it open with the message naming the field.
//   Enter / Up arrow: next / previous control of the tab order, wrapping; Enter on a button
//   presses it.
//   F10, wherever the focus is: accepted (the company window also saves and closes at once); a
//   line under the buttons says that the row will be saved when the window closes.
//   Escape: as the close box.
//   F4 or a double-click in a field with a "…" button beside it: presses that button.
//   "OK": accepted and close; "Annuler": cancelled and close; "fermer": none and close; all three
//   are explicit. The close box closes as things stand: accepted saves; changed and not
//   accepted asks "Enregistrer les modifications ?" (Oui / Non / Annuler); unchanged closes.
//   A refused save keeps the window open and no longer accepted, so that the close box asks
//   instead of posting again.
// The fields scroll when the window is smaller than they need; the buttons stay in view.
class EntryWindow : public QWidget {
  Q_OBJECT

 public:
  enum class Result { None, Accepted, Cancelled };
  using SaveFunction = std::function<void(Row& row, const Row& originalKey)>;

  EntryWindow(const EntryDefinition& definition, QList<ColumnInfo> columns, Row row,
              Row originalKey, SaveFunction save, QWidget* parent = nullptr);

  Result result() const { return result_; }
  const EntryRecord& record() const { return record_; }
  EntryRecord& record() { return record_; }
  const EntryDefinition& definition() const { return definition_; }
  // The editor of a field, by its key (the column unless the field has an id).
  QWidget* field(const QString& key) const { return fields_.value(key); }

  // Called after a field is left (its text taken and padded), with the field's key; a window
  // that computes on leaving a field changes record() there and calls showRecord().
  void setLeaveHook(std::function<void(const QString& key)> hook) { leaveHook_ = std::move(hook); }
  // Shows the record's values in every field again.
  void showRecord();
  // A locked field is read-only and skipped by Tab, Enter and Up until unlocked.
  void setLocked(const QString& key, bool locked);
  // A small button on the line of a field, outside the tab order.
  QToolButton* addButtonBeside(const QString& key, const QString& text, const QString& hint);

  // Whether what the window shows differs from what it showed when it opened.
  virtual bool hasUnsavedChanges() const;
  // Closes as the buttons do, without asking: Accepted saves (and stays open when refused),
  // otherwise discards.
  void closeWith(Result result);

  // What a higher subsystem adds to every entry window of a table (a group of fields kept in a
  // table of its own): called when such a window is made.
  using Extension = std::function<void(EntryWindow& window)>;
  static void addExtension(const QString& table, Extension extension);
  // Places a widget above the buttons; its controls follow Enter, Up and F10 like the fields and
  // come after them in the order of Tab and Enter.
  void addSection(QWidget* section);
  // The scrolled part of the window, fields first; what a window adds goes above its last item
  // (the stretch): body()->insertLayout(body()->count() - 1, ...).
  QVBoxLayout* body() const { return body_; }
  // The strip of buttons under the scrolled part.
  QHBoxLayout* buttonStrip() const { return buttons_; }
  QSize sizeHint() const override;
  // When the window closes accepted: check runs before the row is saved (an Error refuses the
  // close, nothing saved), after runs once it is saved, with the row as saved.
  void addSaveSteps(std::function<void(const Row& row)> check,
                    std::function<void(const Row& row)> after);

 signals:
  // The window closed, the row saved or discarded.
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Saves the row as the window closes accepted; false, with the message shown and the field
  // named in it focused, when it is refused.
  virtual bool saveChanges();

 private:
  QWidget* makeField(const EntryField& field);
  QStringList shownTexts() const;
  void showValue(const EntryField& field);
  void leaveField(const EntryField& field);
  void moveFocus(bool forward);
  void acceptByF10();
  void setResult(Result result);
  // The field's text is a value its column can hold; otherwise says why and keeps the focus.
  bool acceptsText(const EntryField& field);

  EntryDefinition definition_;
  EntryRecord record_;
  SaveFunction save_;
  Result result_ = Result::None;
  QHash<QString, QWidget*> fields_;
  QHash<QString, QHBoxLayout*> lines_;
  std::function<void(const QString&)> leaveHook_;
  QList<std::function<void(const Row&)>> checks_;
  QList<std::function<void(const Row&)>> afters_;
  QVBoxLayout* body_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* acceptedLine_ = nullptr;
  bool focused_ = false;
  bool explicitClose_ = false;  // closed by a button: no question asked
  bool settled_ = false;        // saved or discarded: closing does nothing more
  QStringList openedTexts_;     // what each field showed when the window opened
  QHash<QString, QToolButton*> pickButtons_;
  QWidget* justLeft_ = nullptr;  // left by Enter or Up: its focus-out is not a second leave
};

// A one-line field typed through a mask (a date): taking the focus from the keyboard or from the
// program, it selects its whole text with the cursor at its start, so that what is typed at once
// fills it from the first character.
QLineEdit* makeMaskedEdit(const QString& mask, QWidget* parent);
// The mask of a date typed jj/mm/aaaa.
QString dateMask();

// Tells every list that an entry window (or a statement of the script box) wrote rows of a table,
// so that the lists of that table, also those opened after the entry window, read their rows
// again.
class TableWrites : public QObject {
  Q_OBJECT

 public:
  static TableWrites& instance();

 signals:
  void written(const QString& table);
};

}  // namespace sorel::ui
