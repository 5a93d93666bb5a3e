#include "support/withholdingsfixture.h"

#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "withholdings/core/lookups.h"
#include "withholdings/core/operation.h"

namespace sorel::test {
namespace {

QDateTime at(const QDate& date) {
  return QDateTime(date, QTime(0, 0));
}

void addCompany(RecordStore& store, const Scope& scope, const QString& name) {
  Row company{{QStringLiteral("IDENTIFIANT"), scope.codeSociete.left(7)},
              {QStringLiteral("CLE"), scope.codeSociete.mid(7, 1)},
              {QStringLiteral("CATEGORIE"), scope.codeSociete.mid(8, 1)},
              {QStringLiteral("ETABSECONDAIRE"), scope.codeSociete.mid(9, 3)},
              {QStringLiteral("RAISON_SOCIALE"), name},
              {QStringLiteral("ACTIVITE"), QStringLiteral("COMMERCE")},
              {QStringLiteral("VILLE"), QStringLiteral("TUNIS")},
              {QStringLiteral("EXERCICE"), scope.exercice.toInt()}};
  store.post(QStringLiteral("SOCIETE"), company);
}

void addThirdParty(RecordStore& store, int code, const char* kind, const char* person,
                   const char* identifier, const char* name, const char* address) {
  Row row{{QStringLiteral("CODE"), code},
          {QStringLiteral("TYPEIDENTIFIANT"), QString::fromLatin1(kind)},
          {QStringLiteral("PHYSIQUEMORALE"), QString::fromLatin1(person)},
          {QStringLiteral("IDENTIFIANT"), QString::fromLatin1(identifier)},
          {QStringLiteral("NOMBENEFICIAIRE"), QString::fromUtf8(name)},
          {QStringLiteral("ACTIVITE"), QStringLiteral("SERVICES")},
          {QStringLiteral("ADRESSE"), QString::fromUtf8(address)}};
  store.post(QStringLiteral("TIERS"), row);
}

// Enters an operation as the entry window does: third party, dates, then each line typed and
// posted (the type's wording and rate taken when its column is left).
FixtureOperation enter(TestDatabase& base, const Scope& scope, int code, const QDate& date,
                       const QDate& declared, const QList<FixtureLine>& lines) {
  auto op = withholdings::Operation::create(base.db(), scope);
  Row header = op->header();
  header = withholdings::withThirdParty(
      header, *withholdings::thirdPartyByCode(base.db(), QString::number(code)));
  header.insert(QStringLiteral("DATERETENUE"), at(date));
  header.insert(QStringLiteral("DATEDECLARATION"),
                declared.isValid() ? QVariant(at(declared)) : QVariant());
  op->setHeader(header);
  LinesModel* model = op->lines();
  FixtureOperation made{scope, 0, code, date, declared, {}};
  for (FixtureLine line : lines) {
    const int row = model->appendLine();
    const auto type = op->type(line.type);
    line.rate = type ? type->rate : 0;
    model->setText(row, model->columnOf(QStringLiteral("CATEGORIERETENUE")), line.category);
    model->setText(row, model->columnOf(QStringLiteral("TYPERETENUE")), QString::number(line.type));
    model->leave(row, model->columnOf(QStringLiteral("TYPERETENUE")));
    model->setText(row, model->columnOf(QStringLiteral("TYPEMONTANTS")), line.amountKind);
    model->setText(row, model->columnOf(QStringLiteral("LISTEFACTURE")),
                   QStringLiteral("FACT %1-%2").arg(code).arg(line.type));
    model->setText(row, model->columnOf(QStringLiteral("MONTANTBRUT")),
                   QString::number(line.gross, 'f', 3));
    model->post(row);
    made.lines << line;
  }
  made.numero = op->header().value(QStringLiteral("NUMERO")).toInt();
  return made;
}

}  // namespace

WithholdingsFixture::WithholdingsFixture(TestDatabase& base) {
  RecordStore store(base.db());
  addCompany(store, scope, companyName);
  addCompany(store, otherEstablishment, companyName);
  addThirdParty(store, legalPerson, "1", "2", "0123456ABM000", "SOCIETE ALPHA SARL",
                "12 RUE DE MARSEILLE TUNIS");
  addThirdParty(store, naturalPerson, "2", "1", "01234567", "BEN SALAH MOHAMED",
                "5 AVENUE HABIB BOURGUIBA SFAX");
  addThirdParty(store, nonResident, "4", "2", "FR123456789", "GAMMA CONSULTING SAS",
                "8 RUE DE RIVOLI PARIS");
  Row person{{QStringLiteral("MATRICULE"), employee},
             {QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
             {QStringLiteral("IDENTIFIANT"), QStringLiteral("07654321")},
             {QStringLiteral("NOMPRENOM"), QStringLiteral("TRABELSI AMINA")},
             {QStringLiteral("EMPLOIOCCUPE"), QStringLiteral("COMPTABLE")}};
  store.post(QStringLiteral("PERSONNEL"), person);

  operations << enter(
      base, scope, legalPerson, {2023, 1, 15}, {},
      {{QStringLiteral("2"), 5, QStringLiteral("1"), 2000}, {QStringLiteral("5"), 32, {}, 4000}});
  operations << enter(
      base, scope, naturalPerson, {2023, 3, 10}, {},
      {{QStringLiteral("2"), 4, QStringLiteral("4"), 1200}, {QStringLiteral("2"), 8, {}, 500}});
  operations << enter(base, scope, nonResident, {2023, 6, 30}, {},
                      {{QStringLiteral("4"), 7, QStringLiteral("1"), 5000}});
  operations << enter(base, scope, legalPerson, {2023, 11, 5}, {2023, 12, 15},
                      {{QStringLiteral("2"), 5, QStringLiteral("2"), 800}});
  operations << enter(base, otherEstablishment, naturalPerson, {2023, 2, 1}, {},
                      {{QStringLiteral("2"), 4, QStringLiteral("4"), 999}});

  for (int month = 1; month <= 3; ++month) {
    Row row = store.newRow(QStringLiteral("RETENUEPERSONNEL"), scope);
    row = withholdings::withEmployee(row, *withholdings::employeeByMatricule(base.db(), employee));
    row.insert(QStringLiteral("MOIS"), month);
    row.insert(QStringLiteral("REVENUIMPOSABLE"), 1500.0 + 100 * month);
    row.insert(QStringLiteral("AVANTAGENATURE"), 50.0);
    row.insert(QStringLiteral("RETENUE"), 150.0 + 10 * month);
    row.insert(QStringLiteral("CONTRIBUTIONSOCIALE"), 10.0);
    store.post(QStringLiteral("RETENUEPERSONNEL"), row);
    salaryMonths << month;
  }

  Row rebateRow = store.newRow(QStringLiteral("RISTOURNE"), scope);
  rebateRow = withholdings::withThirdParty(
      rebateRow, *withholdings::thirdPartyByCode(base.db(), QString::number(naturalPerson)));
  rebateRow.insert(QStringLiteral("DATERISTOURNE"), at({2023, 4, 1}));
  rebateRow.insert(QStringLiteral("MONTANTRISTOURNE"), 300.0);
  rebateRow.insert(QStringLiteral("MONTANTESPECE"), 120.0);
  store.post(QStringLiteral("RISTOURNE"), rebateRow);
  rebate = rebateRow.value(QStringLiteral("NUMERO")).toInt();

  Row client = store.newRow(QStringLiteral("RETENUECLIENT"), scope);
  client = withholdings::withThirdParty(
      client, *withholdings::thirdPartyByCode(base.db(), QString::number(legalPerson)));
  client =
      withholdings::withType(client, *withholdings::typeByNumber(base.db(), QStringLiteral("9")));
  client.insert(QStringLiteral("DATERETENUE"), at({2023, 5, 20}));
  client.insert(QStringLiteral("TYPEMONTANTS"), QStringLiteral("1"));
  client.insert(QStringLiteral("LISTEFACTURE"), QStringLiteral("FACT V-2023-014"));
  client.insert(QStringLiteral("MONTANTBRUT"), 10000.0);
  client = withholdings::clientFieldLeft(client, QStringLiteral("MONTANTBRUT"));
  store.post(QStringLiteral("RETENUECLIENT"), client);
  clientWithholding = client.value(QStringLiteral("NUMERO")).toInt();
}

QList<FixtureOperation> WithholdingsFixture::operationsOf(const Scope& which) const {
  QList<FixtureOperation> list;
  for (const FixtureOperation& op : operations)
    if (op.scope.codeSociete == which.codeSociete && op.scope.exercice == which.exercice)
      list << op;
  return list;
}

Row WithholdingsFixture::thirdParty(TestDatabase& base, int code) const {
  return RecordStore(base.db()).fetch(QStringLiteral("TIERS"), {{QStringLiteral("CODE"), code}});
}

}  // namespace sorel::test
