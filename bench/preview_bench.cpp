// The print preview of the Annexe II listing over the benchmark company (bench/run-print-bench.sh
// makes it): time until the first page can be shown, the way the preview lays it out now (page
// by page, the pages kept on disk) against the way a preview that lays every page out before
// showing one works (every page painted into a picture kept in memory).
//   build/release/bench/preview_bench CheminBase.ini first|all|whole
//     first: until page 1 is drawn; all: then every page laid out into the spool;
//     whole: every page laid out and kept as pictures before page 1 shows.
// Run each mode in its own process under /usr/bin/time for its peak memory.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cstdio>
#include <cstring>

#include "benchsupport.h"

#include "datastore/core/activecompany.h"
#include "datastore/core/configuration.h"
#include "report/core/pagespool.h"
#include "report/core/render.h"

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: preview_bench CheminBase.ini first|all|whole\n");
    return 2;
  }
  sorel::initialiseCore();
  sorel::TDatadeclaration data(sorel::Configuration::load(QString::fromLocal8Bit(argv[1])));
  data.open();
  const QSqlDatabase db = data.database();
  const sorel::ActiveCompany company =
      sorel::openCompany(db, QStringLiteral("1234567AM000"), QStringLiteral("2023"));
  const sorel::report::PreparedReport report = sorel::report::annexListingFor(company, 2);
  const char* mode = argv[2];

  // Page 1 drawn at screen size, as the preview shows it.
  const auto draw = [](const sorel::report::Page& page) {
    QImage image(900, int(900 * page.size.height() / page.size.width()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(900 / page.size.width(), 900 / page.size.width());
    sorel::report::paintPage(painter, page);
  };

  if (std::strcmp(mode, "whole") == 0) {
    QList<QPicture> pictures;
    const double s = sorel::bench::seconds([&] {
      sorel::report::layOut(report, db, [&](const sorel::report::Page& page) {
        QPicture picture;
        QPainter painter(&picture);
        sorel::report::paintPage(painter, page);
        painter.end();
        pictures << picture;
      });
    });
    std::printf("whole %.2f %lld\n", s, qlonglong(pictures.size()));
    return 0;
  }
  int pages = 0;
  std::unique_ptr<sorel::report::ProgressiveDocument> document;
  const double first = sorel::bench::seconds([&] {
    document = std::make_unique<sorel::report::ProgressiveDocument>(report, db);
    draw(document->page(0));
  });
  double rest = 0;
  if (std::strcmp(mode, "all") == 0)
    rest = sorel::bench::seconds([&] {
      while (document->layOutMore(10)) {
      }
    });
  pages = document->pagesReady();
  std::printf("%s %.2f %.2f %d\n", mode, first, rest, pages);
  return 0;
}
