#pragma once

#include <QHash>
#include <QMainWindow>
#include <functional>

#include "forms/ui/commandhost.h"

class QAction;
class QGroupBox;
class QLabel;
class QMdiArea;
class QPlainTextEdit;
class QTableWidget;
class QToolBar;

namespace sorel::ui {

class Ribbon;

// The main window: the frame whose child windows are the lists, the ribbon and the menus, the
// quick-access bar, the active-company line and the script box. It holds the shell context
// (active company, picker slots) for the whole run.
//
// Each command of the ribbon and the menus has a key, the name of the window class it opens
// ("TFrmtiersgrille", "TFrmAnnexeI", ...). A command is disabled until a subsystem gives it its
// action with setCommand; the shell's own commands are set here.
class TFrmmain : public QMainWindow, public CommandHost {
  Q_OBJECT

 public:
  explicit TFrmmain(ShellContext& context, QWidget* parent = nullptr);

  ShellContext& context() const override { return context_; }
  // Gives a command its action and enables its buttons and menu items.
  void setCommand(const QString& key, std::function<void()> run) override;
  // Shows a child window in the frame; make throws Error when the window cannot open.
  void openChild(const std::function<QWidget*()>& make) override;
  // The key's ribbon buttons and menu items.
  QList<QAction*> actions(const QString& key) const { return actions_.values(key); }
  // The keys of the commands given an action that work on the open company.
  QStringList companyCommands() const;
  QMdiArea* frame() const { return frame_; }
  // Makes company the open one. Another company or exercise first closes every window working on
  // the one open now, after one question about their unsaved changes; false, nothing changed,
  // when the user answers "Annuler" or a window refuses to close.
  bool openCompany(const ActiveCompany& company);

 public slots:
  void openCompanies();
  void showActiveCompany() override;
  void runScript();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* command(const QString& key, const QString& caption, const QIcon& icon = {});
  void buildRibbon();
  void buildMenus();
  QToolBar* buildQuickAccess(QWidget* parent);
  QWidget* buildHeader();
  QGroupBox* buildScriptBox();
  void refreshOpenLists();
  // Closes the frame's windows that `which` selects, asking once whether to save the changes of
  // their entry windows; false when the user cancels or a window stays open.
  bool closeWindows(const std::function<bool(QWidget*)>& which);

  ShellContext& context_;
  Ribbon* ribbon_ = nullptr;
  QMdiArea* frame_ = nullptr;
  QLabel* activeCompany_ = nullptr;
  QGroupBox* scriptBox_ = nullptr;
  QPlainTextEdit* script_ = nullptr;
  QTableWidget* scriptRows_ = nullptr;
  QMultiHash<QString, QAction*> actions_;
  QHash<QString, std::function<void()>> commands_;
};

}  // namespace sorel::ui
