#pragma once

#include <QHash>
#include <QWidget>
#include <functional>

#include "shell/core/entrydefinition.h"

class QPushButton;

namespace sorel::ui {

// An entry window: the fields of one row, edited as a value. It never touches the database:
// when it closes accepted it hands the row to its save function (the list's ListSession), and a
// refusal keeps it open with the message naming the field.
//   Enter / Up arrow: next / previous control of the tab order, wrapping.
//   F10: accepted (the company window also saves and closes at once).
//   "OK": accepted and close; "Annuler": cancelled and close; "fermer": none and close; the close
//   box closes as things stand. Closing accepted saves; closing otherwise discards.
class EntryWindow : public QWidget {
  Q_OBJECT

 public:
  enum class Result { None, Accepted, Cancelled };
  using SaveFunction = std::function<void(Row& row, const Row& originalKey)>;

  EntryWindow(const EntryDefinition& definition, QList<ColumnInfo> columns, Row row,
              Row originalKey, SaveFunction save, QWidget* parent = nullptr);

  Result result() const { return result_; }
  const EntryRecord& record() const { return record_; }
  QWidget* field(const QString& column) const { return fields_.value(column); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* makeField(const EntryField& field);
  void leaveField(const EntryField& field);
  void moveFocus(bool forward);
  void finish(Result result);

  EntryDefinition definition_;
  EntryRecord record_;
  SaveFunction save_;
  Result result_ = Result::None;
  QHash<QString, QWidget*> fields_;
};

}  // namespace sorel::ui
