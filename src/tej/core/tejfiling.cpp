/*
 * Files a company's month to TEJ files and keeps a journal of filings (TEJDEPOT) and of the
 * certificate lines each filing sent (TEJCERTIFICAT). A journal object compares each certificate's
 * fingerprint with the latest line for its reference, which tells whether it is new, changed or
 * already held. It also finds the references the platform holds that the month no longer has.
 * fileMonth reads the month twice inside one transaction: a streamed first pass checks it and
 * counts what is pending. A second pass writes each pending certificate into the initial file (new
 * ones) or the rectifying file (changed ones, plus cancellations) and posts its journal line.
 * Files are written under hidden temporary names and renamed after the commit, and the next run
 * settles any leftovers from an interrupted one.
 */
#include "tej/core/tejfiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <memory>
#include <optional>

#include "datastore/core/error.h"
#include "datastore/core/recordstore.h"
#include "datastore/core/sql.h"
#include "datastore/core/values.h"
#include "tej/core/tejformat.h"
#include "tej/core/tejxml.h"

namespace sorel::tej {
namespace {

// These are the named parameters :code, :year and :month used by every month query. Journal also
// binds them by name onto its prepared look-up.
QVariantMap monthKey(const QString& codeSociete, int year, int month) {
  return {{QStringLiteral("code"), codeSociete},
          {QStringLiteral("year"), year},
          {QStringLiteral("month"), month}};
}

// A temporary file is named ".<final name>.<filing number>-<stamp><suffix>", and finishInterrupted
// splits that name apart to match a journal filing. The stamp format goes down to the second, the
// precision the journal's DATEDEPOT keeps.
const QString kTemporarySuffix = QStringLiteral(".tej-en-cours");
const QString kStampFormat = QStringLiteral("yyyyMMddHHmmss");

Error unwritable(const QString& path, const QString& reason) {
  return Error(QStringLiteral("Écriture du fichier %1 impossible : %2").arg(path, reason));
}

// ACTE is stored as text and parsed back to an int here. Filings come in increasing NUMERODEPOT,
// so the last one in the list is the latest.
QList<Filing> readFilings(const QSqlDatabase& db, const QVariantMap& key) {
  QList<Filing> filings;
  QSqlQuery query =
      runQuery(db,
               QStringLiteral("SELECT NUMERODEPOT, ACTE, FICHIER, DATEDEPOT FROM TEJDEPOT "
                              "WHERE CODESOCIETE = :code AND ANNEE = :year AND MOIS = :month "
                              "ORDER BY NUMERODEPOT"),
               key);
  const QSqlRecord record = query.record();
  while (nextRecord(query))
    filings << Filing{
        fieldValue(query, record, 0).toInt(), fieldValue(query, record, 1).toString().toInt(),
        fieldValue(query, record, 2).toString(), fieldValue(query, record, 3).toDateTime()};
  return filings;
}

// The journal lines of the month whose reference the platform holds: its last line for the
// reference is not a cancellation.
const QString kLive = QStringLiteral(
    "FROM TEJCERTIFICAT J WHERE J.CODESOCIETE = :code AND J.ANNEE = :year AND J.MOIS = :month "
    "AND J.ACTION <> 'C' AND NOT EXISTS (SELECT 1 FROM TEJCERTIFICAT K WHERE K.CODESOCIETE = "
    "J.CODESOCIETE AND K.ANNEE = J.ANNEE AND K.MOIS = J.MOIS AND K.REFERENCE = J.REFERENCE AND "
    "K.NUMERODEPOT > J.NUMERODEPOT)");

// Those the month no longer has: no operation of the month with a detail line under
// "<exercise>-<number>", no salary of the month under "<year>-S<MM>-<matricule>" with something
// paid or withheld (what readMonth turns into certificates).
const QString kGone =
    kLive +
    QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM RTENUEALASOURCERECAP R JOIN RTENUEALASOURCE L ON "
        "L.CODESOCIETE = R.CODESOCIETE AND L.EXERCICE = R.EXERCICE AND L.NUMERO = R.NUMERO WHERE "
        "J.REFERENCE NOT LIKE '%-S%' AND R.CODESOCIETE = J.CODESOCIETE AND R.EXERCICE = "
        "SUBSTRING(J.REFERENCE FROM 1 FOR POSITION('-' IN J.REFERENCE) - 1) AND R.NUMERO = CASE "
        "WHEN J.REFERENCE LIKE '%-S%' THEN NULL ELSE CAST(SUBSTRING(J.REFERENCE FROM "
        "POSITION('-' IN J.REFERENCE) + 1) AS INTEGER) END AND R.DATERETENUE >= :first AND "
        "R.DATERETENUE < :next) "
        "AND NOT EXISTS (SELECT 1 FROM RETENUEPERSONNEL P WHERE J.REFERENCE LIKE '%-S%' AND "
        "P.CODESOCIETE = J.CODESOCIETE AND P.EXERCICE = :exercice AND P.MOIS = J.MOIS AND "
        "P.MATRICULE = SUBSTRING(J.REFERENCE FROM POSITION('-S' IN J.REFERENCE) + 5) AND "
        "(ROUND(COALESCE(P.REVENUIMPOSABLE, 0) * 1000, 0) + ROUND(COALESCE(P.AVANTAGENATURE, 0) * "
        "1000, 0) <> 0 OR ROUND(COALESCE(P.RETENUE, 0) * 1000, 0) + ROUND(COALESCE(P.RETENUE20, 0) "
        "* 1000, 0) <> 0 OR ROUND(COALESCE(P.CONTRIBUTIONSOCIALE, 0) * 1000, 0) <> 0))");

// The journal of the month, looked up by the engine rather than held: its filings, what the
// platform last received for a reference (one prepared look-up per certificate) and what it
// holds that the month no longer has (one query).
class Journal {
 public:
  // The month key is bound once onto the prepared look-up, so each pendingAction only binds
  // :reference. Filings are read at construction, so a Journal sees only the filings made before
  // it was built.
  Journal(const QSqlDatabase& db, const QString& codeSociete, int year, int month)
      : db_(db),
        key_(monthKey(codeSociete, year, month)),
        filings_(readFilings(db, key_)),
        lastFiled_(prepareQuery(
            db, QStringLiteral("SELECT ACTION, EMPREINTE FROM TEJCERTIFICAT WHERE CODESOCIETE = "
                               ":code AND ANNEE = :year AND MOIS = :month AND REFERENCE = "
                               ":reference ORDER BY NUMERODEPOT DESC ROWS 1"))) {
    for (auto it = key_.cbegin(); it != key_.cend(); ++it)
      lastFiled_.bindValue(u':' + it.key(), it.value());
  }

