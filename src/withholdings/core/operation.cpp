#include "withholdings/core/operation.h"

#include <QSet>
#include <QSqlQuery>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"
#include "datastore/core/tablecolumns.h"
#include "withholdings/core/lookups.h"
#include "withholdings/core/recordrules.h"
#include "withholdings/core/withholdinglists.h"

namespace sorel::withholdings {
namespace {

const QString kHeader = QStringLiteral("RTENUEALASOURCERECAP");
const QString kLine = QStringLiteral("RTENUEALASOURCE");

// What a line takes from its operation: the key, the third party and the dates.
const QStringList& copiedFromHeader() {
  static const QStringList columns = {
      QStringLiteral("CODESOCIETE"), QStringLiteral("EXERCICE"),
      QStringLiteral("NUMERO"),      QStringLiteral("CODE"),
      QStringLiteral("DATERETENUE"), QStringLiteral("DATEDECLARATION")};
  return columns;
}

QVariantMap headerParameters(const Row& key) {
  return scopeParameters({key.value(QStringLiteral("CODESOCIETE")).toString(),
                          key.value(QStringLiteral("EXERCICE")).toString()},
                         {{QStringLiteral("numero"), key.value(QStringLiteral("NUMERO"))}});
}

const QString kOfHeader = QStringLiteral(
    " WHERE CODESOCIETE = :codesociete AND EXERCICE = :exercice AND NUMERO = :numero");

// The values that tell two headers apart for saving (the totals are the operation's own).
bool sameHeader(const Row& a, const Row& b) {
  for (auto it = a.cbegin(); it != a.cend(); ++it) {
    if (it.key() == QLatin1String("MONTANTBRUT") || it.key() == QLatin1String("MONTANTRETENUE"))
      continue;
    const QVariant& other = b.value(it.key());
    if (it.value().isNull() != other.isNull()) return false;
    if (!it.value().isNull() && it.value().toString() != other.toString()) return false;
  }
  return true;
}

// The gross and withheld sums of an operation's written lines (0 without lines).
std::pair<double, double> sumOfLines(const QSqlDatabase& db, const Row& key) {
  QSqlQuery query =
      runQuery(db,
               QStringLiteral("SELECT SUM(MONTANTBRUT), SUM(MONTANTRETENUE) FROM RTENUEALASOURCE") +
                   kOfHeader,
               headerParameters(key));
  std::pair<double, double> sums{0, 0};
  if (nextRecord(query)) sums = {query.value(0).toDouble(), query.value(1).toDouble()};
  return sums;
}

QString headerText(const Row& key) {
  return key.value(QStringLiteral("CODESOCIETE")).toString() + u'\x1F' +
         key.value(QStringLiteral("EXERCICE")).toString() + u'\x1F' +
         key.value(QStringLiteral("NUMERO")).toString();
}

bool isBlank(const QVariant& value) {
  return value.isNull() || value.toString().trimmed().isEmpty();
}

}  // namespace

QList<WithholdingType> withholdingTypes(const QSqlDatabase& db) {
  QSqlQuery query = runQuery(
      db, QStringLiteral("SELECT NUMEROTYPE, DESIGNATION, TAUX, ANNEXE FROM TYPERETENUE ORDER BY "
                         "NUMEROTYPE"));
  QList<WithholdingType> types;
  const QSqlRecord record = query.record();
  while (nextRecord(query))
    types << WithholdingType{
        fieldValue(query, record, 0).toInt(), fieldValue(query, record, 1).toString(),
        fieldValue(query, record, 2).toDouble(), fieldValue(query, record, 3).toInt()};
  return types;
}

QList<Row> operationLines(const QSqlDatabase& db, const Row& headerKey) {
  QSqlQuery query = runQuery(db,
                             QStringLiteral("SELECT * FROM RTENUEALASOURCE") + kOfHeader +
                                 QStringLiteral(" ORDER BY TYPERETENUE"),
                             headerParameters(headerKey));
  QList<Row> lines;
  while (nextRecord(query)) lines << currentRow(query);
  return lines;
}

std::unique_ptr<Operation> Operation::create(const QSqlDatabase& db, const Scope& scope) {
  requireCompany(scope);
  const Row header = RecordStore(db).newRow(kHeader, scope);
  return std::unique_ptr<Operation>(new Operation(db, header, {}, {}));
}

std::unique_ptr<Operation> Operation::open(const QSqlDatabase& db, const Row& key) {
  const Row header = RecordStore(db).fetch(kHeader, keyOf(kHeader, key));
  if (header.isEmpty())
    throw Error(QStringLiteral("L'opération n° %1 n'existe plus dans l'exercice %2.")
                    .arg(key.value(QStringLiteral("NUMERO")).toString(),
                         key.value(QStringLiteral("EXERCICE")).toString()));
  return std::unique_ptr<Operation>(new Operation(db, header, header, operationLines(db, header)));
}

Operation::Operation(QSqlDatabase db, Row header, Row storedKey, const QList<Row>& lines)
    : store_(db),
      header_(std::move(header)),
      stored_(storedKey.isEmpty() ? Row{} : header_),
      storedKey_(std::move(storedKey)),
      provisional_(storedKey_.isEmpty() ? RecordStore::numberOf(kHeader, header_) : QVariant()),
      types_(withholdingTypes(store_.database())) {
  LineRules rules;
  rules.columns = detailColumns();
  rules.blankColumn = QStringLiteral("CATEGORIERETENUE");
  rules.newLine = [this] {
    return store_.newRow(kLine, {header_.value(QStringLiteral("CODESOCIETE")).toString(),
                                 header_.value(QStringLiteral("EXERCICE")).toString()});
  };
  rules.leave = [this](Row& line, const QString& field) { leave(line, field); };
  rules.choices = [this](const Row& line, const QString& field) {
    if (field != QLatin1String("TYPERETENUE")) return QStringList();
    return typeChoices(line.value(QStringLiteral("CATEGORIERETENUE")).toString());
  };
  rules.post = [this](Row& line, const Row& originalKey) { postLine(line, originalKey); };
  rules.remove = [this](const Row& key) { removeLine(key); };
  rules.keyOf = [](const Row& line) { return sorel::keyOf(kLine, line); };
  lines_ = std::make_unique<LinesModel>(rules, tableColumns(store_.database(), kLine));
  lines_->setLines(lines);
}

QStringList Operation::typeChoices(const QString& category) const {
  bool isNumber = false;
  const int annex = category.trimmed().toInt(&isNumber);
  QStringList choices;
  for (const WithholdingType& t : types_)
    if (!isNumber || t.annex == annex) choices << QString::number(t.number);
  return choices;
}

std::optional<WithholdingType> Operation::type(int number) const {
  for (const WithholdingType& t : types_)
    if (t.number == number) return t;
  return std::nullopt;
}

void Operation::leave(Row& line, const QString& field) const {
  if (field == QLatin1String("TYPERETENUE")) {
    // The wording and the rate of the type; a number that names no type leaves both.
    bool isNumber = false;
    const int number = line.value(field).toString().trimmed().toInt(&isNumber);
    if (const auto t = isNumber ? type(number) : std::nullopt) {
      line.insert(QStringLiteral("LIBELLERETENUE"), t->designation.left(250));
      line.insert(QStringLiteral("TAUX"), t->rate);
    }
  }
  if (field == QLatin1String("TYPERETENUE") || field == QLatin1String("MONTANTBRUT") ||
      field == QLatin1String("TAUX")) {
    bool grossOk = false;
    bool rateOk = false;
    const double gross = line.value(QStringLiteral("MONTANTBRUT")).toDouble(&grossOk);
    const double rate = line.value(QStringLiteral("TAUX")).toDouble(&rateOk);
    if (grossOk && rateOk) line.insert(QStringLiteral("MONTANTRETENUE"), withheld(gross, rate));
  }
}

QString Operation::rateNotice(const Row& line) const {
  bool isType = false;
  bool isRate = false;
  const int number = line.value(QStringLiteral("TYPERETENUE")).toString().trimmed().toInt(&isType);
  const double rate = line.value(QStringLiteral("TAUX")).toDouble(&isRate);
  const auto t = isType ? type(number) : std::nullopt;
  if (!t || !isRate || qFuzzyCompare(1.0 + rate, 1.0 + t->rate)) return {};
  const auto shown = [](double r) {
    return QString::number(r, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
  };
  return QStringLiteral("Ligne du type %1 : taux %2 différent du taux du type (%3).")
      .arg(number)
      .arg(shown(rate), shown(t->rate));
}

Row Operation::currentHeader() const {
  Row header = source_ ? source_() : header_;
  for (const QString& column : calculatedColumns()) header.remove(column);
  return header;
}

bool Operation::headerChanged() const {
  return !isWritten() ? true : !sameHeader(currentHeader(), stored_);
}

bool Operation::hasUnsavedChanges() const {
  if (lines_->hasPending()) return true;
  if (!isWritten()) {
    // A new operation counts as changed once a third party is chosen or a line typed.
    return !currentHeader().value(QStringLiteral("CODE")).isNull();
  }
  return headerChanged();
}

void Operation::writeHeader(Row& header) {
  if (header.value(QStringLiteral("CODE")).toString().trimmed().isEmpty())
    throw Error(QStringLiteral("Opération n° %1 : choisissez d'abord le tiers (« Code Tiers »).")
                    .arg(header.value(QStringLiteral("NUMERO")).toString()));
  if (!isWritten()) {
    store_.postNew(kHeader, header, provisional_);
    return;
  }
  if (sameHeader(header, stored_)) return;
  store_.post(kHeader, header, storedKey_);
  // The lines carry the operation's third party and dates.
  for (Row line : operationLines(store_.database(), storedKey_)) {
    const Row key = sorel::keyOf(kLine, line);
    for (const QString& column : copiedFromHeader()) line.insert(column, header.value(column));
    store_.post(kLine, line, key);
  }
}

void Operation::writeTotals(Row& header) {
  const auto [gross, held] = sumOfLines(store_.database(), header);
  header.insert(QStringLiteral("MONTANTBRUT"), gross);
  header.insert(QStringLiteral("MONTANTRETENUE"), held);
  store_.post(kHeader, header, sorel::keyOf(kHeader, header));
}

void Operation::finished(const Row& header) {
  header_ = header;
  stored_ = header;
  storedKey_ = sorel::keyOf(kHeader, header);
  if (written_) written_(header_);
}

void Operation::save() {
  Row header = currentHeader();
  Transaction transaction(store_.database());
  writeHeader(header);
  writeTotals(header);
  transaction.commit();
  finished(header);
}

void Operation::postLine(Row& line, const Row& originalKey) {
  Row header = currentHeader();
  const QVariant typeNumber = line.value(QStringLiteral("TYPERETENUE"));
  bool isNumber = false;
  const int number = typeNumber.toString().trimmed().toInt(&isNumber);
  if (typeNumber.isNull())
    throw Error(QStringLiteral("Ligne d'annexe %1 : la colonne « Type Retenues » est vide.")
                    .arg(line.value(QStringLiteral("CATEGORIERETENUE")).toString()));
  if (!isNumber || !type(number))
    throw Error(QStringLiteral("Colonne « Type Retenues » : le type « %1 » n'existe pas.")
                    .arg(typeNumber.toString()));
  Transaction transaction(store_.database());
  writeHeader(header);
  Row written = line;
  for (const QString& column : copiedFromHeader()) written.insert(column, header.value(column));
  store_.post(kLine, written, originalKey);
  writeTotals(header);
  transaction.commit();
  line = written;
  finished(header);
}

void Operation::removeLine(const Row& key) {
  Row header = currentHeader();
  Transaction transaction(store_.database());
  store_.remove(kLine, key);
  if (isWritten()) {
    writeHeader(header);
    writeTotals(header);
  }
  transaction.commit();
  if (isWritten()) finished(header);
}

ImportedRows::ImportedRows(QSqlDatabase db) : db_(db), types_(withholdingTypes(db_)) {}

QString ImportedRows::completeOperation(Row& header) {
  const QVariant code = header.value(QStringLiteral("CODE"));
  if (code.isNull()) return {};
  if (!thirdParties_.contains(code.toInt()))
    thirdParties_.insert(code.toInt(), thirdPartyByCode(db_, code.toString()));
  const std::optional<Row>& party = thirdParties_.value(code.toInt());
  // A third party deleted since keeps the identity the file gives.
  if (!party) return {};
  const Row identity = withThirdParty({}, *party);
  for (auto it = identity.cbegin(); it != identity.cend(); ++it)
    if (isBlank(header.value(it.key()))) header.insert(it.key(), it.value());
  return {};
}

QString ImportedRows::completeLine(Row& line) {
  const QString number = line.value(QStringLiteral("NUMERO")).toString();
  if (line.value(QStringLiteral("CODESOCIETE")).isNull() ||
      line.value(QStringLiteral("EXERCICE")).isNull() || number.isEmpty())
    return {};  // the empty key is reported as such
  const QString key = headerText(line);
  if (!operations_.contains(key)) {
    const Row header = RecordStore(db_).fetch(kHeader, sorel::keyOf(kHeader, line));
    operations_.insert(key, header.isEmpty() ? std::nullopt : std::optional<Row>(header));
  }
  const std::optional<Row>& header = operations_.value(key);
  if (!header)
    return QStringLiteral(
               "l'opération n° %1 de l'exercice %2 (société %3) n'existe pas : "
               "importez d'abord le fichier récapitulatif")
        .arg(number, line.value(QStringLiteral("EXERCICE")).toString(),
             line.value(QStringLiteral("CODESOCIETE")).toString());
  for (const QString& column : copiedFromHeader()) line.insert(column, header->value(column));

  const QVariant typeNumber = line.value(QStringLiteral("TYPERETENUE"));
  if (typeNumber.isNull()) return {};
  const auto type = std::find_if(types_.cbegin(), types_.cend(), [&](const WithholdingType& t) {
    return t.number == typeNumber.toInt();
  });
  if (type == types_.cend())
    return QStringLiteral("le type de retenue %1 n'existe pas").arg(typeNumber.toString());
  if (isBlank(line.value(QStringLiteral("LIBELLERETENUE"))))
    line.insert(QStringLiteral("LIBELLERETENUE"), type->designation.left(250));
  if (isBlank(line.value(QStringLiteral("CATEGORIERETENUE"))))
    line.insert(QStringLiteral("CATEGORIERETENUE"), QString::number(type->annex));
  return {};
}

void writeOperationTotals(const QSqlDatabase& db, const QList<Row>& keys) {
  QSet<QString> done;
  for (const Row& key : keys) {
    if (done.contains(headerText(key))) continue;
    done.insert(headerText(key));
    const auto [gross, held] = sumOfLines(db, key);
    QVariantMap parameters = headerParameters(key);
    parameters.insert(QStringLiteral("brut"), gross);
    parameters.insert(QStringLiteral("retenue"), held);
    runQuery(db,
             QStringLiteral("UPDATE RTENUEALASOURCERECAP SET MONTANTBRUT = :brut, "
                            "MONTANTRETENUE = :retenue") +
                 kOfHeader,
             parameters);
  }
}

void removeOperation(const QSqlDatabase& db, const Row& key) {
  RecordStore store(db);
  Transaction transaction(db);
  for (const Row& line : operationLines(db, key)) store.remove(kLine, sorel::keyOf(kLine, line));
  store.remove(kHeader, sorel::keyOf(kHeader, key));
  transaction.commit();
}

}  // namespace sorel::withholdings
