/*
 * Holds the fixed table that maps each withholding type, 1 to 48, to the annex row it produces.
 * Each entry gives the annex, the columns for the base, the withheld amount and the rate, and how
 * the kind of amount is chosen. It also gives the constant column values, the expected person kind
 * and the non-resident flag. The list is built once on first use and looked up by type at index
 * type - 1.
 */
#include "building/core/creationmapping.h"

#include "withholdings/core/recordrules.h"

namespace sorel::building {
namespace {

using K = AmountKind;

FixedValue fix(const char* column, const char* value) {
  return {QLatin1String(column), QLatin1String(value)};
}

// The defaults give no rate column, no kind, no fixed values, no person check and a resident
// beneficiary. A FromLines kind is raised to Required for the types that the withholding record
// rules list as needing one. For those types the planner refuses a group with a kindless line,
// where otherwise the default "6" would be written.
CreationMapping map(int type, int annex, const char* gross, const char* withheld,
                    const char* rate = "", AmountKind kind = AmountKind::None,
                    QList<FixedValue> fixed = {}, char person = 0, bool nonResident = false) {
  // The types whose detail lines must give their kind of amount require it of the group too.
  if (kind == AmountKind::FromLines && withholdings::typesNeedingAmountKind().contains(type))
    kind = AmountKind::Required;
  // A person of 0 becomes a null QChar, which warnAboutBeneficiary reads as "no check". Otherwise
  // it is the code as a character, such as '1' for a natural person.
  return {type,
          annex,
          QLatin1String(gross),
          QLatin1String(withheld),
          QLatin1String(rate),
          kind,
          std::move(fixed),
          person ? QChar(QLatin1Char(person)) : QChar(),
          nonResident};
}

// One row per type, read off the summary line of the same number: the annex it reads, its base
// and withheld columns, and the values its condition tests. Annexes II and IV keep the rate in
// TAUXRETENUE; Annexe IV also in the rate column of the amount.
QList<CreationMapping> build() {
  // Entries must stay in type order with no gap, because creationMapping finds a type at index
  // type - 1: type 29 is the 29th entry, in Annexe V. A K::Fixed entry gets its kind only from its
  // fixed TYPEMONTANTSERVIS value, and a K::None entry writes no kind. Types 16 and 17 differ from
  // 14 and 15 only in the non-resident flag.
  return {
      // Annexe I: one row per employee; see the creation for how the three types meet.
      map(1, 1, "REVENUIMPOSABLE", "RETENUEOPERES"),
      map(2, 1, "REVENUIMPOSABLE", "RETENUES20"),
      map(3, 1, "REVENUIMPOSABLE", "RETENUECONJONCTURELLE"),
      map(4, 2, "MONTANTBRUT", "RETENUESOPERES", "", K::FromLines,
          {fix("OPERATEURTELEPHONIQUE", "N")}, '1'),
      map(5, 2, "MONTANTBRUT", "RETENUESOPERES", "", K::FromLines,
          {fix("OPERATEURTELEPHONIQUE", "N")}, '2'),
      map(6, 4, "MONTANTBRUTS", "RETENUS", "TAUXMONTANT", K::FromLines, {}, '1'),
      map(7, 4, "MONTANTBRUTS", "RETENUS", "TAUXMONTANT", K::FromLines, {}, '2'),
      map(8, 2, "HONORAIRESERVIS", "RETENUESOPERES", "", K::FromLines,
          {fix("NONSOUMISEREGIMEREEL", "O")}),
      map(9, 2, "HONORAIRESERVIS", "RETENUESOPERES", "", K::FromLines,
          {fix("NONSOUMISEREGIMEREEL", "N")}),
      map(10, 2, "REMUNERATIONARTISTES", "RETENUESOPERES", "", K::FromLines),
      map(11, 2, "LOYERSHOTELS", "RETENUESOPERES", "", K::FromLines),
      map(12, 2, "MONTANTBRUT", "RETENUESOPERES", "", K::Fixed,
          {fix("TYPEMONTANTSERVIS", "6"), fix("OPERATEURTELEPHONIQUE", "N")}),
      map(13, 3, "INTERETDESCOMPTES", "MONTANTRETENUES"),
      map(14, 3, "INTERETCAPITAUX", "MONTANTRETENUES", "", K::None, {}, '1'),
      map(15, 3, "INTERETCAPITAUX", "MONTANTRETENUES", "", K::None, {}, '2'),
      map(16, 3, "INTERETCAPITAUX", "MONTANTRETENUES", "", K::None, {}, '1', true),
      map(17, 3, "INTERETCAPITAUX", "MONTANTRETENUES", "", K::None, {}, '2', true),
      map(18, 2, "MONTANTPRIMESCONSEIL", "RETENUESOPERES", "", K::FromLines,
          {fix("ACTIONJETON", "O")}, '1'),
      map(19, 4, "REVENUSVELEURMOBILIER", "RETENUS", "TAUXVALEURMOBILIERE", K::FromLines,
          {fix("ACTIONPART", "O")}),
      map(20, 2, "MONTANTPRIMESCONSEIL", "RETENUESOPERES", "", K::FromLines,
          {fix("ACTIONJETON", "N")}, '1'),
      map(21, 2, "MONTANTPRIMESCONSEIL", "RETENUESOPERES", "", K::FromLines,
          {fix("ACTIONJETON", "N")}, '2'),
      map(22, 4, "REVENUSVELEURMOBILIER", "RETENUS", "TAUXVALEURMOBILIERE", K::FromLines,
          {fix("ACTIONPART", "N")}, '1'),
      map(23, 4, "REVENUSVELEURMOBILIER", "RETENUS", "TAUXVALEURMOBILIERE", K::FromLines,
          {fix("ACTIONPART", "N")}, '2'),
      map(24, 2, "REMUNIRATIONS", "RETENUESOPERES", "", K::FromLines),
      map(25, 3, "INTERETPRETS", "MONTANTRETENUES"),
      map(26, 2, "PLUSVALUE", "RETENUESOPERES", "", K::FromLines),
      map(27, 4, "PLUSVALUE", "RETENUS", "TAUXPLUSVALUE", K::FromLines, {}, '1'),
      map(28, 4, "PLUSVALUE", "RETENUS", "TAUXPLUSVALUE", K::FromLines, {}, '2'),
      map(29, 5, "MONTANT15", "RETENUESMARCHES"),
      map(30, 5, "EXPORT10", "RETENUESMARCHES"),
      map(31, 5, "MONTANT2_3_10", "RETENUESMARCHES"),
      map(32, 5, "MARCHES", "RETENUESMARCHES", "", K::None, {fix("ENTREPRISEPUBLIQUE", "N")}),
      map(33, 2, "BASERETENUETVA", "RETENUESURTVA", "", K::FromLines),
      // "9" is the one kind of amount that no other line reads with MONTANTBRUTS: the base of
      // the VAT withholding is not counted again in lines 6, 7, 36, 37, 42 or 43.
      map(34, 4, "MONTANTBRUTS", "RETENUESURTVA", "TAUXMONTANT", K::Fixed,
          {fix("TYPEMONTANTSERVIS", "9")}),
      map(35, 4, "REMUNIRATIONS", "RETENUS", "TAUXREMUNIRATIONS", K::FromLines),
      map(36, 4, "MONTANTBRUTS", "RETENUS", "TAUXMONTANT", K::Fixed,
          {fix("TYPEMONTANTSERVIS", "7")}),
      map(37, 4, "MONTANTBRUTS", "RETENUS", "TAUXMONTANT", K::Fixed,
          {fix("TYPEMONTANTSERVIS", "8")}),
      map(38, 6, "MONTANTPPFORFAITAIRE", "AVANCEPPFORFAITAIRE"),
      map(39, 6, "VENTESVIN", "RETENUESVIN"),
      map(40, 4, "MONTANTPLUSVALUE", "RETENUS", "TAUXPLUSVALUECESSION", K::FromLines,
          {fix("JETONPRESENCE", "N")}, '1'),
      map(41, 4, "MONTANTPLUSVALUE", "RETENUS", "TAUXPLUSVALUECESSION", K::FromLines,
          {fix("JETONPRESENCE", "N")}, '2'),
      map(42, 4, "MONTANTBRUTS", "RETENUS", "TAUXMONTANT", K::Fixed,
          {fix("TYPEMONTANTSERVIS", "6")}, '1'),
      map(43, 4, "MONTANTBRUTS", "RETENUS", "TAUXMONTANT", K::Fixed,
          {fix("TYPEMONTANTSERVIS", "6")}, '2'),
      map(44, 4, "MONTANPARADIS", "RETENUS", "TAUXVALEURMOBILIERE", K::FromLines),
      map(45, 2, "MONTANTBRUT", "RETENUESOPERES", "", K::FromLines,
          {fix("OPERATEURTELEPHONIQUE", "O")}, '1'),
      map(46, 2, "MONTANTBRUT", "RETENUESOPERES", "", K::FromLines,
          {fix("OPERATEURTELEPHONIQUE", "O")}, '2'),
      map(47, 6, "MONTANTJEUX", "RETENUEJEUX"),
      map(48, 6, "MONTANTINF20000", "RETENUEINF20000"),
  };
}

}  // namespace

const QList<CreationMapping>& creationMappings() {
  // A function-local static, built on the first call; every later call returns the same list by
  // reference.
  static const QList<CreationMapping> list = build();
  return list;
}

const CreationMapping* creationMapping(int type) {
  // Types below 1 or above the list's size, 48 here, give null, which the Planner records as
  // unknown types.
  if (type < 1 || type > creationMappings().size()) return nullptr;
  return &creationMappings().at(type - 1);
}

}  // namespace sorel::building
