#pragma once

// A few days of bookkeeping, written through the system's own rules and operations: a company
// (and a second establishment of the same name), three third parties (a legal person, a
// natural person, a non-resident), an employee, four supplier operations with lines of several
// types, three months of salary withholdings, a rebate and a client withholding. The tests of
// the daily withholdings, of the creation of annexes, of the certificates and of the electronic
// certificate file start from it and compute what they expect from what it records here.

#include <QDate>
#include <QList>
#include <QString>

#include "datastore/core/row.h"
#include "support/testdatabase.h"

namespace sorel::test {

struct FixtureLine {
  QString category;  // CATEGORIERETENUE, "1" to "6"
  int type = 0;
  QString amountKind;  // TYPEMONTANTS, empty when the type needs none
  double gross = 0;
  double rate = 0;  // the type's rate, as the line took it
};

struct FixtureOperation {
  Scope scope;
  int numero = 0;
  int code = 0;  // the third party
  QDate date;
  QDate declared;  // null while pending
  QList<FixtureLine> lines;
};

struct WithholdingsFixture {
  // Builds everything in the database; throws Error when a write is refused.
  explicit WithholdingsFixture(TestDatabase& base);

  Scope scope = TestDatabase::scope();  // 1234567AM000, 2023
  Scope otherEstablishment{QStringLiteral("1234567AM001"), QStringLiteral("2023")};
  QString companyName = QStringLiteral("SOCIETE EXEMPLE");
  int legalPerson = 101;
  int naturalPerson = 102;
  int nonResident = 103;
  QString employee = QStringLiteral("E001");
  QList<FixtureOperation> operations;  // those of scope, then the other establishment's
  QList<int> salaryMonths;
  int rebate = 0;             // RISTOURNE.NUMERO
  int clientWithholding = 0;  // RETENUECLIENT.NUMERO

  // The operations of a scope.
  QList<FixtureOperation> operationsOf(const Scope& which) const;
  // The stored third party (TIERS row).
  Row thirdParty(TestDatabase& base, int code) const;
};

}  // namespace sorel::test
