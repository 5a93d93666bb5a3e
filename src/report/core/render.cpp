#include "report/core/render.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "datastore/core/error.h"

namespace sorel::report {

void checkFont(const ReportDefinition& definition) {
  if (!QFontDatabase::families().contains(definition.fontFamily))
    throw Error(QStringLiteral("La police « %1 » n'est pas installée (paquet fonts-dejavu-core) : "
                               "l'état « %2 » ne peut pas être imprimé.")
                    .arg(definition.fontFamily, definition.name));
}

int layOut(const PreparedReport& report, const QSqlDatabase& db,
           const std::function<void(const Page& page)>& paint, const PageProgress& progress) {
  checkFont(report.definition);
  Layout layout(report.definition, report.parameters, db);
  Page page;
  int pages = 0;
  while (layout.next(page)) {
    paint(page);
    ++pages;
    if (progress && !progress(pages, layout.rowsRead()))
      throw Error(QStringLiteral("Impression annulée."));
  }
  return pages;
}

int paintReport(const PreparedReport& report, const QSqlDatabase& db, QPainter& painter,
                double deviceDpi, const std::function<void()>& newPage,
                const PageProgress& progress) {
  bool first = true;
  return layOut(
      report, db,
      [&](const Page& page) {
        if (!first) newPage();
        first = false;
        painter.save();
        scaleToDots(painter, deviceDpi);
        paintPage(painter, page);
        painter.restore();
      },
      progress);
}

int writePdf(const PreparedReport& report, const QSqlDatabase& db, const QString& path,
             const PageProgress& progress) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw Error(
        QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, file.errorString()));
  int pages = 0;
  {
    QPdfWriter writer(&file);
    writer.setResolution(int(kDotsPerInch));
    writer.setPageLayout(QPageLayout(QPageSize(report.definition.pageSize),
                                     report.definition.orientation, QMarginsF()));
    writer.setTitle(report.definition.title);
    writer.setCreator(QStringLiteral("Sorel Déclaration d'Employeur"));
    QPainter painter;
    if (!painter.begin(&writer))
      throw Error(QStringLiteral("Impossible de créer le PDF %1.").arg(path));
    try {
      pages = paintReport(
          report, db, painter, writer.resolution(), [&] { writer.newPage(); }, progress);
    } catch (...) {
      painter.end();
      file.cancelWriting();
      throw;
    }
    painter.end();
  }
  if (!file.commit())
    throw Error(
        QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, file.errorString()));
  return pages;
}

int writeText(const PreparedReport& report, const QSqlDatabase& db, QTextStream& out) {
  const QSizeF size = report.definition.pageSizeMm();
  out << QStringLiteral("# %1 : %2 (%3 x %4 mm)\n")
             .arg(report.definition.name, report.definition.title)
             .arg(qRound(size.width()))
             .arg(qRound(size.height()));
  return layOut(report, db, [&](const Page& page) { dumpPage(out, page); });
}

int writeTextFile(const PreparedReport& report, const QSqlDatabase& db, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw Error(
        QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, file.errorString()));
  QTextStream out(&file);
  const int pages = writeText(report, db, out);
  out.flush();
  if (!file.commit())
    throw Error(
        QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, file.errorString()));
  return pages;
}

}  // namespace sorel::report
