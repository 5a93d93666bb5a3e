#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "datastore/core/configuration.h"

namespace sorel::declaration {

// A set of files that replaces, as one set, the files of the same names in a folder. The files
// are written complete into a fresh folder inside the target and marked complete; commit() then
// puts the old files aside (with the stale files named at construction), moves the new ones in,
// marks the old ones replaced and deletes them. A failing step moves everything back, so the
// folder holds the old set or the new one. A run killed on the way leaves its working folders,
// which the next set made in the folder finishes: a set marked complete is moved in, any other
// is dropped and the old files put back. The folder of a swap under way is also written in a
// journal of the base (setJournal), so that the next start of a program on the base finishes or
// undoes it without waiting for a set made in that folder.
class FileSet {
 public:
  // stale: names of files the new set makes obsolete (they leave with the old set).
  FileSet(const QString& directory, QStringList stale = {});
  ~FileSet();
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // A new file of the set, open for writing.
  QFile& create(const QString& name);
  static void writeRecord(QFile& file, const QByteArray& record);

  // Makes the set the folder's files; returns their paths. Throws Error in French naming the
  // step that failed, and the files already replaced if the old ones could not all be put back.
  QStringList commit();

  // For tests: called before each step (writing, putting aside, moving in, deleting) with the
  // step and the file's name; returning true makes that step fail as a refusing disk would.
  using FailurePoint = std::function<bool(const QString& step, const QString& name)>;
  void setFailurePoint(FailurePoint failAt) { failAt_ = std::move(failAt); }

  // The journal of unfinished swaps: a text file, one folder a line. Without one, nothing is
  // recorded.
  static void setJournal(const QString& path);
  // The journal of the base a configuration names: beside its CheminBase.ini.
  static QString journalOf(const Configuration& configuration);
  // Finishes or undoes the swap of every folder in the journal and empties it; one French
  // sentence for each folder saying which was done.
  static QStringList finishInterrupted();

  // The prefixes of the working folders inside the target.
  static const QString kNewPrefix;
  static const QString kOldPrefix;
  // Written into the new folder once every file is complete (with the stale names), and into the
  // old folder once the new set is in place.
  static const QString kCompleteMark;
  static const QString kReplacedMark;

 private:
  bool step(const QString& what, const QString& name) const;
  // Finishes or undoes the swaps left in target; returns whether any was finished, undone.
  enum class Recovery { None, Finished, Undone };
  static Recovery clearLeftovers(const QDir& target);
  static void finishMovingIn(const QDir& target, const QDir& newFiles);
  static void putBack(const QDir& target, const QDir& oldFiles);
  // Moves the old files back; returns the names that could not be restored.
  QStringList restore(const QStringList& movedIn, const QStringList& putAside);

  QDir target_;
  QStringList stale_;
  QDir new_;
  QDir old_;
  std::vector<std::unique_ptr<QFile>> files_;
  FailurePoint failAt_;
  bool committed_ = false;
};

}  // namespace sorel::declaration
