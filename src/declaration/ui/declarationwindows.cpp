/*
 * Builds the summary window and the file-generation window, and registers the commands that open
 * them. TFrmTableaurecap recomputes the summary with the Window variant each time it opens. It
 * shows which annexes hold rows and lists the stored rows through SummaryModel. A double-click
 * opens a change box whose Valider writes through changeSummaryAmounts and then reloads the grid.
 * Its print controls collect DocumentRequest lists handed to the context's print callback.
 * TFrmgenerationdeclaration recomputes with the Generation variant for its presence table, lists
 * check results on request, and generates the files behind a throttled progress dialog.
 */
#include "declaration/ui/declarationwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/error.h"
#include "declaration/core/generation.h"
#include "declaration/core/preflight.h"
#include "declaration/core/summarychange.h"
#include "forms/core/rowsmodel.h"
#include "forms/ui/browsepanel.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/frame.h"
#include "forms/ui/messages.h"

namespace sorel::ui {

// Both command lambdas keep references to main and to the context it returns, so these must
// outlive every call to the commands.
void registerDeclarationCommands(CommandHost& main) {
  ShellContext& context = main.context();
  main.setCommand(QStringLiteral("TFrmTableaurecap"), [&main, &context] {
    main.openChild([&] { return new TFrmTableaurecap(context); });
  });
  main.setCommand(QStringLiteral("TFrmgenerationdeclaration"), [&main, &context] {
    main.openChild([&] { return new TFrmgenerationdeclaration(context); });
  });
}

namespace {

// The order here is the column order of the grid and of headerData's titles. Count is the column
// total, 9. Reordering one without the other mislabels the columns.
enum SummaryColumn { Ordre, Libelle, Brut, Taux, Retenues, Zone1, Zone2, Zone3, Zone4, Count };

// An empty optional shows as an empty cell rather than as zero.
QString optionalText(const std::optional<double>& value, ColumnFormat format) {
  return value ? gridText(*value, format) : QString();
}

// "Société:" and "Exercice:" with the declarant code and the exercise (labels Ste, Exercice).
QHBoxLayout* companyLine(const ActiveCompany& company, QWidget* parent) {
  auto* line = new QHBoxLayout;
  const auto pair = [&](const QString& caption, const QString& name, const QString& value) {
    line->addWidget(new QLabel(caption, parent));
    auto* shown = new QLabel(value, parent);
    shown->setObjectName(name);
    shown->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79;"));
    line->addWidget(shown);
    line->addSpacing(24);
  };
  pair(QStringLiteral("Société:"), QStringLiteral("Ste"), company.CodeSociete);
  pair(QStringLiteral("Exercice:"), QStringLiteral("Exercice"), company.Exercice);
  line->addStretch();
  return line;
}

// The object name defaults to the caption, so "Valider" is named "Valider". Callers pass a name
// where two buttons share a caption, as with the two "Fermer" buttons.
QPushButton* button(const QString& caption, QWidget* parent, const QString& name = {}) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name.isEmpty() ? caption : name);
  b->setMinimumWidth(100);
  return b;
}

}  // namespace

