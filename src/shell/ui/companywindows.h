#pragma once

#include <QDialog>
#include <functional>

#include "forms/ui/listwindow.h"
#include "forms/ui/pickerwindow.h"

class QLineEdit;

namespace sorel::ui {

// The company list: it shows on the open company; "Fermer" and a double-click open the company
// under the cursor; "Supprimer" asks a confirmation naming the company, then the administrator
// password.
class Tfrmsocietes : public ListWindow {
  Q_OBJECT

 public:
  // Makes a company the open one; false, changing nothing, when the user keeps the windows of
  // the company open now (the one question about their unsaved changes answered "Annuler").
  using Opener = std::function<bool(const ActiveCompany& company)>;

  explicit Tfrmsocietes(ShellContext& context, QWidget* parent = nullptr);
  // The main window's way of opening a company; alone, the list sets the context itself.
  void setOpener(Opener opener) { opener_ = std::move(opener); }

 signals:
  // The context's company changed: replaced by the row opened, or emptied when the open company
  // was deleted.
  void companyOpened();

 public slots:
  void closeCommand() override;
  void removeRow() override;
  void activateRow() override { closeCommand(); }

 protected:
  EntryWindow* openEntry(Row row, Row originalKey) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool open(const ActiveCompany& company);

  Opener opener_;
};

// The company picker: whatever way it closes, SelectedCompanyCode gets the declarant code of
// the row under the cursor.
class TFrmsocieteselect : public PickerWindow {
  Q_OBJECT

 public:
  explicit TFrmsocieteselect(ShellContext& context, QWidget* parent = nullptr);
  void done(int result) override;

 protected:
  void choose(int row) override;
};

// The password dialog: it checks nothing, its caller reads the result and the text.
class TFrmMotPasse : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmMotPasse(QWidget* parent = nullptr);
  QString text() const;

 private:
  QLineEdit* edit_ = nullptr;
};

// The initialisation window: erases the entered data once the administrator password is typed.
class TFrminitialisation : public QWidget {
  Q_OBJECT

 public:
  explicit TFrminitialisation(ShellContext& context, QWidget* parent = nullptr);

 private:
  void confirm();

  ShellContext& context_;
  QLineEdit* edit_ = nullptr;
};

// The change of the administrator password: the current one, then the new one twice.
class TFrmMotPasseAdmin : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmMotPasseAdmin(QWidget* parent = nullptr);

 private:
  void confirm();

  QLineEdit* current_ = nullptr;
  QLineEdit* typed_ = nullptr;
  QLineEdit* again_ = nullptr;
};

}  // namespace sorel::ui
