#include "forms/ui/pickerwindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sorel::ui {

PickerWindow::PickerWindow(ShellContext& context, ListDefinition list,
                           std::optional<PickerKind> kind, bool withSearch,
                           const std::optional<Statement>& statement, QWidget* parent)
    : QDialog(parent), context_(context), kind_(kind) {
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
  resize(720, 480);
}

void PickerWindow::choose(int row) {
  const Row chosenRow = session_->row(row);
  if (kind_) handOver(context_.pickers, *kind_, chosenRow);
  emit chosen(chosenRow);
  accept();
}

}  // namespace sorel::ui
