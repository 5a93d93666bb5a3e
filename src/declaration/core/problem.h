#pragma once

#include <QList>
#include <QString>

#include "declaration/core/recordlayout.h"

namespace sorel::declaration {

// Something that would make the filing wrong or refused, with where it is and what it holds.
struct Problem {
  enum class Severity { Error, Warning };

  Severity severity = Severity::Error;
  int annex = 0;        // 1 to 7; 0 when the problem is not in an annex row
  int orderNumber = 0;  // the row's NUMEROORDRE, or the summary line
  QString place;  // "Annexe II, N° d'ordre 12", "Société", "Tableau récapitulatif, ligne 3"
  QString column;
  QString value;
  QString message;

  // "Annexe II, N° d'ordre 12, colonne ADRESSE, valeur « … » : message"
  QString text() const;
};

QString rowPlace(int annex, int orderNumber);

// A fault of a field of an annex row.
Problem rowProblem(int annex, int orderNumber, const filing::FieldFault& fault,
                   Problem::Severity severity = Problem::Severity::Error);

// Throws Error with the first problem's text and how many others there are (nothing when the
// list is empty).
void refuseIfAny(const QList<Problem>& errors);

}  // namespace sorel::declaration
