#include "datastore/core/identifiers.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "datastore/core/error.h"

namespace sorel::identifiers {
namespace {

struct Rule {
  const char* kind;
  const char* pattern;
  const char* description;
};

constexpr Rule kRules[] = {
    {kTaxNumber, R"(^[0-9]{7}[A-Z]([A-Z]{2}[0-9]{3})?$)",
     "un matricule fiscal compte 7 chiffres et la clé (8 caractères), suivis ou non du code TVA, "
     "de la catégorie et des 3 chiffres de l'établissement (13 caractères : 1234567ABM000)"},
    {kIdentityCard, R"(^[0-9]{8}$)", "un numéro de CIN compte 8 chiffres"},
    {kResidenceCard, R"(^[0-9]{8,9}$)", "un numéro de carte de séjour compte 8 ou 9 chiffres"},
    {kForeign, R"(^\S.{0,12}$)", "l'identifiant d'un non-résident compte de 1 à 13 caractères"},
};

QString unpadded(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

// Each rule's pattern, compiled once: the import checks one identifier per row.
bool matches(const Rule& rule, const QString& text) {
  static const auto compiled = [] {
    std::array<QRegularExpression, std::size(kRules)> patterns;
    for (size_t i = 0; i < patterns.size(); ++i)
      patterns[i].setPattern(QString::fromLatin1(kRules[i].pattern));
    return patterns;
  }();
  return compiled[size_t(&rule - kRules)].match(text).hasMatch();
}

}  // namespace

QStringList kindItems(KindWording wording) {
  switch (wording) {
    case KindWording::Reference:
      return {QStringLiteral("1: Matricule Fiscal"), QStringLiteral("2: N° CIN"),
              QStringLiteral("3: N° C.Séjour"),
              QStringLiteral("4: Identifiant des Personnes non Domiciliées ni etablies en "
                             "Tunisie")};
    case KindWording::Withholdings:
      return {QStringLiteral("1: Matricule Fiscal"), QStringLiteral("2: N° CIN"),
              QStringLiteral("3: N° C.Séjour"),
              QStringLiteral("4: Ident des Person. Non Domic. Ni Etablies En Tunisie")};
    case KindWording::Annex:
      return {QStringLiteral("1: Matricule Fiscal"), QStringLiteral("2: N°C.I.N"),
              QStringLiteral("3: N°Carte Séjour"),
              QStringLiteral("4: Id Personnes Non domiciliées")};
    case KindWording::AnnexeV:
      return {QStringLiteral("1: Matricule fiscal"), QStringLiteral("2: N°C.I.N"),
              QStringLiteral("3: N°Carte Séjour"), QStringLiteral("4: Id. Per. N. Domiciliées")};
    case KindWording::Employee:
      return {QStringLiteral("2: N° CIN"), QStringLiteral("3: N° C.Séjour")};
  }
  return {};
}

bool isKind(const QString& kind) {
  return std::any_of(std::begin(kRules), std::end(kRules),
                     [&](const Rule& rule) { return kind.trimmed() == QLatin1String(rule.kind); });
}

QString problem(const QString& kind, const QString& identifier) {
  const QString text = unpadded(identifier);
  for (const Rule& rule : kRules) {
    if (kind.trimmed() != QLatin1String(rule.kind)) continue;
    return matches(rule, text) ? QString() : QString::fromUtf8(rule.description);
  }
  return QStringLiteral("type d'identifiant inconnu (1 à 4 attendu)");
}

QString identifierColumn(const Row& row) {
  if (!row.contains(QStringLiteral("TYPEIDENTIFIANT"))) return {};
  return row.contains(QStringLiteral("IDENTIFIANTBENEFICIAIRE"))
             ? QStringLiteral("IDENTIFIANTBENEFICIAIRE")
             : QStringLiteral("IDENTIFIANT");
}

void refuseWrongIdentifier(const QString& table, const Row& row, const QString& column) {
  if (column.isEmpty()) return;
  const QString kind = row.value(QStringLiteral("TYPEIDENTIFIANT")).toString().trimmed();
  const QString identifier = unpadded(row.value(column).toString());
  if (kind.isEmpty() || identifier.trimmed().isEmpty() || !isKind(kind)) return;
  const QString wrong = problem(kind, identifier);
  if (wrong.isEmpty()) return;
  throw Error(QStringLiteral("Table %1 : l'identifiant « %2 » (colonne %3, type %4) ne convient "
                             "pas : %5.")
                  .arg(table.toUpper(), identifier, column, kind, wrong),
              {table.toUpper(), column, {}, identifier});
}

QString tejTaxNumber(const QString& identifier) {
  const QString text = unpadded(identifier);
  return problem(QLatin1String(kTaxNumber), text).isEmpty() ? text.left(8) : QString();
}

QString identityCardFromNumber(double number) {
  if (!std::isfinite(number) || number < 0 || number >= 1e8 || number != std::floor(number))
    return {};
  return QString::number(qint64(number)).rightJustified(8, QLatin1Char('0'));
}

}  // namespace sorel::identifiers
