/*
 * Describes the record layouts of the declaration file and the seven annex files as lists of
 * FieldSpec (1-based position, width, source name or constant, format), and builds the file names.
 * Each layout is built once, on first use, in a function-local static and returned by reference,
 * so callers may keep the reference. Every annex line record starts with the same 18-position
 * prefix, and annexes II to VII also share the beneficiary block. The total records are derived
 * from the line records, so a change to a line layout carries over to its total.
 */
#include "declaration/core/filinglayouts.h"

#include <QMap>

namespace sorel::filing {

QString source::presence(int annex) {
  // Example: annex 3 gives "presence3", which is the source of one flag in the company record.
  return QStringLiteral("presence%1").arg(annex);
}

namespace {

using F = FieldFormat;

// `from` is a column name given in Latin-1; the format defaults to plain text.
FieldSpec field(int position, int width, const char* from, FieldFormat format = F::Text) {
  return {position, width, QString::fromLatin1(from), format};
}

FieldSpec spaces(int position, int width) {
  // A filler field: it has no source and is written as spaces.
  return {position, width, {}, F::Spaces};
}

// Positions 1-18 of every line and total record.
QList<FieldSpec> recordPrefix() {
  // Positions 1-2, 3-14 and 15-18.
  return {{1, 2, source::recordKind, F::Text},
          {3, 12, source::declarant, F::Text},
          {15, 4, source::exercise, F::Text}};
}

// Positions 19-238 of the line records of Annexes II to VII: the beneficiary.
QList<FieldSpec> beneficiary() {
  return {field(19, 6, "NUMEROORDRE", F::Digits),
          field(25, 1, "TYPEIDENTIFIANT"),
          field(26, 13, "IDENTIFIANTBENEFICIAIRE"),
          field(39, 40, "RAISONSOCIALE"),
          field(79, 40, "ACTIVITE"),
          field(119, 120, "ADRESSE", F::TrimmedText)};
}

RecordLayout lineRecord(int annex, const QList<FieldSpec>& identity, const QList<FieldSpec>& tail) {
  // The fields are concatenated in position order, and for every annex they follow one another
  // without a gap up to position 399, which is kAnnexRecordLength.
  return {QStringLiteral("L%1").arg(annex), kAnnexRecordLength, recordPrefix() + identity + tail};
}

QMap<int, RecordLayout> buildLineRecords() {
  QMap<int, RecordLayout> lines;
  lines[1] = lineRecord(
      1,
      {field(19, 6, "NUMEROORDRE", F::Digits), field(25, 1, "TYPEIDENTIFIANT"),
       field(26, 13, "IDENTIFIANTBENEFICIAIRE"), field(39, 40, "NOMPRENOM"),
       field(79, 40, "EMPLOIOCCUPE", F::TrimmedText), field(119, 120, "ADRESSE", F::TrimmedText)},
      {field(239, 1, "ETATCIVIL"), field(240, 2, "ENFANT", F::Digits),
       field(242, 8, "DATEDEBUT", F::Date), field(250, 8, "DATEFIN", F::Date),
       field(258, 3, "NBJOURS", F::RoundedDigits), field(261, 15, "REVENUIMPOSABLE", F::Amount),
       field(276, 15, "AVANTAGENATURE", F::Amount), field(291, 15, "TOTALREVENU", F::Amount),
       field(306, 15, "REVENUREINVESTI", F::Amount), field(321, 15, "RETENUEOPERES", F::Amount),
       field(336, 15, "RETENUES20", F::Amount), field(351, 15, "RETENUECONJONCTURELLE", F::Amount),
       field(366, 15, "MONTANTNET", F::Amount), spaces(381, 19)});
  lines[2] = lineRecord(
      2, beneficiary(),
      {field(239, 1, "TYPEMONTANTSERVIS"), field(240, 15, "MONTANTBRUT", F::Amount),
       field(255, 15, "HONORAIRESERVIS", F::Amount),
       field(270, 15, "MONTANTPRIMESCONSEIL", F::Amount),
       field(285, 15, "REMUNIRATIONS", F::Amount), field(300, 15, "PLUSVALUE", F::Amount),
       field(315, 15, "LOYERSHOTELS", F::Amount), field(330, 15, "REMUNERATIONARTISTES", F::Amount),
       field(345, 15, "RETENUESURTVA", F::Amount), field(360, 15, "RETENUESOPERES", F::Amount),
       field(375, 15, "NETSERVIS", F::Amount), spaces(390, 10)});
  lines[3] = lineRecord(
      3, beneficiary(),
      {field(239, 15, "INTERETDESCOMPTES", F::Amount), field(254, 15, "INTERETCAPITAUX", F::Amount),
       field(269, 15, "INTERETPRETS", F::Amount), field(284, 15, "MONTANTRETENUES", F::Amount),
       field(299, 15, "NETSERVIS", F::Amount), spaces(314, 86)});
  lines[4] = lineRecord(
      4, beneficiary(),
      {field(239, 1, "TYPEMONTANTSERVIS"), field(240, 5, "TAUXMONTANT", F::Rate),
       field(245, 15, "MONTANTBRUTS", F::Amount), field(260, 5, "TAUXREMUNIRATIONS", F::Rate),
       field(265, 15, "REMUNIRATIONS", F::Amount), field(280, 5, "TAUXPLUSVALUE", F::Rate),
       field(285, 15, "PLUSVALUE", F::Amount), field(300, 5, "TAUXPLUSVALUECESSION", F::Rate),
       field(305, 15, "MONTANTPLUSVALUE", F::Amount), field(320, 5, "TAUXVALEURMOBILIERE", F::Rate),
       field(325, 15, "REVENUSVELEURMOBILIER", F::Amount),
       field(340, 15, "MONTANPARADIS", F::Amount), field(355, 15, "RETENUESURTVA", F::Amount),
       field(370, 15, "RETENUS", F::Amount), field(385, 15, "NETSERVIS", F::Amount)});
  lines[5] = lineRecord(
      5, beneficiary(),
      {field(239, 15, "EXPORT10", F::Amount), field(254, 15, "MONTANT15", F::Amount),
       field(269, 15, "MONTANT2_3_10", F::Amount), field(284, 15, "MARCHES", F::Amount),
       field(299, 15, "ASSIETETVA", F::Amount), field(314, 15, "RETENUESMARCHES", F::Amount),
       field(329, 15, "NETSERVIS", F::Amount), spaces(344, 56)});
  lines[6] = lineRecord(
      6, beneficiary(),
      {field(239, 1, "TYPERISTOURNE"), field(240, 15, "MONTANTRISTOURNES", F::Amount),
       field(255, 15, "MONTANTPPFORFAITAIRE", F::Amount),
       field(270, 15, "AVANCEPPFORFAITAIRE", F::Amount), field(285, 15, "MONTANTJEUX", F::Amount),
       field(300, 15, "RETENUEJEUX", F::Amount), field(315, 15, "MONTANTINF20000", F::Amount),
       field(330, 15, "RETENUEINF20000", F::Amount),
       field(345, 15, "MONTESPECEMARCHANDISE", F::Amount), field(360, 15, "VENTESVIN", F::Amount),
       field(375, 15, "RETENUESVIN", F::Amount), spaces(390, 10)});
  lines[7] = lineRecord(
      7, beneficiary(),
      {field(239, 2, "TYPEMONTANT", F::IntegerText), field(241, 15, "MONTANTPAYES", F::Amount),
       field(256, 15, "RETENUALASOURCE", F::Amount), field(271, 15, "MONTANTNETSERVIS", F::Amount),
       spaces(286, 114)});
  return lines;
}

// From position 19 on, a total record keeps the amounts, writes "00000" for the rates and
// spaces for everything else.
RecordLayout totalRecord(const RecordLayout& line, int annex) {
  // The total keeps the line's positions and length; the prefix is added here, which is why the
  // loop skips the line's own prefix fields.
  RecordLayout total{QStringLiteral("T%1").arg(annex), line.length, recordPrefix()};
  for (const FieldSpec& f : line.fields) {
    if (f.position < 19) continue;
    // Example for annex 4: TYPEMONTANTSERVIS at 239 becomes spaces, TAUXMONTANT at 240 becomes
    // "00000", and MONTANTBRUTS keeps its source. The whole beneficiary block, order number
    // included, becomes spaces.
    if (f.format == F::Amount)
      total.fields.append(f);
    else if (f.format == F::Rate)
      total.fields.append({f.position, f.width, QStringLiteral("00000"), F::Constant});
    else
      total.fields.append(spaces(f.position, f.width));
  }
  return total;
}

const QMap<int, RecordLayout>& lineRecords() {
  // A function-local static is built only once, even under concurrent first calls.
  static const QMap<int, RecordLayout> lines = buildLineRecords();
  return lines;
}

const QMap<int, RecordLayout>& totalRecords() {
  static const QMap<int, RecordLayout> totals = [] {
    QMap<int, RecordLayout> map;
    // Built from lineRecords(), so the line layouts always exist before their totals.
    for (auto it = lineRecords().cbegin(); it != lineRecords().cend(); ++it)
      map[it.key()] = totalRecord(it.value(), it.key());
    return map;
  }();
  return totals;
}

const RecordLayout& checkedAnnex(const QMap<int, RecordLayout>& layouts, int annex) {
  const auto it = layouts.constFind(annex);
  // Any annex number missing from the map, 0 or 8 for example, throws instead of returning a
  // layout.
  if (it == layouts.cend()) throw std::out_of_range("annex number out of 1..7");
  return it.value();
}

}  // namespace

const RecordLayout& companyRecord() {
  static const RecordLayout layout = [] {
    // "000" sits at 1-3, the declarant at 4-15 and the exercise at 16-19; one presence flag per
    // annex follows at 20-26, then spaces at 27-38, which makes the 38 bytes of
    // kDeclarationRecordLength.
    RecordLayout r{QStringLiteral("Société"),
                   kDeclarationRecordLength,
                   {{1, 3, QStringLiteral("000"), F::Constant},
                    {4, 12, source::declarant, F::Text},
                    {16, 4, source::exercise, F::Text}}};
    for (int annex = 1; annex <= 7; ++annex)
      r.fields.append({19 + annex, 1, source::presence(annex), F::Text});
    r.fields.append(spaces(27, 12));
    return r;
  }();
  return layout;
}

const RecordLayout& summaryRecord() {
  static const RecordLayout layout{
      QStringLiteral("Récapitulatif"),
      kDeclarationRecordLength,
      {field(1, 3, "ZONE1"), field(4, 15, "ZONE2"), field(19, 5, "ZONE3"), field(24, 15, "ZONE4")}};
  return layout;
}

const RecordLayout& annexHeaderRecord() {
  // The header's fields run without a gap from 1 to 228; spaces(229, 171) then brings the record
  // to 399.
  static const RecordLayout layout{QStringLiteral("E"),
                                   kAnnexRecordLength,
                                   {{1, 2, source::recordKind, F::Text},
                                    {3, 12, source::declarant, F::Text},
                                    {15, 4, source::exercise, F::Text},
                                    {19, 3, source::annexCode, F::Text},
                                    {22, 1, source::declarationKind, F::Text},
                                    {23, 6, source::count, F::Digits},
                                    {29, 40, source::raisonSociale, F::Text},
                                    {69, 40, source::activite, F::Text},
                                    {109, 40, source::ville, F::Text},
                                    {149, 72, source::rue, F::Text},
                                    {221, 4, source::numero, F::Text},
                                    {225, 4, source::codePostal, F::Text},
                                    spaces(229, 171)}};
  return layout;
}

const RecordLayout& annexLineRecord(int annex) {
  return checkedAnnex(lineRecords(), annex);
}

const RecordLayout& annexTotalRecord(int annex) {
  return checkedAnnex(totalRecords(), annex);
}

QString declarationFileName(const QString& exercise) {
  // Example: exercise "2024" gives "DECEMP_24"; an exercise of fewer than four characters gives a
  // shorter suffix.
  return QStringLiteral("DECEMP_") + exercise.mid(2, 2);
}

QString annexFileName(int annex, const QString& exercise) {
  // Example: annex 3 with exercise "2024" gives "ANXEMP_3_24_1".
  return QStringLiteral("ANXEMP_%1_%2_1").arg(annex).arg(exercise.mid(2, 2));
}

}  // namespace sorel::filing
