/*
 * Edits one withholding operation. The header fields live in the base EntryWindow, the detail
 * lines in a LineGrid, with help tabs beside the grid, a rate notice and two read-only total boxes
 * below. The Operation owns the lines model and performs the writes. The window gives it two
 * callbacks: one reads the form's current row, the other runs after each header write to refresh
 * the form and totals and emit written. Moving along the grid switches the help tab and, on the
 * types tab, reloads the types of the line's category. "Valider" posts the current line, then
 * every pending line, then saves, stopping with a message at the first Error.
 */
#include "withholdings/ui/tfrmsaisiemaj.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "datastore/core/tablecolumns.h"
#include "forms/core/rowsmodel.h"
#include "forms/ui/frame.h"
#include "forms/ui/messages.h"
#include "withholdings/core/lookups.h"
#include "withholdings/core/withholdinglists.h"
#include "withholdings/ui/withholdingwindows.h"

namespace sorel::ui {
namespace {

// Names the table whose columns build the form and whose key identifies a written operation.
const QString kHeaderTable = QStringLiteral("RTENUEALASOURCERECAP");

// A help page listing code texts, one a line.
QWidget* textPage(const QStringList& texts, QWidget* parent) {
  // The parent owns the label; each text is one line of the page.
  auto* label = new QLabel(texts.join(QLatin1Char('\n')), parent);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  label->setWordWrap(true);
  label->setMargin(6);
  return label;
}

// A read-only, unfocusable box, so Tab and Enter pass over it. It is named after the header column
// it shows.
QLineEdit* totalBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setAlignment(Qt::AlignRight);
  box->setMaximumWidth(160);
  box->setStyleSheet(QStringLiteral("QLineEdit { background: #ececec; font-weight: bold; }"));
  return box;
}

}  // namespace

