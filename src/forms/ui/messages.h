#pragma once

#include <QString>

class QWidget;

namespace sorel::ui {

// The program's message boxes: plain French texts, the same titles everywhere.
void showError(QWidget* parent, const QString& message);
void showInformation(QWidget* parent, const QString& message);
// A question in a Yes/No box titled "Confirmation"; true on Yes.
bool confirm(QWidget* parent, const QString& question);
// "Voulez-vous supprimer l'enregistrement en cours ?" in a Yes/No box titled "Confirmation".
bool confirmDeletion(QWidget* parent);

}  // namespace sorel::ui
