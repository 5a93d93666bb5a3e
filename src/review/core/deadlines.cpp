/*
 * Lists each company's filing deadlines on a given day: one TEJ line per month of its exercise
 * begun by then and one line for the annual declaration, each with its due day and a state. A
 * month's state comes from tej::monthState (its filings and how many records are still to add);
 * the declaration's comes from the last generation journal entry, compared with the fingerprint of
 * the current annexes. Every read for all companies happens inside one transaction. stateCode,
 * deadlineRecord and lateFirst turn the lines into codes, semicolon records and the window's
 * order.
 */
#include "review/core/deadlines.h"

#include <QSqlQuery>
#include <algorithm>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "declaration/core/generationjournal.h"
#include "review/core/reviewsettings.h"
#include "tej/core/tejfiling.h"
#include "tej/core/tejformat.h"

namespace sorel::review {
namespace {

// Not filed: late once the due day has passed, the due day itself included in the time left.
DeadlineState unfiled(const QDate& today, const QDate& due) {
  return today > due ? DeadlineState::Late : DeadlineState::ToDo;
}

DeadlineState tejState(const QSqlDatabase& db, const ActiveCompany& company, int year, int month,
                       const QDate& today) {
  const tej::MonthState state = tej::monthState(db, company.CodeSociete, year, month);
  if (state.filings.isEmpty())
    return state.toAdd == 0 ? DeadlineState::NothingToFile : unfiled(today, state.deadline);
  // Once a month has a filing, only pending(0) or pending(1) moves it from FileReady to ToRectify;
  // the date no longer matters.
  return state.pending(0) || state.pending(1) ? DeadlineState::ToRectify : DeadlineState::FileReady;
}

DeadlineState declarationState(const QSqlDatabase& db, const Scope& scope, const QDate& today,
                               const QDate& due) {
  const auto last = declaration::lastGeneration(db, scope);
  if (!last) return unfiled(today, due);
  // Any change to the annexes after the last generation alters the fingerprint and asks for a new
  // generation.
  return declaration::annexesFingerprint(db, scope) == last->fingerprint
             ? DeadlineState::FileReady
             : DeadlineState::ToRegenerate;
}

void addCompany(const QSqlDatabase& db, const ActiveCompany& company, const QDate& today,
                const DueDay& declarationDue, QList<Deadline>& lines) {
  const int year = company.Exercice.toInt();
  // One line is reused: each month overwrites month, due and state, then the declaration
  // overwrites obligation as well.
  Deadline line{company.CodeSociete, company.RaisonSociale.trimmed(), company.Exercice,
                QStringLiteral("TEJ")};
  // Only months begun by today: exercise 2026 on 15 March 2026 gives months 1 to 3; an exercise
  // not yet begun gives no TEJ line but still the declaration.
  for (int month = 1; month <= 12 && QDate(year, month, 1) <= today; ++month) {
    line.month = month;
    line.due = tej::deadline(year, month);
    line.state = tejState(db, company, year, month, today);
    lines << line;
  }
  line.obligation = QStringLiteral("DECLARATION");
  line.month = 0;
  line.due = declarationDue.forExercise(year);
  line.state = declarationState(db, company.scope(), today, line.due);
  lines << line;
}

}  // namespace

QString stateCode(DeadlineState state) {
  switch (state) {
    case DeadlineState::NothingToFile:
      return QStringLiteral("RIEN_A_DEPOSER");
    case DeadlineState::ToDo:
      return QStringLiteral("A_FAIRE");
    case DeadlineState::Late:
      return QStringLiteral("EN_RETARD");
    case DeadlineState::FileReady:
      return QStringLiteral("FICHIER_PRET");
    case DeadlineState::ToRectify:
      return QStringLiteral("A_RECTIFIER");
    case DeadlineState::ToRegenerate:
      // ToRegenerate falls through to the final return, which also answers any value outside the
      // enum.
      break;
  }
  return QStringLiteral("A_REGENERER");
}

QString Deadline::period() const {
  // Month padded to two digits: exercise 2026, month 3 gives "2026-03"; month 0 gives the bare
  // exercise.
  return month == 0 ? exercice
                    : QStringLiteral("%1-%2").arg(exercice).arg(month, 2, 10, QLatin1Char('0'));
}

QList<Deadline> deadlines(const QSqlDatabase& db, const QDate& today, const QString& codeSociete) {
  QList<ActiveCompany> companies;
  {
    // This ORDER BY gives the company order of the result.
    QSqlQuery query = runQuery(db, QStringLiteral("SELECT * FROM SOCIETE ORDER BY IDENTIFIANT, "
                                                  "CLE, CATEGORIE, ETABSECONDAIRE"));
    while (nextRecord(query)) {
      const ActiveCompany company = activeCompanyFromRow(currentRow(query));
      // The filter trims both sides, so a code typed without the stored padding still matches.
      if (!codeSociete.trimmed().isEmpty() &&
          company.CodeSociete.trimmed() != codeSociete.trimmed())
        continue;
      companies << company;
    }
  }
  // An unknown code is an error; an empty code on an empty table returns no line.
  if (!codeSociete.trimmed().isEmpty() && companies.isEmpty())
    throw Error(QStringLiteral("Aucune société n'a le code « %1 ».").arg(codeSociete));
  const DueDay declarationDue = declarationDueDay(db);
  QList<Deadline> lines;
  Transaction snapshot(db);  // one consistent view of every company
  for (const ActiveCompany& company : companies) {
    // A company without a valid exercise has no period to speak of.
    const int year = company.Exercice.toInt();
    // The exercise must be four characters and a year from 1900 on: "26" and "abcd" (toInt gives
    // 0) are skipped.
    if (company.Exercice.size() != 4 || year < 1900) continue;
    addCompany(db, company, today, declarationDue, lines);
  }
  return lines;
}

QString deadlineRecord(const Deadline& deadline) {
  // Fields joined by semicolons, the due day as yyyy-MM-dd, for example
  // "…;TEJ;2026-03;<due>;A_FAIRE".
  return QStringList{deadline.codeSociete, deadline.obligation, deadline.period(),
                     deadline.due.toString(QStringLiteral("yyyy-MM-dd")), stateCode(deadline.state)}
      .join(QLatin1Char(';'));
}

QList<Deadline> lateFirst(QList<Deadline> lines) {
  // Late, then what must be made again, then what is still to do; done and empty periods last.
  const auto rank = [](DeadlineState state) {
    switch (state) {
      case DeadlineState::Late:
        return 0;
      case DeadlineState::ToRectify:
      case DeadlineState::ToRegenerate:
        return 1;
      case DeadlineState::ToDo:
        return 2;
      case DeadlineState::FileReady:
        return 3;
      case DeadlineState::NothingToFile:
        break;
    }
    return 4;
  };
  // The stable sort keeps company and obligation order among lines of equal rank and due day.
  std::stable_sort(lines.begin(), lines.end(), [&](const Deadline& a, const Deadline& b) {
    if (rank(a.state) != rank(b.state)) return rank(a.state) < rank(b.state);
    return a.due < b.due;
  });
  return lines;
}

int companyCount(const QSqlDatabase& db) {
  return scalar(db, QStringLiteral("SELECT COUNT(*) FROM SOCIETE")).toInt();
}

}  // namespace sorel::review
