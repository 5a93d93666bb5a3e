/*
 * Reads one company's month of withholdings and turns them into TEJ certificates, checking each
 * value on the way. readMonth opens one transaction and reads the declarant. It then streams
 * certificates, first from the withheld operations (recap rows with their third parties and detail
 * lines) and then from payroll withholdings, into a sink that counts them. Each problem found is
 * appended to the MonthCertificates as an error or warning through a Findings object, which tags
 * it with its place. Detail lines come from a second query walked in step with the operations, so
 * both queries must keep the same order.
 */
#include "tej/core/certificates.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/identifiers.h"
#include "datastore/core/sql.h"
#include "tej/core/tejformat.h"

namespace sorel::tej {
namespace {

using Severity = Problem::Severity;

// A null value gives an empty string.
QString textOf(const QVariant& value) {
  return value.toString().trimmed();
}

// Keeps only the date part of a timestamp; a null value gives an invalid QDate, which callers
// treat as missing.
QDate dateOf(const QVariant& value) {
  return value.toDateTime().date();
}

// Collects the problems of one certificate under its place.
class Findings {
 public:
  // Keeps a reference to the month, so it must not outlive it; each problem goes straight into the
  // month's error or warning list.
  Findings(MonthCertificates& month, QString place) : month_(month), place_(std::move(place)) {}

  void error(const QString& field, const QString& value, const QString& message) {
    month_.errors << problem(Severity::Error, field, value, message);
  }
  void warning(const QString& field, const QString& value, const QString& message) {
    month_.warnings << problem(Severity::Warning, field, value, message);
  }
  // Counts the whole month's errors, not only this place's, since all places share one list.
  int errorCount() const { return int(month_.errors.size()); }

  // The text as the platform accepts it; a warning when it had to change, an error when it
  // holds a character with no Latin equivalent or an address of a web page.
  QString platform(const QString& field, const QString& raw) {
    bool changed = false;
    QChar refused;
    const QString text = platformText(raw.trimmed(), &changed, &refused);
    // A refused character is reported before a web address, and either before a transliteration,
    // so a field gets at most one problem here; the converted text is returned even after an
    // error.
    if (!refused.isNull()) {
      error(field, raw.trimmed(),
            QStringLiteral("caractère « %1 » sans équivalent en lettres latines").arg(refused));
    } else if (holdsUrl(text)) {
      error(field, raw.trimmed(), QStringLiteral("adresse de site web refusée par la plateforme"));
    } else if (changed) {
      warning(field, raw.trimmed(), QStringLiteral("texte translittéré en « %1 »").arg(text));
    }
    return text;
  }

  // A required millimes amount: an error when negative.
  qint64 amount(const QString& field, const QVariant& stored) {
    // A value that cannot be converted becomes an error and counts as 0 millimes, so the sums and
    // checks that follow still run.
    const double dinars = amountOf(stored);
    try {
      const qint64 value = millimes(dinars);
      // A negative amount is still returned, so the line's later checks see its real value.
      if (value < 0) error(field, stored.toString(), QStringLiteral("montant négatif"));
      return value;
    } catch (const Error& fault) {
      error(field, stored.toString(), fault.message());
      return 0;
    }
  }

  QString rate(const QString& field, const QVariant& stored) {
    // An empty text from rateText marks a refused rate; that empty text is still returned and
    // stored on the operation.
    const QString text = rateText(amountOf(stored));
    if (text.isEmpty())
      error(field, stored.toString(),
            QStringLiteral("taux hors de 0 à 100 ou avec plus de deux décimales"));
    return text;
  }

 private:
  Problem problem(Severity severity, const QString& field, const QString& value,
                  const QString& message) const {
    // Each problem is marked as a field problem and carries the place given at construction.
    return {.severity = severity,
            .place = place_,
            .column = field,
            .field = true,
            .value = value,
            .message = message};
  }

