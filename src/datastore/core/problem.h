#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sorel {

// Something that would make a filing, a TEJ file or an import wrong or refused, with where it is
// and what it holds. One text for every list of problems: the problem windows, « sorel-cli
// check », « sorel-cli tej-check » and error.log.
struct Problem {
  enum class Severity { Error, Warning };

  Severity severity = Severity::Error;
  // "Annexe II, N° d'ordre 12", "Société", "Tiers 12 « SARL X », opération 2026-5", "Ligne 4";
  // empty when the problem is nowhere in particular. (Every member has an initializer, so a
  // problem is written with the designated members it needs.)
  QString place{};
  QString letter{};    // the spreadsheet column, "C"; the column is then named in brackets
  QString column{};    // "ADRESSE", or a field of the TEJ file ("TIERSTEJ.EMAIL")
  bool field = false;  // column names a field ("champ") rather than a column ("colonne")
  QString value{};     // null when there is nothing to show
  QString message{};
  int annex = 0;        // 1 to 7 for a row of an annex
  int orderNumber = 0;  // the row's NUMEROORDRE, or the summary line
  int row = 0;          // the row of an imported file

  // "Annexe II, N° d'ordre 12, colonne ADRESSE, valeur « … » : message",
  // "Tiers 12, champ TIERSTEJ.EMAIL, valeur « … » : message",
  // "Ligne 4, colonne C (NUMEROORDRE), valeur « x » : message".
  QString text() const;
};

// The lines of a list: "Erreur : …" for each error, then "Avertissement : …" for each warning.
QStringList problemLines(const QList<Problem>& errors, const QList<Problem>& warnings);

}  // namespace sorel
