/*
 * Holds the shared message boxes: errors and information titled with the application's display
 * name, and a yes/no deletion question.
 */
#include "shell/ui/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace sorel::ui {

void showError(QWidget* parent, const QString& message) {
  QMessageBox::warning(parent, QApplication::applicationDisplayName(), message);
}

void showInformation(QWidget* parent, const QString& message) {
  QMessageBox::information(parent, QApplication::applicationDisplayName(), message);
}

// No is the default button, so pressing Enter in the question keeps the record; true is returned
// only for Yes.
bool confirmDeletion(QWidget* parent) {
  return QMessageBox::question(parent, QStringLiteral("Confirmation"),
                               QStringLiteral("Voulez-vous supprimer l'enregistrement en cours ?"),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace sorel::ui
