#pragma once

#include <QDialog>

#include "exchange/core/importengine.h"
#include "forms/core/listquery.h"
#include "forms/core/shellcontext.h"

class QComboBox;
class QPlainTextEdit;
class QTableWidget;

namespace sorel::ui {

class CommandHost;

// Gives the main window the import window (TfmImpDlgIBX) and the lists their spreadsheet
// import and export buttons.
void registerExchangeCommands(CommandHost& main);

// The whole import from a list or the import window: file chooser (from the table's model in
// the models folder), mapping, import with progress, then the message or the problems.
// path: the file, or empty to ask for one. True when rows were written.
bool importIntoTable(QWidget* parent, ShellContext& context, const QString& table,
                     const QString& path = {});
// "Export Excel": asks where, writes the listed rows with progress, says how many.
void exportListed(QWidget* parent, ShellContext& context, const QString& table,
                  const Statement& listed, const QString& path = {});

// Which file column fills which table column: one line per table column, the file's columns
// (letter and heading) to choose from; savedMappings saved, loaded and deleted.
class ImportMappingDialog : public QDialog {
  Q_OBJECT

 public:
  ImportMappingDialog(const exchange::ImportTarget& target, const QStringList& tableColumns,
                      const QList<QList<exchange::Cell>>& preview,
                      const exchange::ColumnMapping& mapping, QWidget* parent = nullptr);
  exchange::ColumnMapping mapping() const;
  void setMapping(const exchange::ColumnMapping& mapping);
  int firstRow() const;

 private:
  void load();
  void save();
  void remove();
  QString mappingFolder() const;

  const exchange::ImportTarget& target_;
  QStringList columns_;
  QTableWidget* grid_ = nullptr;
  QComboBox* firstRow_ = nullptr;
};

// The problems of a refused import, in a text the user can select and copy.
class ImportProblemsDialog : public QDialog {
  Q_OBJECT

 public:
  ImportProblemsDialog(const QString& report, const QString& logPath, QWidget* parent = nullptr);
  QString text() const;

 private:
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace sorel::ui
