#include "forms/ui/pickerwindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace sorel::ui {

PickerWindow::PickerWindow(ShellContext& context, ListDefinition list, bool withSearch,
                           const std::optional<Statement>& statement, QWidget* parent)
    : QDialog(parent), context_(context) {
  session_ =
      std::make_unique<ListSession>(context_.database(), std::move(list), context_.company.scope());
  if (statement)
    session_->open(*statement);
  else
    session_->open();
  setWindowTitle(session_->definition().title);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(makeBanner(session_->definition().banner, this));
  panel_ = new BrowsePanel(*session_, withSearch, this);
  layout->addWidget(panel_, 1);
  connect(panel_, &BrowsePanel::rowActivated, this, &PickerWindow::choose);
  // Wide enough for its columns; the rows have the focus, so that Up, Down and Enter choose at
  // once (Escape closes without choosing).
  QHeaderView* header = panel_->grid()->horizontalHeader();
  int columns = 0;
  for (int c = 0; c < header->count(); ++c) columns += header->sectionSize(c);
  resize(qBound(640, columns + 60, 1100), 480);
  panel_->grid()->setFocus();
}

std::optional<Row> PickerWindow::pick() {
  chosen_.reset();
  exec();
  return chosen_;
}

void PickerWindow::choose(int row) {
  chosen_ = session_->row(row);
  emit chosen(*chosen_);
  accept();
}

}  // namespace sorel::ui
