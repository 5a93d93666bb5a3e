#include "forms/ui/browsepanel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>
#include <QWheelEvent>

#include "datastore/core/error.h"
#include "datastore/core/tablecolumns.h"
#include "forms/core/columnwidths.h"
#include "forms/ui/messages.h"

namespace sorel::ui {
namespace {

// The search box turns typed letters into capitals.
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// The wheel rule of a grid: one row per wheel step, reading further rows when at the last.
class WheelMovesRow : public QObject {
 public:
  explicit WheelMovesRow(QTableView* grid) : QObject(grid), grid_(grid) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || watched != grid_->viewport())
      return QObject::eventFilter(watched, event);
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    QAbstractItemModel* model = grid_->model();
    if (!model || delta == 0 || model->rowCount() == 0) return true;
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    if (delta < 0 && row + 1 >= model->rowCount() && model->canFetchMore({})) model->fetchMore({});
    const int next = delta < 0 ? qMin(row + 1, model->rowCount() - 1) : qMax(0, row - 1);
    grid_->setCurrentIndex(model->index(next, qMax(0, grid_->currentIndex().column())));
    grid_->selectRow(next);
    return true;
  }

 private:
  QTableView* grid_;
};

}  // namespace

void moveRowWithWheel(QTableView* grid) {
  grid->viewport()->installEventFilter(new WheelMovesRow(grid));
}

QLabel* makeBanner(const QString& text, QWidget* parent) {
  auto* banner = new QLabel(text, parent);
  banner->setObjectName(QStringLiteral("Banner"));
  banner->setAlignment(Qt::AlignCenter);
  banner->setMinimumHeight(34);
  banner->setStyleSheet(QStringLiteral(
      "QLabel#Banner { background: #1f4e79; color: white; font-size: 13pt; font-weight: bold; "
      "border-radius: 3px; }"));
  return banner;
}

BrowsePanel::BrowsePanel(ListSession& session, bool withSearch, QWidget* parent)
    : QWidget(parent), session_(session), widthsKey_(session.definition().title) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (withSearch) {
    auto* strip = new QHBoxLayout;
    auto* prompt = new QLabel(QStringLiteral("Rechercher :"), this);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("LabChpRech"));
    caption_->setMinimumWidth(140);
    caption_->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79;"));
    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("eValChampRech"));
    searchBox_->setValidator(new UpperCase(searchBox_));
    searchBox_->setMaximumWidth(320);
    searchBox_->setPlaceholderText(QStringLiteral("cliquez un titre de colonne"));
    strip->addWidget(prompt);
    strip->addWidget(caption_);
    strip->addWidget(searchBox_);
    strip->addStretch();
    layout->addLayout(strip);
    connect(searchBox_, &QLineEdit::textChanged, this, &BrowsePanel::searchTextChanged);
    searchBox_->installEventFilter(this);
  }
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setModel(session_.model());
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setSectionsClickable(true);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setStyleSheet(QStringLiteral(
      "QTableView { selection-background-color: #0a64ad; selection-color: white; }"));
  layout->addWidget(grid_, 1);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &BrowsePanel::titleClicked);
  connect(grid_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { emit rowActivated(index.row()); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit currentRowChanged(current.row()); });
  connect(session_.model(), &QAbstractItemModel::modelReset, this, [this] { selectRow(0); });
  grid_->installEventFilter(this);
  fitColumns();
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) widthsChanged_ = true;
  });
  selectRow(0);
}

BrowsePanel::~BrowsePanel() {
  if (!widthsChanged_) return;
  QList<int> widths;
  for (int c = 0; c < grid_->horizontalHeader()->count(); ++c) widths << grid_->columnWidth(c);
  saveColumnWidths(widthsKey_, widths);
}

bool BrowsePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Enter on a row does what a double-click does; from the search box, Enter or Down goes to
  // the rows found.
  if (watched == grid_ && enter && currentRow() >= 0) {
    emit rowActivated(currentRow());
    return true;
  }
  if (watched == searchBox_ && (enter || key == Qt::Key_Down)) {
    grid_->setFocus(Qt::TabFocusReason);
    if (currentRow() < 0) selectRow(0);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

int BrowsePanel::currentRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void BrowsePanel::selectRow(int row) {
  if (row < 0 || row >= session_.model()->rowCount()) return;
  grid_->setCurrentIndex(session_.model()->index(row, 0));
  grid_->selectRow(row);
}

void BrowsePanel::showRows(int row) {
  selectRow(row >= 0 ? row : qMin(currentRow(), session_.model()->rowCount() - 1));
}

void BrowsePanel::titleClicked(int column) {
  try {
    session_.sortByColumn(column);
  } catch (const Error& error) {
    showError(this, error.message());
  }
  if (caption_) caption_->setText(session_.searchCaption());
}

void BrowsePanel::searchTextChanged(const QString& text) {
  try {
    session_.search(text);
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

void BrowsePanel::fitColumns() {
  QHeaderView* header = grid_->horizontalHeader();
  const QList<int> saved = savedColumnWidths(widthsKey_);
  if (saved.size() == header->count()) {
    for (int c = 0; c < header->count(); ++c) header->resizeSection(c, qMax(30, saved[c]));
    return;
  }
  // Widths from the titles and the first rows, at least what the column's declared width
  // needs to be readable (a list opened empty too), at most a third of a screen; a long text
  // (a designation, an address) may take a little more.
  grid_->resizeColumnsToContents();
  QList<ColumnInfo> columns;
  try {
    columns = tableColumns(session_.database(), session_.definition().table);
  } catch (const Error&) {
    // Widths from the contents alone.
  }
  const int character = grid_->fontMetrics().averageCharWidth();
  const QList<GridColumn>& shown = session_.definition().columns;
  for (int c = 0; c < header->count(); ++c) {
    int readable = 0;
    int widest = 320;
    for (const ColumnInfo& column : columns)
      if (c < shown.size() && column.name.compare(shown[c].field, Qt::CaseInsensitive) == 0) {
        readable = readableCharacters(column) * character + 12;
        if (column.width >= 60) widest = 460;
      }
    header->resizeSection(c, qBound(70, qMax(header->sectionSize(c), readable), widest));
  }
}

}  // namespace sorel::ui
