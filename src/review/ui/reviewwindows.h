#pragma once

#include <QDialog>
#include <QWidget>

#include "forms/core/shellcontext.h"
#include "review/core/reconciliation.h"
#include "review/core/reviewmodels.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace sorel::ui {

class CommandHost;

// The "Rapprochement" and "Échéances" commands of the ribbon.
void registerReviewCommands(CommandHost& main);
// At start: the deadlines window, when the base holds several companies.
void openDeadlinesAtStart(CommandHost& main);

// The active company's year, beneficiary by beneficiary: the withheld totals of the daily
// withholdings, the annexes and the TEJ platform, and the gap; "Écarts seulement" (on at first)
// keeps the differences; a double-click shows the beneficiary's rows, on the source that differs.
class TFrmrapprochement : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmrapprochement(ShellContext& context, QWidget* parent = nullptr);

  void refresh();
  void print();
  void exportTo(const QString& path);
  // The detail window of the line at row, opened without waiting (the tests read it).
  QDialog* openDetail(int row);

 private:
  void showLines();

  ShellContext& context_;
  review::Reconciliation year_;
  review::ReconciliationModel model_;
  QCheckBox* differencesOnly_ = nullptr;
  QLabel* count_ = nullptr;
  QTableView* grid_ = nullptr;
};

// One beneficiary's rows in each source, a tab per source.
class TFrmdetailrapprochement : public QDialog {
  Q_OBJECT
 public:
  TFrmdetailrapprochement(const review::BeneficiaryLine& line, QWidget* parent = nullptr);
  QTabWidget* tabs() const { return tabs_; }

 private:
  QTabWidget* tabs_ = nullptr;
};

// Every company's obligations on a date, late ones first in red; a double-click makes the
// company active and opens the window that resolves the line (the TEJ window on the month, the
// generation window). The declaration's legal due day is kept here too.
class TFrmecheances : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmecheances(CommandHost& host, QWidget* parent = nullptr);

  void refresh();
  void resolve(int row);
  void saveDueDay();
  const review::DeadlinesModel& model() const { return model_; }

 private:
  CommandHost& host_;
  review::DeadlinesModel model_;
  QDateEdit* date_ = nullptr;
  QTableView* grid_ = nullptr;
  QSpinBox* dueDay_ = nullptr;
  QSpinBox* dueMonth_ = nullptr;
};

}  // namespace sorel::ui
