/*
 * Builds the seven annex descriptors once and looks them up by number. allAnnexes() constructs
 * every descriptor on its first call and hands out pointers into one static array, so annex() and
 * all callers share the same objects for the program's life. parseColumns turns schema
 * declarations into columns with their text widths, and the beneficiary helpers build on it for
 * the common head of the beneficiary annexes. The entry helpers at the end work on an EntryChange
 * row: copyTypeRate stores a picked rate in TAUXRETENUE, which withholdAtRate then reads when an
 * amount field is left.
 */
#include "annexes/core/annexdescriptor.h"

#include <QRegularExpression>
#include <array>

#include "annexes/core/annexdefinitions.h"
#include "datastore/core/error.h"

namespace sorel::annexes {

// Exact, case-sensitive match on the name; an unknown name throws an Error naming the annex, the
// column and the table.
const AnnexColumn& AnnexDescriptor::column(const QString& name) const {
  for (const AnnexColumn& c : columns)
    if (c.name == name) return c;
  throw Error(QStringLiteral("%1 : la colonne %2 n'existe pas dans la table %3.")
                  .arg(this->name, name, table));
}

QString AnnexDescriptor::spreadsheetLetter(const QString& name) const {
  const qsizetype index = spreadsheetColumns.indexOf(name);
  if (index < 0) return {};
  QString letters;
  // Bijective base 26 over the 1-based position: index 0 gives A and index 25 gives Z; index 26
  // gives n = 27, then (27 − 1) % 26 = 0 gives an A, then n = 26 / 26 = 1 gives another A, so the
  // result is AA.
  for (qsizetype n = index + 1; n > 0; n = (n - 1) / 26)
    letters.prepend(QChar(u'A' + static_cast<char16_t>((n - 1) % 26)));
  return letters;
}

const QList<const AnnexDescriptor*>& allAnnexes() {
  // The array is built on the first call, before the list that points into it; the pointers stay
  // valid because the static array is never moved.
  static const std::array<AnnexDescriptor, 7> annexes{
      annexeI(), annexeII(), annexeIII(), annexeIV(), annexeV(), annexeVI(), annexeVII()};
  static const QList<const AnnexDescriptor*> all = [] {
    QList<const AnnexDescriptor*> list;
    for (const AnnexDescriptor& a : annexes) list << &a;
    return list;
  }();
  return all;
}

const AnnexDescriptor& annex(int number) {
  if (number < 1 || number > allAnnexes().size())
    throw Error(QStringLiteral("Il n'existe pas d'annexe numéro %1 (1 à 7).").arg(number));
  return *allAnnexes().at(number - 1);
}

QString romanNumeral(int number) {
  static const QStringList numerals{
      QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
      QStringLiteral("V"), QStringLiteral("VI"), QStringLiteral("VII")};
  return numerals.value(number - 1);
}

QList<AnnexColumn> parseColumns(const QStringList& declarations) {
  static const QRegularExpression text(QStringLiteral(R"(^(VAR)?CHAR\((\d+)\)$)"));
  QList<AnnexColumn> columns;
  for (const QString& declaration : declarations) {
    const qsizetype space = declaration.indexOf(QLatin1Char(' '));
    // Splits at the first space only, so a type such as "DOUBLE PRECISION" stays whole, which is
    // the form isAmount compares against.
    AnnexColumn column{declaration.left(space), declaration.mid(space + 1)};
    // Only CHAR(n) and VARCHAR(n) get a width: "ADRESSE VARCHAR(120)" gets 120, while NUMERIC(9,2)
    // and DATE keep 0 and so do not count as text.
    if (const auto m = text.match(column.sqlType); m.hasMatch())
      column.width = m.captured(2).toInt();
    columns.append(column);
  }
  return columns;
}

QList<AnnexColumn> beneficiaryColumns(const QStringList& own) {
  return parseColumns(
      QStringList{QStringLiteral("IDENTIFIANT VARCHAR(12)"), QStringLiteral("EXERCICE VARCHAR(4)"),
                  QStringLiteral("NUMEROORDRE INTEGER"), QStringLiteral("TYPEIDENTIFIANT CHAR(1)"),
                  QStringLiteral("IDENTIFIANTBENEFICIAIRE VARCHAR(13)"),
                  QStringLiteral("RAISONSOCIALE VARCHAR(40)"),
                  QStringLiteral("ACTIVITE VARCHAR(40)"), QStringLiteral("ADRESSE VARCHAR(120)")} +
      own);
}

QStringList beneficiaryIdentity() {
  return {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("RAISONSOCIALE"),
          QStringLiteral("ACTIVITE"), QStringLiteral("ADRESSE")};
}

QStringList beneficiarySpreadsheet(const QStringList& own) {
  // Column F, PHYSIQUEMORALE, is not part of beneficiaryColumns' head; Annexe II declares it among
  // its own columns.
  return QStringList{QStringLiteral("IDENTIFIANT"),
                     QStringLiteral("EXERCICE"),
                     QStringLiteral("NUMEROORDRE"),
                     QStringLiteral("TYPEIDENTIFIANT"),
                     QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
                     QStringLiteral("PHYSIQUEMORALE"),
                     QStringLiteral("RAISONSOCIALE"),
                     QStringLiteral("ACTIVITE"),
                     QStringLiteral("ADRESSE")} +
         own;
}

AnnexDescriptor beneficiaryAnnex(int number) {
  const QString numeral = romanNumeral(number);
  AnnexDescriptor a;
  a.number = number;
  a.name = QStringLiteral("Annexe ") + numeral;
  a.table = QStringLiteral("ANNEXE") + numeral;
  a.companyColumn = QStringLiteral("IDENTIFIANT");
  a.padded = beneficiaryIdentity();
  // The type button of annex N then offers only annex N's withholding types.
  a.typeAnnex = number;
  a.spreadsheetModel = QStringLiteral("annexe%1.xls").arg(number);
  return a;
}

QList<Default> zeros(const QStringList& columns) {
  QList<Default> defaults;
  for (const QString& column : columns) defaults.append({column, 0.0});
  return defaults;
}

QList<EntryField> readOnlyHeading(bool withType) {
  QList<EntryField> fields{{.column = QStringLiteral("IDENTIFIANT"),
                            .label = QStringLiteral("Identité Déclarant"),
                            .tabStop = false,
                            .readOnly = true}};
  if (withType)
    fields += {{.column = QStringLiteral("NUMEROTYPE"),
                .label = QStringLiteral("Type Retenue"),
                .tabStop = false,
                .readOnly = true},
               {.column = QStringLiteral("TAUXRETENUE"),
                .label = QStringLiteral("Taux Retenue"),
                .tabStop = false,
                .readOnly = true}};
  return fields;
}

double amountIn(const Row& row, const QString& column) {
  return row.value(column).toDouble();
}

void withholdAtRate(EntryChange& change, const QString& amountColumn, const QString& rateColumn,
                    const QString& target) {
  if (change.typed.contains(target)) return;
  Row& row = change.row;
  const double value = amountIn(row, amountColumn);
  // An amount of 1000 at a rate of 15 gives 150. A zero amount or a zero rate leaves the target as
  // it was; it is not reset to 0.
  if (value > 0 && amountIn(row, QStringLiteral("TAUXRETENUE")) > 0)
    row.insert(target, value * amountIn(row, rateColumn) / 100);
}

void copyTypeRate(EntryChange& change, std::optional<double> rate) {
  // When nothing was picked, the previous rate stays, and withholdAtRate keeps using it.
  if (rate) change.row.insert(QStringLiteral("TAUXRETENUE"), *rate);
}

}  // namespace sorel::annexes
