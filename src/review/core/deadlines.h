#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Where each company stands with its filings on a given day: the monthly TEJ files and the
// annual declaration.
namespace sorel::review {

enum class DeadlineState { NothingToFile, ToDo, Late, FileReady, ToRectify, ToRegenerate };

// RIEN_A_DEPOSER, A_FAIRE, EN_RETARD, FICHIER_PRET, A_RECTIFIER, A_REGENERER
QString stateCode(DeadlineState state);

struct Deadline {
  QString codeSociete;  // as stored, 12 characters
  QString companyName;
  QString exercice;
  QString obligation;  // "TEJ" or "DECLARATION"
  int month = 0;       // 1 to 12 for TEJ, 0 for the declaration
  QDate due = {};
  DeadlineState state = DeadlineState::ToDo;

  QString period() const;  // "2026-03" or "2026"
  bool late() const { return state == DeadlineState::Late; }
};

// Every company's obligations (or the one company's when codeSociete is not empty) for its
// exercise, on the day `today`: one TEJ line per month of the exercise begun by then (due at the
// end of the following month), then the declaration (due on the legal day of the next year).
// In company, obligation and period order. Reads only.
QList<Deadline> deadlines(const QSqlDatabase& db, const QDate& today,
                          const QString& codeSociete = {});

// "CODE12;OBLIGATION;PERIODE;ECHEANCE;ETAT"
QString deadlineRecord(const Deadline& deadline);

// The same lines in the order of the window: late ones first, then those to make again (rectify,
// regenerate), those to do, those done, the periods with nothing to file; by due date within.
QList<Deadline> lateFirst(QList<Deadline> lines);

// How many companies the base holds: the deadlines window opens at start when there are several.
int companyCount(const QSqlDatabase& db);

}  // namespace sorel::review
