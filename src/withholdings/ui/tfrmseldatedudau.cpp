/*
 * A modal dialog that asks for a period, with both dates starting at today. OK runs this class's
 * accept, which calls checkPeriod. The dialog closes as accepted only if checkPeriod throws no
 * Error; otherwise the message is shown and the dialog stays open.
 */
#include "withholdings/ui/tfrmseldatedudau.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "datastore/core/values.h"
#include "forms/ui/keyboard.h"
#include "forms/ui/messages.h"
#include "withholdings/core/printchoices.h"

namespace sorel::ui {

TFrmSelDateDuAu::TFrmSelDateDuAu(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFrmSelDateDuAu"));
  setWindowTitle(QStringLiteral("Sélection Période"));
  setModal(true);
  // Both editors share values::kDateFormat and a calendar popup, and are named so they can be
  // found by object name.
  const auto box = [this](const char* name) {
    auto* edit = new QDateEdit(QDate::currentDate(), this);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QString::fromLatin1(values::kDateFormat));
    return edit;
  };
  from_ = box("AsDateDu");
  to_ = box("AsDateAu");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Du:"), from_);
  form->addRow(QStringLiteral("Au :"), to_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)
      ->setObjectName(QStringLiteral("OK"));
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("Annuler"));
  // accepted goes to this class's accept, not QDialog's, so the period check cannot be skipped.
  connect(buttons, &QDialogButtonBox::accepted, this, &TFrmSelDateDuAu::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Enter goes from "Du" to "Au", then to OK.
  moveWithEnter({from_, to_, buttons->findChild<QPushButton*>(QStringLiteral("OK"))});
}

QDate TFrmSelDateDuAu::from() const {
  return from_->date();
}

QDate TFrmSelDateDuAu::to() const {
  return to_->date();
}

// On an Error the dialog returns without closing, keeping both dates for correction.
void TFrmSelDateDuAu::accept() {
  try {
    withholdings::checkPeriod(from(), to());
  } catch (const Error& error) {
    showError(this, error.message());
    return;
  }
  QDialog::accept();
}

}  // namespace sorel::ui
