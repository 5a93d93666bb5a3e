#pragma once

#include <memory>

#include "forms/core/shellcontext.h"
#include "forms/ui/entrywindow.h"
#include "forms/ui/linegrid.h"
#include "withholdings/core/operation.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace sorel {
class RowsModel;
}

namespace sorel::ui {

class EntryBinder;

// The entry window of one withholding operation: the header's fields, the grid of its detail
// lines with the help pages that follow the grid's column, and the header's totals. Every write
// goes through the operation (one transaction each). "Valider" writes the header and a complete
// pending line and closes; closing with unsaved changes asks once.
class TFrmsaisiemaj : public EntryWindow {
  Q_OBJECT

 public:
  TFrmsaisiemaj(ShellContext& context, std::unique_ptr<withholdings::Operation> operation,
                QWidget* parent = nullptr);
  ~TFrmsaisiemaj() override;

  withholdings::Operation& operation() const { return *operation_; }
  LineGrid* grid() const { return grid_; }
  QTabWidget* help() const { return help_; }
  QString totalShown(int which) const;
  // "Valider": writes what is pending; false (message shown) when refused.
  bool validate();
  bool hasUnsavedChanges() const override;

 signals:
  // Something was written: the lists read their rows again.
  void written();

 protected:
  // Closing accepted (F10, "Valider") or answering "Oui" writes as "Valider" does.
  bool saveChanges() override;

 private:
  void addLine();
  void deleteLine();
  void showHelp(int column);
  void showRateNotice();
  void headerWritten(const Row& header);

  ShellContext& context_;
  std::unique_ptr<withholdings::Operation> operation_;
  EntryBinder* binder_ = nullptr;
  LineGrid* grid_ = nullptr;
  QTabWidget* help_ = nullptr;
  QTableView* types_ = nullptr;
  std::unique_ptr<RowsModel> typeRows_;
  QLineEdit* gross_ = nullptr;
  QLineEdit* held_ = nullptr;
  QLabel* rateNotice_ = nullptr;
};

}  // namespace sorel::ui