  MonthCertificates& month_;
  QString place_;
};

// The identity read from the tables, before it is checked and written.
struct RawIdentity {
  QString tejKind;  // TYPEIDENTIFIANTTEJ, or derived from the stored kind
  QString storedKind;
  // The column named in problems about the stored kind; it differs between the live third-party
  // row and the copy kept on the operation.
  QString kindField;
  QString identifier;
  QString identifierField;
  QString personKind;  // PHYSIQUEMORALE "1"/"2"; empty for employees (always PP)
  QString name;
  QString nameField;
  QString address;
  QString addressField;
  QString activity;
  QString activityField;
  QString email;
  QString phone;
  QVariant birthDate;
  QString country;
  QString resident;    // "O"/"N"/empty
  QString extraTable;  // TIERSTEJ or PERSONNELTEJ
};

// TYPEIDENTIFIANT of the third parties and employees -> kind of the file.
QString derivedKind(const QString& stored) {
  // Stored kinds 1 and 2 keep their number and 3 and 4 move up by one; any other value gives an
  // empty string, which checkedBeneficiary reports as unknown.
  static const QHash<QString, QString> kinds = {{QStringLiteral("1"), QStringLiteral("1")},
                                                {QStringLiteral("2"), QStringLiteral("2")},
                                                {QStringLiteral("3"), QStringLiteral("4")},
                                                {QStringLiteral("4"), QStringLiteral("5")}};
  return kinds.value(stored);
}

Beneficiary checkedBeneficiary(const RawIdentity& raw, Findings& found) {
  // Fills the beneficiary field by field; a failed rule records an error and checking goes on, so
  // one pass reports all of a row's problems. Only an unusable kind stops early.
  Beneficiary b;
  const QString table = raw.extraTable;
  // A kind chosen in the TEJ extra table wins over the one derived from the stored kind; for
  // example, stored "3" with no TEJ choice gives kind "4".
  const QString kind = raw.tejKind.isEmpty() ? derivedKind(raw.storedKind) : raw.tejKind;
  // The size check is needed because string comparison lets "10" pass: it sorts after "1" and
  // before "5".
  if (kind.isEmpty() || kind < QLatin1String("1") || kind > QLatin1String("5") ||
      kind.size() != 1) {
    found.error(
        raw.tejKind.isEmpty() ? raw.kindField : table + QStringLiteral(".TYPEIDENTIFIANTTEJ"),
        raw.tejKind.isEmpty() ? raw.storedKind : raw.tejKind,
        QStringLiteral("type d'identifiant manquant ou inconnu (1 à 5 attendu)"));
    // Returns an empty beneficiary, since no other field can be checked without a kind.
    return b;
  }
  b.idType = kind.toInt();
  const QString identifier = raw.identifier.trimmed();
  // The identifier fits the kind it is stored under, by the rule every path applies; a tax
  // number and an identity card fit theirs whatever the kind chosen for the platform.
  QString wrong =
      raw.tejKind.isEmpty() ? identifiers::problem(raw.storedKind, identifier) : QString();
  // With a TEJ kind chosen, the stored-kind rule is skipped; the kind's own rule runs only when
  // nothing was found yet, so at most one identifier error is recorded.
  switch (b.idType) {
    case 1:
      // Kind 1 takes the tax number in its TEJ form, kind 2 the identifier as typed, and kinds 3
      // to 5 the platform text.
      b.identifier = identifiers::tejTaxNumber(identifier);
      if (wrong.isEmpty())
        wrong = identifiers::problem(QLatin1String(identifiers::kTaxNumber), identifier);
      break;
    case 2:
      b.identifier = identifier;
      if (wrong.isEmpty())
        wrong = identifiers::problem(QLatin1String(identifiers::kIdentityCard), identifier);
      break;
    default:
      b.identifier = found.platform(raw.identifierField, identifier);
      // An identifier that is empty after conversion is reported only when no earlier rule already
      // complained.
      if (b.identifier.isEmpty() && wrong.isEmpty()) wrong = QStringLiteral("identifiant manquant");
  }
  if (!wrong.isEmpty()) found.error(raw.identifierField, identifier, wrong);
  // Kinds 2 to 4 require a birth date, written in the file's date form.
  if (b.idType >= 2 && b.idType <= 4) {
    const QDate born = dateOf(raw.birthDate);
    if (!born.isValid())
      found.error(table + QStringLiteral(".DATENAISSANCE"), {},
                  QStringLiteral("date de naissance manquante (obligatoire pour ce type "
                                 "d'identifiant)"));
    else
      b.birthDate = dateText(born);
  }
  // Kinds 3 to 5 require a country. It is trimmed and upper-cased first, so "gb " is checked as
  // "GB"; TN is refused.
  if (b.idType >= 3) {
    b.country = raw.country.trimmed().toUpper();
    if (b.country.isEmpty())
      found.error(table + QStringLiteral(".PAYS"), {},
                  QStringLiteral("pays manquant (obligatoire pour ce type d'identifiant)"));
    else if (!isCountryCode(b.country) || b.country == QLatin1String("TN"))
      found.error(table + QStringLiteral(".PAYS"), raw.country.trimmed(),
                  QStringLiteral("code pays ISO 3166-1 de deux lettres, autre que TN, attendu "
                                 "(GB pour le Royaume-Uni)"));
  }
  // Only kinds 1 and 5 read the person kind; every other kind is taken as a natural person (PP).
  if (b.idType == 1 || b.idType == 5) {
    if (raw.personKind == QLatin1String("1"))
      b.category = QStringLiteral("PP");
    else if (raw.personKind == QLatin1String("2"))
      b.category = QStringLiteral("PM");
    else
      found.error(QStringLiteral("TIERS.PHYSIQUEMORALE"), raw.personKind,
                  QStringLiteral("personne physique (1) ou morale (2) à préciser"));
  } else {
    b.category = QStringLiteral("PP");
  }
  // An empty residence counts as resident, and only "N" makes the beneficiary non-resident.
  if (raw.resident.isEmpty() || raw.resident == QLatin1String("O"))
    b.resident = true;
  else if (raw.resident == QLatin1String("N"))
    b.resident = false;
  else
    found.error(table + QStringLiteral(".RESIDENT"), raw.resident,
                QStringLiteral("résident : O ou N attendu"));

  // Name, address and activity all go through platform text. An empty name is an error, an empty
  // address only a warning, and an empty activity passes.
  b.name = found.platform(raw.nameField, raw.name);
  if (b.name.isEmpty())
    found.error(raw.nameField, raw.name.trimmed(),
                QStringLiteral("nom ou raison sociale manquant"));
  b.address = found.platform(raw.addressField, raw.address);
  if (b.address.isEmpty()) found.warning(raw.addressField, {}, QStringLiteral("adresse vide"));
  b.activity = found.platform(raw.activityField, raw.activity);

  b.email = raw.email.trimmed();
  // E-mail and telephone are required whatever the kind.
  if (b.email.isEmpty())
    found.error(table + QStringLiteral(".EMAIL"), {}, QStringLiteral("adresse e-mail manquante"));
  else if (!isEmail(b.email))
    found.error(table + QStringLiteral(".EMAIL"), b.email,
                QStringLiteral("adresse e-mail refusée par la plateforme (lettres sans accent, "
                               "chiffres et . _ % + - avant @ ; pas d'apostrophe)"));
  b.phone = raw.phone.trimmed();
  // An optional leading +, then 8 to 20 digits or spaces: "12 345 678" matches, "12-345-678" does
  // not.
  static const QRegularExpression phone(QStringLiteral("^\\+?[0-9 ]{8,20}$"));
  if (b.phone.isEmpty())
    found.error(table + QStringLiteral(".TELEPHONE"), {},
                QStringLiteral("numéro de téléphone manquant"));
  else if (!phone.match(b.phone).hasMatch())
    found.error(table + QStringLiteral(".TELEPHONE"), b.phone,
                QStringLiteral("numéro de téléphone : chiffres seulement (8 au moins), + permis "
                               "en tête"));
  return b;
}

QString checkedYesNo(const QVariant& value, const QString& field, Findings& found) {
  // Empty and "N" both mean no; any value other than "O" is an error and is also read as no.
  const QString text = textOf(value);
  if (text.isEmpty() || text == QLatin1String("N")) return QStringLiteral("N");
  if (text == QLatin1String("O")) return text;
  found.error(field, text, QStringLiteral("O ou N attendu"));
  return QStringLiteral("N");
}

Declarant readDeclarant(const QSqlDatabase& db, const QString& codeSociete,
                        MonthCertificates& month) {
  const ActiveCompany company = openCompany(db, codeSociete);
  Findings found(month, QStringLiteral("Société %1").arg(codeSociete.trimmed()));
  Declarant declarant;
  // The tax number is the stored identifier followed by its key, both trimmed; an empty result
  // from tejTaxNumber marks it refused, and identifiers::problem gives the reason.
  const QString stored = company.Identifiant.trimmed() + company.Cle.trimmed();
  declarant.taxNumber = identifiers::tejTaxNumber(stored);
  if (declarant.taxNumber.isEmpty())
    found.error(QStringLiteral("SOCIETE.IDENTIFIANT"), stored,
                identifiers::problem(QLatin1String(identifiers::kTaxNumber), stored));
  const QString chosen =
      scalar(db, QStringLiteral("SELECT CATEGORIETEJ FROM SOCIETETEJ WHERE CODESOCIETE = :code"),
             {{QStringLiteral("code"), codeSociete}})
          .toString()
          .trimmed();
  // With no category chosen in SOCIETETEJ, company category "M" gives PM and anything else PP; a
  // chosen value must be exactly PP or PM.
  if (chosen.isEmpty())
    declarant.category = company.Categorie.trimmed() == QLatin1String("M") ? QStringLiteral("PM")
                                                                           : QStringLiteral("PP");
  else if (chosen == QLatin1String("PP") || chosen == QLatin1String("PM"))
    declarant.category = chosen;
  else
    found.error(QStringLiteral("SOCIETETEJ.CATEGORIETEJ"), chosen,
                QStringLiteral("PP ou PM attendu"));
  return declarant;
}

// One detail line as read, with its TEJ values.
struct DetailLine {
  int type = 0;
  // Raw column values, checked only in checkedOperation so each problem can name its own column.
  QVariant gross, rate, withheld, vat, vatRate, invoiceYear, cnpc, pCharge, code;
  QDate date;
};

Operation checkedOperation(const DetailLine& line, int paymentYear, const QDate& first,
                           const QDate& last, Findings& found) {
  Operation op;
  // Problem columns name either the line's table or its TEJ extra table, and carry the withholding
  // type so that lines of one operation can be told apart.
  const QString lineField = QStringLiteral("RTENUEALASOURCE (type %1).").arg(line.type);
  const QString tejField = QStringLiteral("RTENUEALASOURCETEJ (type %1).").arg(line.type);
  op.code = textOf(line.code);
  // The expected form is RS, one or two digits, an underscore, then six digits.
  static const QRegularExpression code(QStringLiteral("^RS\\d{1,2}_\\d{6}$"));
  if (op.code.isEmpty())
    found.error(
        QStringLiteral("TYPERETENUETEJ.CODEOPERATION"), QString::number(line.type),
        QStringLiteral("le type de retenue %1 n'a pas de code d'opération TEJ").arg(line.type));
  else if (!code.match(op.code).hasMatch())
    found.error(QStringLiteral("TYPERETENUETEJ.CODEOPERATION"), op.code,
                QStringLiteral("code d'opération mal formé (RSn_nnnnnn attendu)"));

  op.invoiceYear = textOf(line.invoiceYear);
  // A missing invoice year defaults to the payment year. The year must read 20xx and must not come
  // after the payment year, so invoice year 2025 with payment year 2024 is an error.
  if (op.invoiceYear.isEmpty()) op.invoiceYear = QString::number(paymentYear);
  static const QRegularExpression year(QStringLiteral("^20\\d\\d$"));
  if (!year.match(op.invoiceYear).hasMatch() || op.invoiceYear.toInt() > paymentYear)
    found.error(tejField + QStringLiteral("ANNEEFACTURATION"), op.invoiceYear,
                QStringLiteral("année de facturation : 20xx, au plus l'année du paiement"));
  op.treaty =
      checkedYesNo(line.cnpc, tejField + QStringLiteral("CNPC"), found) == QLatin1String("O");
  op.payerBears =
      checkedYesNo(line.pCharge, tejField + QStringLiteral("PCHARGE"), found) == QLatin1String("O");

  // A line without a date is not checked against the month.
  if (line.date.isValid() && (line.date < first || line.date > last))
    found.error(lineField + QStringLiteral("DATERETENUE"), dateText(line.date),
                QStringLiteral("date de la ligne hors du mois déclaré"));

  // The gross, VAT and withheld amounts are converted separately, so a bad value names its own
  // column and counts as 0.
  op.ttc = found.amount(lineField + QStringLiteral("MONTANTBRUT"), line.gross);
  op.vat = found.amount(tejField + QStringLiteral("MONTANTTVA"), line.vat);
  op.withheld = found.amount(lineField + QStringLiteral("MONTANTRETENUE"), line.withheld);
  op.rate = found.rate(lineField + QStringLiteral("TAUX"), line.rate);
  if (!line.vatRate.isNull())
    op.vatRate = found.rate(tejField + QStringLiteral("TAUXTVA"), line.vatRate);
  // Everything below the gross comes from it, in millimes, so the sums hold exactly.
  op.ht = op.ttc - op.vat;
  // Net is gross less withheld: 1000 gross with 150 withheld gives 850 net.
  op.net = op.ttc - op.withheld;
  // The derived amounts are kept even when VAT or the withholding exceeds the gross; only an error
  // is recorded.
  if (op.vat > op.ttc)
    found.error(tejField + QStringLiteral("MONTANTTVA"), line.vat.toString(),
                QStringLiteral("la TVA dépasse le montant brut (%1 millimes)").arg(op.ttc));
  if (op.withheld > op.ttc)
    found.error(lineField + QStringLiteral("MONTANTRETENUE"), line.withheld.toString(),
                QStringLiteral("la retenue dépasse le montant brut (%1 millimes)").arg(op.ttc));
  // The expected withholding is computed again from the stored dinar values, not from the rounded
  // millimes. A gap of one millime passes as rounding and two is an error; lines with a negative
  // gross skip this check.
  const qint64 expected = millimes(amountOf(line.gross) * amountOf(line.rate) / 100.0);
  if (op.ttc >= 0 && qAbs(expected - op.withheld) > 1)
    found.error(lineField + QStringLiteral("MONTANTRETENUE"), line.withheld.toString(),
                QStringLiteral("la retenue ne correspond pas au brut × taux (%1 millimes "
                               "attendus)")
                    .arg(expected));
  return op;
}

QString thirdPartyPlace(const QVariant& code, const QString& name, const QString& reference) {
  return QStringLiteral("Tiers %1 « %2 », opération %3")
      .arg(textOf(code), name.trimmed(), reference);
}

// Each certificate as it is read, none kept.
using CertificateSink = std::function<void(const Certificate&)>;

// The detail lines of the month's operations, read in the order of the operations.
class DetailLines {
 public:
  // Uses the same company and half-open date range as the operations query, in the same exercise
  // and number order, then by withholding type.
  DetailLines(const QSqlDatabase& db, const QVariantMap& range)
      : query_(runQuery(
            db,
            QStringLiteral(
                "SELECT R.EXERCICE, R.NUMERO, L.TYPERETENUE, L.MONTANTBRUT, L.TAUX, "
                "L.MONTANTRETENUE, L.DATERETENUE, E.MONTANTTVA, E.TAUXTVA, E.ANNEEFACTURATION, "
                "E.CNPC, E.PCHARGE, C.CODEOPERATION FROM RTENUEALASOURCERECAP R JOIN "
                "RTENUEALASOURCE L ON L.CODESOCIETE = R.CODESOCIETE AND L.EXERCICE = R.EXERCICE "
                "AND L.NUMERO = R.NUMERO LEFT JOIN RTENUEALASOURCETEJ E ON E.CODESOCIETE = "
                "L.CODESOCIETE AND E.EXERCICE = L.EXERCICE AND E.NUMERO = L.NUMERO AND "
                "E.TYPERETENUE = L.TYPERETENUE LEFT JOIN TYPERETENUETEJ C ON C.NUMEROTYPE = "
                "L.TYPERETENUE WHERE R.CODESOCIETE = :code AND R.DATERETENUE >= :first AND "
                "R.DATERETENUE < :next ORDER BY L.CODESOCIETE, L.EXERCICE, L.NUMERO, "
                "L.TYPERETENUE"),
            range)),
        record_(query_.record()) {
    // Loads the first line so that the first call to `of` can compare it.
    advance();
  }

