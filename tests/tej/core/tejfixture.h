/*
 * Seeds a test database with one company, three suppliers, one employee, four withholding
 * operations and one salary withholding, so that TEJ export code has known rows to read.
 * addFixture drives everything inside a single transaction that it commits at the end. Suppliers
 * go into TIERS before addOperation runs, because addOperation reads the beneficiary's identity
 * back from TIERS. Each operation then writes a summary row in RTENUEALASOURCERECAP, one
 * RTENUEALASOURCE row per detail line, and an optional RTENUEALASOURCETEJ row for VAT data.
 */
#pragma once

#include <QDateTime>
#include <QVariantMap>

#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "tej/core/tejtables.h"

// A month of bookkeeping for the TEJ file, written through RecordStore and the tables' rules:
// the company 1234567 A M 000 (exercise 2026), a legal-person supplier, a natural-person
// supplier, a non-resident, an employee; three supplier operations and one salary row in March
// 2026, one operation in April.
namespace sorel::tej::test {

// Company key: identifier, key, category and secondary establishment joined as in the SOCIETE row,
// so every row below refers back to that company.
inline const QString kCompany = QStringLiteral("1234567AM000");

// Builds a timestamp for the given day, passing an empty time argument.
inline QDateTime day(int y, int m, int d) {
  return QDateTime(QDate(y, m, d), {});
}

inline void post(RecordStore& store, const char* table, Row row) {
  store.post(QString::fromLatin1(table), row);
}

// One operation: its summary line and detail lines {type, gross, rate, vat}.
struct Line {
  int type;
  double gross;
  double rate;
  double vat = 0;
  // A negative vatRate means no rate is given; addOperation then leaves TAUXTVA out.
  double vatRate = -1;
};

inline void addOperation(RecordStore& store, int number, int code, const QDateTime& date,
                         const QList<Line>& lines) {
  // The beneficiary's identity fields are copied from TIERS, so the supplier must already be
  // posted under this code.
  const Row third = store.fetch(QStringLiteral("TIERS"), {{QStringLiteral("CODE"), code}});
  // Totals use the same gross times rate over 100 as each detail line, so the summary matches the
  // sum of its lines. For operation 2, gross is 1000.0005 + 250.25 = 1250.2505 and withheld is
  // 100.00005 + 7.5075 = 107.50755.
  double gross = 0, withheld = 0;
  for (const Line& l : lines) {
    gross += l.gross;
    withheld += l.gross * l.rate / 100;
  }
  Row recap{{QStringLiteral("CODESOCIETE"), kCompany},
            {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
            {QStringLiteral("NUMERO"), number},
            {QStringLiteral("CODE"), code},
            {QStringLiteral("DATERETENUE"), date},
            {QStringLiteral("TYPEIDENTIFIANT"), third.value(QStringLiteral("TYPEIDENTIFIANT"))},
            {QStringLiteral("IDENTIFIANT"), third.value(QStringLiteral("IDENTIFIANT"))},
            {QStringLiteral("NOMBENEFICIARE"), third.value(QStringLiteral("NOMBENEFICIAIRE"))},
            {QStringLiteral("ADRESSE"), third.value(QStringLiteral("ADRESSE"))},
            {QStringLiteral("PHYSIQUEMORALE"), third.value(QStringLiteral("PHYSIQUEMORALE"))},
            {QStringLiteral("MONTANTBRUT"), gross},
            {QStringLiteral("MONTANTRETENUE"), withheld}};
  // The summary row is posted before its detail lines, which share its company, exercise and
  // NUMERO.
  post(store, "RTENUEALASOURCERECAP", recap);
  for (const Line& l : lines) {
    Row line{{QStringLiteral("CODESOCIETE"), kCompany},
             {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
             {QStringLiteral("NUMERO"), number},
             {QStringLiteral("TYPERETENUE"), l.type},
             {QStringLiteral("CATEGORIERETENUE"), QStringLiteral("5")},
             // Fees (types 4 to 7 need the kind of amount paid).
             {QStringLiteral("TYPEMONTANTS"), QStringLiteral("1")},
             {QStringLiteral("MONTANTBRUT"), l.gross},
             {QStringLiteral("TAUX"), l.rate},
             {QStringLiteral("MONTANTRETENUE"), l.gross * l.rate / 100},
             {QStringLiteral("CODE"), code},
             {QStringLiteral("DATERETENUE"), date}};
    post(store, "RTENUEALASOURCE", line);
    // The extra row is written only when VAT is nonzero or a rate is given. Operation 1 (380 VAT
    // at 19, that is 19% of the 2000 net inside 2380 gross) gets one with TAUXTVA. Operation 4
    // uses the defaults and gets none.
    if (l.vat != 0 || l.vatRate >= 0) {
      Row extra{{QStringLiteral("CODESOCIETE"), kCompany},
                {QStringLiteral("EXERCICE"), QStringLiteral("2026")},
                {QStringLiteral("NUMERO"), number},
                {QStringLiteral("TYPERETENUE"), l.type},
                {QStringLiteral("MONTANTTVA"), l.vat}};
      if (l.vatRate >= 0) extra.insert(QStringLiteral("TAUXTVA"), l.vatRate);
      post(store, "RTENUEALASOURCETEJ", extra);
    }
  }
}

inline void addFixture(const QSqlDatabase& db) {
  RecordStore store(db);
  // Every post below runs inside this transaction and is made final only by the commit at the end.
  Transaction transaction(db);
  post(store, "SOCIETE",
       {{QStringLiteral("IDENTIFIANT"), QStringLiteral("1234567")},
        {QStringLiteral("CLE"), QStringLiteral("A")},
        {QStringLiteral("CATEGORIE"), QStringLiteral("M")},
        {QStringLiteral("ETABSECONDAIRE"), QStringLiteral("000")},
        {QStringLiteral("RAISON_SOCIALE"), QStringLiteral("Société Témoin")},
        {QStringLiteral("EXERCICE"), 2026}});
  // Posts a supplier into TIERS, then saves its extra fields into TIERSTEJ with CODE added, so the
  // extras are keyed to that supplier.
  const auto third = [&](int code, const char* kind, const char* person, const char* id,
                         const char* name, const char* address, Row extra) {
    post(store, "TIERS",
         {{QStringLiteral("CODE"), code},
          {QStringLiteral("TYPEIDENTIFIANT"), QString::fromLatin1(kind)},
          {QStringLiteral("PHYSIQUEMORALE"), QString::fromLatin1(person)},
          {QStringLiteral("IDENTIFIANT"), QString::fromUtf8(id)},
          {QStringLiteral("NOMBENEFICIAIRE"), QString::fromUtf8(name)},
          {QStringLiteral("ACTIVITE"), QStringLiteral("Commerce")},
          {QStringLiteral("ADRESSE"), QString::fromUtf8(address)}});
    extra.insert(QStringLiteral("CODE"), code);
    saveExtras(db, QStringLiteral("TIERSTEJ"), extra);
  };
  third(10, "1", "2", "7654321BAM000", "Équipements du Sud & Cie", "12 rue de la Liberté, Sfax",
        {{QStringLiteral("EMAIL"), QStringLiteral("compta@equipsud.tn")},
         {QStringLiteral("TELEPHONE"), QStringLiteral("74 123 456")}});
  third(11, "2", "1", "01234567", "Ben Salah Mohamed", "5 avenue Habib Bourguiba, Tunis",
        {{QStringLiteral("EMAIL"), QStringLiteral("m.bensalah@example.tn")},
         {QStringLiteral("TELEPHONE"), QStringLiteral("+216 98 765 432")},
         {QStringLiteral("DATENAISSANCE"), day(1980, 2, 29)}});
  third(12, "4", "2", "FR40123456789", "Conseil Europe SAS", "8 place Bellecour, Lyon",
        {{QStringLiteral("EMAIL"), QStringLiteral("contact@conseil-europe.fr")},
         {QStringLiteral("TELEPHONE"), QStringLiteral("+33 4 72 00 00 00")},
         {QStringLiteral("PAYS"), QStringLiteral("FR")},
         {QStringLiteral("RESIDENT"), QStringLiteral("N")}});
  // Operations 1 to 3 fall on the 5th, 10th and last day of March, and operation 4 on the first of
  // April, so a March filter must keep the first three and drop the fourth. Operation 2's gross
  // has a fourth decimal, which tests rounding.
  addOperation(store, 1, 10, day(2026, 3, 5), {{32, 2380.0, 1.5, 380.0, 19.0}});
  addOperation(store, 2, 11, day(2026, 3, 10), {{4, 1000.0005, 10.0}, {9, 250.25, 3.0}});
  addOperation(store, 3, 12, day(2026, 3, 31), {{7, 5000.0, 15.0}});
  addOperation(store, 4, 10, day(2026, 4, 1), {{32, 1200.0, 1.5}});

  post(store, "PERSONNEL",
       {{QStringLiteral("MATRICULE"), QStringLiteral("000042")},
        {QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2")},
        {QStringLiteral("IDENTIFIANT"), QStringLiteral("09876543")},
        {QStringLiteral("NOMPRENOM"), QStringLiteral("Trabelsi Amira")},
        {QStringLiteral("EMPLOIOCCUPE"), QStringLiteral("Comptable")},
        {QStringLiteral("ADRESSE"), QStringLiteral("3 rue de Marseille, Tunis")}});
  // The extras share MATRICULE 000042 with the PERSONNEL row above and the salary row below.
  saveExtras(db, QStringLiteral("PERSONNELTEJ"),
             {{QStringLiteral("MATRICULE"), QStringLiteral("000042")},
              {QStringLiteral("EMAIL"), QStringLiteral("amira.trabelsi@example.tn")},
              {QStringLiteral("TELEPHONE"), QStringLiteral("22 333 444")},
              {QStringLiteral("DATENAISSANCE"), day(1990, 7, 14)}});
  // The salary row starts from store.newRow with the company and exercise, and its fields are then
  // set one by one.
  Row salary = store.newRow(QStringLiteral("RETENUEPERSONNEL"), {kCompany, QStringLiteral("2026")});
  salary.insert(QStringLiteral("MATRICULE"), QStringLiteral("000042"));
  salary.insert(QStringLiteral("MOIS"), 3);
  salary.insert(QStringLiteral("NOMPRENOM"), QStringLiteral("Trabelsi Amira"));
  salary.insert(QStringLiteral("REVENUIMPOSABLE"), 2500.0);
  salary.insert(QStringLiteral("AVANTAGENATURE"), 100.0);
  // A withholding with three decimals; the separate 20 withholding is an explicit zero.
  salary.insert(QStringLiteral("RETENUE"), 412.345);
  salary.insert(QStringLiteral("RETENUE20"), 0.0);
  salary.insert(QStringLiteral("CONTRIBUTIONSOCIALE"), 13.0);
  store.post(QStringLiteral("RETENUEPERSONNEL"), salary);
  // Nothing is committed if an earlier step throws before this line.
  transaction.commit();
}

}  // namespace sorel::tej::test
