#include "building/core/creation.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <optional>

#include "annexes/core/annexdescriptor.h"
#include "annexes/core/verification.h"
#include "building/core/annexrowbuilder.h"
#include "building/core/creationmapping.h"
#include "building/core/transfers.h"
#include "datastore/core/activecompany.h"
#include "datastore/core/clientread.h"
#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/scope.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"

namespace sorel::building {
namespace {

QString dayText(const QDate& date) {
  return values::dateText(date);
}

QString label(const Beneficiary& party) {
  return QStringLiteral("Tiers %1 « %2 »").arg(party.code).arg(party.nom.trimmed());
}

// The detail lines of one third party and one type.
struct Group {
  Beneficiary party;
  int type = 0;
  double gross = 0;
  double withheld = 0;
  QVariant rate;  // of the last line
  QString kind;   // of the last line, empty when it has none
  // Every operation of the group in reading order; kept so an unmapped type can name them.
  QList<int> operations;
  QList<int> withoutKind;  // operations whose line has no kind of amount
};

// The types 1 to 3 of one third party, gathered into one Annexe I row.
struct Employee {
  Beneficiary party;
  double income12 = 0;  // gross of the type 1 and 2 lines
  double gross3 = 0;
  // Set by any type 1 or 2 group, even one with a zero gross; it decides whether income12 or
  // gross3 becomes the row's gross.
  bool hasIncome = false;
  // Indexed by type - 1, so types 1, 2 and 3 fill slots 0, 1 and 2.
  std::array<double, 3> withheld{};
  // Stays 0 until the first group, then holds the smallest type seen; groups of types 3 then 1
  // leave 1.
  int lowestType = 0;
};

// Any code other than "1" and "2" is quoted as it stands, and a blank or whitespace-only code
// reads as unset.
QString personText(const QString& code) {
  if (code == QLatin1String("1")) return QStringLiteral("une personne physique (« 1 »)");
  if (code == QLatin1String("2")) return QStringLiteral("une personne morale (« 2 »)");
  return code.trimmed().isEmpty() ? QStringLiteral("sans personne physique/morale renseignée")
                                  : QStringLiteral("de personne « %1 »").arg(code);
}

QString groupContext(const Group& group, const CreationMapping& mapping) {
  return QStringLiteral("%1, type %2, Annexe %3")
      .arg(label(group.party))
      .arg(group.type)
      .arg(annexes::romanNumeral(mapping.annex));
}

// The kind of amount a summary line 4, 5, 45, 46 (Annexe II, any kind but "6") or 6, 7
// (Annexe IV, a whole number below 6) reads; empty when the kind fits.
QString kindMismatch(const CreationMapping& mapping, const QString& kind) {
  if (mapping.annex == 2 && kind == QLatin1String("6"))
    return QStringLiteral("le type de montant « 6 » mène la ligne au récapitulatif ligne 12");
  if (mapping.annex == 4) {
    bool ok = false;
    const int value = kind.toInt(&ok);
    // A kind that does not parse as an integer cannot be compared with 6, so it gets its own
    // message.
    if (!ok)
      return QStringLiteral(
                 "le type de montant « %1 » n'est pas un nombre : la génération le "
                 "refusera")
          .arg(kind);
    if (value >= 6)
      return QStringLiteral(
                 "le type de montant « %1 » mène la ligne ailleurs qu'à la ligne %2 "
                 "du récapitulatif")
          .arg(kind)
          .arg(mapping.type);
  }
  return {};
}

class Planner {
 public:
  explicit Planner(CreationPlan& plan) : plan_(plan) {}

  void add(Group& group) {
    const CreationMapping* mapping = creationMapping(group.type);
    if (!mapping) {
      // Appends to the list for that type, so a type met for several third parties gathers all
      // their operations under one key.
      plan_.unknownTypes[group.type] += group.operations;
      return;
    }
    if (mapping->annex == 1) {
      addEmployeeLines(group);
      return;
    }
    plan_.rows.append(beneficiaryRow(group, *mapping));
  }

  // The Annexe I row of the third party whose lines are done.
  void flushEmployee() {
    if (!employee_) return;
    const Employee& e = *employee_;
    if (e.party.typeIdentifiant != QLatin1String("2") &&
        e.party.typeIdentifiant != QLatin1String("3"))
      plan_.warnings << QStringLiteral(
                            "%1, Annexe I : le type d'identifiant « %2 » n'est ni une "
                            "C.I.N (« 2 ») ni une carte de séjour (« 3 »).")
                            .arg(label(e.party), e.party.typeIdentifiant);
    // The solidarity contribution is levied on the same salaries: its gross counts only for an
    // employee without a type 1 or 2 line.
    plan_.rows.append(
        {1, e.lowestType, e.party, e.hasIncome ? e.income12 : e.gross3, e.withheld, 0.0, {}});
    // Reset so the next third party starts a new Employee; a second call with no lines in between
    // adds nothing.
    employee_.reset();
  }

