#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "datastore/core/error.h"
#include "declaration/core/fileset.h"

namespace sorel::declaration {
namespace {

void put(const QDir& dir, const QString& name, const QByteArray& text) {
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// Every file and folder of dir (hidden ones too) with its contents.
QMap<QString, QByteArray> contents(const QDir& dir) {
  QMap<QString, QByteArray> all;
  for (const QFileInfo& info :
       dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    QFile file(info.filePath());
    all.insert(info.fileName(),
               info.isDir() ? QByteArray("<dossier>")
                            : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()));
  }
  return all;
}

const QString kDeclaration = QStringLiteral("DECEMP_23");
const QString kAnnexI = QStringLiteral("ANXEMP_1_23_1");
const QString kAnnexII = QStringLiteral("ANXEMP_2_23_1");

// The old set: a declaration, Annexe I, and Annexe II which the new set no longer has; beside
// them a file that is not the set's.
void putOldSet(const QDir& dir) {
  put(dir, kDeclaration, "ancienne déclaration");
  put(dir, kAnnexI, "ancienne annexe I");
  put(dir, kAnnexII, "ancienne annexe II");
  put(dir, QStringLiteral("notes.txt"), "à garder");
}

// Writes the new set and commits it, failing the step failAt picks.
QStringList writeNewSet(const QDir& dir, const FileSet::FailurePoint& failAt = {}) {
  FileSet files(dir.path(), {kAnnexII});
  files.setFailurePoint(failAt);
  FileSet::writeRecord(files.create(kDeclaration), "nouvelle déclaration");
  FileSet::writeRecord(files.create(kAnnexI), "nouvelle annexe I");
  return files.commit();
}

const QMap<QString, QByteArray> kOld = {{kDeclaration, "ancienne déclaration"},
                                        {kAnnexI, "ancienne annexe I"},
                                        {kAnnexII, "ancienne annexe II"},
                                        {QStringLiteral("notes.txt"), "à garder"}};
const QMap<QString, QByteArray> kNew = {{kDeclaration, "nouvelle déclaration\r\n"},
                                        {kAnnexI, "nouvelle annexe I\r\n"},
                                        {QStringLiteral("notes.txt"), "à garder"}};

// Each step in turn fails: the folder keeps exactly the old set and no working folder; once no
// step fails, it holds exactly the new set, the stale Annexe II gone.
TEST(FileSet, AFailureAtAnyStepLeavesTheOldSetWhole) {
  QTemporaryDir dir;
  putOldSet(dir.path());
  for (int failing = 1;; ++failing) {
    SCOPED_TRACE(failing);
    int steps = 0;
    QString failedStep;
    const auto failAt = [&](const QString& step, const QString&) {
      if (++steps != failing) return false;
      failedStep = step;
      return true;
    };
    try {
      const QStringList paths = writeNewSet(QDir(dir.path()), failAt);
      ASSERT_TRUE(failedStep.isEmpty() || failedStep == QStringLiteral("suppression"));
      EXPECT_EQ(paths, (QStringList{QDir(dir.path()).filePath(kDeclaration),
                                    QDir(dir.path()).filePath(kAnnexI)}));
      if (failedStep.isEmpty()) {
        EXPECT_EQ(contents(dir.path()), kNew);
        EXPECT_GT(failing, 6);  // two writes, three put aside, two moved in at least
        break;
      }
      // The old files could not be deleted: they go at the next run.
      EXPECT_EQ(contents(dir.path()).size(), kNew.size() + 1);
      { FileSet next(dir.path()); }
      EXPECT_EQ(contents(dir.path()), kNew);
      putOldSet(dir.path());
      continue;
    } catch (const Error& error) {
      EXPECT_FALSE(failedStep.isEmpty());
      EXPECT_TRUE(error.message().contains(QStringLiteral("aucun"), Qt::CaseInsensitive))
          << error.message().toStdString();
    }
    EXPECT_EQ(contents(dir.path()), kOld) << failedStep.toStdString();
  }
}

// When even putting the old files back fails, the message names the files already replaced,
// and the next run puts back what it can and clears its leftovers.
TEST(FileSet, AFailedRollbackNamesTheReplacedFilesAndTheNextRunClearsUp) {
  QTemporaryDir dir;
  putOldSet(dir.path());
  const auto failAt = [](const QString& step, const QString& name) {
    return (step == QStringLiteral("mise en place") && name == kAnnexI) ||
           (step == QStringLiteral("remise en place") && name == kDeclaration);
  };
  try {
    writeNewSet(QDir(dir.path()), failAt);
    FAIL();
  } catch (const Error& error) {
    EXPECT_TRUE(
        error.message().contains(QStringLiteral("Fichiers déjà remplacés ou retirés : DECEMP_23")))
        << error.message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(kDeclaration)));
  { FileSet next(dir.path()); }
  EXPECT_EQ(contents(dir.path()), kOld);

