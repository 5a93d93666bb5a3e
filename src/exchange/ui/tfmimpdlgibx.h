#pragma once

#include <QWidget>
#include <memory>

#include "forms/core/listsession.h"
#include "forms/core/shellcontext.h"

class QComboBox;
class QTableWidget;
class QTabWidget;

namespace sorel::ui {

class BrowsePanel;

// "Importation de données": fills a whole table from a file. The table is chosen in "Annexe à
// Importer"; the "DBGrid" page shows its rows, "Aperçu du fichier" the first rows of the file
// chosen last; "Effacer les Données de l'Annexe" empties the table after a question that names
// it, its row count and that every company is concerned.
class TfmImpDlgIBX : public QWidget {
  Q_OBJECT

 public:
  explicit TfmImpDlgIBX(ShellContext& context, QWidget* parent = nullptr);
  QString table() const;
  // Runs the import of a file (empty: asks for it).
  void importFile(const QString& path = {});
  void deleteRows();
  QComboBox* choice() const { return choice_; }
  BrowsePanel* rows() const { return panel_; }

 private:
  void chooseTable();
  void showPreview(const QString& path);

  ShellContext& context_;
  QComboBox* choice_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* tablePage_ = nullptr;
  BrowsePanel* panel_ = nullptr;
  QTableWidget* preview_ = nullptr;
  std::unique_ptr<ListSession> session_;
};

}  // namespace sorel::ui