  // Gathered rather than thrown, so planCreation can name every faulty group in one Error once all
  // lines are read.
  QStringList refusals;

 private:
  void addEmployeeLines(const Group& group) {
    // The first group of a third party creates the employee from its Beneficiary. Later groups
    // with the same code reuse it, because flushEmployee runs at each change of code.
    if (!employee_) employee_ = Employee{group.party};
    Employee& e = *employee_;
    if (group.type == 3) {
      e.gross3 += group.gross;
    } else {
      e.income12 += group.gross;
      e.hasIncome = true;
    }
    // Only types 1 to 3 map to Annexe I, so the index stays within 0 to 2.
    e.withheld[group.type - 1] += group.withheld;
    e.lowestType = e.lowestType == 0 ? group.type : std::min(e.lowestType, group.type);
  }

  PlannedRow beneficiaryRow(const Group& group, const CreationMapping& mapping) {
    // A Required kind refuses the group when any of its lines lacks a kind. Otherwise it only
    // warns when the last line's kind does not fit the summary line. The row is returned in both
    // cases; a refusal stops the plan later.
    if (mapping.kind == AmountKind::Required) {
      if (!group.withoutKind.isEmpty()) {
        QStringList operations;
        for (int operation : group.withoutKind) operations << QString::number(operation);
        refusals << QStringLiteral(
                        "%1 : le type de montant (TYPEMONTANTS) manque sur les "
                        "lignes des opérations n° %2.")
                        .arg(groupContext(group, mapping), operations.join(QStringLiteral(", ")));
      } else if (const QString mismatch = kindMismatch(mapping, group.kind); !mismatch.isEmpty()) {
        plan_.warnings << QStringLiteral("%1 : %2.").arg(groupContext(group, mapping), mismatch);
      }
    }
    warnAboutBeneficiary(group, mapping);
    return {mapping.annex,
            group.type,
            group.party,
            group.gross,
            {group.withheld, 0.0, 0.0},
            group.rate.isNull() ? 0.0 : group.rate.toDouble(),
            group.kind};
  }

  void warnAboutBeneficiary(const Group& group, const CreationMapping& mapping) {
    const Beneficiary& party = group.party;
    // A null person means the type takes either kind of person, so no check is made.
    if (!mapping.person.isNull() && party.physiqueMorale != QString(mapping.person))
      plan_.warnings << QStringLiteral(
                            "%1 : le type vise %2 mais le tiers est %3 ; la ligne "
                            "d'annexe garde les données du tiers.")
                            .arg(groupContext(group, mapping), personText(QString(mapping.person)),
                                 personText(party.physiqueMorale));
    const bool nonResident = party.typeIdentifiant == QLatin1String("4");
    if (mapping.nonResident && !nonResident)
      plan_.warnings << QStringLiteral(
                            "%1 : le type vise un bénéficiaire non résident "
                            "(identifiant de type « 4 ») mais le tiers a un identifiant "
                            "de type « %2 ».")
                            .arg(groupContext(group, mapping), party.typeIdentifiant);
    if (mapping.annex == 3 && !mapping.nonResident &&
        mapping.gross == QLatin1String("INTERETCAPITAUX") && nonResident)
      plan_.warnings << QStringLiteral(
                            "%1 : le tiers a un identifiant de non-résident (« 4 ») : "
                            "la ligne comptera aussi en ligne %2 du récapitulatif.")
                            .arg(groupContext(group, mapping))
                            .arg(group.type + 2);
  }

