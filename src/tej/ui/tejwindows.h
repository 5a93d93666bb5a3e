#pragma once

#include <QGroupBox>
#include <QWidget>

#include "forms/core/entrydefinition.h"
#include "forms/core/shellcontext.h"
#include "tej/core/tejentries.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace sorel {
class Error;
}

namespace sorel::ui {

class CommandHost;
class EntryWindow;
class LineGrid;

// The "Certificats TEJ" command of the ribbon and the "TEJ" groups of the third-party,
// personnel, withholding-type and company entry windows.
void registerTejCommands(CommandHost& main);
// The TEJ groups alone (the windows' tests call it without a main window); each call makes the
// groups of the windows opened afterwards read that context.
void registerTejGroups(ShellContext& context);

// The fields of a "TEJ" group over the values kept for one row in a table of our own.
class TejFields : public QGroupBox {
  Q_OBJECT
 public:
  TejFields(ShellContext& context, const tej::ExtrasGroup& group, const QString& title);
  QWidget* field(const QString& column) const;

 protected:
  // Throws, naming the field by its caption, when a typed value is not one its column holds.
  void checkTyped() const;
  // A refusal of the values, told by the caption of the field it is about.
  QString explain(const Error& error) const;
  // Shows the values kept under key (none kept: empty fields; empty key: empty fields).
  void load(const Row& key);
  // The values typed, under the key of the row they belong to.
  Row values(const Row& entryRow) const;
  // Called after a field is left (a text box) or a choice made.
  virtual void edited() {}

  ShellContext& context_;
  const tej::ExtrasGroup& group_;
  std::unique_ptr<EntryRecord> record_;
  QHash<QString, QWidget*> fields_;
};

// The "TEJ" group of an entry window: the values kept in a table of our own for the window's
// row, checked before the row is saved and saved with it.
class TejGroup : public TejFields {
  Q_OBJECT
 public:
  TejGroup(ShellContext& context, const tej::ExtrasGroup& group, EntryWindow& window);

 private:
  Row previousKey_;
};

// The "TEJ" group of the supplier-withholding entry window: the values of the detail line under
// the grid's cursor, saved as soon as a field is left. A line not written yet (or changed and
// not written again) has no values to edit: the group says so and stays disabled. Alt+T reaches
// it from the grid; Enter goes from field to field as in the rest of the window.
class TejLineGroup : public TejFields {
  Q_OBJECT
 public:
  TejLineGroup(ShellContext& context, EntryWindow& window);
  // The line the group shows (-1: none) and what it says about it.
  int line() const { return line_; }
  QString state() const;
  // Shows or folds the fields under the line's state.
  void setExpanded(bool expanded);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void edited() override;

 private:
  // Finds the window's detail grid, once it is built, and follows its cursor.
  void attach();
  void follow();

  EntryWindow& window_;
  LineGrid* grid_ = nullptr;
  QLabel* state_ = nullptr;
  QToolButton* toggle_ = nullptr;
  int line_ = -1;
  Row key_;
};

// The monthly certificate file of the active company: month, the month's state against the
// journal, the act proposed from it, the folder; "Contrôler" lists every problem, "Générer"
// writes the file(s) when there is no error.
class TFrmcertificatstej : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmcertificatstej(ShellContext& context, QWidget* parent = nullptr);

  void control();
  void generate();
  // Shows the month "AAAA-MM" and its state, as if typed.
  void showMonth(const QString& month);

 private:
  // Reads the month and shows its state; false (message in the list) when the month is wrong.
  bool refresh();

  ShellContext& context_;
  QLineEdit* month_ = nullptr;
  QLabel* state_ = nullptr;
  QComboBox* act_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QPlainTextEdit* list_ = nullptr;
};

}  // namespace sorel::ui
