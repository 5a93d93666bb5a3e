#pragma once

#include <QList>

#include "annexes/core/annexdescriptor.h"
#include "forms/ui/listwindow.h"

class QLabel;

namespace sorel::ui {

class CommandHost;

// Gives the main window's seven annex commands (TFrmAnnexeI … TFrmAnnexeVII) their windows.
void registerAnnexCommands(CommandHost& main);

// The list window of one annex, the same for all seven (TFrmAnnexeI, TFrmAnnexeII, TFrmAnnexeIII,
// TFrmannexeIV, TFrmAnnexeV, TFrmAnnexevI, TFrmAnnexeVII are its descriptors' names): banner,
// search, grid whose mouse wheel moves the cursor, totals strip, the commands of the list and
// of the grid's pop-up menu. Entry windows are bound by bindAnnexEntry.
class AnnexListWindow : public ListWindow {
  Q_OBJECT

 public:
  AnnexListWindow(ShellContext& context, const annexes::AnnexDescriptor& annex,
                  QWidget* parent = nullptr);

  const annexes::AnnexDescriptor& annex() const { return annex_; }
  // The values of the totals strip as shown, in the descriptor's order.
  QStringList totalsShown() const;

 public slots:
  void importCommand() override;
  void verifyCommand();
  void deleteAllCommand();
  void copyPreviousYearCommand();
  void refreshTotals();

 protected:
  EntryWindow* openEntry(Row row, Row originalKey) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildTotals();
  void buildMenu();
  // Runs a command that rewrites rows, then lists them and their totals again.
  void rewriting(const std::function<void()>& command);

  const annexes::AnnexDescriptor& annex_;
  QList<QLabel*> totals_;
};

}  // namespace sorel::ui