  CreationPlan& plan_;
  std::optional<Employee> employee_;
};

}  // namespace

namespace {

// Gives the columns of the annex row of a plan entry, every one but NUMEROORDRE, their values
// before the verification: set(column, value).
template <typename Set>
void fillAnnexRow(const PlannedRow& planned, Set&& set) {
  const Beneficiary& party = planned.beneficiary;
  set(QStringLiteral("TYPEIDENTIFIANT"), party.typeIdentifiant);
  set(QStringLiteral("IDENTIFIANTBENEFICIAIRE"), party.identifiant);
  set(QStringLiteral("ADRESSE"), party.adresse);
  set(QStringLiteral("NUMEROTYPE"), planned.type);
  if (planned.annex == 1) {
    set(QStringLiteral("NOMPRENOM"), party.nom);
    set(QStringLiteral("EMPLOIOCCUPE"), party.activite);
    set(QStringLiteral("REVENUIMPOSABLE"), planned.gross);
    set(QStringLiteral("RETENUEOPERES"), planned.withheld[0]);
    set(QStringLiteral("RETENUES20"), planned.withheld[1]);
    set(QStringLiteral("RETENUECONJONCTURELLE"), planned.withheld[2]);
    return;
  }
  const CreationMapping& mapping = *creationMapping(planned.type);
  set(QStringLiteral("RAISONSOCIALE"), party.nom);
  set(QStringLiteral("ACTIVITE"), party.activite);
  set(QStringLiteral("PHYSIQUEMORALE"), party.physiqueMorale);
  set(mapping.gross, planned.gross);
  set(mapping.withheld, planned.withheld[0]);
  set(QStringLiteral("TAUXRETENUE"), planned.rate);
  // For Annexe IV the rate goes both to TAUXRETENUE and to the amount's own rate column.
  if (!mapping.rate.isEmpty()) set(mapping.rate, planned.rate);
  // FromLines falls back to "6" when the last line has no kind. Required writes the kind as it is,
  // since missing kinds were refused. Fixed and None write no kind here.
  if (mapping.kind == AmountKind::FromLines)
    set(QStringLiteral("TYPEMONTANTSERVIS"),
        planned.kind.isEmpty() ? QStringLiteral("6") : planned.kind);
  else if (mapping.kind == AmountKind::Required)
    set(QStringLiteral("TYPEMONTANTSERVIS"), planned.kind);
  // Fixed values come last; for K::Fixed types they alone give TYPEMONTANTSERVIS.
  for (const FixedValue& value : mapping.fixed) set(value.column, value.value);
}

// The new rows of one annex, each made as its values in the order of the table's columns: what
// is the same for every row (the new row's defaults, the places of the columns, those of the
// verification) is resolved once.
class AnnexRows {
 public:
  AnnexRows(const QSqlDatabase& db, const annexes::AnnexDescriptor& annex, const Scope& scope)
      : annex_(annex), writer_(db, annex), next_(RecordStore(db).nextNumber(annex.table, scope)) {
    // places_ maps each column name to its index in writer_.columns(), the order that
    // BulkWriter::add expects.
    QStringList names;
    for (const ColumnInfo& column : writer_.columns()) {
      places_.insert(column.name, names.size());
      names << column.name;
    }
    // The new row's defaults are laid out once in column order and copied for every row.
    const Row newRow = newAnnexRow(annex, scope);
    for (const QString& name : names) newRow_ << newRow.value(name);
    // The verification's columns are resolved to indexes once and reused by applyTo for each row.
    verification_ = annexes::verificationProgram(annex).placesIn(names);
  }

  // Writes the row of the plan entry under the annex's next order number, which it returns.
  int add(const PlannedRow& planned) {
    QVariantList values = newRow_;
    const auto set = [&](const QString& column, const QVariant& value) {
      values[place(column)] = value;
    };
    fillAnnexRow(planned, set);
    // The verification sees the plan values; NUMEROORDRE is set after it, so nothing the
    // verification writes there survives.
    annexes::verificationProgram(annex_).applyTo(values, verification_);
    set(QStringLiteral("NUMEROORDRE"), next_);
    writer_.add(std::move(values),
                QStringLiteral("%1, type %2").arg(label(planned.beneficiary)).arg(planned.type));
    // Returns the number just written and moves on, so next_ at 12 writes 12 and leaves 13.
    return next_++;
  }

 private:
  qsizetype place(const QString& column) const {
    const auto it = places_.constFind(column);
    // A column that a mapping names but the table lacks stops the creation with an Error instead
    // of indexing out of range.
    if (it == places_.cend())
      throw Error(QStringLiteral("Table %1 : colonne inconnue %2.").arg(annex_.table, column));
    return *it;
  }