void SummaryModel::load(const QSqlDatabase& db, const Scope& scope) {
  // Read before the reset: a failed read leaves the grid as it was.
  QList<declaration::SummaryLine> lines = declaration::readSummaryLines(db, scope);
  // The reset makes attached views drop their indexes and selection and re-query every row.
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

int SummaryModel::rowCount(const QModelIndex& parent) const {
  // The model is a flat table: only the invisible root has rows or columns.
  return parent.isValid() ? 0 : int(lines_.size());
}

int SummaryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count;
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const {
  // This guards against an index left over from before a reload that has fewer rows.
  if (!index.isValid() || index.row() >= lines_.size()) return {};
  // Ordre and the three calculated amounts are right-aligned; the raw zones and the label stay
  // left-aligned.
  const bool number = index.column() == Brut || index.column() == Taux ||
                      index.column() == Retenues || index.column() == Ordre;
  if (role == Qt::TextAlignmentRole)
    return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const auto& [row, calculated] = lines_[index.row()];
  switch (index.column()) {
    case Ordre:
      return row.ordre;
    case Libelle:
      return calculated.libelleretenue;
    case Brut:
      return optionalText(calculated.montantsbrut, ColumnFormat::Amount);
    case Taux:
      return optionalText(calculated.taux, ColumnFormat::Rate);
    case Retenues:
      return optionalText(calculated.retenues, ColumnFormat::Amount);
    case Zone1:
      return row.zone1;
    case Zone2:
      return row.zone2;
    case Zone3:
      return row.zone3;
    case Zone4:
      return row.zone4;
    default:
      return {};
  }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The titles follow SummaryColumn order, with Zone1 shown as "Type". value() returns an empty
  // string for a section past the list.
  static const QStringList titles{
      QStringLiteral("N°Enreg."),       QStringLiteral("Libéllé Retenue"),
      QStringLiteral("Montants Bruts"), QStringLiteral("Taux"),
      QStringLiteral("Retenues"),       QStringLiteral("Type"),
      QStringLiteral("Zone2"),          QStringLiteral("Zone3"),
      QStringLiteral("Zone4")};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return titles.value(section);
}

// Fills labels with one label per annex, index i for annex i + 1. Each starts at "Non" until
// showPresence runs. Object names are Pr1, then PR2 to PR7.
QGroupBox* makePresenceGroup(const QString& title, const QString& heading,
                             std::array<QLabel*, 7>& labels, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Annexe"), group), 0, 0);
  grid->addWidget(new QLabel(heading, group), 0, 1);
  for (int i = 0; i < 7; ++i) {
    grid->addWidget(new QLabel(annexes::annex(i + 1).name, group), i + 1, 0);
    labels[i] = new QLabel(QStringLiteral("Non"), group);
    labels[i]->setObjectName(i == 0 ? QStringLiteral("Pr1") : QStringLiteral("PR%1").arg(i + 1));
    labels[i]->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(labels[i], i + 1, 1);
  }
  return group;
}

// present[i] describes annex i + 1, the same indexing as labels.
void showPresence(const std::array<bool, 7>& present, const std::array<QLabel*, 7>& labels) {
  for (int i = 0; i < 7; ++i)
    labels[i]->setText(present[i] ? QStringLiteral("Oui") : QStringLiteral("Non"));
}

TFrmTableaurecap::TFrmTableaurecap(ShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("TFrmTableaurecap"));
  setWindowTitle(QStringLiteral("Tableau Récapitulatif"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(makeBanner(QStringLiteral("<<<  Tableau Récapitulatif >>>"), this));
  layout->addLayout(companyLine(context_.company, this));

  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);
  model_ = new SummaryModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->horizontalHeader()->setStretchLastSection(true);
  moveRowWithWheel(grid_);
  body->addWidget(grid_, 1);

  // The side column scrolls when the frame is lower than the print controls.
  auto* scroller = new QScrollArea(this);
  // A resizable widget lets the side panel take the area's width. Vertical scrolling only appears
  // when the frame is shorter than the panel.
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* sidePanel = new QWidget(scroller);
  auto* side = new QVBoxLayout(sidePanel);
  side->setContentsMargins(0, 0, 0, 0);
  scroller->setWidget(sidePanel);
  body->addWidget(scroller);
  side->addWidget(
      makePresenceGroup(QString(), QStringLiteral("Présent \nOui/Non"), presence_, this));

  // The change box stays hidden until a row is double-clicked.
  change_ = new QGroupBox(QStringLiteral("Changement Montant"), this);
  change_->setObjectName(QStringLiteral("ChangementMontant"));
  auto* form = new QFormLayout(change_);
  base_ = new QLineEdit(change_);
  base_->setObjectName(QStringLiteral("MontantsBruts"));
  withheld_ = new QLineEdit(change_);
  withheld_->setObjectName(QStringLiteral("MontantsRetenues"));
  for (QLineEdit* box : {base_, withheld_}) box->setAlignment(Qt::AlignRight);
  form->addRow(QStringLiteral("Montants Bruts"), base_);
  form->addRow(QStringLiteral("Montants Retenues"), withheld_);
  auto* changeButtons = new QHBoxLayout;
  QPushButton* validate = button(QStringLiteral("Valider"), change_);
  QPushButton* hide = button(QStringLiteral("Fermer"), change_, QStringLiteral("FermerChangement"));
  changeButtons->addWidget(validate);
  changeButtons->addWidget(hide);
  form->addRow(changeButtons);
  change_->hide();
  side->addWidget(change_);
  side->addWidget(buildPrintControls());
  side->addStretch();
  // The horizontal scroll bar is off, so the area is made wide enough for the panel's preferred
  // width plus 20 pixels of margin.
  scroller->setMinimumWidth(sidePanel->sizeHint().width() + 20);

  auto* buttons = new QHBoxLayout;
  QPushButton* printTable = button(QStringLiteral("Imprimer Tableau"), this);
  // Without a print callback the table print button stays disabled.
  printTable->setEnabled(bool(context_.print));
  connect(printTable, &QPushButton::clicked, this, &TFrmTableaurecap::printTable);
  QPushButton* close = button(QStringLiteral("Fermer"), this);
  buttons->addWidget(printTable);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // A double-click passes the grid row index; changeAmounts ignores indexes outside the model.
  connect(grid_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { changeAmounts(index.row()); });
  connect(validate, &QPushButton::clicked, this, &TFrmTableaurecap::validateChange);
  connect(hide, &QPushButton::clicked, change_, &QWidget::hide);
  connect(close, &QPushButton::clicked, this, [this] { closeInFrame(this); });

  // The summary is rebuilt from the annexes at every opening; a refused computation leaves the
  // grid empty rather than showing another company's lines.
  try {
    const declaration::SummaryResult result = declaration::computeSummary(
        context_.database(), context_.company, declaration::SummaryVariant::Window);
    // Presence is shown and the grid loaded only after computeSummary succeeds. On Error both
    // steps are skipped and the model stays empty.
    showPresence(result.present, presence_);
    model_->load(context_.database(), context_.company.scope());
  } catch (const Error& error) {
    showError(this, error.message());
  }
  // Columns are sized after loading so the widths fit the data. The label column is then fixed at
  // 420 pixels.
  grid_->resizeColumnsToContents();
  grid_->setColumnWidth(Libelle, 420);
  if (model_->rowCount() > 0) grid_->selectRow(0);
}

// Object names are numbered across both columns: the annex-listing boxes become CheckBox1 to
// CheckBox7 and the first-page boxes CheckBox8 to CheckBox14, followed by the fixed names 15 to
// 17.
QWidget* TFrmTableaurecap::buildPrintControls() {
  auto* group = new QGroupBox(QStringLiteral("Impression"), this);
  group->setObjectName(QStringLiteral("Impression"));
  auto* layout = new QVBoxLayout(group);
  auto* boxes = new QHBoxLayout;
  int number = 1;
  for (auto* column : {&listings_, &covers_}) {
    auto* frame = new QGroupBox(
        column == &listings_ ? QStringLiteral("Imp. Annexe") : QStringLiteral("Imp 1ère Page"),
        group);
    auto* inner = new QVBoxLayout(frame);
    for (int i = 0; i < 7; ++i) {
      auto* box = new QCheckBox(annexes::annex(i + 1).name, frame);
      box->setObjectName(QStringLiteral("CheckBox%1").arg(number++));
      (*column)[i] = box;
      inner->addWidget(box);
    }
    boxes->addWidget(frame);
  }
  layout->addLayout(boxes);
  declaration_ = new QCheckBox(QStringLiteral("Imprimer Entête\nde la Délaration"), group);
  declaration_->setObjectName(QStringLiteral("CheckBox15"));
  auto* types = new QCheckBox(QStringLiteral("Imprimer Types\nAnnexe VII"), group);
  types->setObjectName(QStringLiteral("CheckBox16"));
  auto* all = new QCheckBox(QStringLiteral("Sélectionner Tous"), group);
  all->setObjectName(QStringLiteral("CheckBox17"));
  layout->addWidget(declaration_);
  layout->addWidget(types);
  layout->addWidget(all);
  // Toggling "Sélectionner Tous" sets or clears all 14 annex boxes plus the header and types
  // boxes. The types box is captured by pointer because it is not kept as a member.
  connect(all, &QCheckBox::toggled, this, [this, types](bool on) {
    for (auto* column : {&listings_, &covers_})
      for (QCheckBox* box : *column) box->setChecked(on);
    declaration_->setChecked(on);
    types->setChecked(on);
  });
  auto* kinds = new QGroupBox(QStringLiteral("Type Déclaration"), group);
  kinds->setObjectName(QStringLiteral("RadioGroup1"));
  auto* kindLayout = new QVBoxLayout(kinds);
  // The order of these buttons fixes the declaration-kind number, 1 to 5, that printRequests
  // sends.
  for (const QString& kind : {QStringLiteral("Spontannée"), QStringLiteral("Régularisation"),
                              QStringLiteral("Correction"), QStringLiteral("Taxation"),
                              QStringLiteral("Arrêt d'Activité")}) {
    auto* radio = new QRadioButton(kind, kinds);
    kinds_ << radio;
    kindLayout->addWidget(radio);
  }
  // A kind is always checked from the start, so printRequests always finds one.
  kinds_.first()->setChecked(true);
  layout->addWidget(kinds);
  QPushButton* print = button(QStringLiteral("Imprimer"), group);
  layout->addWidget(print);
  auto* date = new QFormLayout;
  date_ = new QDateEdit(QDate::currentDate(), group);
  date_->setObjectName(QStringLiteral("DateEdit1"));
  date_->setCalendarPopup(true);
  date->addRow(QStringLiteral("Date\nDéclaration"), date_);
  layout->addLayout(date);
  QPushButton* transmittal = button(QStringLiteral("Imprimer Page Récap."), group);
  layout->addWidget(transmittal);
  connect(print, &QPushButton::clicked, this, &TFrmTableaurecap::printCommand);
  connect(transmittal, &QPushButton::clicked, this, &TFrmTableaurecap::printTransmittal);
  // The prints come from the report subsystem; without it the group is shown, disabled.
  group->setEnabled(bool(context_.print));
  return group;
}

// Requests come out in order: checked listings by annex, then checked first pages by annex, then
// the declaration header. Each annex request carries its annex number 1 to 7.
QList<DocumentRequest> TFrmTableaurecap::printRequests() const {
  const Scope scope = context_.company.scope();
  QList<DocumentRequest> documents;
  const auto annexes = [&](const QString& name, const std::array<QCheckBox*, 7>& boxes) {
    for (int i = 0; i < 7; ++i)
      if (boxes[i]->isChecked())
        documents.append({name, scope, {{QStringLiteral("annex"), i + 1}}});
  };
  annexes(QStringLiteral("annexe"), listings_);
  annexes(QStringLiteral("cover"), covers_);
  // The kind is the 1-based position of the checked radio button, so "Correction" gives 3. It
  // stays 1 if none is found checked.
  int kind = 1;
  for (int k = 0; k < kinds_.size(); ++k)
    if (kinds_[k]->isChecked()) kind = k + 1;
  if (declaration_->isChecked())
    documents.append(
        {QStringLiteral("declaration"), scope, {{QStringLiteral("declaration-kind"), kind}}});
  return documents;
}

void TFrmTableaurecap::printCommand() {
  printDocuments(printRequests());
}

// The transmittal page takes the date chosen in the date box.
void TFrmTableaurecap::printTransmittal() {
  printDocuments({{QStringLiteral("transmittal"),
                   context_.company.scope(),
                   {{QStringLiteral("date"), date_->date()}}}});
}

void TFrmTableaurecap::printTable() {
  printDocuments({{QStringLiteral("summary"), context_.company.scope(), {}}});
}

// Without a print callback every print request is silently dropped.
void TFrmTableaurecap::printDocuments(const QList<DocumentRequest>& documents) {
  if (context_.print) context_.print(documents);
}

// The grid row index is remembered in changing_ for Valider. The boxes are prefilled with the
// row's current calculated amounts in grid format, and empty amounts leave a box empty.
void TFrmTableaurecap::changeAmounts(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  changing_ = row;
  const declaration::SummaryCalculated& calculated = model_->calculated(row);
  base_->setText(optionalText(calculated.montantsbrut, ColumnFormat::Amount));
  withheld_->setText(optionalText(calculated.retenues, ColumnFormat::Amount));
  change_->setTitle(QStringLiteral("Changement Montant"));
  change_->show();
  base_->setFocus();
  base_->selectAll();
}

void TFrmTableaurecap::validateChange() {
  // A negative changing_ means no row has been picked, so nothing is written.
  if (changing_ < 0) return;
  try {
    // The ORDRE of the remembered row identifies the summary line. After a successful write the
    // grid is reloaded and the same row reselected. On Error the box stays open with the typed
    // text so it can be corrected.
    declaration::changeSummaryAmounts(context_.database(), context_.company.scope(),
                                      model_->summaryRow(changing_).ordre, base_->text(),
                                      withheld_->text());
    model_->load(context_.database(), context_.company.scope());
    grid_->selectRow(changing_);
    change_->hide();
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

TFrmgenerationdeclaration::TFrmgenerationdeclaration(ShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("TFrmgenerationdeclaration"));
  setWindowTitle(QStringLiteral("Génération des Fichiers de Déclaration"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      makeBanner(QStringLiteral("<<<  Génération des Fichiers de Déclaration >>>"), this));
  layout->addLayout(companyLine(context_.company, this));

  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);
  auto* left = new QVBoxLayout;
  body->addLayout(left, 1);
  auto* form = new QFormLayout;
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("ComboBox1"));
  // The chosen index, 0 to 2, is later passed as text to declarationKind.
  kind_->addItems({QStringLiteral("Spontané"), QStringLiteral("Régularisation"),
                   QStringLiteral("Redressement")});
  kind_->setCurrentIndex(0);
  kind_->setMaximumWidth(260);
  form->addRow(QStringLiteral("Type Déclaration"), kind_);
  auto* where = new QHBoxLayout;
  directory_ = new QLineEdit(this);
  directory_->setObjectName(QStringLiteral("DirectoryEdit1"));
  directory_->setMinimumWidth(360);
  // The output folder is remembered per company code and restored here.
  directory_->setText(declaration::rememberedFolder(context_.company.CodeSociete));
  auto* browse = new QToolButton(this);
  browse->setText(QStringLiteral("…"));
  browse->setToolTip(QStringLiteral("Choisir le répertoire"));
  where->addWidget(directory_, 1);
  where->addWidget(browse);
  form->addRow(QStringLiteral("Emplacement des Fichiers Résultats"), where);
  left->addLayout(form);
  checkList_ = new QPlainTextEdit(this);
  checkList_->setObjectName(QStringLiteral("Controle"));
  checkList_->setReadOnly(true);
  checkList_->setPlaceholderText(
      QStringLiteral("« Contrôler » liste ici, avant la génération, les valeurs que les fichiers "
                     "ne peuvent pas porter et celles qui semblent fausses."));
  left->addWidget(checkList_, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(makePresenceGroup(QStringLiteral("Présence des Annexes"),
                                    QStringLiteral("Présent \nOui/Non"), presence_, this));
  side->addStretch();
  body->addLayout(side);

  auto* buttons = new QHBoxLayout;
  QPushButton* control = button(QStringLiteral("Contrôler"), this);
  QPushButton* ok = button(QStringLiteral("OK"), this, QStringLiteral("Bitnok"));
  QPushButton* close = button(QStringLiteral("Fermer"), this, QStringLiteral("BitBtn2"));
  buttons->addWidget(control);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // The dialog opens at the current folder; cancelling returns an empty string, which keeps the
  // folder as it is.
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Emplacement des Fichiers Résultats"), directory_->text());
    if (!chosen.isEmpty()) directory_->setText(chosen);
  });
  connect(control, &QPushButton::clicked, this, &TFrmgenerationdeclaration::check);
  connect(ok, &QPushButton::clicked, this, &TFrmgenerationdeclaration::generate);
  connect(close, &QPushButton::clicked, this, [this] { closeInFrame(this); });

  // The presence table is computed with the Generation variant. An Error is shown, but the window
  // stays open with every annex shown as "Non".
  try {
    const declaration::SummaryResult result = declaration::computeSummary(
        context_.database(), context_.company, declaration::SummaryVariant::Generation);
    showPresence(result.present, presence_);
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

void TFrmgenerationdeclaration::check() {
  try {
    const declaration::CheckReport report =
        declaration::check(context_.database(), context_.company);
    // Errors and warnings from the check are merged into text lines. If there are none, a single
    // line says the files can be generated.
    QStringList lines = problemLines(report.errors, report.warnings);
    if (lines.isEmpty())
      lines << QStringLiteral("Aucun problème : les fichiers peuvent être générés.");
    checkList_->setPlainText(lines.join(QLatin1Char('\n')));
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

void TFrmgenerationdeclaration::generate() {
  context_.data->AfficherFinVerification = 0;
  // With a minimum and maximum of 0 the dialog shows a busy bar until the first step sets a real
  // maximum. There is no cancel button, and it is modal to this window.
  QProgressDialog progress(QStringLiteral("Génération des fichiers de déclaration…"), QString(), 0,
                           0, this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setCancelButton(nullptr);
  progress.setMinimumDuration(0);
  progress.show();
  QElapsedTimer shown;
  shown.start();
  // The window is repainted and the bar moved a few times a second, not at every row.
  const declaration::Progress step = [&](qint64 done, qint64 total) {
    // Updates happen at most once per 100 ms. Example: a step every millisecond repaints about ten
    // times a second, not a thousand. Counts are clamped to INT_MAX because the dialog takes int
    // values.
    if (shown.elapsed() < 100) return;
    shown.restart();
    progress.setMaximum(int(qMin<qint64>(total, INT_MAX)));
    progress.setValue(int(qMin<qint64>(done, INT_MAX)));
    // Generation runs on this thread, so events are processed here to repaint the dialog while it
    // works.
    QCoreApplication::processEvents();
  };
  try {
    declaration::generateDeclaration(
        context_.database(), context_.company,
        declaration::declarationKind(QString::number(kind_->currentIndex())), directory_->text(),
        step);
  } catch (const Error& error) {
    // On failure the dialog is closed before the error box appears. The folder is not remembered
    // and the window stays open.
    progress.close();
    showError(this, error.message());
    return;
  }
  progress.close();
  // The folder is remembered only after a successful generation, before the completion message is
  // shown and the window closes.
  declaration::rememberFolder(context_.company.CodeSociete, directory_->text());
  showInformation(this, declaration::generationDoneMessage(context_.company, directory_->text()));
  closeInFrame(this);
}

}  // namespace sorel::ui
