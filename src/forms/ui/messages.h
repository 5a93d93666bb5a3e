#pragma once

#include <QString>

class QWidget;

namespace sorel::ui {

// The program's message boxes: plain French texts, the same titles everywhere.
void showError(QWidget* parent, const QString& message);
void showInformation(QWidget* parent, const QString& message);
// Disables a control and says why in its tooltip: "Indisponible : <reason>.".
void disableWithReason(QWidget* control, const QString& reason);
// A question in a Yes/No box titled "Confirmation"; true on Yes.
bool confirm(QWidget* parent, const QString& question);
// "Enregistrer les modifications ?" with the buttons "Oui", "Non" and "Annuler".
enum class SaveAnswer { Save, Discard, Cancel };
SaveAnswer askToSaveChanges(QWidget* parent);
// "Voulez-vous supprimer l'enregistrement en cours ?" in a Yes/No box titled "Confirmation".
bool confirmDeletion(QWidget* parent);

}  // namespace sorel::ui