  const QList<Filing>& filings() const { return filings_; }

  // What the certificate is to the platform's copy: "A" never filed (or cancelled since), "M"
  // filed and changed since, empty when the platform holds it as it is. `print` receives its
  // fingerprint.
  QString pendingAction(const Certificate& certificate, QString& print) {
    print = fingerprint(certificate);
    if (filings_.isEmpty()) return QStringLiteral("A");  // a first filing: nothing to look up
    runQuery(lastFiled_, {{QStringLiteral("reference"), certificate.reference}});
    // Only the reference's latest line counts. If there is none, or it is a cancellation "C", the
    // platform does not hold the reference and it must be added again.
    const bool live =
        nextRecord(lastFiled_) && lastFiled_.value(0).toString().trimmed() != QLatin1String("C");
    const QString filed = live ? lastFiled_.value(1).toString() : QString();
    // finish releases the prepared query's result so that it can run again for the next
    // certificate.
    lastFiled_.finish();
    if (!live) return QStringLiteral("A");
    // cancelledCount subtracts this count from all live references. Each certificate of the month
    // must therefore pass through here exactly once before cancelledCount is called.
    ++seenLive_;
    return filed == print ? QString() : QStringLiteral("M");
  }

  // How many references the platform holds that the month no longer has, once every certificate
  // of the month went through pendingAction: those it holds less those the month still has.
  int cancelledCount() const {
    if (filings_.isEmpty()) return 0;
    // Example: the journal holds 10 live references and 8 certificates of the month were found
    // live, so 2 are counted as cancelled.
    return scalar(db_, QStringLiteral("SELECT COUNT(*) ") + kLive, key_).toInt() - seenLive_;
  }

  // The references the platform holds that the month no longer has, in order.
  QStringList cancelled() const {
    QStringList gone;
    if (filings_.isEmpty()) return gone;
    // kGone splits each reference back into its parts. "2024-17" gives exercise "2024" and number
    // 17. In "2024-S03-M001", "-S" is at position 5 and the matricule starts 5 further on, at
    // "M001".
    QSqlQuery query =
        runQuery(db_, QStringLiteral("SELECT J.REFERENCE ") + kGone + QStringLiteral(" ORDER BY 1"),
                 goneParameters());
    while (nextRecord(query)) gone << query.value(0).toString().trimmed();
    return gone;
  }

