#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;

namespace sorel::ui {

// "Sélection Période": the period of a withholding report, both days included. Both boxes show
// today's date when the dialog opens; "OK" refuses a "Du" after "Au" and keeps the dialog open.
class TFrmSelDateDuAu : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmSelDateDuAu(QWidget* parent = nullptr);
  QDate from() const;
  QDate to() const;
  QDateEdit* fromBox() const { return from_; }
  QDateEdit* toBox() const { return to_; }

 public slots:
  void accept() override;

 private:
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
};

}  // namespace sorel::ui
