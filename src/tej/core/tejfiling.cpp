#include "tej/core/tejfiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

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

void writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Error(
        QStringLiteral("Écriture du fichier %1 impossible : %2").arg(path, file.errorString()));
}

void record(RecordStore& store, const MonthCertificates& month, int number,
            const FileContent& content, const QString& name) {
  Row filing{{QStringLiteral("CODESOCIETE"), month.codeSociete},
             {QStringLiteral("ANNEE"), month.year},
             {QStringLiteral("MOIS"), month.month},
             {QStringLiteral("NUMERODEPOT"), number},
             {QStringLiteral("ACTE"), QString::number(content.act)},
             {QStringLiteral("FICHIER"), name},
             {QStringLiteral("DATEDEPOT"), QDateTime::currentDateTime()}};
  store.post(QStringLiteral("TEJDEPOT"), filing);
  const auto line = [&](const QString& reference, const QString& action, const QString& print) {
    Row row{{QStringLiteral("CODESOCIETE"), month.codeSociete},
            {QStringLiteral("ANNEE"), month.year},
            {QStringLiteral("MOIS"), month.month},
            {QStringLiteral("NUMERODEPOT"), number},
            {QStringLiteral("REFERENCE"), reference},
            {QStringLiteral("ACTION"), action},
            {QStringLiteral("EMPREINTE"), print.isEmpty() ? QVariant() : QVariant(print)}};
    store.post(QStringLiteral("TEJCERTIFICAT"), row);
  };
  for (const Certificate& c : content.added) line(c.reference, QStringLiteral("A"), fingerprint(c));
  for (const Certificate& c : content.modified)
    line(c.reference, QStringLiteral("M"), fingerprint(c));
  for (const QString& reference : content.cancelled) line(reference, QStringLiteral("C"), {});
}

QString monthText(int year, int month) {
  return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

}  // namespace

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
  const QVariantMap key = monthKey(month.codeSociete, month.year, month.month);
  {
    QSqlQuery query =
        runQuery(db,
                 QStringLiteral("SELECT NUMERODEPOT, ACTE, FICHIER, DATEDEPOT FROM TEJDEPOT "
                                "WHERE CODESOCIETE = :code AND ANNEE = :year AND MOIS = :month "
                                "ORDER BY NUMERODEPOT"),
                 key);
    const QSqlRecord record = query.record();
    while (nextRecord(query))
      state.filings << Filing{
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
      state.live.remove(reference);
    else
      state.live.insert(reference, fieldValue(query, record, 2).toString());
  }
  QSet<QString> present;
  for (const Certificate& c : month.certificates) {
    present.insert(c.reference);
    const auto filed = state.live.constFind(c.reference);
    if (filed == state.live.constEnd())
      state.added << c;
    else if (filed.value() != fingerprint(c))
      state.modified << c;
  }
  QStringList gone;
  for (auto it = state.live.cbegin(); it != state.live.cend(); ++it)
    if (!present.contains(it.key())) gone << it.key();
  gone.sort();
  state.cancelled = gone;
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
  const MonthCertificates certificates = readMonth(db, codeSociete, year, month);
  refuseIfErrors(certificates);
  const MonthState state = monthState(db, certificates);

  FilingResult result;
  QList<FileContent> contents;
  for (const int each : {0, 1}) {
    if (act != -1 && act != each) continue;
    if (!state.pending(each)) continue;
    FileContent content;
    content.declarant = certificates.declarant;
    content.act = each;
    content.year = year;
    content.month = month;
    if (each == 0) {
      content.added = state.added;
    } else {
      content.modified = state.modified;
      content.cancelled = state.cancelled;
    }
    contents << content;
  }
  if (contents.isEmpty()) {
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
  for (const FileContent& content : contents) {
    const QString path = folder.filePath(fileName(content.declarant, year, month, content.act));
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
  try {
    for (const FileContent& content : contents) {
      const QString name = fileName(content.declarant, year, month, content.act);
      record(store, certificates, ++number, content, name);
      writeFile(folder.filePath(name), fileXml(content));
      result.files << folder.filePath(name);
      result.messages << QStringLiteral(
                             "Fichier TEJ écrit : %1 (%2 certificat(s) ajouté(s), %3 "
                             "modifié(s), %4 annulé(s))")
                             .arg(folder.filePath(name))
                             .arg(content.added.size())
                             .arg(content.modified.size())
                             .arg(content.cancelled.size());
    }
    transaction.commit();
  } catch (...) {
    for (const QString& path : result.files) QFile::remove(path);
    throw;
  }
  return result;
}

}  // namespace sorel::tej
