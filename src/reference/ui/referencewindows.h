#pragma once

#include <memory>

#include "forms/core/inplaceeditor.h"
#include "forms/ui/listwindow.h"
#include "forms/ui/pickerwindow.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace sorel::ui {

class CommandHost;

// Gives the main window's reference-data commands (types, third parties, personnel) their windows.
void registerReferenceCommands(CommandHost& main);

class TFrmtiersgrille : public ListWindow {
  Q_OBJECT
 public:
  explicit TFrmtiersgrille(ShellContext& context, QWidget* parent = nullptr);
};

class TFrmpersonnel : public ListWindow {
  Q_OBJECT
 public:
  explicit TFrmpersonnel(ShellContext& context, QWidget* parent = nullptr);
};

// The page footers of the declaration, edited in place: the row under edit is posted when the
// cursor leaves it, when "Ajouter" adds another, or when the window closes.
class FooterPage : public QWidget {
  Q_OBJECT
 public:
  FooterPage(ShellContext& context, QWidget* parent = nullptr);
  // Posts the pending row; false (message shown) when refused.
  bool postPending();
  BrowsePanel* panel() const { return panel_; }

 private:
  void rowChanged(int row);
  void add();
  void remove();
  void load();
  // Runs a step that may post, with the grid's own reactions held back meanwhile.
  void guarded(const std::function<void()>& step);

  std::unique_ptr<ListSession> session_;
  std::unique_ptr<InPlaceEditor> editor_;
  BrowsePanel* panel_ = nullptr;
  QLineEdit* page_ = nullptr;
  QLineEdit* lines_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  bool busy_ = false;
};

// The withholding types: list, entry window, the page footers on a second page, and the import
// of the types of another database ("Importer").
class TFrmtyperetenue : public ListWindow {
  Q_OBJECT
 public:
  explicit TFrmtyperetenue(ShellContext& context, QWidget* parent = nullptr);
  FooterPage* footers() const { return footers_; }

 public slots:
  void importCommand() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void runImport();

  FooterPage* footers_ = nullptr;
  QGroupBox* importGroup_ = nullptr;
  QLineEdit* importPath_ = nullptr;
};

class TFrmtiersselect : public PickerWindow {
  Q_OBJECT
 public:
  explicit TFrmtiersselect(ShellContext& context, QWidget* parent = nullptr);
};

class TFrmPERSONNELselect : public PickerWindow {
  Q_OBJECT
 public:
  explicit TFrmPERSONNELselect(ShellContext& context, QWidget* parent = nullptr);
};

// The type picker lists the types its caller chose, for instance typesOfAnnex(n).
class TFrmtyperetenueselect : public PickerWindow {
  Q_OBJECT
 public:
  TFrmtyperetenueselect(ShellContext& context, const Statement& types, QWidget* parent = nullptr);
};

}  // namespace sorel::ui
