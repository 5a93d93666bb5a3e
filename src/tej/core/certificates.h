#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "datastore/core/problem.h"

// The certificates of one month, read from the bookkeeping tables and checked for the file of
// the TEJ platform.
namespace sorel::tej {

// One operation of a certificate: amounts in millimes, rates as written ("1.50").
struct Operation {
  QString code;  // IdTypeOperation, "RS7_000001"
  QString invoiceYear;
  bool treaty = false;      // CNPC
  bool payerBears = false;  // P_Charge
  qint64 ht = 0;
  QString rate;
  QString vatRate;  // empty: no TauxTVA element
  qint64 vat = 0;
  qint64 ttc = 0;
  qint64 withheld = 0;
  qint64 net = 0;
};

struct Beneficiary {
  int idType = 1;      // 1 tax number, 2 CIN, 3 passport, 4 residence card, 5 other
  QString identifier;  // as written
  QString birthDate;   // DD/MM/YYYY, for kinds 2 to 4
  QString country;     // ISO alpha-2, for kinds 3 to 5
  QString category;    // PP or PM
  bool resident = true;
  QString name;
  QString address;
  QString activity;  // empty: no Activite element
  QString email;
  QString phone;
};

struct Certificate {
  QString reference;  // "<exercise>-<operation number>", salaries "<year>-S<MM>-<matricule>"
  QString who;        // the third party or employee, for messages
  Beneficiary beneficiary;
  QDate paymentDate;
  QList<Operation> operations;

  // The sums of its operations in millimes: what the file gives as TotalMontantTTC and
  // TotalMontantRS.
  qint64 totalGross() const;
  qint64 totalWithheld() const;
};

struct Declarant {
  QString taxNumber;  // 7 digits and the key letter
  QString category;   // PP or PM
};

struct MonthCertificates {
  QString codeSociete;
  int year = 0;
  int month = 0;
  Declarant declarant;
  QList<Certificate> certificates;  // in reference order: operations, then salaries
  int count = 0;                    // certificates read, whether kept above or handed on
  QList<Problem> errors;            // the file would be refused
  QList<Problem> warnings;          // the file is written; the user should look
  bool ok() const { return errors.isEmpty(); }
};

// Every certificate of the company's month: one per supplier operation whose withholding date
// lies in the month (one operation element per detail line), one per employee with salary
// withholdings of the month; with every problem found, all at once. Reads only.
MonthCertificates readMonth(const QSqlDatabase& db, const QString& codeSociete, int year,
                            int month);
// The same reading, each certificate handed to `each` as it is read and none kept
// (`certificates` stays empty): a month of any size in little memory.
MonthCertificates readMonth(const QSqlDatabase& db, const QString& codeSociete, int year, int month,
                            const std::function<void(const Certificate&)>& each);

// The month's problems and its number of certificates, none kept: the check made before a file
// is written, in the same little memory whatever the size of the month.
MonthCertificates checkMonth(const QSqlDatabase& db, const QString& codeSociete, int year,
                             int month);

// The reference of a supplier operation's certificate, "<exercise>-<operation number>", and of an
// employee's certificate of a month, "<year>-S<MM>-<matricule>".
QString operationReference(const QString& exercice, int numero);
QString salaryReference(int year, int month, const QString& matricule);

// The lines the window and the command line show: "Erreur : …", "Avertissement : …", then
// "n certificat(s), n erreur(s), n avertissement(s)".
QStringList problemLines(const MonthCertificates& month);

}  // namespace sorel::tej
