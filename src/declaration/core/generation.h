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
// The window's message: kGenerationDone, then the company, its exercise and the folder.
QString generationDoneMessage(const ActiveCompany& company, const QString& directory);

// The folder of the company's last generation on this computer (empty when none), and its
// recording: each company keeps its own.
QString rememberedFolder(const QString& code12);
void rememberFolder(const QString& code12, const QString& directory);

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
// verifications, the summary (generation variant) computed from the verified rows and written
// to TABLEAURECAPITULATIF, the declaration file and one file per annex that has rows; the rows
// are read once, as the verification leaves them, and all is one transaction. Refuses, before any
// file is touched, an empty or missing directory, a directory holding the declaration file of
// another declarant code or exercise (the file names carry neither), and every value that cannot
// be written (French message naming annex, order number, column and value).
GenerationResult generateDeclaration(const QSqlDatabase& db, const ActiveCompany& company, int kind,
                                     const QString& directory, const Progress& progress = {});

}  // namespace sorel::declaration