  // A run killed while writing leaves its working folder: the next one removes it.
  QDir(dir.path()).mkdir(FileSet::kNewPrefix + QStringLiteral("abc123"));
  put(QDir(dir.path()).filePath(FileSet::kNewPrefix + QStringLiteral("abc123")), kAnnexI, "moitié");
  writeNewSet(QDir(dir.path()));
  EXPECT_EQ(contents(dir.path()), kNew);
}

// A run killed on the way: the next set made in the folder finishes a complete set and drops
// an incomplete one, so the folder holds one whole set, never a mix.
TEST(FileSet, TheNextRunFinishesOrUndoesAKilledOne) {
  struct Case {
    const char* moment;
    bool complete;                        // the new folder was marked complete
    QMap<QString, QByteArray> target;     // what the target held when killed
    QMap<QString, QByteArray> newFolder;  // new files not yet moved in
    QMap<QString, QByteArray> oldFolder;  // old files already put aside
    QMap<QString, QByteArray> expected;
    const char* said;  // what a start of a program says, with the folder in its journal
  };
  const QByteArray oldD = "ancienne déclaration", oldI = "ancienne annexe I",
                   oldII = "ancienne annexe II", newD = "nouvelle déclaration\r\n",
                   newI = "nouvelle annexe I\r\n";
  const QString notes = QStringLiteral("notes.txt");
  const Case cases[] = {
      {"pendant l'écriture",
       false,
       {{kDeclaration, oldD}, {kAnnexI, oldI}, {kAnnexII, oldII}, {notes, "à garder"}},
       {{kDeclaration, "moitié"}},
       {},
       kOld,
       nullptr},
      {"pendant la mise de côté",
       true,
       {{kAnnexI, oldI}, {kAnnexII, oldII}, {notes, "à garder"}},
       {{kDeclaration, newD}, {kAnnexI, newI}},
       {{kDeclaration, oldD}},
       kNew,
       "achevée"},
      {"pendant la mise en place",
       true,
       {{kDeclaration, newD}, {notes, "à garder"}},
       {{kAnnexI, newI}},
       {{kDeclaration, oldD}, {kAnnexI, oldI}, {kAnnexII, oldII}},
       kNew,
       "achevée"},
      {"pendant la remise en place",
       false,
       {{notes, "à garder"}},
       {},
       {{kDeclaration, oldD}, {kAnnexI, oldI}, {kAnnexII, oldII}},
       kOld,
       "défaite"},
  };
  for (const Case& c : cases)
    for (const bool atStart : {false, true}) {
      SCOPED_TRACE(c.moment);
      SCOPED_TRACE(atStart ? "au lancement suivant" : "à la génération suivante");
      QTemporaryDir dir;
      const QDir target(dir.path());
      for (auto it = c.target.cbegin(); it != c.target.cend(); ++it)
        put(target, it.key(), it.value());
      const QString newName = FileSet::kNewPrefix + QStringLiteral("tue123");
      const QString oldName = FileSet::kOldPrefix + QStringLiteral("tue123");
      target.mkdir(newName);
      for (auto it = c.newFolder.cbegin(); it != c.newFolder.cend(); ++it)
        put(target.filePath(newName), it.key(), it.value());
      if (c.complete) put(target.filePath(newName), FileSet::kCompleteMark, kAnnexII.toUtf8());
      if (!c.oldFolder.isEmpty()) target.mkdir(oldName);
      for (auto it = c.oldFolder.cbegin(); it != c.oldFolder.cend(); ++it)
        put(target.filePath(oldName), it.key(), it.value());

      if (atStart) {
        QTemporaryDir base;
        const QString journal = QDir(base.path()).filePath(QStringLiteral("journal"));
        put(QDir(base.path()), QStringLiteral("journal"), dir.path().toUtf8() + '\n');
        FileSet::setJournal(journal);
        const QStringList said = FileSet::finishInterrupted();
        FileSet::setJournal({});
        if (c.said) {
          ASSERT_EQ(said.size(), 1);
          EXPECT_TRUE(said[0].contains(QString::fromUtf8(c.said)) && said[0].contains(dir.path()))
              << said[0].toStdString();
        } else {
          EXPECT_EQ(said, QStringList());
        }
        EXPECT_FALSE(QFile::exists(journal));
      } else {
        FileSet next(dir.path());
      }
      EXPECT_EQ(contents(target), c.expected);
    }
}

// While the files are swapped, the journal of the base names the folder; once done, it is gone.
TEST(FileSet, TheSwapIsJournalledWhileItRuns) {
  QTemporaryDir dir, base;
  putOldSet(dir.path());
  const QString journal = QDir(base.path()).filePath(QStringLiteral("journal"));
  FileSet::setJournal(journal);
  QByteArray during;
  writeNewSet(dir.path(), [&](const QString& step, const QString&) {
    QFile file(journal);
    if (step == QStringLiteral("mise en place") && file.open(QIODevice::ReadOnly))
      during = file.readAll();
    return false;
  });
  FileSet::setJournal({});
  EXPECT_EQ(during, QDir(dir.path()).absolutePath().toUtf8() + '\n');
  EXPECT_FALSE(QFile::exists(journal));
  EXPECT_EQ(contents(dir.path()), kNew);
}

}  // namespace
}  // namespace sorel::declaration
