#include "tej/core/tejfiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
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

QVariantMap monthKey(const QString& codeSociete, int year, int month) {
  return {{QStringLiteral("code"), codeSociete},
          {QStringLiteral("year"), year},
          {QStringLiteral("month"), month}};
}

const QString kTemporarySuffix = QStringLiteral(".tej-en-cours");
const QString kStampFormat = QStringLiteral("yyyyMMddHHmmss");

Error unwritable(const QString& path, const QString& reason) {
  return Error(QStringLiteral("Écriture du fichier %1 impossible : %2").arg(path, reason));
}

// The journal of the month: its filings, oldest first, and what the platform holds.
struct Journal {
  QList<Filing> filings;
  QHash<QString, QString> live;  // reference -> fingerprint
};

Journal readJournal(const QSqlDatabase& db, const QString& codeSociete, int year, int month) {
  Journal journal;
  const QVariantMap key = monthKey(codeSociete, year, month);
  {
    QSqlQuery query =
        runQuery(db,
                 QStringLiteral("SELECT NUMERODEPOT, ACTE, FICHIER, DATEDEPOT FROM TEJDEPOT "
                                "WHERE CODESOCIETE = :code AND ANNEE = :year AND MOIS = :month "
                                "ORDER BY NUMERODEPOT"),
                 key);
    const QSqlRecord record = query.record();
    while (nextRecord(query))
      journal.filings << Filing{
          fieldValue(query, record, 0).toInt(), fieldValue(query, record, 1).toString().toInt(),
          fieldValue(query, record, 2).toString(), fieldValue(query, record, 3).toDateTime()};
  }
  QSqlQuery query =
      runQuery(db,
               QStringLiteral("SELECT REFERENCE, ACTION, EMPREINTE FROM TEJCERTIFICAT "
                              "WHERE CODESOCIETE = :code AND ANNEE = :year AND MOIS = :month "
                              "ORDER BY NUMERODEPOT"),
               key);
  const QSqlRecord record = query.record();
  while (nextRecord(query)) {
    const QString reference = fieldValue(query, record, 0).toString();
    if (fieldValue(query, record, 1).toString() == QLatin1String("C"))
      journal.live.remove(reference);
    else
      journal.live.insert(reference, fieldValue(query, record, 2).toString());
  }
  return journal;
}

// What the certificate is to the platform's copy: "A" never filed (or cancelled since), "M"
// filed and changed since, empty when the platform holds it as it is. `print` receives its
// fingerprint.
QString pendingAction(const Journal& journal, const Certificate& certificate, QString& print) {
  print = fingerprint(certificate);
  const auto filed = journal.live.constFind(certificate.reference);
  if (filed == journal.live.constEnd()) return QStringLiteral("A");
  return filed.value() == print ? QString() : QStringLiteral("M");
}

// The references the platform holds that the month no longer has, in order.
QStringList goneFrom(const Journal& journal, const QSet<QString>& present) {
  QStringList gone;
  for (auto it = journal.live.cbegin(); it != journal.live.cend(); ++it)
    if (!present.contains(it.key())) gone << it.key();
  gone.sort();
  return gone;
}

void recordFiling(RecordStore& store, const MonthCertificates& month, int number, int act,
                  const QString& name, const QDateTime& made) {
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
  if (sent) {
    // What the platform now holds for the beneficiary, for the reconciliation.
    row.insert(QStringLiteral("EMPREINTE"), print);
    row.insert(QStringLiteral("TYPEIDENTIFIANT"), QString::number(sent->beneficiary.idType));
    row.insert(QStringLiteral("BENEFICIAIRE"), sent->beneficiary.identifier);
    row.insert(QStringLiteral("NOMBENEFICIAIRE"), sent->beneficiary.name);
    row.insert(QStringLiteral("MONTANTBRUT"), double(sent->totalGross()) / 1000.0);
    row.insert(QStringLiteral("MONTANTRETENUE"), double(sent->totalWithheld()) / 1000.0);
  }
  store.post(QStringLiteral("TEJCERTIFICAT"), row);
}

