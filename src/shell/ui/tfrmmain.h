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
  QMdiArea* frame() const { return frame_; }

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
  void buildQuickAccess();
  QWidget* buildHeader();
  QGroupBox* buildScriptBox();
  void refreshOpenLists();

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