// A key is built only for an operation already written; otherwise an empty Row is passed as key.
TFrmsaisiemaj::TFrmsaisiemaj(ShellContext& context,
                             std::unique_ptr<withholdings::Operation> operation, QWidget* parent)
    : EntryWindow(withholdings::operationEntry(), tableColumns(context.database(), kHeaderTable),
                  operation->header(),
                  operation->isWritten() ? keyOf(kHeaderTable, operation->header()) : Row{}, {},
                  parent),
      context_(context),
      operation_(std::move(operation)) {
  setObjectName(QStringLiteral("TFrmsaisiemaj"));
  // The operation reads the header from the form's record when it writes, not from a copy taken
  // now.
  operation_->setHeaderSource([this] { return record().row(); });
  // After each header write the operation hands back the stored row, which replaces the form's
  // row.
  operation_->setHeaderWritten([this](const Row& header) { headerWritten(header); });
  binder_ = new EntryBinder(*this);
  binder_->addLookup(thirdPartyLookup(context_));

  QVBoxLayout* layout = body();
  // The base window's OK / Annuler / fermer give way to this window's own buttons.
  for (const char* name : {"OK", "Annuler", "fermer"})
    if (auto* button = findChild<QPushButton*>(QString::fromLatin1(name))) button->hide();

  // The detail grid and, beside it, the help pages that follow its column.
  auto* middle = new QHBoxLayout;
  // A grid over the operation's own lines model. In detailColumns order, 7 and 8 are TAUX and
  // MONTANTRETENUE.
  grid_ = new LineGrid(operation_->lines(), {7, 8}, this);
  grid_->setObjectName(QStringLiteral("DetailGrid"));
  grid_->setMinimumSize(760, 220);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->setColumnWidth(0, 60);
  grid_->setColumnWidth(1, 90);
  grid_->setColumnWidth(2, 200);
  middle->addWidget(grid_, 3);
  help_ = new QTabWidget(this);
  help_->setObjectName(QStringLiteral("Aide"));
  help_->setFocusPolicy(Qt::NoFocus);
  help_->tabBar()->setFocusPolicy(Qt::NoFocus);  // Enter goes from the header to the grid
  help_->addTab(textPage(withholdings::categoryTexts(), help_), QStringLiteral("Annexes"));
  help_->addTab(textPage(withholdings::amountKindTexts(), help_),
                QStringLiteral("Type Mt Act.Comm."));
  help_->addTab(textPage(withholdings::exportKindTexts(), help_),
                QStringLiteral("Type Mt Act Export"));
  // The fourth tab. showHelp compares the current widget with it to know when to reload the types.
  types_ = new QTableView(help_);
  types_->setFocusPolicy(Qt::NoFocus);
  typeRows_ = std::make_unique<RowsModel>(withholdings::typeHelpColumns());
  types_->setModel(typeRows_.get());
  types_->verticalHeader()->hide();
  // The number and the rate whole, the designation in the room left (whole in its tooltip).
  QHeaderView* typeHeader = types_->horizontalHeader();
  typeHeader->setStretchLastSection(false);
  typeHeader->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Column 1 takes the remaining width and the others fit their contents, as the comment above
  // describes.
  typeHeader->setSectionResizeMode(1, QHeaderView::Stretch);
  types_->setTextElideMode(Qt::ElideRight);
  help_->addTab(types_, QStringLiteral("Types des Retenues"));
  help_->setMinimumWidth(330);
  help_->setMaximumWidth(420);
  middle->addWidget(help_, 2);
  // Each insert at count() - 1 puts the item just before the body's last item, so grid, notice and
  // totals stack in that order above it.
  layout->insertLayout(layout->count() - 1, middle, 1);

  // A rate typed other than its type's is said under the grid, for the line under the cursor.
  rateNotice_ = new QLabel(this);
  rateNotice_->setObjectName(QStringLiteral("AvisTaux"));
  rateNotice_->setStyleSheet(QStringLiteral("color: #9c5700; font-weight: bold;"));
  rateNotice_->hide();
  layout->insertWidget(layout->count() - 1, rateNotice_);

  // The header's totals under the grid.
  auto* totals = new QHBoxLayout;
  gross_ = totalBox(QStringLiteral("MONTANTBRUT"), this);
  held_ = totalBox(QStringLiteral("MONTANTRETENUE"), this);
  totals->addWidget(new QLabel(QStringLiteral("Montant Brut"), this));
  totals->addWidget(gross_);
  totals->addSpacing(20);
  totals->addWidget(new QLabel(QStringLiteral("Montant Retenue"), this));
  totals->addWidget(held_);
  totals->addStretch();
  layout->insertLayout(layout->count() - 1, totals);

  QHBoxLayout* buttons = buttonStrip();
  // Each button's object name is its caption.
  const auto add = [&](const QString& caption, void (TFrmsaisiemaj::*slot)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    button->setMinimumWidth(110);
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, slot);
  };
  add(QStringLiteral("Ajouter Ligne Détail"), &TFrmsaisiemaj::addLine);
  add(QStringLiteral("Effacer Ligne"), &TFrmsaisiemaj::deleteLine);
  auto* validateButton = new QPushButton(QStringLiteral("Valider"), this);
  validateButton->setObjectName(QStringLiteral("Valider"));
  buttons->addWidget(validateButton);
  // Closing with Accepted goes through saveChanges, which runs validate.
  connect(validateButton, &QPushButton::clicked, this, [this] { closeWith(Result::Accepted); });
  auto* closeButton = new QPushButton(QStringLiteral("Fermer"), this);
  closeButton->setObjectName(QStringLiteral("Fermer"));
  buttons->addWidget(closeButton);
  connect(closeButton, &QPushButton::clicked, this, [this] { closeInFrame(this); });

  connect(grid_, &LineGrid::columnEntered, this, &TFrmsaisiemaj::showHelp);
  // The notice follows both edits to a line and moves of the current row.
  connect(grid_->model(), &QAbstractItemModel::dataChanged, this, &TFrmsaisiemaj::showRateNotice);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TFrmsaisiemaj::showRateNotice);
  connect(grid_, &LineGrid::refused, this,
          [this](const QString& message) { showError(this, message); });
  // Run once with the form's own row to fill the totals. For an operation already written, this
  // also emits written.
  headerWritten(record().row());
  // Column 0 opens the "Annexes" tab.
  showHelp(0);
  resize(sizeHint().expandedTo(QSize(1200, 640)));
}

