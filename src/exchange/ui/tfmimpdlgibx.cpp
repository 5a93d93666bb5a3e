/*
 * Provides the import window: a choice of tables, a grid of the chosen table's rows, and a preview
 * of the file being imported. Changing the choice rebuilds the grid through chooseTable from a new
 * ListSession. Importing shows the file preview, hands the work to importIntoTable, and reloads
 * the grid when rows were written. Deleting the table's rows asks for confirmation, shows the row
 * count, and always reloads the grid afterwards.
 */
#include "exchange/ui/tfmimpdlgibx.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "exchange/core/importengine.h"
#include "exchange/ui/exchangewindows.h"
#include "forms/ui/browsepanel.h"
#include "forms/ui/messages.h"

namespace sorel::ui {

using exchange::importTarget;
using exchange::importTargets;

TfmImpDlgIBX::TfmImpDlgIBX(ShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("TfmImpDlgIBX"));
  setWindowTitle(QStringLiteral("Importation de données"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Annexe à Importer"), this));
  choice_ = new QComboBox(this);
  choice_->setObjectName(QStringLiteral("AnnexeAImporter"));
  choice_->setToolTip(QStringLiteral("Veuillez importer les tables dans leur Ordre"));
  // Only targets marked for this window are offered, listed by caption. table() and the other
  // handlers look targets up again from that caption.
  for (const exchange::ImportTarget& target : importTargets())
    if (target.inImportWindow) choice_->addItem(target.caption);
  top->addWidget(choice_);
  top->addStretch();
  auto* erase = new QPushButton(QStringLiteral("Effacer les Données de l'Annexe"), this);
  erase->setObjectName(QStringLiteral("EffacerDonnees"));
  auto* run = new QPushButton(QStringLiteral("Importation des données"), this);
  run->setObjectName(QStringLiteral("ImportationDonnees"));
  top->addWidget(erase);
  top->addWidget(run);
  layout->addLayout(top);

  pages_ = new QTabWidget(this);
  tablePage_ = new QWidget(pages_);
  tablePage_->setLayout(new QVBoxLayout);
  pages_->addTab(tablePage_, QStringLiteral("DBGrid"));
  preview_ = new QTableWidget(pages_);
  preview_->setObjectName(QStringLiteral("Apercu"));
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pages_->addTab(preview_, QStringLiteral("Aperçu du fichier"));
  layout->addWidget(pages_, 1);

  connect(choice_, &QComboBox::currentIndexChanged, this, &TfmImpDlgIBX::chooseTable);
  connect(erase, &QPushButton::clicked, this, &TfmImpDlgIBX::deleteRows);
  connect(run, &QPushButton::clicked, this, [this] { importFile(); });
  resize(900, 560);
  // The items were added before the signal was connected, so the first selection did not reach
  // chooseTable and it is called here.
  chooseTable();
}

QString TfmImpDlgIBX::table() const {
  return importTarget(choice_->currentText()).table;
}

void TfmImpDlgIBX::chooseTable() {
  try {
    const exchange::ImportTarget& target = importTarget(choice_->currentText());
    // The new session is built and opened before the old panel is touched, so a failure leaves the
    // previous grid and session in place.
    auto session = std::make_unique<ListSession>(
        context_.database(), exchange::tableRowsList(context_.database(), target));
    session->open();
    // The old panel is deleted before session_ is replaced, so it is gone before the session it
    // was built on is destroyed.
    delete panel_;
    panel_ = new BrowsePanel(*session, false, tablePage_);
    tablePage_->layout()->addWidget(panel_);
    session_ = std::move(session);
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

void TfmImpDlgIBX::showPreview(const QString& path) {
  preview_->clear();
  try {
    // The same preview call as the import dialog, but asking for 20 instead of 8, with columns
    // headed by their letters.
    const QList<QList<exchange::Cell>> rows = exchange::previewRows(path, 0, 20);
    int width = 0;
    for (const auto& row : rows) width = qMax(width, int(row.size()));
    preview_->setRowCount(int(rows.size()));
    preview_->setColumnCount(width);
    QStringList letters;
    for (int c = 0; c < width; ++c) letters << exchange::columnLetter(c);
    preview_->setHorizontalHeaderLabels(letters);
    // Short rows simply leave their trailing cells empty.
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < rows[r].size(); ++c)
        preview_->setItem(r, c, new QTableWidgetItem(rows[r][c].display()));
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

void TfmImpDlgIBX::importFile(const QString& given) {
  QString path = given;
  if (path.isEmpty())
    path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Fichier à importer"), {},
        QStringLiteral("Classeurs et textes (*.xls *.xlsx *.csv *.txt);;Tous les fichiers (*)"));
  if (path.isEmpty()) return;
  showPreview(path);
  // The grid is reloaded only when the import wrote rows. A cancel, a refusal or an error leaves
  // it unchanged.
  if (importIntoTable(this, context_, table(), path)) chooseTable();
}

void TfmImpDlgIBX::deleteRows() {
  try {
    const exchange::ImportTarget& target = importTarget(choice_->currentText());
    const int rows = exchange::tableRowCount(context_.database(), target.table);
    // The question includes the current row count. Declining returns without reloading.
    if (!confirm(this, exchange::deleteQuestion(target, rows))) return;
    exchange::deleteTableRows(context_.database(), target);
  } catch (const Error& error) {
    showError(this, error.message());
  }
  // Reached after a deletion or after an error, so the grid shows what the table now holds.
  chooseTable();
}

}  // namespace sorel::ui
