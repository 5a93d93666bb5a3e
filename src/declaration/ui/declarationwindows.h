#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>
#include <array>

#include "declaration/core/summary.h"
#include "forms/core/shellcontext.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace sorel::ui {

class CommandHost;

// Gives the main window's "Tableau Récapitulatif" and "Génération Fichiers" commands their windows.
void registerDeclarationCommands(CommandHost& main);

// The rows of TABLEAURECAPITULATIF with their calculated fields (type designation, base, rate
// and withheld amount read from the zones), as the summary grid shows them.
class SummaryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void load(const QSqlDatabase& db, const Scope& scope);
  const declaration::SummaryRow& summaryRow(int row) const { return lines_.at(row).row; }
  const declaration::SummaryCalculated& calculated(int row) const {
    return lines_.at(row).calculated;
  }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QList<declaration::SummaryLine> lines_;
};

// The presence of the seven annexes: "Annexe I" … "Annexe VII" over the labels Pr1 … PR7.
QGroupBox* makePresenceGroup(const QString& title, const QString& heading,
                             std::array<QLabel*, 7>& labels, QWidget* parent);
void showPresence(const std::array<bool, 7>& present, const std::array<QLabel*, 7>& labels);

// "Tableau Récapitulatif": computed from the annexes when the window is created (summary-window
// variant), shown with its calculated columns; a double-click on a line offers to change its two
// amounts by hand ("Changement Montant"). The print group asks the report subsystem for the
// checked prints (ShellContext::print); a print it does not offer stays disabled.
class TFrmTableaurecap : public QWidget {
  Q_OBJECT

 public:
  explicit TFrmTableaurecap(ShellContext& context, QWidget* parent = nullptr);

  QTableView* grid() const { return grid_; }
  SummaryModel* model() const { return model_; }

 public slots:
  void changeAmounts(int row);
  void validateChange();
  // "Imprimer": the checked listings, cover pages and declaration, one preview after the other.
  void printCommand();
  // "Imprimer Page Récap.": the transmittal page dated by DateEdit1.
  void printTransmittal();
  // "Imprimer Tableau": the listing of the summary table.
  void printTable();
  // What "Imprimer" would print now, in order: the checked annex listings, the checked cover
  // pages, then the declaration of the chosen kind (1 to 5).
  QList<DocumentRequest> printRequests() const;

 private:
  QWidget* buildPrintControls();
  void printDocuments(const QList<DocumentRequest>& documents);

  ShellContext& context_;
  SummaryModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  std::array<QLabel*, 7> presence_{};
  QGroupBox* change_ = nullptr;
  QLineEdit* base_ = nullptr;
  QLineEdit* withheld_ = nullptr;
  int changing_ = -1;
  std::array<QCheckBox*, 7> listings_{};
  std::array<QCheckBox*, 7> covers_{};
  QCheckBox* declaration_ = nullptr;
  QList<QRadioButton*> kinds_;
  QDateEdit* date_ = nullptr;
};

// "Génération des Fichiers de Déclaration": the summary computed when the window opens
// (generation variant) and the annexes present; "OK" verifies the annexes and writes the filing
// files into the chosen directory, with a progress window; "Contrôler" lists beforehand every
// value the generation would refuse or that looks wrong.
class TFrmgenerationdeclaration : public QWidget {
  Q_OBJECT

 public:
  explicit TFrmgenerationdeclaration(ShellContext& context, QWidget* parent = nullptr);

  QLineEdit* directory() const { return directory_; }
  QComboBox* kind() const { return kind_; }
  QPlainTextEdit* checkList() const { return checkList_; }

 public slots:
  void generate();
  void check();

 private:
  ShellContext& context_;
  QComboBox* kind_ = nullptr;
  std::array<QLabel*, 7> presence_{};
  QLineEdit* directory_ = nullptr;
  QPlainTextEdit* checkList_ = nullptr;
};

}  // namespace sorel::ui
