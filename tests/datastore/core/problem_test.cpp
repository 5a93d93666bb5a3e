/*
 * Checks that a Problem gives one text whatever fields its producer fills, and that problemLines
 * labels and orders lists of problems. Each case builds a Problem with designated initializers, so
 * unset fields keep their defaults, and compares text() with the expected string. The first two
 * cases are then reused as one error and one warning.
 */
#include <gtest/gtest.h>

#include "datastore/core/problem.h"

namespace sorel {
namespace {

// The one text of a problem, in each shape the filing check, the TEJ check and the import give.
TEST(ProblemText, EveryShapeReadsTheSameWay) {
  using S = Problem::Severity;
  // Each case pairs a problem with its expected text. The cases show the pattern: the place, then
  // «colonne», or «champ» when field is set, with any letter ahead of the column name in
  // parentheses. The value in guillemets follows only when it is not null, and « : » comes before
  // the message. row never shows in the text.
  struct Case {
    Problem problem;
    const char* text;
  };
  const Case cases[] = {
      {{.place = QStringLiteral("Annexe II, N° d'ordre 12"),
        .column = QStringLiteral("ADRESSE"),
        .value = QStringLiteral("x"),
        .message = QStringLiteral("trop long")},
       "Annexe II, N° d'ordre 12, colonne ADRESSE, valeur « x » : trop long"},
      // An empty value is shown, a null one is not.
      {{.severity = S::Warning,
        .place = QStringLiteral("Société"),
        .column = QStringLiteral("CODEFISCAL"),
        .value = QStringLiteral(""),
        .message = QStringLiteral("vide")},
       "Société, colonne CODEFISCAL, valeur «  » : vide"},
      {{.place = QStringLiteral("Tableau récapitulatif, ligne 3"),
        .column = QStringLiteral("CODEFISCAL"),
        .message = QStringLiteral("absent")},
       "Tableau récapitulatif, ligne 3, colonne CODEFISCAL : absent"},
      {{.place = QStringLiteral("Tiers 12 « SARL X », opération 2026-5"),
        .column = QStringLiteral("TIERSTEJ.EMAIL"),
        .field = true,
        .value = QStringLiteral("a@"),
        .message = QStringLiteral("adresse invalide")},
       "Tiers 12 « SARL X », opération 2026-5, champ TIERSTEJ.EMAIL, valeur « a@ » : adresse "
       "invalide"},
      {{.place = QStringLiteral("Ligne 4"),
        .letter = QStringLiteral("C"),
        .column = QStringLiteral("NUMEROORDRE"),
        .value = QStringLiteral("x"),
        .message = QStringLiteral("n'est pas un nombre entier"),
        .row = 4},
       "Ligne 4, colonne C (NUMEROORDRE), valeur « x » : n'est pas un nombre entier"},
      {{.place = QStringLiteral("Ligne 5"), .message = QStringLiteral("refusée"), .row = 5},
       "Ligne 5 : refusée"},
      {{.message = QStringLiteral("refusé par la base")}, "refusé par la base"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.problem.text().toStdString(), c.text);

  // Errors come first with «Erreur : », then warnings with «Avertissement : », each followed by
  // the same text() the loop above checked.
  const QList<Problem> errors{cases[0].problem};
  const QList<Problem> warnings{cases[1].problem};
  EXPECT_EQ(problemLines(errors, warnings),
            (QStringList{QStringLiteral("Erreur : ") + cases[0].problem.text(),
                         QStringLiteral("Avertissement : ") + cases[1].problem.text()}));
}

}  // namespace
}  // namespace sorel
