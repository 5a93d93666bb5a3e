#pragma once

#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include "declaration/core/declarationfixture.h"
#include "report/core/render.h"
#include "support/testdatabase.h"

namespace sorel::test {

// The report engine measures and paints text: it needs a GUI application (offscreen here).
inline void ensureGuiApplication() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "sorel_core_tests";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

// The laid-out document as text (see dumpPage).
inline QString dump(const report::PreparedReport& prepared, const QSqlDatabase& db) {
  QString text;
  QTextStream out(&text);
  report::writeText(prepared, db, out);
  out.flush();
  return text;
}

// One laid-out text: page, position in millimetres and the text.
struct Placed {
  int page;
  double x, y;
  QString text;
};

// Every text of a dump, in the order laid out.
inline QList<Placed> placedTexts(const QString& dumpText) {
  QList<Placed> texts;
  int page = 0;
  static const QRegularExpression heading(QStringLiteral("^=== Page (\\d+)"));
  static const QRegularExpression item(
      QStringLiteral("^\\s*([0-9.]+)\\s+([0-9.]+)\\s+[0-9.]+ [LCR]<? ?[g ] (.*)$"));
  for (const QString& line : dumpText.split(QLatin1Char('\n'))) {
    if (const auto h = heading.match(line); h.hasMatch()) {
      page = h.captured(1).toInt();
    } else if (const auto m = item.match(line); m.hasMatch()) {
      texts.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
  }
  return texts;
}

// The texts of a dump, in order.
inline QStringList textsOf(const QString& dumpText) {
  QStringList texts;
  for (const Placed& p : placedTexts(dumpText)) texts << p.text;
  return texts;
}

// The texts printed on the same line as (just after) the first text equal to caption.
inline QStringList lineAfter(const QString& dumpText, const QString& caption) {
  const QList<Placed> texts = placedTexts(dumpText);
  QStringList line;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (texts[i].text != caption) continue;
    for (const Placed& other : texts)
      if (other.page == texts[i].page && qAbs(other.y - texts[i].y) < 0.6 && other.x > texts[i].x)
        line << other.text;
    break;
  }
  return line;
}

}  // namespace sorel::test
