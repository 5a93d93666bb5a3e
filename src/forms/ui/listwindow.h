#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "forms/core/entrydefinition.h"
#include "forms/core/listsession.h"
#include "forms/core/shellcontext.h"
#include "forms/ui/browsepanel.h"
#include "forms/ui/entrywindow.h"
#include "forms/ui/frame.h"

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace sorel::ui {

// The buttons a list window shows, by caption; an empty caption leaves the button out.
struct ListButtons {
  QString add = QStringLiteral("Ajouter");
  QString modify = QStringLiteral("Modifier");
  QString remove = QStringLiteral("Supprimer");
  QString print = QStringLiteral("Imprimer");
  QString close = QStringLiteral("Fermer");
  QString import = QStringLiteral("importer");
};

// A list window: banner, search strip, grid and button strip over one table, and the entry
// window of its rows. Everything that differs between tables comes from the two definitions;
// a window with its own commands overrides the matching virtual function.
//   ListWindow w(context, thirdPartyList(), thirdPartyEntry());
class ListWindow : public QWidget {
  Q_OBJECT

 public:
  // Opens the definition's rows for the context's company and exercise; throws Error when the
  // database refuses (the window is then not shown).
  ListWindow(ShellContext& context, ListDefinition list, EntryDefinition entry,
             const ListButtons& buttons = {}, QWidget* parent = nullptr);

  ListSession& session() const { return *session_; }
  // Shared with the entry windows, which may outlive the list.
  std::shared_ptr<ListSession> sharedSession() const { return session_; }
  BrowsePanel* panel() const { return panel_; }
  QPushButton* button(const QString& caption) const;
  // A command button on a second strip under the first; a null action leaves it disabled.
  QPushButton* addButton(const QString& caption, const std::function<void()>& action);

 public slots:
  virtual void addRow();
  virtual void modifyRow();
  virtual void removeRow();
  virtual void closeCommand();
  virtual void importCommand();
  // A double-click on a row: "Modifier" unless the window says otherwise.
  virtual void activateRow() { modifyRow(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Opens the entry window on a row (originalKey empty for a new one), beside the list.
  virtual EntryWindow* openEntry(Row row, Row originalKey);
  // The entry window of a row, not yet shown; its saves go through this list's session.
  EntryWindow* makeEntry(Row row, Row originalKey, QWidget* parent);
  void showError(const QString& message);
  // The layout under the banner; windows with pages move the list into one of them.
  QVBoxLayout* body() const { return body_; }
  QWidget* listPage() const { return listPage_; }

  ShellContext& context_;
  EntryDefinition entry_;

 private:
  std::shared_ptr<ListSession> session_;
  BrowsePanel* panel_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* listPage_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QHBoxLayout* commands_ = nullptr;
};

}  // namespace sorel::ui