  // The lines of the operation: those of the operations read before it are all taken, since
  // both readings follow the operations in the same order.
  QList<DetailLine> of(const QString& reference) {
    QList<DetailLine> lines;
    // Stops at the first line of a later operation and keeps it pending for the next call; a
    // reference that does not match the pending line gets an empty list, and nothing is consumed.
    while (current_ && reference_ == reference) {
      lines << *current_;
      advance();
    }
    return lines;
  }

 private:
  void advance() {
    // current_ stays empty once the query is exhausted, which ends every later loop in `of`.
    current_.reset();
    if (!nextRecord(query_)) return;
    const auto at = [&](int i) { return fieldValue(query_, record_, i); };
    // The column indexes follow the SELECT list: 0 exercise, 1 number, 2 type, and so on up to 12
    // for the operation code.
    reference_ = operationReference(textOf(at(0)), at(1).toInt());
    DetailLine& line = current_.emplace();
    line.type = at(2).toInt();
    line.gross = at(3);
    line.rate = at(4);
    line.withheld = at(5);
    line.date = dateOf(at(6));
    line.vat = at(7);
    line.vatRate = at(8);
    line.invoiceYear = at(9);
    line.cnpc = at(10);
    line.pCharge = at(11);
    line.code = at(12);
  }

  QSqlQuery query_;
  QSqlRecord record_;
  std::optional<DetailLine> current_;
  QString reference_;
};

void readOperations(const QSqlDatabase& db, MonthCertificates& month, const QDate& first,
                    const QDate& last, const CertificateSink& each) {
  // The range is half-open: it runs from midnight on the first day up to midnight on the day after
  // last, so every timestamp on the last day is included.
  const QVariantMap range{{QStringLiteral("code"), month.codeSociete},
                          {QStringLiteral("first"), QDateTime(first, {})},
                          {QStringLiteral("next"), QDateTime(last.addDays(1), {})}};
  // Built before the operations query and walked in the same order, so each operation's lines are
  // taken as that operation is read.
  DetailLines lines(db, range);
  QSqlQuery query = runQuery(
      db,
      QStringLiteral(
          "SELECT R.EXERCICE, R.NUMERO, R.CODE, R.DATERETENUE, R.TYPEIDENTIFIANT, R.IDENTIFIANT, "
          "R.NOMBENEFICIARE, R.ADRESSE, R.ACTIVITE, R.PHYSIQUEMORALE, R.MONTANTBRUT, "
          "R.MONTANTRETENUE, T.CODE, T.TYPEIDENTIFIANT, T.IDENTIFIANT, T.NOMBENEFICIAIRE, "
          "T.ADRESSE, T.ACTIVITE, T.PHYSIQUEMORALE, X.TYPEIDENTIFIANTTEJ, X.EMAIL, X.TELEPHONE, "
          "X.DATENAISSANCE, X.PAYS, X.RESIDENT FROM RTENUEALASOURCERECAP R "
          "LEFT JOIN TIERS T ON T.CODE = R.CODE LEFT JOIN TIERSTEJ X ON X.CODE = R.CODE "
          "WHERE R.CODESOCIETE = :code AND R.DATERETENUE >= :first AND R.DATERETENUE < :next "
          "ORDER BY R.CODESOCIETE, R.EXERCICE, R.NUMERO"),
      range);
  const QSqlRecord record = query.record();
  while (nextRecord(query)) {
    const auto at = [&](int i) { return fieldValue(query, record, i); };
    const QString reference = operationReference(textOf(at(0)), at(1).toInt());
    // The third party as it stands now; the copy kept on the operation when it is gone.
    const bool known = !at(12).isNull();
    RawIdentity raw;
    raw.extraTable = QStringLiteral("TIERSTEJ");
    raw.storedKind = textOf(at(known ? 13 : 4));
    raw.kindField = known ? QStringLiteral("TIERS.TYPEIDENTIFIANT")
                          : QStringLiteral("RTENUEALASOURCERECAP.TYPEIDENTIFIANT");
    raw.identifier = at(known ? 14 : 5).toString();
    raw.identifierField = known ? QStringLiteral("TIERS.IDENTIFIANT")
                                : QStringLiteral("RTENUEALASOURCERECAP.IDENTIFIANT");
    raw.name = at(known ? 15 : 6).toString();
    raw.nameField = known ? QStringLiteral("TIERS.NOMBENEFICIAIRE")
                          : QStringLiteral("RTENUEALASOURCERECAP.NOMBENEFICIARE");
    raw.address = at(known ? 16 : 7).toString();
    raw.addressField =
        known ? QStringLiteral("TIERS.ADRESSE") : QStringLiteral("RTENUEALASOURCERECAP.ADRESSE");
    raw.activity = at(known ? 17 : 8).toString();
    raw.activityField =
        known ? QStringLiteral("TIERS.ACTIVITE") : QStringLiteral("RTENUEALASOURCERECAP.ACTIVITE");
    raw.personKind = textOf(at(known ? 18 : 9));
    // The TEJ extras (19 to 24) come from TIERSTEJ in either case, so they are null when it has no
    // row.
    raw.tejKind = textOf(at(19));
    raw.email = at(20).toString();
    raw.phone = at(21).toString();
    raw.birthDate = at(22);
    raw.country = at(23).toString();
    raw.resident = textOf(at(24));

    // The place is built from the name as read, before any transliteration.
    Findings found(month, thirdPartyPlace(at(2), raw.name, reference));
    const QList<DetailLine> detail = lines.of(reference);
    // An operation with no detail lines gets a warning and no certificate, and it is not counted.
    if (detail.isEmpty()) {
      found.warning(QStringLiteral("RTENUEALASOURCE"), {},
                    QStringLiteral("opération sans ligne de détail : aucun certificat"));
      continue;
    }
    Certificate certificate;
    certificate.reference = reference;
    certificate.who = QStringLiteral("Tiers %1").arg(textOf(at(2)));
    certificate.paymentDate = dateOf(at(3));
    certificate.beneficiary = checkedBeneficiary(raw, found);
    double gross = 0, withheld = 0;
    for (const DetailLine& line : detail) {
      // Invoice years are checked against the declared month's year, not against the operation's
      // own date.
      certificate.operations << checkedOperation(line, first.year(), first, last, found);
      gross += amountOf(line.gross);
      withheld += amountOf(line.withheld);
    }
    // The recap totals are compared with the sums of the lines in millimes; a mismatch is only a
    // warning, since the operations are built from the lines.
    if (millimes(gross) != millimes(amountOf(at(10))) ||
        millimes(withheld) != millimes(amountOf(at(11))))
      found.warning(QStringLiteral("RTENUEALASOURCERECAP.MONTANTBRUT"), at(10).toString(),
                    QStringLiteral("les totaux de l'opération ne sont pas ceux de ses lignes ; "
                                   "le fichier prend les lignes"));
    // The certificate is passed on even after errors; callers tell by the month's error list.
    each(certificate);
  }
}

// A salary operation: the taxable pay as gross, the amount withheld on it.
Operation salaryOperation(const QString& code, qint64 gross, qint64 withheld, int year) {
  // Salaries carry no VAT, so HT and TTC are both the taxable pay.
  Operation op;
  op.code = code;
  op.invoiceYear = QString::number(year);
  op.ht = gross;
  op.ttc = gross;
  op.withheld = withheld;
  op.net = gross - withheld;
  // The scale has no single rate: the rate actually applied, to two decimals.
  const double rate = gross > 0 ? double(withheld) * 100.0 / double(gross) : 0.0;
  // The rate is withheld over gross as a percentage, rounded to two decimals: 150 withheld on 1000
  // gives 15.00, and a zero gross gives 0.
  op.rate = rateText(double(qRound64(rate * 100.0)) / 100.0);
  return op;
}

void readSalaries(const QSqlDatabase& db, MonthCertificates& month, const QDate& last,
                  const CertificateSink& each) {
  // Selects the month by exercise and month number rather than by a date range; identity comes
  // only from PERSONNEL and PERSONNELTEJ.
  QSqlQuery query = runQuery(
      db,
      QStringLiteral(
          "SELECT R.MATRICULE, R.NOMPRENOM, R.REVENUIMPOSABLE, R.AVANTAGENATURE, R.RETENUE, "
          "R.RETENUE20, R.CONTRIBUTIONSOCIALE, P.MATRICULE, P.TYPEIDENTIFIANT, P.IDENTIFIANT, "
          "P.NOMPRENOM, P.ADRESSE, P.EMPLOIOCCUPE, X.EMAIL, X.TELEPHONE, X.DATENAISSANCE, "
          "X.PAYS FROM RETENUEPERSONNEL R LEFT JOIN PERSONNEL P ON P.MATRICULE = R.MATRICULE "
          "LEFT JOIN PERSONNELTEJ X ON X.MATRICULE = R.MATRICULE "
          "WHERE R.CODESOCIETE = :code AND R.EXERCICE = :year AND R.MOIS = :month "
          "ORDER BY R.MATRICULE"),
      {{QStringLiteral("code"), month.codeSociete},
       {QStringLiteral("year"), QString::number(month.year)},
       {QStringLiteral("month"), month.month}});
  const QSqlRecord record = query.record();
  while (nextRecord(query)) {
    const auto at = [&](int i) { return fieldValue(query, record, i); };
    const QString matricule = textOf(at(0));
    const QString reference = salaryReference(month.year, month.month, matricule);
    // A missing PERSONNEL row still gives a certificate, with the name taken from the payroll row
    // and an error recorded.
    const bool known = !at(7).isNull();
    RawIdentity raw;
    raw.extraTable = QStringLiteral("PERSONNELTEJ");
    raw.storedKind = textOf(at(8));
    raw.kindField = QStringLiteral("PERSONNEL.TYPEIDENTIFIANT");
    raw.identifier = at(9).toString();
    raw.identifierField = QStringLiteral("PERSONNEL.IDENTIFIANT");
    raw.name = known ? at(10).toString() : at(1).toString();
    raw.nameField = known ? QStringLiteral("PERSONNEL.NOMPRENOM")
                          : QStringLiteral("RETENUEPERSONNEL.NOMPRENOM");
    raw.address = at(11).toString();
    raw.addressField = QStringLiteral("PERSONNEL.ADRESSE");
    raw.activity = at(12).toString();
    raw.activityField = QStringLiteral("PERSONNEL.EMPLOIOCCUPE");
    raw.email = at(13).toString();
    raw.phone = at(14).toString();
    raw.birthDate = at(15);
    raw.country = at(16).toString();

    Findings found(month, QStringLiteral("Salarié %1 « %2 », retenues du mois %3")
                              .arg(matricule, raw.name.trimmed(), reference));
    if (!known)
      found.error(QStringLiteral("RETENUEPERSONNEL.MATRICULE"), matricule,
                  QStringLiteral("aucun salarié n'a ce matricule"));
    // Employees accept only stored kinds 2 and 3; tejKind stays empty, so checkedBeneficiary
    // derives the kind from the stored one.
    if (raw.storedKind != QLatin1String("2") && raw.storedKind != QLatin1String("3"))
      found.error(QStringLiteral("PERSONNEL.TYPEIDENTIFIANT"), raw.storedKind,
                  QStringLiteral("N° CIN (2) ou carte de séjour (3) attendu"));
    const QString field = QStringLiteral("RETENUEPERSONNEL.");
    // Taxable pay adds the benefits in kind to the taxable income, and the tax adds both
    // withholding columns; each amount is converted on its own so a bad one names its column.
    const qint64 taxable = found.amount(field + QStringLiteral("REVENUIMPOSABLE"), at(2)) +
                           found.amount(field + QStringLiteral("AVANTAGENATURE"), at(3));
    const qint64 tax = found.amount(field + QStringLiteral("RETENUE"), at(4)) +
                       found.amount(field + QStringLiteral("RETENUE20"), at(5));
    const qint64 css = found.amount(field + QStringLiteral("CONTRIBUTIONSOCIALE"), at(6));
    // Amounts that failed conversion count as 0 here, so a row where all of them failed is skipped
    // as well.
    if (taxable == 0 && tax == 0 && css == 0) continue;  // nothing paid, nothing withheld
    // The tax and the social contribution together must not exceed the taxable pay.
    if (tax + css > taxable)
      found.error(field + QStringLiteral("RETENUE"), at(4).toString(),
                  QStringLiteral("les retenues dépassent le revenu imposable"));
    Certificate certificate;
    certificate.reference = reference;
    certificate.who = QStringLiteral("Salarié %1").arg(matricule);
    // Salary certificates take the month's last day as their payment date.
    certificate.paymentDate = last;
    certificate.beneficiary = checkedBeneficiary(raw, found);
    // One operation carries the tax and a second carries the social contribution, only when that
    // is positive; both take the full taxable pay as gross.
    certificate.operations << salaryOperation(QStringLiteral("RS10_000001"), taxable, tax,
                                              month.year);
    if (css > 0)
      certificate.operations << salaryOperation(QStringLiteral("RS10_000006"), taxable, css,
                                                month.year);
    each(certificate);
  }
}

}  // namespace

qint64 Certificate::totalGross() const {
  qint64 sum = 0;
  // Sums the TTC of each operation in millimes.
  for (const Operation& op : operations) sum += op.ttc;
  return sum;
}

qint64 Certificate::totalWithheld() const {
  qint64 sum = 0;
  for (const Operation& op : operations) sum += op.withheld;
  return sum;
}

QString operationReference(const QString& exercice, int numero) {
  // Trims the exercise and joins it to the number with a dash: exercise " X " and number 17 give
  // "X-17".
  return exercice.trimmed() + u'-' + QString::number(numero);
}

QString salaryReference(int year, int month, const QString& matricule) {
  // The month is zero-padded to two digits: year 7, month 3 and matricule " 42 " give "7-S03-42".
  return QStringLiteral("%1-S%2-%3")
      .arg(year)
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(matricule.trimmed());
}

QStringList problemLines(const MonthCertificates& month) {
  QStringList lines = sorel::problemLines(month.errors, month.warnings);
  // A summary line is appended after the problem lines.
  lines << QStringLiteral("%1 certificat(s), %2 erreur(s), %3 avertissement(s)")
               .arg(month.count)
               .arg(month.errors.size())
               .arg(month.warnings.size());
  return lines;
}

MonthCertificates readMonth(const QSqlDatabase& db, const QString& codeSociete, int year, int month,
                            const std::function<void(const Certificate&)>& each) {
  MonthCertificates result;
  result.codeSociete = codeSociete;
  result.year = year;
  result.month = month;
  const QDate first(year, month, 1);
  // The month's last day is one day before the next month begins, so February of a leap year ends
  // on day 29.
  const QDate last = first.addMonths(1).addDays(-1);
  // Both queries and the declarant read run inside this transaction, so they see the same data.
  Transaction snapshot(db);  // one consistent view of the month
  result.declarant = readDeclarant(db, codeSociete, result);
  // The count rises before the caller's sink runs, so certificates with errors are counted too.
  const CertificateSink counted = [&](const Certificate& c) {
    ++result.count;
    each(c);
  };
  // Operations are read before salaries, so certificates arrive in that order.
  readOperations(db, result, first, last, counted);
  readSalaries(db, result, last, counted);
  return result;
}

MonthCertificates readMonth(const QSqlDatabase& db, const QString& codeSociete, int year,
                            int month) {
  QList<Certificate> certificates;
  MonthCertificates result =
      readMonth(db, codeSociete, year, month, [&](const Certificate& c) { certificates << c; });
  result.certificates = std::move(certificates);
  return result;
}

MonthCertificates checkMonth(const QSqlDatabase& db, const QString& codeSociete, int year,
                             int month) {
  // Runs only the checks: certificates are counted, then dropped.
  return readMonth(db, codeSociete, year, month, [](const Certificate&) {});
}

}  // namespace sorel::tej
