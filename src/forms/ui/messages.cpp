#include "forms/ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace sorel::ui {

void showError(QWidget* parent, const QString& message) {
  QMessageBox::warning(parent, QApplication::applicationDisplayName(), message);
}

void showInformation(QWidget* parent, const QString& message) {
  QMessageBox::information(parent, QApplication::applicationDisplayName(), message);
}

void disableWithReason(QWidget* control, const QString& reason) {
  control->setEnabled(false);
  const QString why = QStringLiteral("Indisponible : %1.").arg(reason);
  control->setToolTip(control->toolTip().isEmpty() ? why
                                                   : control->toolTip() + QLatin1Char('\n') + why);
}

bool confirm(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, QStringLiteral("Confirmation"), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

SaveAnswer askToSaveChanges(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"),
                  QStringLiteral("Enregistrer les modifications ?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
  box.setDefaultButton(QMessageBox::Yes);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return SaveAnswer::Save;
    case QMessageBox::No:
      return SaveAnswer::Discard;
    default:
      return SaveAnswer::Cancel;
  }
}

bool confirmDeletion(QWidget* parent) {
  return confirm(parent, QStringLiteral("Voulez-vous supprimer l'enregistrement en cours ?"));
}

}  // namespace sorel::ui
