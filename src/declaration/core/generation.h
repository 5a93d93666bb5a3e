#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "datastore/core/activecompany.h"
#include "datastore/core/tablerules.h"
#include "declaration/core/declarationfiles.h"

namespace sorel::declaration {

// The message that ends a generation.
inline const QString kGenerationDone = QStringLiteral("Fichiers de déclaration Crées");

struct GenerationResult {
  QStringList files;          // the paths written, declaration file first
  QList<SummaryRow> summary;  // the 49 rows written into the declaration file
  std::array<int, 7> counts{};
};

// The declaration kind code from its text: "0" Spontané, "1" Régularisation, "2" Redressement.
// Throws Error for anything else.
int declarationKind(const QString& text);

// Runs the seven annex verifications before the files are made.
void verifyBeforeGeneration(const QSqlDatabase& db, const Scope& scope);

// The generation of the filing files of the company's exercise into directory: the seven
// verifications, then the summary (generation variant) computed from the verified rows and
// written to TABLEAURECAPITULATIF, then the declaration file and one file per annex that has
// rows. Refuses, before any file is touched, an empty or missing directory and every value that
// cannot be written (French message naming annex, order number, column and value).
GenerationResult generateDeclaration(const QSqlDatabase& db, const ActiveCompany& company, int kind,
                                     const QString& directory, const Progress& progress = {});

}  // namespace sorel::declaration
