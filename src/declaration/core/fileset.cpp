/*
 * Replaces a set of files in a target folder as one unit that an interrupted run can finish or
 * undo. New files are written into a hidden working folder. commit() then does the swap in order:
 * it marks the folder complete with the stale names, journals the target, and moves the files
 * being replaced into a sibling folder sharing the working folder's suffix. It then moves the new
 * files in, marks the old folder replaced and deletes both folders. clearLeftovers() reads those
 * marks to settle a swap left midway, and finishInterrupted() runs it for every journaled target.
 */
#include "declaration/core/fileset.h"

#include <unistd.h>

#include <QSaveFile>
#include <QTemporaryDir>

#include "datastore/core/error.h"

namespace sorel::declaration {

const QString FileSet::kNewPrefix = QStringLiteral(".sorel-nouveaux-");
const QString FileSet::kOldPrefix = QStringLiteral(".sorel-anciens-");
const QString FileSet::kCompleteMark = QStringLiteral(".complet");
const QString FileSet::kReplacedMark = QStringLiteral(".remplace");

namespace {

QStringList workingFolders(const QDir& target, const QString& prefix) {
  return target.entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The files of a working folder, its marks left out.
QStringList filesIn(const QDir& folder) {
  QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
  names.removeAll(FileSet::kCompleteMark);
  names.removeAll(FileSet::kReplacedMark);
  return names;
}

// Writes a mark file, flushed to the disk before the next step relies on it.
bool writeMark(const QDir& folder, const QString& mark, const QByteArray& text = {}) {
  QFile file(folder.filePath(mark));
  // fsync pushes the mark to the disk itself, so recovery after a power loss still sees it.
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() &&
         ::fsync(file.handle()) == 0;
}

QString& journalPath() {
  // The path stays empty until setJournal() is called. Until then journalFolders() returns nothing
  // and writeJournal() does nothing.
  static QString path;
  return path;
}

QStringList journalFolders() {
  QFile file(journalPath());
  if (journalPath().isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
  // The journal holds one absolute target folder per line; a missing or unreadable journal reads
  // as none.
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Rewrites the journal with these folders (removed when none), flushed to the disk before the
// swap it announces begins.
void writeJournal(const QStringList& folders) {
  if (journalPath().isEmpty()) return;
  if (folders.isEmpty()) {
    QFile::remove(journalPath());
    return;
  }
  // QSaveFile replaces the journal only on commit(), so it is never left half written. A failure
  // to open or to commit is ignored.
  QSaveFile file(journalPath());
  if (file.open(QIODevice::WriteOnly)) {
    file.write(folders.join(u'\n').toUtf8() + '\n');
    file.commit();
  }
}

}  // namespace

QString FileSet::journalOf(const Configuration& configuration) {
  return QFileInfo(configuration.iniPath)
      .absoluteDir()
      .filePath(QStringLiteral(".sorel-jeux-en-cours"));
}

void FileSet::setJournal(const QString& path) {
  journalPath() = path;
}

QStringList FileSet::finishInterrupted() {
  QStringList messages;
  const QStringList folders = journalFolders();
  for (const QString& folder : folders) {
    switch (clearLeftovers(QDir(folder))) {
      case Recovery::Finished:
        messages << QStringLiteral(
                        "Une génération interrompue dans %1 a été achevée : le nouveau jeu de "
                        "fichiers est en place.")
                        .arg(folder);
        break;
      case Recovery::Undone:
        messages << QStringLiteral(
                        "Une génération interrompue dans %1 a été défaite : l'ancien jeu de "
                        "fichiers est remis en place.")
                        .arg(folder);
        break;
      case Recovery::None:
        break;
    }
  }
  // The whole journal is cleared once every listed folder has been visited, whatever each recovery
  // did.
  if (!folders.isEmpty()) writeJournal({});
  return messages;
}

FileSet::FileSet(const QString& directory, QStringList stale)
    : target_(directory), stale_(std::move(stale)) {
  // Leftovers of an earlier swap in this folder are settled first, so this set's working folder is
  // the only one present.
  clearLeftovers(target_);
  QTemporaryDir folder(target_.filePath(kNewPrefix + QStringLiteral("XXXXXX")));
  if (!folder.isValid())
    throw Error(QStringLiteral("Impossible de créer un dossier de travail dans %1 : %2")
                    .arg(target_.path(), folder.errorString()));
  // Without this, the QTemporaryDir would delete the folder when it goes out of scope at the end
  // of the constructor.
  folder.setAutoRemove(false);
  new_ = QDir(folder.path());
  // The old folder shares the random suffix, so .sorel-nouveaux-a1b2c3 pairs with
  // .sorel-anciens-a1b2c3. It is only created by commit().
  old_ = QDir(target_.filePath(kOldPrefix + new_.dirName().mid(kNewPrefix.size())));
}

FileSet::~FileSet() {
  files_.clear();
  if (!committed_) new_.removeRecursively();
}

FileSet::Recovery FileSet::clearLeftovers(const QDir& target) {
  Recovery done = Recovery::None;
  // A complete mark finishes the new set, and the old folder is deleted without being restored.
  // Without that mark, an existing old folder means files were moved aside, so they are put back.
  for (const QString& name : workingFolders(target, kNewPrefix)) {
    const QDir newFiles(target.filePath(name));
    const QDir oldFiles(target.filePath(kOldPrefix + name.mid(kNewPrefix.size())));
    if (newFiles.exists(kCompleteMark)) {
      finishMovingIn(target, newFiles);
      done = Recovery::Finished;
    } else if (oldFiles.exists()) {
      putBack(target, oldFiles);
      done = Recovery::Undone;
    }  // else a set still being written: the folder's files were never touched
    QDir(newFiles).removeRecursively();
    QDir(oldFiles).removeRecursively();
  }
  // Any old folder still here has already lost its new folder. Without the replaced mark its files
  // come back; with the mark, the swap had ended.
  for (const QString& name : workingFolders(target, kOldPrefix)) {
    const QDir oldFiles(target.filePath(name));
    if (!oldFiles.exists(kReplacedMark)) {
      putBack(target, oldFiles);
      done = Recovery::Undone;
    } else if (done == Recovery::None) {
      done = Recovery::Finished;
    }
    QDir(oldFiles).removeRecursively();
  }
  return done;
}

// The set was complete: what is in the target under its names, or stale, is older.
void FileSet::finishMovingIn(const QDir& target, const QDir& newFiles) {
  QFile mark(newFiles.filePath(kCompleteMark));
  QStringList stale;
  if (mark.open(QIODevice::ReadOnly))
    stale = QString::fromUtf8(mark.readAll()).split(u'\n', Qt::SkipEmptyParts);
  // Stale names are removed first. Then each new file's target name is removed before the rename,
  // because QFile::rename does not overwrite an existing file.
  for (const QString& name : stale) QFile::remove(target.filePath(name));
  for (const QString& name : filesIn(newFiles)) {
    QFile::remove(target.filePath(name));
    QFile::rename(newFiles.filePath(name), target.filePath(name));
  }
}

// The set was not complete: the old files go back where their place is empty.
void FileSet::putBack(const QDir& target, const QDir& oldFiles) {
  if (!oldFiles.exists()) return;
  for (const QString& name : filesIn(oldFiles))
    if (!target.exists(name)) QFile::rename(oldFiles.filePath(name), target.filePath(name));
}

bool FileSet::step(const QString& what, const QString& name) const {
  // Returns false unless failAt_ is set and returns true for this step and name.
  return failAt_ && failAt_(what, name);
}

QFile& FileSet::create(const QString& name) {
  auto file = std::make_unique<QFile>(new_.filePath(name));
  if (step(QStringLiteral("écriture"), name) || !file->open(QIODevice::WriteOnly))
    throw Error(QStringLiteral("Impossible de créer le fichier %1 : %2 ; aucun fichier n'a été "
                               "remplacé.")
                    .arg(target_.filePath(name), file->errorString()));
  // Each file is held by unique_ptr, so the returned reference stays valid as files_ grows.
  files_.push_back(std::move(file));
  return *files_.back();
}

void FileSet::writeRecord(QFile& file, const QByteArray& record) {
  file.write(record);
  file.write("\r\n", 2);
}

QStringList FileSet::restore(const QStringList& movedIn, const QStringList& putAside) {
  QStringList notRestored;
  for (const QString& name : movedIn)
    if (!QFile::remove(target_.filePath(name))) notRestored << name;
  for (const QString& name : putAside) {
    if (notRestored.contains(name)) continue;
    if (step(QStringLiteral("remise en place"), name) ||
        !QFile::rename(old_.filePath(name), target_.filePath(name)))
      notRestored << name;
  }
  // old_ is removed only when every file went back; otherwise it still holds the ones that could
  // not be restored.
  if (notRestored.isEmpty()) old_.removeRecursively();
  return notRestored;
}

QStringList FileSet::commit() {
  QStringList names;
  for (const auto& file : files_) {
    const QString name = QFileInfo(file->fileName()).fileName();
    // Each file is flushed and fsynced before the complete mark, since that mark makes recovery
    // keep the set.
    const bool written = file->flush() && ::fsync(file->handle()) == 0 &&
                         file->error() == QFileDevice::NoError &&
                         !step(QStringLiteral("écriture"), name);
    if (!written)
      throw Error(QStringLiteral("Écriture impossible du fichier %1 : %2 ; aucun fichier n'a été "
                                 "remplacé.")
                      .arg(target_.filePath(name), file->errorString()));
    file->close();
    names << name;
  }
  // From this mark on, an interrupted swap is finished rather than undone. The mark's text is the
  // stale names, one per line, which finishMovingIn() reads.
  if (!writeMark(new_, kCompleteMark, stale_.join(u'\n').toUtf8()))
    throw Error(QStringLiteral("Écriture impossible dans %1 ; aucun fichier n'a été remplacé.")
                    .arg(new_.path()));
  QStringList previous;
  // previous lists each name the swap replaces or drops that exists now, once each.
  for (const QString& name : names + stale_)
    if (target_.exists(name) && !previous.contains(name)) previous << name;

  QStringList journal = journalFolders();
  const QString folder = target_.absolutePath();
  // The target joins the journal before any file moves, so finishInterrupted() can find it after a
  // crash.
  if (!journal.contains(folder)) writeJournal(journal << folder);
  // However the swap ends below, the folder leaves the journal when nothing is left to finish.
  struct Unjournal {
    FileSet& set;
    ~Unjournal() {
      // On a throw the working folder is removed. The journal entry stays while any working folder
      // remains here, such as an old folder that restore() could not empty.
      if (!set.committed_) set.new_.removeRecursively();
      if (!workingFolders(set.target_, kNewPrefix).isEmpty() ||
          !workingFolders(set.target_, kOldPrefix).isEmpty())
        return;
      QStringList folders = journalFolders();
      folders.removeAll(set.target_.absolutePath());
      writeJournal(folders);
    }
  } unjournal{*this};

  // mkdir fails if the folder already exists, which stops the swap before any file has moved.
  if (!target_.mkdir(old_.dirName()))
    throw Error(QStringLiteral("Impossible de créer un dossier de travail dans %1 ; aucun fichier "
                               "n'a été remplacé.")
                    .arg(target_.path()));
  QStringList putAside;
  for (const QString& name : previous) {
    if (step(QStringLiteral("mise de côté"), name) ||
        !QFile::rename(target_.filePath(name), old_.filePath(name))) {
      // When a file cannot be moved aside, the files already aside go back; no new file has been
      // moved in yet.
      const QStringList lost = restore({}, putAside);
      throw Error(QStringLiteral("Le fichier %1 n'a pas pu être mis de côté. %2")
                      .arg(target_.filePath(name), lost.isEmpty()
                                                       ? QStringLiteral("Aucun fichier n'a été "
                                                                        "remplacé.")
                                                       : QStringLiteral("Fichiers non remis en "
                                                                        "place (ils sont dans "
                                                                        "%1) : %2.")
                                                             .arg(old_.path(), lost.join(u", "))));
    }
    putAside << name;
  }
  QStringList movedIn;
  for (const QString& name : names) {
    if (step(QStringLiteral("mise en place"), name) ||
        !QFile::rename(new_.filePath(name), target_.filePath(name))) {
      // When a file cannot be moved in, the new files already in place are removed and every file
      // set aside goes back.
      const QStringList replaced = restore(movedIn, putAside);
      throw Error(
          QStringLiteral("Le fichier %1 n'a pas pu être mis en place. %2")
              .arg(target_.filePath(name),
                   replaced.isEmpty()
                       ? QStringLiteral("Les fichiers précédents ont été remis en place : aucun "
                                        "n'a été remplacé.")
                       : QStringLiteral("Fichiers déjà remplacés ou retirés : %1 (les "
                                        "précédents sont dans %2).")
                             .arg(replaced.join(u", "), old_.path())));
    }
    movedIn << name;
  }
  committed_ = true;
  // The new set is in place: the old files go; a folder left behind goes at the next run.
  writeMark(old_, kReplacedMark);
  new_.removeRecursively();
  // A failAt_ hit here leaves old_ with its mark for the next clearLeftovers() to delete.
  if (!step(QStringLiteral("suppression"), QString())) old_.removeRecursively();
  QStringList paths;
  for (const QString& name : names) paths << target_.filePath(name);
  return paths;
}

}  // namespace sorel::declaration
