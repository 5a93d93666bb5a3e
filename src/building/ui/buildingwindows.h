#pragma once

#include <QWidget>

#include "forms/core/shellcontext.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace sorel::ui {

class CommandHost;

// Gives the main window's "Création des Annexes…", "Importation Annexe I à partir de la paie…"
// and "Création de l'annexe I à partir des retenues sur salaires" commands their actions.
void registerBuildingCommands(CommandHost& main);

// "Création de l'annexe I à partir des retenues sur salaires": asks, builds Annexe I from the
// salary withholdings and says what it did. No window of its own.
void annexeIFromSalaries(QWidget* parent, ShellContext& context);

// "Création des Annexes": annex rows from the daily withholdings of a period. "OK" reads and
// checks everything, announces a period already transferred (Oui/Non), writes in one
// transaction and shows "Importation effectuée" with what was created and left out.
class TFrmcreationannexes : public QWidget {
  Q_OBJECT

 public:
  explicit TFrmcreationannexes(ShellContext& context, QWidget* parent = nullptr);

  QDateEdit* dateDu() const { return dateDu_; }
  QDateEdit* dateAu() const { return dateAu_; }

 public slots:
  void create();

 private:
  ShellContext& context_;
  QDateEdit* dateDu_ = nullptr;
  QDateEdit* dateAu_ = nullptr;
};

// "Importation des Données de la Paie": Annexe I replaced by the payroll database's employees.
// "OK" reads the whole payroll, shows the preview and asks before it replaces anything.
class TFrmimportationpaie : public QWidget {
  Q_OBJECT

 public:
  explicit TFrmimportationpaie(ShellContext& context, QWidget* parent = nullptr);

  QLineEdit* databasePath() const { return path_; }
  QPlainTextEdit* preview() const { return preview_; }

 public slots:
  void import();

 private:
  ShellContext& context_;
  QLineEdit* path_ = nullptr;
  QPlainTextEdit* preview_ = nullptr;
};

}  // namespace sorel::ui