// A file of the month being written under its temporary name, with its filing.
struct Output {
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
  return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

// What an earlier run stopped on the way left in the folder for the month's files: a temporary
// file whose filing the journal holds is put in place, any other is removed, and so is a file
// under a final name the journal never recorded for the month. One message for each.
QStringList finishInterrupted(const QDir& folder, const MonthCertificates& month,
                              const Journal& journal) {
  QStringList messages;
  for (const int act : {0, 1}) {
    const QString name = fileName(month.declarant, month.year, month.month, act);
    const QString path = folder.filePath(name);
    for (const QString& temporary : folder.entryList(
             {u'.' + name + QStringLiteral(".*") + kTemporarySuffix}, QDir::Files | QDir::Hidden)) {
      const QStringList parts =
          temporary.mid(name.size() + 2).chopped(kTemporarySuffix.size()).split(u'-');
      const auto recorded =
          std::find_if(journal.filings.cbegin(), journal.filings.cend(), [&](const Filing& filing) {
            return parts.size() == 2 && filing.file == name &&
                   QString::number(filing.number) == parts[0] &&
                   filing.made.toString(kStampFormat) == parts[1];
          });
      if (recorded != journal.filings.cend() && !QFileInfo::exists(path) &&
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
    const bool known = std::any_of(journal.filings.cbegin(), journal.filings.cend(),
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

QString temporaryFileName(const QString& name, int number, const QDateTime& made) {
  return QStringLiteral(".%1.%2-%3%4")
      .arg(name)
      .arg(number)
      .arg(made.toString(kStampFormat), kTemporarySuffix);
}

QString MonthState::description() const {
  QString text =
      filings.isEmpty()
          ? QStringLiteral("Non déposé")
          : QStringLiteral("Déposé le %1").arg(values::dateText(filings.constLast().made.date()));
  if (pending(0) || pending(1)) {
    text += QStringLiteral(
                " ; modifications en attente : %1 nouveau(x), %2 modifié(s), %3 "
                "annulé(s)")
                .arg(added.size())
                .arg(modified.size())
                .arg(cancelled.size());
  } else if (!filings.isEmpty()) {
    text += QStringLiteral(" ; à jour");
  }
  return text + QStringLiteral(" ; échéance le %1").arg(values::dateText(deadline));
}

MonthState monthState(const QSqlDatabase& db, const MonthCertificates& month) {
  MonthState state;
  state.deadline = deadline(month.year, month.month);
  const Journal journal = readJournal(db, month.codeSociete, month.year, month.month);
  state.filings = journal.filings;
  state.live = journal.live;
  QSet<QString> present;
  for (const Certificate& c : month.certificates) {
    present.insert(c.reference);
    QString print;
    const QString action = pendingAction(journal, c, print);
    if (action == QLatin1String("A"))
      state.added << c;
    else if (!action.isEmpty())
      state.modified << c;
  }
  state.cancelled = goneFrom(journal, present);
  return state;
}

void refuseIfErrors(const MonthCertificates& month) {
  if (month.errors.isEmpty()) return;
  QString message = month.errors.first().text();
  if (month.errors.size() > 1)
    message += QStringLiteral(
                   "\n(et %1 autre(s) erreur(s) : « sorel-cli tej-check » les liste "
                   "toutes)")
                   .arg(month.errors.size() - 1);
  throw Error(message);
}

FilingResult fileMonth(const QSqlDatabase& db, const QString& codeSociete, int year, int month,
                       int act, const QString& directory) {
  if (act < -1 || act > 1)
    throw Error(QStringLiteral("Acte %1 inconnu : 0 (initial) ou 1 (rectificatif).").arg(act));
  if (directory.trimmed().isEmpty())
    throw Error(QStringLiteral("Choisissez le dossier du fichier TEJ."));
  const QDir folder(directory);
  if (!folder.exists()) throw Error(QStringLiteral("Le dossier %1 n'existe pas.").arg(directory));

  Transaction transaction(db);
  const Journal journal = readJournal(db, codeSociete, year, month);
  // A first reading checks the month and counts what is pending; a second one writes each
  // certificate into its file and the journal as it comes: no certificate is kept in memory.
  int toAdd = 0;
  int toModify = 0;
  QSet<QString> present;
  const MonthCertificates certificates =
      readMonth(db, codeSociete, year, month, [&](const Certificate& c) {
        QString print;
        const QString action = pendingAction(journal, c, print);
        if (action != QLatin1String("A")) present.insert(c.reference);
        if (action == QLatin1String("A")) ++toAdd;
        if (action == QLatin1String("M")) ++toModify;
      });
  FilingResult result;
  result.messages = finishInterrupted(folder, certificates, journal);
  refuseIfErrors(certificates);
  const QStringList cancelled = goneFrom(journal, present);
  const auto pending = [&](int each) {
    return each == 0 ? toAdd > 0 : toModify > 0 || !cancelled.isEmpty();
  };

  QList<int> acts;
  for (const int each : {0, 1})
    if ((act == -1 || act == each) && pending(each)) acts << each;
  if (acts.isEmpty()) {
    if (act != -1 && pending(1 - act))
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
    const QString path = folder.filePath(fileName(certificates.declarant, year, month, each));
    if (QFileInfo::exists(path))
      throw Error(QStringLiteral("Le fichier %1 existe déjà : déplacez-le (il a peut-être déjà "
                                 "été déposé) ou choisissez un autre dossier.")
                      .arg(path));
  }

  RecordStore store(db);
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
    std::array<std::optional<Output>, 2> outputs;
    for (const int each : acts) {
      Output& output = outputs[each].emplace();
      output.act = each;
      output.number = ++number;
      output.name = fileName(certificates.declarant, year, month, each);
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
      const QString action = pendingAction(journal, c, print);
      const bool adding = action == QLatin1String("A");
      if (action.isEmpty() || !outputs[adding ? 0 : 1]) return;
      Output& output = *outputs[adding ? 0 : 1];
      if (adding) {
        output.writer->add(c);
        ++output.added;
      } else {
        output.writer->modify(c);
        ++output.modified;
      }
      recordLine(store, certificates, output.number, c.reference, action, &c, print);
    });
    for (std::optional<Output>& each : outputs) {
      if (!each) continue;
      Output& output = *each;
      const QStringList gone = output.act == 1 ? cancelled : QStringList();
      for (const QString& reference : gone)
        recordLine(store, certificates, output.number, reference, QStringLiteral("C"), nullptr, {});
      output.writer->finish(gone);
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
    for (const QString& path : temporaries) QFile::remove(path);
    throw;
  }
  // Recorded: each file takes its name; one that cannot is put in place by the next run.
  for (qsizetype i = 0; i < temporaries.size(); ++i) {
    if (QFile::rename(temporaries[i], result.files[i]))
      result.messages << written[i];
    else
      result.messages << QStringLiteral(
                             "Le fichier %1 est enregistré au journal mais n'a pas pu recevoir "
                             "son nom : il le recevra au prochain lancement de ce mois.")
                             .arg(temporaries[i]);
  }
  return result;
}

}  // namespace sorel::tej