TFrmsaisiemaj::~TFrmsaisiemaj() {
  // The grid's model belongs to the operation: the grid lets it go first.
  grid_->setModel(nullptr);
}

// 0 gives the gross total; any other value gives the withheld total.
QString TFrmsaisiemaj::totalShown(int which) const {
  return which == 0 ? gross_->text() : held_->text();
}

// Replaces the form's row with the stored header, redraws the fields and formats both totals as
// amounts.
void TFrmsaisiemaj::headerWritten(const Row& header) {
  record().row() = header;
  showRecord();
  gross_->setText(gridText(header.value(QStringLiteral("MONTANTBRUT")), ColumnFormat::Amount));
  held_->setText(gridText(header.value(QStringLiteral("MONTANTRETENUE")), ColumnFormat::Amount));
  if (operation_->isWritten()) emit written();
}

void TFrmsaisiemaj::showHelp(int column) {
  const QString page = withholdings::helpPageOf(column);
  if (page.isEmpty()) return;
  // The loop does not stop at the first match; if two tabs shared a title, the last one would be
  // selected.
  for (int i = 0; i < help_->count(); ++i)
    if (help_->tabText(i) == page) help_->setCurrentIndex(i);
  // The types are loaded only while their tab is showing.
  if (help_->currentWidget() != types_) return;
  // The types of the line's category, as its pick list offers them.
  const QModelIndex at = grid_->currentIndex();
  // With no current cell the category is empty, and that empty string is what typesOfCategory
  // receives.
  const QString category =
      at.isValid()
          ? grid_->lines()->line(at.row()).value(QStringLiteral("CATEGORIERETENUE")).toString()
          : QString();
  try {
    typeRows_->setStatement(context_.database(), withholdings::typesOfCategory(category));
  } catch (const Error& error) {
    // On failure the tab stays open with the rows it had and a message is shown.
    showError(this, error.message());
  }
}

void TFrmsaisiemaj::showRateNotice() {
  const QModelIndex at = grid_->currentIndex();
  // Each call recomputes the notice for the current line; an empty notice hides the label.
  const QString notice =
      at.isValid() ? operation_->rateNotice(grid_->lines()->line(at.row())) : QString();
  rateNotice_->setText(notice);
  rateNotice_->setVisible(!notice.isEmpty());
}

void TFrmsaisiemaj::addLine() {
  grid_->appendLine();
}

// Nothing happens without a current cell or without confirmation. Focus returns to the grid even
// after an error.
void TFrmsaisiemaj::deleteLine() {
  const QModelIndex at = grid_->currentIndex();
  if (!at.isValid()) return;
  if (!confirmDeletion(this)) return;
  try {
    grid_->lines()->remove(at.row());
  } catch (const Error& error) {
    showError(this, error.message());
  }
  grid_->setFocus();
}

bool TFrmsaisiemaj::validate() {
  try {
    // A refused current line stops here without a message from this method; the grid reports
    // through refused.
    if (!grid_->postCurrent()) return false;
    LinesModel* lines = grid_->lines();
    // firstPending is asked again after each post, because posting changes which rows are pending;
    // -1 ends the loop. An Error from a post skips the save.
    for (int row = lines->firstPending(); row >= 0; row = lines->firstPending()) lines->post(row);
    // The operation is saved only after every line is posted.
    operation_->save();
    return true;
  } catch (const Error& error) {
    showError(this, error.message());
    return false;
  }
}

bool TFrmsaisiemaj::hasUnsavedChanges() const {
  return operation_->hasUnsavedChanges();
}

// Closing with "Oui" or F10 writes exactly as "Valider" does.
bool TFrmsaisiemaj::saveChanges() {
  return validate();
}

}  // namespace sorel::ui