  const annexes::AnnexDescriptor& annex_;
  AnnexWriter writer_;
  int next_;
  QHash<QString, qsizetype> places_;
  QVariantList newRow_;
  std::vector<qsizetype> verification_;
};

}  // namespace

CreationPlan planCreation(const QSqlDatabase& db, const ActiveCompany& company, const QDate& from,
                          const QDate& to) {
  requireCompany(company.scope());
  // Both dates must be valid before they are compared or used as query bounds.
  if (!from.isValid() || !to.isValid())
    throw Error(QStringLiteral("Les dates « Du » et « Au » doivent être des dates valides."));
  if (from > to)
    throw Error(QStringLiteral("La date « Du » (%1) est après la date « Au » (%2) : rien n'a été "
                               "créé.")
                    .arg(dayText(from), dayText(to)));
  CreationPlan plan;
  plan.company = company;
  plan.from = from;
  plan.to = to;
  // Every read of the plan in one transaction of its own, which writes nothing.
  const Transaction reads(db);
  plan.previous = transfersMeeting(db, company.scope(), from, to);
  // Only a warning: a period outside the exercise's year is still planned, while the query also
  // filters on EXERCICE.
  if (from.year() != company.Exercice.toInt() || to.year() != company.Exercice.toInt())
    plan.warnings << QStringLiteral("La période du %1 au %2 déborde de l'exercice %3.")
                         .arg(dayText(from), dayText(to), company.Exercice);

  // Ordered so that a group is a run of rows and its last row is the latest line by date, then
  // by operation number. The third party is read as it stands now; none when it was deleted.
  // A year of lines is read by position through the client library, in the plan's own
  // transaction (one snapshot for every read of the plan).
  client::PreparedRead lines(
      db, QStringLiteral(
              "SELECT L.NUMERO, L.CODE, L.TYPERETENUE, L.MONTANTBRUT, L.MONTANTRETENUE, L.TAUX, "
              "L.TYPEMONTANTS, T.CODE, T.TYPEIDENTIFIANT, T.IDENTIFIANT, T.NOMBENEFICIAIRE, "
              "T.ADRESSE, T.ACTIVITE, T.PHYSIQUEMORALE "
              "FROM RTENUEALASOURCE L LEFT JOIN TIERS T ON T.CODE = L.CODE "
              "WHERE L.CODESOCIETE = ? AND L.EXERCICE = ? "
              "AND L.DATERETENUE >= ? AND L.DATERETENUE < ? "
              "ORDER BY L.CODE, L.TYPERETENUE, L.DATERETENUE, L.NUMERO"));
  // The upper bound is midnight after `to`, tested with a strict <, so the whole of `to` is read.
  // A period ending 31/12 reads up to, but not including, 01/01 at 00:00.
  lines.execute({company.scope().codeSociete, company.scope().exercice,
                 QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))});
  const auto text = [&](int i) { return lines.value(i).toString(); };

  Planner planner(plan);
  std::optional<Group> group;
  // lastCode counts only once anyCode is set, so a code of 0 is not mistaken for the absence of a
  // previous line.
  int lastCode = 0;
  bool anyCode = false;
  while (lines.next()) {
    ++plan.linesRead;
    const int operation = lines.value(0).toInt();
    const int code = lines.value(1).toInt();
    const int type = lines.value(2).toInt();
    // Column 7 is T.CODE from the LEFT JOIN. A null means no TIERS row exists for the line's code,
    // so the line is listed as left out and joins no group.
    if (lines.value(7).isNull()) {
      plan.missingThirdParties.append({operation, code, type});
      continue;
    }
    // Lines are sorted by code, then type, so a change in either one closes the current group.
    if (group && (group->party.code != code || group->type != type)) {
      planner.add(*group);
      group.reset();
    }
    if (anyCode && code != lastCode) planner.flushEmployee();
    anyCode = true;
    lastCode = code;
    if (!group) {
      group = Group{};
      // The beneficiary is taken from the group's first line; every line of one code joins the
      // same TIERS row.
      group->party = {code, text(8), text(9), text(10), text(11), text(12), text(13)};
      group->type = type;
    }
    group->gross += lines.value(3).toDouble();
    group->withheld += lines.value(4).toDouble();
    // Rate and kind are overwritten on each line, so the group keeps those of its last line: the
    // latest by date, then by operation number.
    group->rate = lines.value(5);
    group->kind = text(6).trimmed();
    group->operations.append(operation);
    if (group->kind.isEmpty()) group->withoutKind.append(operation);
  }
  // Inside the loop a group closes only on a change, so the last group and the last employee are
  // closed here.
  if (group) planner.add(*group);
  planner.flushEmployee();
  // Thrown only after every line is read, so the message lists every refused group at once.
  if (!planner.refusals.isEmpty())
    throw Error(QStringLiteral("Création refusée, rien n'a été écrit :\n") +
                planner.refusals.join(u'\n'));
  return plan;
}

