#include "datastore/core/tablerules.h"

#include <QHash>

#include "datastore/core/error.h"

namespace sorel {
namespace {

QHash<QString, TableRules>& book() {
  static QHash<QString, TableRules> rules;
  return rules;
}

NumberingRule wholeTable(const QString& number) {
  return {number, {}, {}};
}

}  // namespace

void RuleBook::add(TableRules rules) {
  const QString table = rules.table.toUpper();
  if (!rules.nullDefaults.isEmpty())
    rules.beforePost = [defaults = rules.nullDefaults, own = rules.beforePost](Row& row) {
      for (const NullDefault& d : defaults) defaultIfNull(row, d.column, d.value);
      if (own) own(row);
    };
  book().insert(table, rules);
}

bool RuleBook::has(const QString& table) {
  return book().contains(table.toUpper());
}

const TableRules& RuleBook::forTable(const QString& table) {
  registerDatastoreRules();
  const auto it = book().constFind(table.toUpper());
  if (it == book().constEnd()) throw Error(QStringLiteral("Table inconnue : %1").arg(table));
  return it.value();
}

void defaultIfNull(Row& row, const QString& column, const QVariant& value) {
  const auto it = row.find(column);  // one look-up: rows are defaulted by the thousand
  if (it == row.end())
    row.insert(column, value);
  else if (it.value().isNull())
    it.value() = value;
}

void registerDatastoreRules() {
  static bool done = false;
  if (done) return;
  done = true;
  RuleBook::add({QStringLiteral("SOCIETE"),
                 {QStringLiteral("IDENTIFIANT"), QStringLiteral("CLE"), QStringLiteral("CATEGORIE"),
                  QStringLiteral("ETABSECONDAIRE")},
                 {},
                 {},
                 {}});
  RuleBook::add({QStringLiteral("TYPERETENUE"),
                 {QStringLiteral("NUMEROTYPE")},
                 {},
                 [](Row& row, const Scope&) { row.insert(QStringLiteral("TAUX"), 0.0); },
                 {}});
  RuleBook::add(
      {QStringLiteral("TYPERETENUEANNEXEVII"), {QStringLiteral("NUMEROTYPE")}, {}, {}, {}});
  RuleBook::add({QStringLiteral("TIERS"), {QStringLiteral("CODE")}, {}, {}, {}});
  RuleBook::add({QStringLiteral("PERSONNEL"), {QStringLiteral("MATRICULE")}, {}, {}, {}});
  RuleBook::add({QStringLiteral("TABLEAURECAPITULATIF"),
                 {QStringLiteral("ORDRE"), QStringLiteral("ZONE1"), QStringLiteral("ZONE2"),
                  QStringLiteral("ZONE3"), QStringLiteral("ZONE4")},
                 {},
                 {},
                 {}});
  RuleBook::add(
      {QStringLiteral("RECAPSOCIETE"),
       {QStringLiteral("CODESOCIETE"), QStringLiteral("EXERCICE"), QStringLiteral("ORDRE")},
       {},
       {},
       {}});
  RuleBook::add({QStringLiteral("PIEDDECLARATION"),
                 {QStringLiteral("NUMEROPAGE")},
                 wholeTable(QStringLiteral("NUMEROPAGE")),
                 {},
                 {}});
}

}  // namespace sorel
