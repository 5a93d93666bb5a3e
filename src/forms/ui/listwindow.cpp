#include "forms/ui/listwindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "datastore/core/tablecolumns.h"
#include "forms/ui/listexchange.h"
#include "forms/ui/messages.h"

namespace sorel::ui {

ListWindow::ListWindow(ShellContext& context, ListDefinition list, EntryDefinition entry,
                       const ListButtons& captions, QWidget* parent)
    : QWidget(parent), context_(context), entry_(std::move(entry)) {
  // The rows of a company's table are never listed, nor added, for no company.
  if (!list.companyColumn.isEmpty()) context_.requireCompany();
  session_ =
      std::make_shared<ListSession>(context_.database(), std::move(list), context_.company.scope());
  session_->open();
  const ListDefinition& definition = session_->definition();
  setWindowTitle(definition.title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(makeBanner(definition.banner, this));
  body_ = new QVBoxLayout;
  layout->addLayout(body_, 1);
  listPage_ = new QWidget(this);
  auto* page = new QVBoxLayout(listPage_);
  page->setContentsMargins(0, 0, 0, 0);
  panel_ = new BrowsePanel(*session_, true, listPage_);
  page->addWidget(panel_, 1);
  buttons_ = new QHBoxLayout;
  page->addLayout(buttons_);
  body_->addWidget(listPage_, 1);

  const auto add = [this](const QString& caption, void (ListWindow::*slot)()) {
    if (caption.isEmpty()) return;
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    button->setMinimumWidth(100);
    button->setAutoDefault(true);  // Enter presses the focused button
    buttons_->addWidget(button);
    if (slot) connect(button, &QPushButton::clicked, this, slot);
  };
  add(captions.add, &ListWindow::addRow);
  add(captions.modify, &ListWindow::modifyRow);
  add(captions.remove, &ListWindow::removeRow);
  add(captions.print, nullptr);
  buttons_->addStretch();
  add(captions.import, &ListWindow::importCommand);
  add(captions.close, &ListWindow::closeCommand);
  if (QPushButton* import = button(captions.import)) {
    import->setToolTip(QStringLiteral("Importation des Données à partir d'Excel et Autres"));
    if (!listExchange().importInto)
      disableWithReason(import, QStringLiteral("l'importation n'est pas installée"));
  }
  connect(panel_, &BrowsePanel::rowActivated, this, &ListWindow::activateRow);
  // A row written by an entry window, also one this list did not open, is listed at once.
  connect(&TableWrites::instance(), &TableWrites::written, this, [this](const QString& table) {
    if (table.compare(session_->definition().table, Qt::CaseInsensitive) != 0) return;
    try {
      const int at = panel_->currentRow();
      session_->model()->refresh();
      panel_->showRows(at);
    } catch (const Error& error) {
      showError(error.message());
    }
  });
}

QPushButton* ListWindow::addButton(const QString& caption, const std::function<void()>& action) {
  if (!commands_) {
    commands_ = new QHBoxLayout;
    qobject_cast<QVBoxLayout*>(listPage_->layout())->addLayout(commands_);
    commands_->addStretch();
  }
  auto* button = new QPushButton(caption, this);
  button->setObjectName(caption);
  button->setAutoDefault(true);
  commands_->insertWidget(commands_->count() - 1, button);
  if (action)
    connect(button, &QPushButton::clicked, this, action);
  else
    disableWithReason(button, QStringLiteral("cette commande n'est pas installée"));
  return button;
}

QPushButton* ListWindow::button(const QString& caption) const {
  return caption.isEmpty() ? nullptr : findChild<QPushButton*>(caption);
}

void ListWindow::showError(const QString& message) {
  ui::showError(this, message);
}

EntryWindow* ListWindow::makeEntry(Row row, Row originalKey, QWidget* parent) {
  QPointer<BrowsePanel> panel = panel_;
  // A new row's number is provisional until it is saved: another desk may take it first.
  const QVariant provisional = originalKey.isEmpty() ? session_->numberOf(row) : QVariant();
  auto save = [session = session_, panel, provisional](Row& r, const Row& key) {
    const int shown = key.isEmpty() ? session->saveNew(r, provisional) : session->save(r, key);
    if (panel) panel->showRows(shown);
  };
  return new EntryWindow(entry_, tableColumns(session_->database(), entry_.table), std::move(row),
                         std::move(originalKey), save, parent);
}

EntryWindow* ListWindow::openEntry(Row row, Row originalKey) {
  EntryWindow* window = makeEntry(std::move(row), std::move(originalKey), this);
  showEntryInFrame(window, this);
  return window;
}

void ListWindow::addRow() {
  try {
    openEntry(session_->newRow(), {});
  } catch (const Error& error) {
    showError(error.message());
  }
}

void ListWindow::modifyRow() {
  Row row;
  try {
    row = session_->rowAsStored(panel_->currentRow());
  } catch (const Error& error) {
    showError(error.message());
    return;
  }
  if (row.isEmpty()) return;
  openEntry(row, row);  // the values read: a save after another desk changed them is refused
}

void ListWindow::removeRow() {
  if (!confirmDeletion(this)) return;
  try {
    const int at = panel_->currentRow();
    session_->remove(at);
    panel_->showRows(at);
  } catch (const Error& error) {
    showError(error.message());
  }
}

void ListWindow::keyPressEvent(QKeyEvent* event) {
  // Escape that no control took closes the list.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    closeInFrame(this);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ListWindow::closeCommand() {
  closeInFrame(this);
}

void ListWindow::importCommand() {
  if (!listExchange().importInto || !listExchange().importInto(this, context_, entry_.table))
    return;
  try {
    session_->model()->refresh();
    panel_->showRows(0);
  } catch (const Error& error) {
    showError(error.message());
  }
}

}  // namespace sorel::ui
