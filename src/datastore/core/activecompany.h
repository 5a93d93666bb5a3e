#pragma once

#include <QSqlDatabase>
#include <QString>

#include "datastore/core/tablerules.h"

namespace sorel {

// The active company and exercise: fourteen texts copied from the opened SOCIETE row exactly as
// stored (trailing spaces included). Empty until a company is opened.
struct ActiveCompany {
  QString CodeSociete;  // IDENTIFIANT + CLE + CATEGORIE + ETABSECONDAIRE, the declarant code
  QString Exercice;     // decimal text of SOCIETE.EXERCICE, "0" when empty
  QString RaisonSociale;
  QString Rue;
  QString Activite;
  QString Identifiant;
  QString Cle;
  QString Categorie;
  QString EtabSecondaire;
  QString CodePostal;
  QString Ville;
  QString Numero;
  QString Tva;
  QString AjouterAnnexeVII;

  // A company is open when its declarant code holds more than spaces.
  bool isOpen() const { return !CodeSociete.trimmed().isEmpty(); }
  Scope scope() const { return {CodeSociete, Exercice}; }
  // What a window or command that works on the active company says when none is open; empty
  // when one is. Windows show it instead of opening.
  QString refusal() const;
  // The main window's line: name trimmed, three spaces, code, "  Exercice: ", exercise;
  // "Societeactive" while no company is open.
  QString label() const;
  // What names the company in the title of a window working on it: name trimmed, declarant code
  // and exercise.
  QString windowCaption() const;
};

// The message of every refusal to work without a company.
extern const QString kNoCompanyMessage;

// Throws Error (kNoCompanyMessage) when the scope names no company: every core command that
// works on one company starts with it.
void requireCompany(const Scope& scope);

// The context of a SOCIETE row as read (upper-case columns). An empty row (opening from an empty
// list) gives empty texts and the exercise "0".
ActiveCompany activeCompanyFromRow(const Row& row);

// The declarant code of a SOCIETE row: IDENTIFIANT + CLE + CATEGORIE + ETABSECONDAIRE.
QString declarantCode(const Row& row);

// Refuses, with a French message, an exercise that is not a year of four digits: every table
// keeps it as four characters, so no statement may run with another.
void requireExercise(const QString& exercice);

// The company whose declarant code is code12 (as stored, 12 characters), with its own exercise,
// or the given exercise when not empty. Throws Error when the code is blank, no company has it
// or the exercise is not a year of four digits.
ActiveCompany openCompany(const QSqlDatabase& db, const QString& code12,
                          const QString& exercice = {});

}  // namespace sorel
