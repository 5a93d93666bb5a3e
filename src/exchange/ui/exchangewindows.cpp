/*
 * Connects the spreadsheet import and export to the main window and to the lists, and provides the
 * two dialogs the import uses. importIntoTable runs the whole import: choose a file, preview its
 * first rows, let ImportMappingDialog pair file columns with table columns, run importFile behind
 * a Progress window, then report success or open ImportProblemsDialog. exportListed asks for a
 * destination and hands the listed statement to exportList, again behind a Progress window. Both
 * turn any Error into a message box instead of letting it escape.
 */
#include "exchange/ui/exchangewindows.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "datastore/core/tablecolumns.h"
#include "exchange/core/exporter.h"
#include "exchange/ui/tfmimpdlgibx.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/listexchange.h"
#include "forms/ui/messages.h"

namespace sorel::ui {

using namespace exchange;

namespace {

const QString kNotImported = QStringLiteral("(non importée)");
const QString kFileFilter =
    QStringLiteral("Classeurs et textes (*.xls *.xlsx *.csv *.txt);;Tous les fichiers (*)");

// A progress window for a long command; its cancel button stops it.
struct Progress {
  // Minimum and maximum are both 0, which makes the bar a busy indicator with no percentage. The
  // window appears only if the work lasts more than 400 ms.
  Progress(QWidget* parent, const QString& label)
      : dialog(label, QStringLiteral("Annuler"), 0, 0, parent) {
    dialog.setWindowTitle(QStringLiteral("Patientez"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(400);
  }
  // Meant to be called from the long command's callback. processEvents lets the window repaint and
  // lets a click on Annuler register. The return value of false after a cancel is what the
  // callbacks hand back to stop the work.
  bool tell(const QString& text) {
    dialog.setLabelText(text);
    dialog.setValue(0);
    QApplication::processEvents();
    return !dialog.wasCanceled();
  }
  QProgressDialog dialog;
};

}  // namespace

// Both lambdas keep main and context by reference, so the CommandHost must outlive the command and
// the lists that use them.
void registerExchangeCommands(CommandHost& main) {
  ShellContext& context = main.context();
  main.setCommand(QStringLiteral("TfmImpDlgIBX"),
                  [&main, &context] { main.openChild([&] { return new TfmImpDlgIBX(context); }); });
  setListExchange({[](QWidget* parent, ShellContext& c, const QString& table) {
                     return importIntoTable(parent, c, table);
                   },
                   [](QWidget* parent, ShellContext& c, const QString& table,
                      const Statement& listed) { exportListed(parent, c, table, listed); }});
}

bool importIntoTable(QWidget* parent, ShellContext& context, const QString& table,
                     const QString& given) {
  try {
    const ImportTarget& target = importTarget(table);
    QString path = given;
    if (path.isEmpty()) {
      const QString models = context.data ? context.data->ExcelModelsDirectory : QString();
      // Starts the file chooser at the target's model file inside the models folder when one is
      // defined, otherwise at the folder itself. The folder is empty when context.data is null.
      const QString start = target.modelFile.isEmpty() ? models : modelPath(models, target);
      path = QFileDialog::getOpenFileName(parent, QStringLiteral("Fichier à importer"), start,
                                          kFileFilter);
      if (path.isEmpty()) return false;
    }
    const QSqlDatabase db = context.database();
    QStringList names;
    for (const ColumnInfo& column : tableColumns(db, target.table)) names << column.name;
    // The first preview row is treated as the headings for defaultMapping. preview.value(0) gives
    // an empty row when the file has no rows.
    const QList<QList<Cell>> preview = previewRows(path, 0, 8);
    ImportMappingDialog mapping(target, names, preview,
                                defaultMapping(target, preview.value(0), names), parent);
    if (mapping.exec() != QDialog::Accepted) return false;

    ImportOptions options;
    options.scope = context.company.scope();
    options.mapping = mapping.mapping();
    options.firstRow = mapping.firstRow();
    Progress progress(parent, QStringLiteral("Lecture du fichier…"));
    // The engine reports a row count and whether it is checking or writing. Returning the result
    // of tell lets a cancel in the window stop the import.
    options.progress = [&progress](int rows, bool writing) {
      return progress.tell(writing ? QStringLiteral("Écriture : %1 lignes").arg(rows)
                                   : QStringLiteral("Vérification : %1 lignes").arg(rows));
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportResult result;
    // The wait cursor must be restored on every path. The catch restores it and rethrows, so the
    // outer handler can still show an Error.
    try {
      result = importFile(db, path, target, options);
    } catch (...) {
      QApplication::restoreOverrideCursor();
      throw;
    }
    QApplication::restoreOverrideCursor();
    progress.dialog.reset();
    // A cancel returns without any message.
    if (result.cancelled) return false;
    // On refusal, the report is written to a log in the current folder and shown together with
    // that log's path. The function returns false, since the dialog states that nothing was
    // written.
    if (!result.ok()) {
      const QString report = problemsReport(path, result.problems, result.unlisted);
      const QString log = writeErrorLog(QDir::currentPath(), report);
      ImportProblemsDialog(report, log, parent).exec();
      return false;
    }
    showInformation(parent, importDoneMessage(result.written));
    // True only when at least one row was written. TfmImpDlgIBX uses this to decide whether to
    // reload its grid.
    return result.written > 0;
  } catch (const Error& error) {
    showError(parent, error.message());
    return false;
  }
}

void exportListed(QWidget* parent, ShellContext& context, const QString& table,
                  const Statement& listed, const QString& given) {
  try {
    const ImportTarget& target = importTarget(table);
    QString path = given;
    if (path.isEmpty()) {
      path = QFileDialog::getSaveFileName(
          parent, QStringLiteral("Export Excel"),
          QDir::current().filePath(target.caption + QStringLiteral(".xlsx")),
          QStringLiteral("Classeur Excel (*.xlsx)"));
      if (path.isEmpty()) return;
      // A name typed without an extension gets .xlsx; a name with any other extension is kept as
      // typed.
      if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");
    }
    Progress progress(parent, QStringLiteral("Export…"));
    // The parent is disabled during the export so the list cannot be changed underneath it. The
    // catch re-enables it before rethrowing.
    if (parent) parent->setEnabled(false);
    int rows = -1;
    try {
      rows = exportList(context.database(), target, listed, path, [&progress](int done) {
        return progress.tell(QStringLiteral("Export : %1 lignes").arg(done));
      });
    } catch (...) {
      if (parent) parent->setEnabled(true);
      throw;
    }
    if (parent) parent->setEnabled(true);
    progress.dialog.reset();
    // No message is shown when the count is negative, which includes the initial -1 when no count
    // was set.
    if (rows >= 0) showInformation(parent, exportDoneMessage(rows, path));
  } catch (const Error& error) {
    showError(parent, error.message());
  }
}

// target_ keeps a reference to target, so the ImportTarget must outlive the dialog.
ImportMappingDialog::ImportMappingDialog(const ImportTarget& target,
                                         const QStringList& tableColumns,
                                         const QList<QList<Cell>>& preview,
                                         const ColumnMapping& mapping, QWidget* parent)
    : QDialog(parent), target_(target), columns_(tableColumns) {
  setObjectName(QStringLiteral("CorrespondanceImportation"));
  setWindowTitle(QStringLiteral("Correspondance des colonnes : %1").arg(target.table));
  auto* layout = new QVBoxLayout(this);
  int width = 0;
  for (const auto& row : preview) width = qMax(width, int(row.size()));
  // The choices cover the widest preview row and, at least, the target's fixed column count. A
  // fixed layout therefore offers all of its columns even when the preview is short.
  width = qMax(width, int(target.fixedColumns.size()));
  // Index 0 means "not imported", and index c+1 is file column c. mapping() and setMapping() both
  // rely on this offset.
  QStringList sources{kNotImported};
  for (int c = 0; c < width; ++c) {
    const QString heading = preview.isEmpty() ? QString() : preview[0].value(c).display();
    sources << (heading.isEmpty() ? columnLetter(c)
                                  : QStringLiteral("%1 : %2").arg(columnLetter(c), heading));
  }
  grid_ = new QTableWidget(int(columns_.size()), 2, this);
  grid_->setObjectName(QStringLiteral("Correspondance"));
  grid_->setHorizontalHeaderLabels(
      {QStringLiteral("Colonne de la table"), QStringLiteral("Colonne du fichier")});
  grid_->verticalHeader()->hide();
  for (int r = 0; r < columns_.size(); ++r) {
    auto* name = new QTableWidgetItem(columns_[r]);
    name->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(r, 0, name);
    auto* box = new QComboBox(grid_);
    box->addItems(sources);
    grid_->setCellWidget(r, 1, box);
  }
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(grid_, 1);

  auto* rowLine = new QHBoxLayout;
  rowLine->addWidget(new QLabel(QStringLiteral("Première ligne de données :"), this));
  firstRow_ = new QComboBox(this);
  firstRow_->setObjectName(QStringLiteral("PremiereLigne"));
  for (int r = 1; r <= 10; ++r) firstRow_->addItem(QString::number(r));
  // Rows 1 to 10 are offered, with row 2 selected by default, which suits a file whose first row
  // holds headings.
  firstRow_->setCurrentIndex(1);
  rowLine->addWidget(firstRow_);
  rowLine->addStretch();
  layout->addLayout(rowLine);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  auto* loadButton = buttons->addButton(QStringLiteral("Charger…"), QDialogButtonBox::ActionRole);
  auto* saveButton =
      buttons->addButton(QStringLiteral("Enregistrer…"), QDialogButtonBox::ActionRole);
  auto* removeButton =
      buttons->addButton(QStringLiteral("Supprimer…"), QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(loadButton, &QPushButton::clicked, this, &ImportMappingDialog::load);
  connect(saveButton, &QPushButton::clicked, this, &ImportMappingDialog::save);
  connect(removeButton, &QPushButton::clicked, this, &ImportMappingDialog::remove);
  layout->addWidget(buttons);
  setMapping(mapping);
  resize(620, 560);
}

void ImportMappingDialog::setMapping(const ColumnMapping& mapping) {
  for (int r = 0; r < columns_.size(); ++r) {
    auto* box = qobject_cast<QComboBox*>(grid_->cellWidget(r, 1));
    // A saved source past the listed columns gets extra letter entries, because the entry at index
    // i is columnLetter(i-1). For source 10 with 5 entries, letters for columns 4 to 10 are added,
    // giving 12 entries, and index 11 is selected. An unmapped column gets -1 and therefore index
    // 0.
    const int source = mapping.value(columns_[r], -1);
    while (source + 1 >= box->count()) box->addItem(columnLetter(box->count() - 1));
    box->setCurrentIndex(source + 1);
  }
}

ColumnMapping ImportMappingDialog::mapping() const {
  ColumnMapping mapping;
  for (int r = 0; r < columns_.size(); ++r) {
    const auto* box = qobject_cast<QComboBox*>(grid_->cellWidget(r, 1));
    // Table columns left on "not imported" are omitted from the mapping, so the engine never sees
    // them.
    if (box->currentIndex() > 0) mapping.insert(columns_[r], box->currentIndex() - 1);
  }
  return mapping;
}

int ImportMappingDialog::firstRow() const {
  // The first entry reads "1", so index 0 returns row 1.
  return firstRow_->currentIndex() + 1;
}

QString ImportMappingDialog::mappingFolder() const {
  return QDir::currentPath();
}

void ImportMappingDialog::load() {
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Charger une spécification"),
      QDir(mappingFolder()).filePath(kDefaultMappingFile),
      QStringLiteral("Spécifications (*.SMI *.smi);;Tous les fichiers (*)"));
  if (path.isEmpty()) return;
  try {
    const SavedMapping mappingFile = loadSavedMapping(path);
    // A specification saved for another table is refused and reported, and the current choices are
    // kept.
    if (mappingFile.table != target_.table)
      throw Error(QStringLiteral("La spécification « %1 » est celle de la table %2, pas de %3.")
                      .arg(QFileInfo(path).fileName(), mappingFile.table, target_.table));
    setMapping(mappingFile.mapping);
    // An out-of-range saved first row is clamped into the offered list: 15 selects row 10, and 0
    // selects row 1.
    firstRow_->setCurrentIndex(qBound(0, mappingFile.firstRow - 1, firstRow_->count() - 1));
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

void ImportMappingDialog::save() {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer la spécification"),
                                   QDir(mappingFolder()).filePath(kDefaultMappingFile),
                                   QStringLiteral("Spécifications (*.SMI *.smi)"));
  if (path.isEmpty()) return;
  try {
    saveMapping(path, {target_.table, mapping(), firstRow(), 0});
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

void ImportMappingDialog::remove() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Supprimer une spécification"),
                                   mappingFolder(), QStringLiteral("Spécifications (*.SMI *.smi)"));
  // Nothing is deleted unless a file is chosen and the user confirms.
  if (path.isEmpty() ||
      !confirm(
          this,
          QStringLiteral("Supprimer la spécification « %1 » ?").arg(QFileInfo(path).fileName())))
    return;
  try {
    deleteSavedMapping(path);
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

ImportProblemsDialog::ImportProblemsDialog(const QString& report, const QString& logPath,
                                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ProblemesImportation"));
  setWindowTitle(QStringLiteral("Importation refusée"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Rien n'a été écrit. Liste enregistrée dans « %1 ».").arg(logPath), this));
  text_ = new QPlainTextEdit(report, this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(text_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
  auto* copy = buttons->addButton(QStringLiteral("Copier"), QDialogButtonBox::ActionRole);
  // Copies the whole report, not just the selection.
  connect(copy, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(text_->toPlainText()); });
  // Close is the only standard button, so the dialog always ends with reject.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(760, 420);
}

QString ImportProblemsDialog::text() const {
  return text_->toPlainText();
}

}  // namespace sorel::ui
