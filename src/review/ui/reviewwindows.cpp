/*
 * Builds the reconciliation and deadlines windows and registers the commands that open them.
 * TFrmrapprochement keeps the last reconciliation in year_ and filters it through shownLines into
 * model_. Printing and exporting use model_.lines(), so they output exactly the lines on screen. A
 * double-click opens TFrmdetailrapprochement, with one tab per source listing its rows and opening
 * on differingSource. TFrmecheances lists the deadlines at a chosen date and edits the
 * declaration's due day. A double-click on a deadline opens its company and exercise, then the TEJ
 * certificates or the declaration window for that obligation.
 */
#include "review/ui/reviewwindows.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "datastore/core/values.h"
#include "declaration/ui/declarationwindows.h"
#include "exchange/core/exporter.h"
#include "forms/core/rowsmodel.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/frame.h"
#include "forms/ui/messages.h"
#include "report/ui/reportpreview.h"
#include "review/core/reconciliationprints.h"
#include "review/core/reviewsettings.h"
#include "tej/ui/tejwindows.h"

namespace sorel::ui {
namespace {

QLabel* banner(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79; font-size: 11pt;"));
  return label;
}

QPushButton* button(const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  // The object name is the caption, so a button can be found by its visible text.
  b->setObjectName(caption);
  b->setMinimumWidth(100);
  return b;
}

// Whole-row, single-row selection with editing off: the grids are for reading and double-clicking.
QTableView* grid(QAbstractItemModel* model, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setObjectName(QStringLiteral("Grille"));
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

}  // namespace

void registerReviewCommands(CommandHost& main) {
  ShellContext& context = main.context();
  // The commands are named after the window classes and capture main and context by reference, so
  // both must outlive the command host.
  main.setCommand(QStringLiteral("TFrmrapprochement"), [&main, &context] {
    main.openChild([&] { return new TFrmrapprochement(context); });
  });
  main.setCommand(QStringLiteral("TFrmecheances"),
                  [&main] { main.openChild([&] { return new TFrmecheances(main); }); });
}

// The deadlines window opens by itself only when the base holds more than one company; an Error
// while counting is swallowed.
void openDeadlinesAtStart(CommandHost& main) {
  try {
    if (review::companyCount(main.context().database()) > 1)
      main.openChild([&] { return new TFrmecheances(main); });
  } catch (const Error&) {
    // No base to read: the start-up already said so.
  }
}

TFrmrapprochement::TFrmrapprochement(ShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  // The company requirement is checked first, before any widget is built.
  context_.requireCompany();
  setObjectName(QStringLiteral("TFrmrapprochement"));
  setWindowTitle(QStringLiteral("Rapprochement"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(banner(QStringLiteral("<<<  Rapprochement : Retenues Quotidiennes, Annexes, "
                                          "TEJ  >>>   %1")
                               .arg(context_.company.label()),
                           this));
  auto* top = new QHBoxLayout;
  differencesOnly_ = new QCheckBox(QStringLiteral("Écarts seulement"), this);
  differencesOnly_->setObjectName(QStringLiteral("EcartsSeulement"));
  // Checked by default, so the window opens on the differences only.
  differencesOnly_->setChecked(true);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("Compte"));
  top->addWidget(differencesOnly_);
  top->addSpacing(24);
  top->addWidget(count_, 1);
  layout->addLayout(top);
  grid_ = grid(&model_, this);
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  QPushButton* again = button(QStringLiteral("Actualiser"), this);
  QPushButton* print = button(QStringLiteral("Imprimer"), this);
  QPushButton* exportButton = button(QStringLiteral("Export Excel"), this);
  QPushButton* close = button(QStringLiteral("Fermer"), this);
  for (QPushButton* b : {again, print, exportButton}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // Toggling only re-filters the year_ already read; it does not read the base again.
  connect(differencesOnly_, &QCheckBox::toggled, this, [this] { showLines(); });
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // Runs as a modal dialog; WA_DeleteOnClose, set in openDetail, frees it once it is closed.
    if (QDialog* detail = openDetail(index.row())) detail->exec();
  });
  connect(again, &QPushButton::clicked, this, &TFrmrapprochement::refresh);
  connect(print, &QPushButton::clicked, this, &TFrmrapprochement::print);
  connect(exportButton, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Excel"),
                                                      QStringLiteral("rapprochement.xlsx"),
                                                      QStringLiteral("Classeur Excel (*.xlsx)"));
    // A cancelled dialog returns an empty path, and nothing is exported.
    if (!path.isEmpty()) exportTo(path);
  });
  connect(close, &QPushButton::clicked, this, [this] { closeInFrame(this); });
  refresh();
}

