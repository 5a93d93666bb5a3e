/*
 * Builds, on first use, the "TEJ" field groups that the entry windows add, and keeps them for the
 * program's life. Each group pairs the entry window's table with a definition of a table of its
 * own and a function that derives that table's key from the window's row. Fields are made through
 * one helper that tags them "TEJ" and sets the code width of two-letter choices. Every key
 * function returns an empty row until all of its columns are typed, so nothing is keyed on a
 * partial value.
 */
#include "tej/core/tejentries.h"

#include "datastore/core/activecompany.h"

namespace sorel::tej {
namespace {

// A key of one column copied from the entry window's row; empty while not typed.
std::function<Row(const Row&)> sameColumn(const QString& from, const QString& to) {
  // The value keeps its own type and text. Only the emptiness test trims it, so a value of nothing
  // but spaces counts as not typed.
  return [from, to](const Row& row) {
    const QVariant value = row.value(from);
    return value.toString().trimmed().isEmpty() ? Row() : Row{{to, value}};
  };
}

EntryField field(const char* label, const char* column, FieldKind kind = FieldKind::Text,
                 QStringList choices = {}) {
  EntryField f = makeField(label, column, kind, "TEJ");
  f.choices = std::move(choices);
  // The code width becomes 2 only when the first choice has its colon at index 2. "  : selon la
  // catégorie" does, with codes PP and PM. " : selon le type d'identifiant" has its colon at index
  // 1, so that field keeps the width makeField gave it.
  if (kind == FieldKind::Choice && !f.choices.isEmpty() &&
      f.choices.first().indexOf(QLatin1Char(':')) == 2)
    f.codeWidth = 2;
  return f;
}

EntryDefinition tejGroup(const char* table, QList<EntryField> fields) {
  EntryDefinition definition;
  definition.table = QString::fromLatin1(table);
  definition.title = QStringLiteral("TEJ");
  definition.fields = std::move(fields);
  return definition;
}

}  // namespace

const QList<ExtrasGroup>& extrasGroups() {
  static const QList<ExtrasGroup> groups = [] {
    const QStringList kinds =
        utf8List({" : selon le type d'identifiant", "1: Matricule Fiscal", "2: N° CIN",
                  "3: Passeport", "4: Carte de séjour", "5: Autre identifiant fiscal"});
    const QStringList resident =
        utf8List({" : Résident (par défaut)", "O: Résident", "N: Non résident"});
    // These three fields are shared by the TIERS and PERSONNEL groups. TIERS puts the identifier
    // kind before them, PERSONNEL starts with them, and both follow them with the country.
    const QList<EntryField> contact = {
        field("E-mail", "EMAIL"), field("Téléphone", "TELEPHONE"),
        field("Date de naissance", "DATENAISSANCE", FieldKind::Date)};
    QList<ExtrasGroup> list;
    list << ExtrasGroup{
        QStringLiteral("TIERS"),
        tejGroup("TIERSTEJ",
                 QList<EntryField>{field("Type identifiant TEJ", "TYPEIDENTIFIANTTEJ",
                                         FieldKind::Choice, kinds)} +
                     contact +
                     QList<EntryField>{field("Pays (ISO)", "PAYS"),
                                       field("Résident", "RESIDENT", FieldKind::Choice, resident)}),
        sameColumn(QStringLiteral("CODE"), QStringLiteral("CODE"))};
    list << ExtrasGroup{
        QStringLiteral("PERSONNEL"),
        tejGroup("PERSONNELTEJ", contact + QList<EntryField>{field("Pays (ISO)", "PAYS")}),
        sameColumn(QStringLiteral("MATRICULE"), QStringLiteral("MATRICULE"))};
    list << ExtrasGroup{QStringLiteral("TYPERETENUE"),
                        tejGroup("TYPERETENUETEJ", {field("Code opération TEJ", "CODEOPERATION")}),
                        sameColumn(QStringLiteral("NUMEROTYPE"), QStringLiteral("NUMEROTYPE"))};
    list << ExtrasGroup{
        QStringLiteral("SOCIETE"),
        tejGroup("SOCIETETEJ", {field("Catégorie TEJ", "CATEGORIETEJ", FieldKind::Choice,
                                      utf8List({"  : selon la catégorie (M = PM, sinon PP)",
                                                "PP: Personne physique", "PM: Personne morale"}))}),
        [](const Row& row) {
          // The company is keyed only once the trimmed code has at least 12 characters. A shorter
          // code gives the empty row, and CODESOCIETE receives the code untrimmed.
          const QString code = declarantCode(row);
          return code.trimmed().size() < 12 ? Row() : Row{{QStringLiteral("CODESOCIETE"), code}};
        }};
    return list;
  }();
  return groups;
}

}  // namespace sorel::tej

namespace sorel::tej {

const ExtrasGroup& detailLineGroup() {
  static const ExtrasGroup group = [] {
    const QStringList yesNo = utf8List({"N: Non (par défaut)", "O: Oui"});
    return ExtrasGroup{
        QStringLiteral("RTENUEALASOURCE"),
        tejGroup(
            "RTENUEALASOURCETEJ",
            {field("Montant TVA (compris dans le brut)", "MONTANTTVA"),
             field("Taux TVA %", "TAUXTVA"), field("Année de facturation", "ANNEEFACTURATION"),
             field("Convention de non double imposition", "CNPC", FieldKind::Choice, yesNo),
             field("Retenue prise en charge par le payeur", "PCHARGE", FieldKind::Choice, yesNo)}),
        [](const Row& line) {
          Row key;
          // The first blank column among the four ends the loop with an empty row. A detail line
          // is therefore keyed only when its company, exercise, number and withholding type are
          // all typed.
          for (const char* column : {"CODESOCIETE", "EXERCICE", "NUMERO", "TYPERETENUE"}) {
            const QVariant value = line.value(QString::fromLatin1(column));
            if (value.toString().trimmed().isEmpty()) return Row();
            key.insert(QString::fromLatin1(column), value);
          }
          return key;
        }};
  }();
  return group;
}

}  // namespace sorel::tej
