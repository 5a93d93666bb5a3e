#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "forms/ui/entrybinder.h"
#include "forms/ui/listwindow.h"

class QGroupBox;
class QLineEdit;

namespace sorel::ui {

class CommandHost;

// Gives the main window's daily-withholding commands (TFrmsaisie, TFrmretenuespersonnel,
// Tfrmristourne, TFrmsaisieclient) their windows.
void registerWithholdingCommands(CommandHost& main);

// The lookups of the third party ("Code Tiers"), the employee ("Matricule") and the type.
Lookup thirdPartyLookup(ShellContext& context);
Lookup employeeLookup(ShellContext& context);
Lookup typeLookup(ShellContext& context);

class TFrmsaisiemaj;

// Supplier and other withholdings: the operations of the active company and exercise, every
// detail line beside them, and the commands that work on the whole exercise.
class TFrmsaisie : public ListWindow {
  Q_OBJECT

 public:
  explicit TFrmsaisie(ShellContext& context, QWidget* parent = nullptr);
  BrowsePanel* sidePanel() const { return sidePanel_; }
  QGroupBox* changePanel() const { return changePanel_; }

 public slots:
  void removeRow() override;
  void showChangePanel();
  // "Import Récap" / "Import Détail": a file into the operations or their lines.
  void importFile(const QString& table);
  void changeTypeCommand();
  void correctExerciseCommand();
  void cleanCommand();
  void refreshAll();

 protected:
  EntryWindow* openEntry(Row row, Row originalKey) override;

 private:
  void buildMenus();

  std::unique_ptr<ListSession> side_;
  BrowsePanel* sidePanel_ = nullptr;
  QGroupBox* changePanel_ = nullptr;
  QLineEdit* oldType_ = nullptr;
  QLineEdit* newType_ = nullptr;
};

// A list of the daily withholdings whose entry window edits one row with lookups and
// computations: salaries, rebates, client withholdings.
class WithholdingListWindow : public ListWindow {
  Q_OBJECT

 public:
  WithholdingListWindow(ShellContext& context, ListDefinition list, EntryDefinition entry,
                        const ListButtons& buttons, QString entryClass, QWidget* parent = nullptr);

 protected:
  EntryWindow* openEntry(Row row, Row originalKey) override;
  // The entry's lookups and computations.
  virtual void bind(EntryBinder& binder) = 0;

 private:
  QString entryClass_;
};

class TFrmretenuespersonnel : public WithholdingListWindow {
  Q_OBJECT
 public:
  explicit TFrmretenuespersonnel(ShellContext& context, QWidget* parent = nullptr);

 protected:
  void bind(EntryBinder& binder) override;
};

class Tfrmristourne : public WithholdingListWindow {
  Q_OBJECT
 public:
  explicit Tfrmristourne(ShellContext& context, QWidget* parent = nullptr);

 protected:
  void bind(EntryBinder& binder) override;
};

class TFrmsaisieclient : public WithholdingListWindow {
  Q_OBJECT
 public:
  explicit TFrmsaisieclient(ShellContext& context, QWidget* parent = nullptr);

 protected:
  void bind(EntryBinder& binder) override;
};

}  // namespace sorel::ui
