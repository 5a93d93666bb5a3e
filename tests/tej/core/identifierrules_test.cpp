#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "datastore/core/error.h"
#include "datastore/core/identifiers.h"
#include "declaration/core/preflight.h"
#include "exchange/core/importengine.h"
#include "support/testdatabase.h"
#include "tej/core/certificates.h"
#include "tej/core/tejfixture.h"

namespace sorel::tej {
namespace {

using sorel::test::TestDatabase;
using test::kCompany;

// One identity judged by every path that reads it: the annex check, the TEJ file, the import of
// third parties and the rule the entry windows apply before saving. They all agree.
TEST(IdentifierRules, EveryPathJudgesAnIdentifierAlike) {
  TestDatabase base;
  const QSqlDatabase db = base.db();
  test::addFixture(db);
  runQuery(db, QStringLiteral("UPDATE TIERSTEJ SET DATENAISSANCE = '1980-01-02', PAYS = 'FR' "
                              "WHERE CODE = 10"));
  QTemporaryDir dir;
  const struct {
    const char* kind;
    const char* identifier;
    const char* tej;  // what the TEJ file carries; empty: refused everywhere
  } cases[] = {
      {"1", "7654321BAM000", "7654321B"},
      {"1", "1234567A", "1234567A"},
      {"1", "1234567AM000", ""},
      {"1", "765432B", ""},
      {"2", "08765432", "08765432"},
      {"2", "8765432", ""},
      {"3", "123456789", "123456789"},
      {"3", "12345", ""},
      {"4", "FR40123456789", "FR40123456789"},
  };
  int code = 20;
  for (const auto& c : cases) {
    const QString kind = QLatin1String(c.kind);
    const QString identifier = QLatin1String(c.identifier);
    const bool right = *c.tej != 0;
    SCOPED_TRACE(c.identifier);
    const QVariantMap identity{{QStringLiteral("kind"), kind},
                               {QStringLiteral("id"), identifier.leftJustified(13, u' ')}};

    // The rule itself, as the entry windows apply it.
    const Row typed{{QStringLiteral("TYPEIDENTIFIANT"), kind},
                    {QStringLiteral("IDENTIFIANT"), identifier}};
    bool entryRefuses = false;
    try {
      identifiers::refuseWrongIdentifier(QStringLiteral("TIERS"), typed,
                                         identifiers::identifierColumn(typed));
    } catch (const Error&) {
      entryRefuses = true;
    }
    EXPECT_EQ(entryRefuses, !right);

    // The TEJ file of the month: third party 10 carries the identity.
    runQuery(db,
             QStringLiteral("UPDATE TIERS SET TYPEIDENTIFIANT = :kind, IDENTIFIANT = :id WHERE "
                            "CODE = 10"),
             identity);
    const MonthCertificates month = readMonth(db, kCompany, 2026, 3);
    const bool tejRefuses = std::any_of(month.errors.cbegin(), month.errors.cend(), [](auto& p) {
      return p.column == QLatin1String("TIERS.IDENTIFIANT");
    });
    EXPECT_EQ(tejRefuses, !right);
    if (right) {
      ASSERT_FALSE(month.certificates.isEmpty());
      EXPECT_EQ(month.certificates.first().beneficiary.identifier, QLatin1String(c.tej));
    }

    // The annex check: an Annexe II row with the identity.
    runQuery(db, QStringLiteral("DELETE FROM ANNEXEII"));
    runQuery(db,
             QStringLiteral("INSERT INTO ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, "
                            "TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, PHYSIQUEMORALE, "
                            "RAISONSOCIALE, MONTANTBRUT) VALUES ('1234567AM000', '2026', 1, :kind, "
                            ":id, '2', 'Fournisseur', 100)"),
             identity);
    const declaration::CheckReport report = declaration::check(db, openCompany(db, kCompany));
    const bool checkWarns =
        std::any_of(report.warnings.cbegin(), report.warnings.cend(),
                    [](auto& p) { return p.column == QLatin1String("IDENTIFIANTBENEFICIAIRE"); });
    EXPECT_EQ(checkWarns, !right);

    // The import of a text file of third parties.
    const QString path = dir.filePath(QStringLiteral("tiers%1.csv").arg(code));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("CODE;TYPEIDENTIFIANT;IDENTIFIANT;NOMBENEFICIAIRE\n%1;%2;%3;Tiers\n")
                   .arg(code++)
                   .arg(kind, identifier)
                   .toUtf8());
    file.close();
    const exchange::ImportResult imported =
        exchange::importFile(db, path, exchange::importTarget(QStringLiteral("TIERS")));
    const bool importRefuses =
        std::any_of(imported.problems.cbegin(), imported.problems.cend(),
                    [](auto& p) { return p.column == QLatin1String("IDENTIFIANT"); });
    EXPECT_EQ(importRefuses, !right) << imported.problems.value(0).text().toStdString();
  }
}

}  // namespace
}  // namespace sorel::tej