CreationResult applyCreation(const QSqlDatabase& db, const CreationPlan& plan) {
  CreationResult result;
  const Scope scope = plan.company.scope();
  Transaction transaction(db);
  {
    // Writers are indexed by annex - 1 and made at the first row of their annex. Only the annexes
    // in use read their next number and their columns.
    std::array<std::unique_ptr<AnnexRows>, 7> writers;
    for (const PlannedRow& planned : plan.rows) {
      std::unique_ptr<AnnexRows>& rows = writers[size_t(planned.annex - 1)];
      if (!rows) rows = std::make_unique<AnnexRows>(db, annexes::annex(planned.annex), scope);
      // Numbers are kept per annex in plan order, and creationReport later turns them into runs.
      result.numbers[size_t(planned.annex - 1)].append(rows->add(planned));
    }
  }
  // The writers have been destroyed at the end of the block above before the transfer is recorded
  // with the number of planned rows.
  recordTransfer(db, scope, plan.from, plan.to, int(plan.rows.size()));
  // Committed only after every row and the transfer record are written; a throw before this leaves
  // the Transaction uncommitted.
  transaction.commit();
  return result;
}

QString previousTransferWarning(const CreationPlan& plan) {
  // No earlier transfer means an empty text, which is the caller's sign that nothing needs asking.
  if (plan.previous.isEmpty()) return {};
  QStringList lines;
  for (const PreviousTransfer& transfer : plan.previous)
    lines << QStringLiteral("La période du %1 au %2 a déjà été transférée le %3.")
                 .arg(dayText(transfer.from), dayText(transfer.to),
                      transfer.when.toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm")));
  lines << QStringLiteral("Une nouvelle création ajoute les lignes une seconde fois.");
  return lines.join(u'\n');
}

// Consecutive ascending neighbours form one run, so [1, 2, 3, 7] gives "1 à 3, 7". An empty list
// gives an empty string, and unsorted input simply forms shorter runs.
QString numberRuns(const QList<int>& numbers) {
  QStringList runs;
  for (qsizetype i = 0; i < numbers.size();) {
    qsizetype j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    runs << (j == i ? QString::number(numbers[i])
                    : QStringLiteral("%1 à %2").arg(numbers[i]).arg(numbers[j]));
    i = j + 1;
  }
  return runs.join(QStringLiteral(", "));
}

QString creationReport(const CreationPlan& plan, const CreationResult& result) {
  QStringList lines{kCreationDone};
  lines << QStringLiteral("Période du %1 au %2 : %3 ligne(s) de retenue lue(s).")
               .arg(dayText(plan.from), dayText(plan.to))
               .arg(plan.linesRead);
  bool any = false;
  for (int annex = 1; annex <= 7; ++annex) {
    const QList<int>& numbers = result.numbers[annex - 1];
    if (numbers.isEmpty()) continue;
    // The heading is written once, just before the first annex that has rows.
    if (!any) lines << QStringLiteral("Lignes créées :");
    any = true;
    lines << QStringLiteral("  Annexe %1 : %2 ligne(s), N° %3")
                 .arg(annexes::romanNumeral(annex))
                 .arg(numbers.size())
                 .arg(numberRuns(numbers));
  }
  if (!any) lines << QStringLiteral("Aucune ligne créée.");
  if (!plan.missingThirdParties.isEmpty() || !plan.unknownTypes.isEmpty()) {
    lines << QStringLiteral("Lignes écartées :");
    for (const LeftOutLine& line : plan.missingThirdParties)
      lines << QStringLiteral("  Opération n° %1, type %2 : le tiers %3 n'existe plus.")
                   .arg(line.operation)
                   .arg(line.type)
                   .arg(line.code);
    for (auto it = plan.unknownTypes.cbegin(); it != plan.unknownTypes.cend(); ++it) {
      // A copy is sorted and deduplicated so that numberRuns can join consecutive operation
      // numbers.
      QList<int> operations = it.value();
      std::sort(operations.begin(), operations.end());
      operations.erase(std::unique(operations.begin(), operations.end()), operations.end());
      lines << QStringLiteral("  Type %1, hors des types 1 à 48 des annexes : opération(s) n° %2.")
                   .arg(it.key())
                   .arg(numberRuns(operations));
    }
  }
  if (!plan.warnings.isEmpty()) {
    lines << QStringLiteral("Avertissements :");
    for (const QString& warning : plan.warnings) lines << QStringLiteral("  ") + warning;
  }
  return lines.join(u'\n');
}

}  // namespace sorel::building
