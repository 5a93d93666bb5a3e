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

namespace sorel::ui {

class CommandHost;
class EntryWindow;

// The "Certificats TEJ" command of the ribbon and the "TEJ" groups of the third-party,
// personnel, withholding-type and company entry windows.
void registerTejCommands(CommandHost& main);
// The TEJ groups alone (the windows' tests call it without a main window); each call makes the
// groups of the windows opened afterwards read that context.
void registerTejGroups(ShellContext& context);

// The "TEJ" group of an entry window: the values kept in a table of our own for the window's
// row, checked before the row is saved and saved with it.
class TejGroup : public QGroupBox {
  Q_OBJECT
 public:
  TejGroup(ShellContext& context, const tej::ExtrasGroup& group, EntryWindow& window);
  QWidget* field(const QString& column) const;

 private:
  Row values(const Row& entryRow) const;

  ShellContext& context_;
  const tej::ExtrasGroup& group_;
  std::unique_ptr<EntryRecord> record_;
  Row previousKey_;
  QHash<QString, QWidget*> fields_;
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
