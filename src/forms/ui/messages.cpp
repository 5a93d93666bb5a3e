#include "forms/ui/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace sorel::ui {

void showError(QWidget* parent, const QString& message) {
  QMessageBox::warning(parent, QApplication::applicationDisplayName(), message);
}

void showInformation(QWidget* parent, const QString& message) {
  QMessageBox::information(parent, QApplication::applicationDisplayName(), message);
}

bool confirm(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, QStringLiteral("Confirmation"), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool confirmDeletion(QWidget* parent) {
  return confirm(parent, QStringLiteral("Voulez-vous supprimer l'enregistrement en cours ?"));
}

}  // namespace sorel::ui
