#pragma once

// What the benchmarks share: a stopwatch around one step and a fresh embedded database.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdio>

#include "datastore/core/schema.h"
#include "datastore/core/tdatadeclaration.h"
#include "forms/core/listsession.h"
#include "startup/coreinit.h"

namespace sorel::bench {

template <typename F>
double seconds(F&& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return double(timer.nsecsElapsed()) / 1e9;
}

// The n-th sample name ("SAMI 10", "SALAH 11", …): ten first words, so a search on one narrows.
inline QString sampleName(int n) {
  static const char* const names[] = {"SAMI",  "SALAH", "BEN ALI", "TRABELSI", "KHALFAOUI",
                                      "MEJRI", "SASSI", "HAMDI",   "GHARBI",   "ZOUARI"};
  return QStringLiteral("%1 %2").arg(QString::fromLatin1(names[n % 10])).arg(n);
}

// The n-th sample tax identifier, spread out of n's order.
inline QString sampleIdentifier(int n) {
  return QStringLiteral("%1A").arg(n * 7 % 9999991, 7, 10, QLatin1Char('0'));
}

// Types text one character at a time into the list's search box, timing each keystroke.
inline void typeKeys(ListSession& list, const QString& text) {
  QString typed;
  for (const QChar c : text) {
    typed += c;
    const double s = seconds([&] { list.search(typed); });
    std::printf("keystroke %s \"%s\" (%5d rows shown): %.3f s\n", qPrintable(list.searchCaption()),
                qPrintable(typed), int(list.model()->rowCount()), s);
  }
}

// An empty declaration database in dir, connected.
inline QSqlDatabase freshDatabase(const QTemporaryDir& dir) {
  initialiseCore();
  const QString path = dir.filePath(QStringLiteral("DONNEESBASE.gdb"));
  schema::createDatabase(path);
  return connectDatabase(path, QStringLiteral("bench"));
}

}  // namespace sorel::bench