// On failure year_ is emptied, so the grid and the counts show nothing instead of stale lines;
// showLines runs in both cases.
void TFrmrapprochement::refresh() {
  try {
    year_ = review::reconcile(context_.database(), context_.company);
  } catch (const Error& error) {
    year_ = {};
    showError(this, error.message());
  }
  showLines();
}

void TFrmrapprochement::showLines() {
  model_.setLines(review::shownLines(year_, differencesOnly_->isChecked()));
  // The counts come from the whole year_, whatever the checkbox shows.
  count_->setText(QStringLiteral("%1 bénéficiaire(s), %2 écart(s)")
                      .arg(year_.lines.size())
                      .arg(year_.differences().size()));
  grid_->resizeColumnsToContents();
}

void TFrmrapprochement::print() {
  previewReport(this, context_.database(),
                review::reconciliationReport(context_.company, model_.lines()));
}

void TFrmrapprochement::exportTo(const QString& path) {
  try {
    const int rows = review::exportReconciliation(model_.lines(), path);
    showInformation(this, exchange::exportDoneMessage(rows, path));
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

QDialog* TFrmrapprochement::openDetail(int row) {
  // A row outside the model gives nullptr, and the double-click then does nothing.
  if (row < 0 || row >= model_.rowCount()) return nullptr;
  auto* detail = new TFrmdetailrapprochement(model_.line(row), this);
  detail->setAttribute(Qt::WA_DeleteOnClose);
  return detail;
}

TFrmdetailrapprochement::TFrmdetailrapprochement(const review::BeneficiaryLine& line,
                                                 QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TFrmdetailrapprochement"));
  setWindowTitle(QStringLiteral("Bénéficiaire %1 « %2 »").arg(line.key, line.name));
  resize(760, 420);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("Sources"));
  for (int i = 0; i < review::kSources; ++i) {
    const review::SourceTotal& total = line.sources.at(std::size_t(i));
    // Every source gets a table, even an empty one, so the tab indexes match the enum order.
    auto* table = new QTableWidget(int(total.rows.size()), 4, tabs_);
    table->setHorizontalHeaderLabels({QStringLiteral("Ligne"), QStringLiteral("Mois"),
                                      QStringLiteral("Brut"), QStringLiteral("Retenue")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int r = 0; r < total.rows.size(); ++r) {
      const review::SourceRow& source = total.rows.at(r);
      const QStringList texts{source.place,
                              source.month ? QString::number(source.month) : QString(),
                              gridText(source.gross, ColumnFormat::Amount),
                              gridText(source.withheld, ColumnFormat::Amount)};
      for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts.at(c));
        if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(r, c, item);
      }
    }
    table->resizeColumnsToContents();
    tabs_->addTab(table, QStringLiteral("%1 (%2)")
                             .arg(review::sourceName(review::Source(i)))
                             .arg(total.rows.size()));
  }
  // The tab index equals the enum value because the tabs were added in enum order.
  tabs_->setCurrentIndex(int(line.differingSource()));
  layout->addWidget(tabs_);
  auto* close = button(QStringLiteral("Fermer"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}

TFrmecheances::TFrmecheances(CommandHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TFrmecheances"));
  setWindowTitle(QStringLiteral("Échéances"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(banner(QStringLiteral("<<<  Échéances des Sociétés  >>>"), this));
  auto* top = new QHBoxLayout;
  date_ = new QDateEdit(QDate::currentDate(), this);
  date_->setObjectName(QStringLiteral("Date"));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QString::fromLatin1(values::kDateFormat));
  top->addWidget(new QLabel(QStringLiteral("Situation au"), this));
  top->addWidget(date_);
  top->addStretch();
  layout->addLayout(top);
  grid_ = grid(&model_, this);
  layout->addWidget(grid_, 1);

  auto* due = new QGroupBox(QStringLiteral("Échéance légale de la déclaration annuelle (à vérifier "
                                           "chaque année)"),
                            this);
  auto* dueLine = new QHBoxLayout(due);
  dueDay_ = new QSpinBox(due);
  dueDay_->setObjectName(QStringLiteral("JourEcheance"));
  // The spin boxes allow combinations such as 31 February; saveDeclarationDueDay rejects them with
  // an Error.
  dueDay_->setRange(1, 31);
  dueMonth_ = new QSpinBox(due);
  dueMonth_->setObjectName(QStringLiteral("MoisEcheance"));
  dueMonth_->setRange(1, 12);
  QPushButton* save = button(QStringLiteral("Enregistrer"), due);
  dueLine->addWidget(new QLabel(QStringLiteral("Jour"), due));
  dueLine->addWidget(dueDay_);
  dueLine->addWidget(new QLabel(QStringLiteral("Mois"), due));
  dueLine->addWidget(dueMonth_);
  dueLine->addWidget(new QLabel(QStringLiteral("de l'année suivant l'exercice"), due));
  dueLine->addWidget(save);
  dueLine->addStretch();
  layout->addWidget(due);

  auto* buttons = new QHBoxLayout;
  QPushButton* again = button(QStringLiteral("Actualiser"), this);
  QPushButton* close = button(QStringLiteral("Fermer"), this);
  buttons->addWidget(again);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // Each date change reads the deadlines again at the new date.
  connect(date_, &QDateEdit::dateChanged, this, [this] { refresh(); });
  connect(grid_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { resolve(index.row()); });
  connect(save, &QPushButton::clicked, this, &TFrmecheances::saveDueDay);
  connect(again, &QPushButton::clicked, this, &TFrmecheances::refresh);
  connect(close, &QPushButton::clicked, this, [this] { closeInFrame(this); });

  // The spin boxes are filled after the connections; that fires no save, because saving happens
  // only on the button.
  const review::DueDay current = review::declarationDueDay(host_.context().database());
  dueDay_->setValue(current.day);
  dueMonth_->setValue(current.month);
  refresh();
}

void TFrmecheances::refresh() {
  try {
    model_.setLines(review::deadlines(host_.context().database(), date_->date()));
  } catch (const Error& error) {
    model_.setLines({});
    showError(this, error.message());
  }
  grid_->resizeColumnsToContents();
}

// On failure the grid is left as it was; on success it is refreshed so the deadlines reflect the
// new due day.
void TFrmecheances::saveDueDay() {
  try {
    review::saveDeclarationDueDay(host_.context().database(),
                                  {dueDay_->value(), dueMonth_->value()});
  } catch (const Error& error) {
    showError(this, error.message());
    return;
  }
  refresh();
}

void TFrmecheances::resolve(int row) {
  if (row < 0 || row >= model_.rowCount()) return;
  const review::Deadline line = model_.line(row);
  ShellContext& context = host_.context();
  try {
    // On failure the active company stays as it was and no window opens.
    context.company = openCompany(context.database(), line.codeSociete, line.exercice);
  } catch (const Error& error) {
    showError(this, error.message());
    return;
  }
  host_.showActiveCompany();
  // A TEJ deadline opens the certificates window on the deadline's period; every other obligation
  // opens the declaration generation window.
  if (line.obligation == QLatin1String("TEJ")) {
    host_.openChild([&] {
      auto* window = new TFrmcertificatstej(context);
      window->showMonth(line.period());
      return window;
    });
  } else {
    host_.openChild([&] { return new TFrmgenerationdeclaration(context); });
  }
}

}  // namespace sorel::ui