 private:
  QVariantMap goneParameters() const {
    const int year = key_.value(QStringLiteral("year")).toInt();
    // The month runs from its first day up to, but not including, the first day of the next month.
    // addMonths carries December into January of the following year. Salaries are matched on the
    // year written as text in EXERCICE.
    const QDate first(year, key_.value(QStringLiteral("month")).toInt(), 1);
    QVariantMap parameters = key_;
    parameters.insert(QStringLiteral("first"), QDateTime(first, {}));
    parameters.insert(QStringLiteral("next"), QDateTime(first.addMonths(1), {}));
    parameters.insert(QStringLiteral("exercice"), QString::number(year));
    return parameters;
  }

  QSqlDatabase db_;
  QVariantMap key_;
  QList<Filing> filings_;
  QSqlQuery lastFiled_;
  // Grows with each live answer of pendingAction and is read by cancelledCount.
  int seenLive_ = 0;  // certificates of the month the platform holds
};

// Counts a certificate under what it is to the platform's copy (see Journal::pendingAction).
void countPending(const QString& action, MonthState& state) {
  // An unchanged certificate (empty action) is not counted.
  if (action == QLatin1String("A")) ++state.toAdd;
  if (action == QLatin1String("M")) ++state.toModify;
}

void recordFiling(RecordStore& store, const MonthCertificates& month, int number, int act,
                  const QString& name, const QDateTime& made) {
  // ACTE is written as text, and readFilings parses it back to an int.
  Row filing{{QStringLiteral("CODESOCIETE"), month.codeSociete},
             {QStringLiteral("ANNEE"), month.year},
             {QStringLiteral("MOIS"), month.month},
             {QStringLiteral("NUMERODEPOT"), number},
             {QStringLiteral("ACTE"), QString::number(act)},
             {QStringLiteral("FICHIER"), name},
             {QStringLiteral("DATEDEPOT"), made}};
  store.post(QStringLiteral("TEJDEPOT"), filing);
}

// One certificate of a filing in the journal; `sent` (with its fingerprint) unless cancelled.
void recordLine(RecordStore& store, const MonthCertificates& month, int number,
                const QString& reference, const QString& action, const Certificate* sent,
                const QString& print) {
  Row row{{QStringLiteral("CODESOCIETE"), month.codeSociete},
          {QStringLiteral("ANNEE"), month.year},
          {QStringLiteral("MOIS"), month.month},
          {QStringLiteral("NUMERODEPOT"), number},
          {QStringLiteral("REFERENCE"), reference},
          {QStringLiteral("ACTION"), action}};
  // A cancellation carries no certificate, so its line keeps only the key, the reference and "C".
  // Later look-ups read that line as not held.
  if (sent) {
    // What the platform now holds for the beneficiary, for the reconciliation.
    row.insert(QStringLiteral("EMPREINTE"), print);
    row.insert(QStringLiteral("TYPEIDENTIFIANT"), QString::number(sent->beneficiary.idType));
    row.insert(QStringLiteral("BENEFICIAIRE"), sent->beneficiary.identifier);
    row.insert(QStringLiteral("NOMBENEFICIAIRE"), sent->beneficiary.name);
    // Amounts go back from millimes to the currency unit: 1234500 millimes is written as 1234.5.
    row.insert(QStringLiteral("MONTANTBRUT"), double(sent->totalGross()) / 1000.0);
    row.insert(QStringLiteral("MONTANTRETENUE"), double(sent->totalWithheld()) / 1000.0);
  }
  store.post(QStringLiteral("TEJCERTIFICAT"), row);
}

// A file of the month being written under its temporary name, with its filing.
struct Output {
  // The act selects this output's slot in fileMonth's array. The added and modified counts feed
  // the message shown once the file is written.
  int act = 0;
  int number = 0;
  QString name;
  QString temporary;
  std::unique_ptr<QSaveFile> file;
  std::unique_ptr<FileWriter> writer;
  int added = 0;
  int modified = 0;
};

QString monthText(int year, int month) {
  // The month is padded to two digits: month 3 of 2024 gives "03/2024".
  return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

// What an earlier run stopped on the way left in the folder for the month's files: a temporary
// file whose filing the journal holds is put in place, any other is removed, and so is a file
// under a final name the journal never recorded for the month. One message for each.
QStringList finishInterrupted(const QDir& folder, const MonthCertificates& month,
                              const QList<Filing>& filings) {
  QStringList messages;
  // Both acts are looked at whatever act is being filed, since a run may have stopped in either.
  for (const int act : {0, 1}) {
    const QString name = fileName(month.declarant, month.year, month.month, act);
    const QString path = folder.filePath(name);
    for (const QString& temporary : folder.entryList(
             {u'.' + name + QStringLiteral(".*") + kTemporarySuffix}, QDir::Files | QDir::Hidden)) {
      // Skipping the leading dot, the name and the dot after it, then dropping the suffix, leaves
      // "<number>-<stamp>". For example, ".X.3-20240410123000.tej-en-cours" gives "3" and
      // "20240410123000".
      const QStringList parts =
          temporary.mid(name.size() + 2).chopped(kTemporarySuffix.size()).split(u'-');
      const auto recorded =
          std::find_if(filings.cbegin(), filings.cend(), [&](const Filing& filing) {
            return parts.size() == 2 && filing.file == name &&
                   QString::number(filing.number) == parts[0] &&
                   filing.made.toString(kStampFormat) == parts[1];
          });
      // A temporary file is renamed only when its filing is in the journal and the final name is
      // still free. In every other case, including a refused rename, the file is removed.
      if (recorded != filings.cend() && !QFileInfo::exists(path) &&
          QFile::rename(folder.filePath(temporary), path)) {
        messages << QStringLiteral(
                        "Le fichier TEJ %1 d'un dépôt interrompu, enregistré au journal le %2, a "
                        "été mis en place.")
                        .arg(path, recorded->made.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
      } else if (QFile::remove(folder.filePath(temporary))) {
        messages << QStringLiteral(
                        "Le fichier temporaire %1 d'un dépôt interrompu, absent du journal, a été "
                        "supprimé.")
                        .arg(folder.filePath(temporary));
      }
    }
    // A final file counts as known when any filing of the month recorded its name. Only the name
    // is compared, not the number or the time.
    const bool known = std::any_of(filings.cbegin(), filings.cend(),
                                   [&](const Filing& filing) { return filing.file == name; });
    if (!known && QFileInfo::exists(path) && QFile::remove(path))
      messages << QStringLiteral(
                      "Le fichier %1, qu'aucun dépôt du journal n'a enregistré (écriture "
                      "interrompue), a été supprimé.")
                      .arg(path);
  }
  return messages;
}

}  // namespace

// The stamp is made's time in kStampFormat, which finishInterrupted compares with the journal's
// DATEDEPOT.
QString temporaryFileName(const QString& name, int number, const QDateTime& made) {
  return QStringLiteral(".%1.%2-%3%4")
      .arg(name)
      .arg(number)
      .arg(made.toString(kStampFormat), kTemporarySuffix);
}

QString MonthState::description() const {
  // The date shown is that of the last filing in NUMERODEPOT order. The deadline always ends the
  // text.
  QString text =
      filings.isEmpty()
          ? QStringLiteral("Non déposé")
          : QStringLiteral("Déposé le %1").arg(values::dateText(filings.constLast().made.date()));
  if (pending(0) || pending(1)) {
    text += QStringLiteral(
                " ; modifications en attente : %1 nouveau(x), %2 modifié(s), %3 "
                "annulé(s)")
                .arg(toAdd)
                .arg(toModify)
                .arg(toCancel);
  } else if (!filings.isEmpty()) {
    text += QStringLiteral(" ; à jour");
  }
  return text + QStringLiteral(" ; échéance le %1").arg(values::dateText(deadline));
}

// Works on certificates already read and kept. Besides the counts, it lists the certificates to
// add and to modify, and the references to cancel.
MonthState monthState(const QSqlDatabase& db, const MonthCertificates& month) {
  Journal journal(db, month.codeSociete, month.year, month.month);
  MonthState state;
  state.deadline = deadline(month.year, month.month);
  state.filings = journal.filings();
  for (const Certificate& c : month.certificates) {
    QString print;
    const QString action = journal.pendingAction(c, print);
    countPending(action, state);
    if (action == QLatin1String("A")) state.added << c;
    if (action == QLatin1String("M")) state.modified << c;
  }
  state.cancelled = journal.cancelled();
  state.toCancel = int(state.cancelled.size());
  return state;
}

MonthState monthState(const QSqlDatabase& db, const QString& codeSociete, int year, int month,
                      MonthCertificates* checked) {
  Journal journal(db, codeSociete, year, month);
  MonthState state;
  state.deadline = deadline(year, month);
  state.filings = journal.filings();
  // The month is streamed, so only counts are kept. cancelledCount is valid here because the
  // callback passes every certificate through pendingAction.
  MonthCertificates read = readMonth(db, codeSociete, year, month, [&](const Certificate& c) {
    QString print;
    countPending(journal.pendingAction(c, print), state);
  });
  state.toCancel = journal.cancelledCount();
  // The caller gets the reading's errors, warnings, count and declarant. Its certificate list is
  // empty.
  if (checked) *checked = std::move(read);
  return state;
}

void refuseIfErrors(const MonthCertificates& month) {
  if (month.errors.isEmpty()) return;
  QString message = month.errors.first().text();
  // With three errors, the message is the first error followed by "(et 2 autre(s) erreur(s) …)".
  if (month.errors.size() > 1)
    message += QStringLiteral(
                   "\n(et %1 autre(s) erreur(s) : « sorel-cli tej-check » les liste "
                   "toutes)")
                   .arg(month.errors.size() - 1);
  throw Error(message);
}

FilingResult fileMonth(const QSqlDatabase& db, const QString& codeSociete, int year, int month,
                       int act, const QString& directory) {
  // act -1 files whatever is pending in either act. 0 is the initial act and 1 the rectifying one.
  if (act < -1 || act > 1)
    throw Error(QStringLiteral("Acte %1 inconnu : 0 (initial) ou 1 (rectificatif).").arg(act));
  if (directory.trimmed().isEmpty())
    throw Error(QStringLiteral("Choisissez le dossier du fichier TEJ."));
  const QDir folder(directory);
  if (!folder.exists()) throw Error(QStringLiteral("Le dossier %1 n'existe pas.").arg(directory));

  // Every journal row posted below belongs to this transaction and is kept only by the commit at
  // the end.
  Transaction transaction(db);
  // A first reading checks the month and counts what is pending; a second one writes each
  // certificate into its file and the journal as it comes: no certificate is kept in memory.
  MonthCertificates certificates;
  const MonthState state = monthState(db, codeSociete, year, month, &certificates);
  FilingResult result;
  // Leftovers of an interrupted run are settled before the errors are checked, so the folder is
  // tidied even for a month that is then refused. The filings compared are those monthState read.
  result.messages = finishInterrupted(folder, certificates, state.filings);
  refuseIfErrors(certificates);
  // This second Journal is built before this run posts its own filings. Its filings list therefore
  // matches the one monthState read, and pendingAction decides as it did there.
  Journal journal(db, codeSociete, year, month);
  // The cancelled references are taken before the writing pass posts any line of this filing.
  const QStringList cancelled = state.toCancel > 0 ? journal.cancelled() : QStringList();

  QList<int> acts;
  for (const int each : {0, 1})
    if ((act == -1 || act == each) && state.pending(each)) acts << each;
  if (acts.isEmpty()) {
    // Asking for one act while only the other has changes is an error that names the act to use.
    // Having nothing pending at all only yields a message.
    if (act != -1 && state.pending(1 - act))
      throw Error(QStringLiteral("Rien à déposer en acte %1 pour %2 : les changements en attente "
                                 "vont dans un dépôt %3 (acte %4).")
                      .arg(act)
                      .arg(monthText(year, month),
                           act == 0 ? QStringLiteral("rectificatif") : QStringLiteral("initial"))
                      .arg(1 - act));
    result.messages << QStringLiteral(
                           "Rien à déposer pour %1 : aucun certificat nouveau, modifié "
                           "ou annulé depuis le dernier dépôt.")
                           .arg(monthText(year, month));
    return result;
  }
  for (const int each : acts) {
    // An existing final file stops the run before anything is posted or written.
    const QString path = folder.filePath(fileName(certificates.declarant, year, month, each));
    if (QFileInfo::exists(path))
      throw Error(QStringLiteral("Le fichier %1 existe déjà : déplacez-le (il a peut-être déjà "
                                 "été déposé) ou choisissez un autre dossier.")
                      .arg(path));
  }

  RecordStore store(db);
  // MAX is null on a first filing and toInt then gives 0. With 2 as the current maximum and both
  // acts pending, the files get numbers 3 (act 0) and 4 (act 1).
  int number =
      scalar(db,
             QStringLiteral("SELECT MAX(NUMERODEPOT) FROM TEJDEPOT WHERE CODESOCIETE = :code "
                            "AND ANNEE = :year AND MOIS = :month"),
             monthKey(codeSociete, year, month))
          .toInt();
  // The time of the filing, to the second as the journal keeps it.
  const QDateTime made = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
  QStringList temporaries;
  QStringList written;
  try {
    // The array is indexed by act: a certificate to add goes to slot 0 and one to modify to slot
    // 1. An empty slot means that act is not filed in this run.
    std::array<std::optional<Output>, 2> outputs;
    for (const int each : acts) {
      Output& output = outputs[each].emplace();
      output.act = each;
      output.number = ++number;
      output.name = fileName(certificates.declarant, year, month, each);
      // The filing is posted before its file is opened, and the temporary name carries the same
      // number and time as the journal.
      recordFiling(store, certificates, output.number, each, output.name, made);
      output.temporary = folder.filePath(temporaryFileName(output.name, output.number, made));
      output.file = std::make_unique<QSaveFile>(output.temporary);
      if (!output.file->open(QIODevice::WriteOnly))
        throw unwritable(output.temporary, output.file->errorString());
      FileContent header;
      header.declarant = certificates.declarant;
      header.act = each;
      header.year = year;
      header.month = month;
      output.writer = std::make_unique<FileWriter>(output.file.get(), header);
    }
    readMonth(db, codeSociete, year, month, [&](const Certificate& c) {
      QString print;
      const QString action = journal.pendingAction(c, print);
      const bool adding = action == QLatin1String("A");
      // Unchanged certificates are skipped, and so are those whose act has no file in this run.
      // Those stay pending for a later filing.
      if (action.isEmpty() || !outputs[adding ? 0 : 1]) return;
      Output& output = *outputs[adding ? 0 : 1];
      if (adding) {
        output.writer->add(c);
        ++output.added;
      } else {
        output.writer->modify(c);
        ++output.modified;
      }
      // The journal line gets this output's number and the fingerprint just compared. The next
      // run's look-up reads that fingerprint back as the platform's copy.
      recordLine(store, certificates, output.number, c.reference, action, &c, print);
    });
    for (std::optional<Output>& each : outputs) {
      if (!each) continue;
      Output& output = *each;
      // Cancellations go only into the rectifying file, each recorded as a "C" line without a
      // certificate.
      const QStringList gone = output.act == 1 ? cancelled : QStringList();
      for (const QString& reference : gone)
        recordLine(store, certificates, output.number, reference, QStringLiteral("C"), nullptr, {});
      output.writer->finish(gone);
      // commit puts the finished file under its temporary name. A writer failure or a refused
      // commit aborts the whole filing.
      if (output.writer->failed() || !output.file->commit())
        throw unwritable(output.temporary, output.file->errorString());
      temporaries << output.temporary;
      written << QStringLiteral(
                     "Fichier TEJ écrit : %1 (%2 certificat(s) ajouté(s), %3 modifié(s), %4 "
                     "annulé(s))")
                     .arg(folder.filePath(output.name))
                     .arg(output.added)
                     .arg(output.modified)
                     .arg(gone.size());
      result.files << folder.filePath(output.name);
    }
    transaction.commit();
  } catch (...) {
    // Files already committed under their temporary names are removed. A QSaveFile that was never
    // committed discards its content when destroyed, and the exception goes on to the caller.
    for (const QString& path : temporaries) QFile::remove(path);
    throw;
  }
  // Recorded: each file takes its name; one that cannot is put in place by the next run.
  for (qsizetype i = 0; i < temporaries.size(); ++i) {
    // temporaries, written and result.files are appended together, so one index pairs a temporary
    // with its message and its final path.
    if (QFile::rename(temporaries[i], result.files[i]))
      result.messages << written[i];
    else
      result.messages << QStringLiteral(
                             "Le fichier %1 est enregistré au journal mais n'a pas pu recevoir "
                             "son nom : il le recevra au prochain lancement de ce mois.")
                             .arg(temporaries[i]);
  }
  // result.files lists the final paths, including any whose rename is left to the next run.
  return result;
}

}  // namespace sorel::tej
