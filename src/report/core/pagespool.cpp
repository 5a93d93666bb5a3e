#include "report/core/pagespool.h"

#include <QDataStream>

#include "datastore/core/error.h"
#include "report/core/render.h"

namespace sorel::report {

// How the items of a page are written to the spool (found by QList's stream operators).
QDataStream& operator<<(QDataStream& out, const FontStyle& font) {
  return out << font.family << font.points << font.bold;
}

QDataStream& operator>>(QDataStream& in, FontStyle& font) {
  return in >> font.family >> font.points >> font.bold;
}

QDataStream& operator<<(QDataStream& out, const TextItem& item) {
  return out << item.rect << item.text << item.font << int(item.align) << item.rightToLeft;
}

QDataStream& operator>>(QDataStream& in, TextItem& item) {
  int align = 0;
  in >> item.rect >> item.text >> item.font >> align >> item.rightToLeft;
  item.align = Qt::Alignment(align);
  return in;
}

QDataStream& operator<<(QDataStream& out, const LineItem& item) {
  return out << item.line << item.dotted;
}

QDataStream& operator>>(QDataStream& in, LineItem& item) {
  return in >> item.line >> item.dotted;
}

namespace {

Error spoolError(const QTemporaryFile& file) {
  return Error(QStringLiteral("Le fichier temporaire de l'aperçu ne peut pas être écrit ni lu : %1")
                   .arg(file.errorString()));
}

}  // namespace

PageSpool::PageSpool() {
  if (!file_.open()) throw spoolError(file_);
}

void PageSpool::append(const Page& page) {
  if (!file_.seek(file_.size())) throw spoolError(file_);
  const qint64 at = file_.pos();
  QDataStream out(&file_);
  out << page.number << page.size << page.texts << page.lines << page.boxes;
  if (out.status() != QDataStream::Ok || !file_.flush()) throw spoolError(file_);
  offsets_ << at;
}

Page PageSpool::page(int index) const {
  if (index < 0 || index >= offsets_.size() || !file_.seek(offsets_[index]))
    throw spoolError(file_);
  Page page;
  QDataStream in(&file_);
  in >> page.number >> page.size >> page.texts >> page.lines >> page.boxes;
  if (in.status() != QDataStream::Ok) throw spoolError(file_);
  return page;
}

ProgressiveDocument::ProgressiveDocument(const PreparedReport& report, const QSqlDatabase& db)
    : report_(report) {
  checkFont(report_.definition);
  layout_ = std::make_unique<Layout>(report_.definition, report_.parameters, db);
  layOutMore(1);
}

bool ProgressiveDocument::layOutMore(int pages) {
  Page page;
  for (int i = 0; i < pages && !complete_; ++i) {
    const bool more = layout_->next(page);
    rowsRead_ = layout_->rowsRead();
    if (!more) {
      complete_ = true;
      layout_.reset();  // its query is done with
      break;
    }
    spool_.append(page);
    page = Page{};
  }
  return !complete_;
}

}  // namespace sorel::report
