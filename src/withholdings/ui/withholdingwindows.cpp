/*
 * Windows for the active company's daily withholdings. registerWithholdingCommands ties four
 * command names to factories for these windows, and every constructor checks for an open company
 * before building anything. TFrmsaisie shows operations beside a grid of every detail line, plus a
 * hidden change-of-type panel, import and export buttons, and commands that work on the whole
 * exercise; each command refreshes both grids after it works. The other three windows share
 * WithholdingListWindow, whose openEntry builds a generic EntryWindow and lets the subclass's bind
 * add lookups and computations. Print menus gather a period, and for some reports a third party or
 * a type, then send one report job to context.print.
 */
#include "withholdings/ui/withholdingwindows.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "datastore/core/tablecolumns.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/listexchange.h"
#include "forms/ui/messages.h"
#include "reference/ui/referencewindows.h"
#include "withholdings/core/commands.h"
#include "withholdings/core/lookups.h"
#include "withholdings/core/operation.h"
#include "withholdings/core/withholdinglists.h"
#include "withholdings/ui/tfrmsaisiemaj.h"
#include "withholdings/ui/tfrmseldatedudau.h"

namespace sorel::ui {

// Each command captures the host and its context by reference, so the host must outlive its
// registered commands. openChild receives a factory rather than a window, so it decides when the
// window is built.
void registerWithholdingCommands(CommandHost& main) {
  ShellContext& context = main.context();
  main.setCommand(QStringLiteral("TFrmsaisie"),
                  [&main, &context] { main.openChild([&] { return new TFrmsaisie(context); }); });
  main.setCommand(QStringLiteral("TFrmretenuespersonnel"), [&main, &context] {
    main.openChild([&] { return new TFrmretenuespersonnel(context); });
  });
  main.setCommand(QStringLiteral("Tfrmristourne"), [&main, &context] {
    main.openChild([&] { return new Tfrmristourne(context); });
  });
  main.setCommand(QStringLiteral("TFrmsaisieclient"), [&main, &context] {
    main.openChild([&] { return new TFrmsaisieclient(context); });
  });
}

namespace {

// These windows work on the active company: without one they do not open.
ShellContext& withCompany(ShellContext& context) {
  // This runs inside the base-class initializer, so the throw stops construction before ListWindow
  // exists and the caller gets the Error instead of a window.
  if (!context.company.isOpen())
    throw Error(QStringLiteral("Aucune société ouverte : ouvrez d'abord une société."));
  return context;
}

}  // namespace

// ---- Lookups ---------------------------------------------------------------------------------

Lookup thirdPartyLookup(ShellContext& context) {
  // The picker and find closures hold context by reference, so the returned Lookup must not
  // outlive the shell context. find resolves a code typed into the CODE field; apply copies the
  // chosen third party into the entry row.
  return {.field = QStringLiteral("CODE"),
          .picker = [&context](EntryWindow& entry) { return new TFrmtiersselect(context, &entry); },
          .apply = fillRow(withholdings::withThirdParty),
          .find =
              [&context](const QString& text) {
                return withholdings::thirdPartyByCode(context.database(), text);
              }};
}

// Same pattern as the third-party lookup, keyed on MATRICULE and resolved by employeeByMatricule.
Lookup employeeLookup(ShellContext& context) {
  return {
      .field = QStringLiteral("MATRICULE"),
      .picker = [&context](EntryWindow& entry) { return new TFrmPERSONNELselect(context, &entry); },
      .apply = fillRow(withholdings::withEmployee),
      .find =
          [&context](const QString& text) {
            return withholdings::employeeByMatricule(context.database(), text);
          }};
}

Lookup typeLookup(ShellContext& context) {
  return {.field = QStringLiteral("TYPERETENUE"),
          .picker =
              [&context](EntryWindow& entry) {
                // The picker lists typesOfCategory of an empty category, the same list the
                // "by-type" report offers.
                return new TFrmtyperetenueselect(context, withholdings::typesOfCategory({}),
                                                 &entry);
              },
          .apply = fillRow(withholdings::withType),
          .find =
              [&context](const QString& text) {
                return withholdings::typeByNumber(context.database(), text);
              }};
}

// ---- Print menus -----------------------------------------------------------------------------

namespace {

// Builds one report job from the period dialog and, for "third-party" and "by-type", a second
// picker. Any cancel along the way prints nothing.
void printReport(QWidget* parent, ShellContext& context, const Scope& scope, const QString& source,
                 const QString& kind) {
  // Without a print service not even the period dialog opens. The menu entries are already
  // disabled in that case.
  if (!context.print) return;
  TFrmSelDateDuAu period(parent);
  // An accepted period is ordered, because the dialog refuses to close on a "Du" after "Au".
  if (period.exec() != QDialog::Accepted) return;
  QVariantMap parameters{{QStringLiteral("kind"), kind},
                         {QStringLiteral("source"), source},
                         {QStringLiteral("from"), period.from()},
                         {QStringLiteral("to"), period.to()}};
  // The third party or type chosen in its picker; closing the picker prints nothing.
  if (kind == QLatin1String("third-party")) {
    TFrmtiersselect picker(context, parent);
    const auto chosen = picker.pick();
    if (!chosen) return;
    // The picked row's CODE goes into the job as an int under "third-party".
    parameters.insert(QStringLiteral("third-party"), chosen->value(QStringLiteral("CODE")).toInt());
  } else if (kind == QLatin1String("by-type")) {
    TFrmtyperetenueselect picker(context, withholdings::typesOfCategory({}), parent);
    const auto chosen = picker.pick();
    if (!chosen) return;
    parameters.insert(QStringLiteral("type"), chosen->value(QStringLiteral("NUMEROTYPE")).toInt());
  }
  // A one-job list, for example report with the list's scope and {kind "periodic", source
  // "suppliers", from, to}.
  context.print({{QStringLiteral("report"), scope, parameters}});
}

// The print menu of a daily-withholding list; source is "suppliers", "clients" or "rebates", as
// the period reports take it.
QMenu* attachPrintMenu(ListWindow& window, ShellContext& context, const QString& source,
                       const std::function<void()>& certificate) {
  // Parented to the window, so the menu and its actions go away with it.
  auto* menu = new QMenu(&window);
  menu->setObjectName(QStringLiteral("MenuImprimer"));
  // Read once when the menu is built: a print service set later does not enable these entries.
  const bool offered = bool(context.print);
  const auto add = [&](const QString& caption, const std::function<void()>& action) {
    QAction* entry = menu->addAction(caption);
    entry->setEnabled(offered);
    // The window is the connection's context, so the action stops firing once the window is
    // destroyed.
    QObject::connect(entry, &QAction::triggered, &window, action);
  };
  // The certificate entry comes first and only when a callback is given. Tfrmristourne passes
  // none, so its menu starts with the reports.
  if (certificate) add(QStringLiteral("Certificat de Retenue"), certificate);
  // Rebates offer two period reports; any other source offers five.
  const bool rebates = source == QLatin1String("rebates");
  const QList<std::pair<QString, QString>> reports =
      rebates
          ? QList<std::pair<QString, QString>>{{QStringLiteral("Etat périodique des Ristournes"),
                                                QStringLiteral("periodic")},
                                               {QStringLiteral("Etat des Ristournes par Tier"),
                                                QStringLiteral("third-party")}}
          : QList<std::pair<QString, QString>>{
                {QStringLiteral("Etat périodique des Retenue"), QStringLiteral("periodic")},
                {QStringLiteral("Etat des Retenues par Tier"), QStringLiteral("third-party")},
                {QStringLiteral("Etat des Retenue Déclarées"), QStringLiteral("declared")},
                {QStringLiteral("Etat des Retenues en Instance"), QStringLiteral("pending")},
                {QStringLiteral("Etat Par Type de Retenue"), QStringLiteral("by-type")}};
  // A pointer copied into each closure, because the closures run after this function returns.
  ListWindow* list = &window;
  for (const auto& report : reports) {
    const QString kind = report.second;  // a plain variable: clang captures no structured binding
    // The scope is read at click time, so the report follows the list session's current scope.
    add(report.first, [list, &context, source, kind] {
      printReport(list, context, list->session().scope(), source, kind);
    });
  }
  // The button "Imprimer" pops the menu up, by a click or a right click.
  if (QPushButton* print = window.button(QStringLiteral("Imprimer"))) {
    // The button stays enabled even without a print service, so the menu still opens and shows its
    // disabled entries.
    print->setEnabled(true);
    QObject::connect(print, &QPushButton::clicked, menu, [menu, print] {
      // Pops the menu just under the button's bottom-left corner.
      menu->popup(print->mapToGlobal(QPoint(0, print->height())));
    });
    print->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click pops the menu at the click point instead.
    QObject::connect(print, &QWidget::customContextMenuRequested, menu,
                     [menu, print](const QPoint& at) { menu->popup(print->mapToGlobal(at)); });
  }
  // Returned so a caller can title it and nest it in another menu, as TFrmsaisie does.
  return menu;
}

// The NUMERO of the list's current row; nothing (and a message) on an empty list.
std::optional<int> currentNumber(ListWindow& window) {
  // An empty Row is taken to mean there is no current row.
  const Row row = window.session().row(window.panel()->currentRow());
  if (row.isEmpty()) {
    showError(&window, QStringLiteral("Aucune ligne en cours : aucun certificat à imprimer."));
    return std::nullopt;
  }
  return row.value(QStringLiteral("NUMERO")).toInt();
}

}  // namespace

// ---- Supplier and other withholdings ----------------------------------------------------------

namespace {

// The default strip without its import command; TFrmsaisie adds its own two import buttons
// instead.
ListButtons operationButtons() {
  ListButtons buttons;
  buttons.import.clear();
  return buttons;
}

// Each caption is shared by a strip button and a context-menu entry, so the two read alike.
const QString kChangeType = QStringLiteral("Changer Type de +eurs Saisies");
const QString kCorrect = QStringLiteral("Corriger Exercice");
const QString kClean = QStringLiteral("Nettoyer la base");

// The operations table, used both by "Import Récap" and by the export.
const QString kOperations = QStringLiteral("RTENUEALASOURCERECAP");
const QString kExport = QStringLiteral("Export Excel");

// A spreadsheet command of the strip; disabled when no subsystem serves the lists' exchanges.
void exchangeButton(ListWindow& window, const QString& caption, const QString& hint, bool served,
                    const std::function<void()>& action) {
  // When not served, addButton gets an empty function in place of the action.
  QPushButton* button = window.addButton(caption, served ? action : std::function<void()>());
  button->setToolTip(hint);
}

// "Export Excel": the rows the list shows now.
void exportButton(ListWindow& window, ShellContext& context, const QString& table) {
  exchangeButton(
      window, kExport, kExport, bool(listExchange().exportList), [&window, &context, table] {
        // The model's statement is read at click time, so the export follows whatever the list
        // runs then.
        listExchange().exportList(&window, context, table, window.session().model()->statement());
      });
}

}  // namespace

// withCompany runs before ListWindow is built, so no window is created without a company.
TFrmsaisie::TFrmsaisie(ShellContext& context, QWidget* parent)
    : ListWindow(withCompany(context), withholdings::operationList(),
                 withholdings::operationEntry(), operationButtons(), parent) {
  setObjectName(QStringLiteral("TFrmsaisie"));

  // The side grid: every detail line of the exercise with its annex and type.
  side_ = std::make_unique<ListSession>(context_.database(), withholdings::detailLineList(),
                                        context_.company.scope());
  // The side session uses the company's scope and has its own model, which refreshAll refreshes
  // separately.
  side_->open();
  auto* sideGroup = new QGroupBox(QStringLiteral("Annexe/Type Retenue"), this);
  auto* sideLayout = new QVBoxLayout(sideGroup);
  sidePanel_ = new BrowsePanel(*side_, false, sideGroup);
  sideLayout->addWidget(sidePanel_);
  sideGroup->setMaximumWidth(340);
  // Relies on the list page being laid out by a QVBoxLayout. The main grid is taken out of it and
  // put back in a row beside the side group.
  auto* page = qobject_cast<QVBoxLayout*>(listPage()->layout());
  page->removeWidget(panel());
  auto* row = new QHBoxLayout;
  row->addWidget(panel(), 1);
  row->addWidget(sideGroup);
  // At index 0 with stretch 1, the row of the two grids takes the page's spare height.
  page->insertLayout(0, row, 1);

  // The change-of-type panel, shown by its command.
  changePanel_ = new QGroupBox(QStringLiteral("Changer Type"), this);
  changePanel_->setObjectName(QStringLiteral("ChangerType"));
  auto* change = new QHBoxLayout(changePanel_);
  oldType_ = new QLineEdit(changePanel_);
  oldType_->setObjectName(QStringLiteral("AncienType"));
  newType_ = new QLineEdit(changePanel_);
  newType_->setObjectName(QStringLiteral("NouveauType"));
  for (QLineEdit* box : {oldType_, newType_}) box->setMaximumWidth(80);
  auto* ok = new QPushButton(QStringLiteral("Ok"), changePanel_);
  ok->setObjectName(QStringLiteral("Ok"));
  auto* cancel = new QPushButton(QStringLiteral("Annuler"), changePanel_);
  change->addWidget(new QLabel(QStringLiteral("Ancien Type"), changePanel_));
  change->addWidget(oldType_);
  change->addWidget(new QLabel(QStringLiteral("Nouveau Type"), changePanel_));
  change->addWidget(newType_);
  change->addWidget(ok);
  change->addWidget(cancel);
  change->addStretch();
  // Just below the grids, hidden until showChangePanel is called.
  page->insertWidget(1, changePanel_);
  changePanel_->hide();
  connect(ok, &QPushButton::clicked, this, &TFrmsaisie::changeTypeCommand);
  connect(cancel, &QPushButton::clicked, changePanel_, &QWidget::hide);
  // Ok and Enter in the new type both run the change.
  connect(newType_, &QLineEdit::returnPressed, this, &TFrmsaisie::changeTypeCommand);
  // Enter in the old type only moves on to the new one; qOverload<> picks the no-argument
  // setFocus.
  connect(oldType_, &QLineEdit::returnPressed, newType_, qOverload<>(&QWidget::setFocus));

  addButton(kChangeType, [this] { showChangePanel(); });
  addButton(kCorrect, [this] { correctExerciseCommand(); });
  addButton(kClean, [this] { cleanCommand(); });
  // Read once: both import buttons are offered or withheld together.
  const bool served = bool(listExchange().importInto);
  exchangeButton(*this, QStringLiteral("Import Récap"),
                 QStringLiteral("Importation du Fichier Récap à partir d'Excel et Autres"), served,
                 [this] { importFile(kOperations); });
  exchangeButton(*this, QStringLiteral("Import Détail"),
                 QStringLiteral("Importation Fichier détail à partir d'Excel et Autres"), served,
                 [this] { importFile(QStringLiteral("RTENUEALASOURCE")); });
  exportButton(*this, context_, kOperations);
  buildMenus();
}

void TFrmsaisie::buildMenus() {
  auto* menu = new QMenu(this);
  // An entry with an empty action is shown disabled rather than connected.
  const auto item = [this](QMenu* m, const QString& caption, const std::function<void()>& action) {
    QAction* entry = m->addAction(caption);
    if (action)
      connect(entry, &QAction::triggered, this, action);
    else
      entry->setEnabled(false);
  };
  item(menu, QStringLiteral("Ajouter"), [this] { addRow(); });
  item(menu, QStringLiteral("Modifier"), [this] { modifyRow(); });
  item(menu, QStringLiteral("Supprimer"), [this] { removeRow(); });
  // The same QMenu the "Imprimer" button pops up, nested here as a submenu.
  QMenu* print = attachPrintMenu(*this, context_, QStringLiteral("suppliers"), [this] {
    // A current operation sends one "certificate" job with the session scope and its NUMERO. With
    // no current row, currentNumber shows its message and nothing prints.
    if (const auto numero = currentNumber(*this))
      context_.print({{QStringLiteral("certificate"),
                       session().scope(),
                       {{QStringLiteral("operation"), *numero}}}});
  });
  print->setTitle(QStringLiteral("Imprimer"));
  menu->addMenu(print);
  item(menu, QStringLiteral("Changer type de plusieurs saisies"), [this] { showChangePanel(); });
  item(menu, kCorrect, [this] { correctExerciseCommand(); });
  item(menu, kClean, [this] { cleanCommand(); });
  QTableView* grid = panel()->grid();
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Grid positions are mapped from the viewport, where the requested menu position is given.
  connect(grid, &QWidget::customContextMenuRequested, this,
          [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });

  auto* sideMenu = new QMenu(this);
  // Prefills the old type from the side grid's current line and moves focus to the new type. With
  // no current line, the panel opens empty with focus on the old type.
  item(sideMenu, QStringLiteral("Changer Type"), [this] {
    const Row line = side_->row(sidePanel_->currentRow());
    showChangePanel();
    if (!line.isEmpty()) {
      oldType_->setText(line.value(QStringLiteral("TYPERETENUE")).toString());
      newType_->setFocus();
    }
  });
  QTableView* sideGrid = sidePanel_->grid();
  // Four short columns share the panel's width: the last one is never cut.
  sideGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Each column is kept at least 36 pixels wide while stretching.
  sideGrid->horizontalHeader()->setMinimumSectionSize(36);
  sideGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sideGrid, &QWidget::customContextMenuRequested, this,
          [sideGrid, sideMenu](const QPoint& at) {
            sideMenu->popup(sideGrid->viewport()->mapToGlobal(at));
          });
}

// Both grids keep their current row position across the reload. An Error is shown rather than
// thrown, since this slot also runs from the entry's written signal.
void TFrmsaisie::refreshAll() {
  try {
    const int at = panel()->currentRow();
    session().model()->refresh();
    panel()->showRows(at);
    const int sideAt = sidePanel_->currentRow();
    side_->model()->refresh();
    sidePanel_->showRows(sideAt);
  } catch (const Error& error) {
    showError(error.message());
  }
}

// An empty originalKey means a new operation in the session's scope; otherwise the stored
// operation with that key is opened.
EntryWindow* TFrmsaisie::openEntry(Row row, Row originalKey) {
  std::unique_ptr<withholdings::Operation> operation;
  try {
    operation = originalKey.isEmpty()
                    ? withholdings::Operation::create(session().database(), session().scope())
                    : withholdings::Operation::open(session().database(), originalKey);
  } catch (const Error& error) {
    showError(error.message());
    return nullptr;
  }
  // The entry window works on the Operation, not on the list row.
  Q_UNUSED(row);
  auto* window = new TFrmsaisiemaj(context_, std::move(operation), this);
  // Saving in the entry reloads the operations and the side grid.
  connect(window, &TFrmsaisiemaj::written, this, &TFrmsaisie::refreshAll);
  showEntryInFrame(window, this);
  // nullptr is returned only when the Operation could not be created or opened.
  return window;
}

void TFrmsaisie::removeRow() {
  // Confirmation is asked first, even on an empty list; the empty case then ends in the error
  // below.
  if (!confirmDeletion(this)) return;
  const Row row = session().row(panel()->currentRow());
  try {
    if (row.isEmpty()) throw Error(QStringLiteral("Aucune opération en cours : rien à supprimer."));
    withholdings::removeOperation(session().database(), row);
  } catch (const Error& error) {
    showError(error.message());
  }
  // Runs whether the removal worked or failed, so the grids show the stored state either way.
  refreshAll();
}

void TFrmsaisie::importFile(const QString& table) {
  // Reloads only when importInto reports that it did something.
  if (listExchange().importInto(this, context_, table)) refreshAll();
}

void TFrmsaisie::showChangePanel() {
  changePanel_->show();
  oldType_->setFocus();
}

void TFrmsaisie::changeTypeCommand() {
  try {
    // Works on every operation of the scope whose type matches the old type; the returned count
    // feeds the message.
    const int lines = withholdings::changeType(session().database(), session().scope(),
                                               oldType_->text(), newType_->text());
    // The panel hides only on success, so after an error the typed types stay for correction.
    changePanel_->hide();
    refreshAll();
    showInformation(this, withholdings::changeTypeMessage(lines));
  } catch (const Error& error) {
    showError(error.message());
  }
}

void TFrmsaisie::correctExerciseCommand() {
  try {
    const auto done = withholdings::correctExercise(session().database(), session().scope());
    refreshAll();
    showInformation(this, withholdings::correctionMessage(done));
  } catch (const Error& error) {
    showError(error.message());
  }
}

void TFrmsaisie::cleanCommand() {
  try {
    const QSqlDatabase db = session().database();
    const Scope& scope = session().scope();
    // The later exercises are read once and used for both the question and the final report.
    const QStringList later = withholdings::laterExercises(db, scope);
    if (!confirm(this, withholdings::cleanQuestion(
                           scope, withholdings::earlierExerciseCounts(db, scope), later)))
      return;
    const auto removed = withholdings::cleanEarlierExercises(db, scope);
    refreshAll();
    showInformation(this, withholdings::cleanReport(scope, removed, later));
  } catch (const Error& error) {
    showError(error.message());
  }
}

// ---- Salaries, rebates, client withholdings --------------------------------------------------

WithholdingListWindow::WithholdingListWindow(ShellContext& context, ListDefinition list,
                                             EntryDefinition entry, const ListButtons& buttons,
                                             QString entryClass, QWidget* parent)
    : ListWindow(withCompany(context), std::move(list), std::move(entry), buttons, parent),
      entryClass_(std::move(entryClass)) {}

EntryWindow* WithholdingListWindow::openEntry(Row row, Row originalKey) {
  // A QPointer, because the save closure can run after the panel is gone. It then skips the
  // redisplay instead of touching a dead widget.
  QPointer<BrowsePanel> panel = this->panel();
  // The calculated columns are shown, never written.
  auto save = [session = sharedSession(), panel](Row& r, const Row& key) {
    // Only storedColumns are written. After the save, the entry's row becomes exactly what was
    // stored, and the list shows the row index the session returns.
    Row stored = withholdings::storedColumns(r);
    const int shown = session->save(stored, key);
    r = stored;
    if (panel) panel->showRows(shown);
  };
  // The column list is read from the database for the entry's table.
  auto* window = new EntryWindow(entry_, tableColumns(session().database(), entry_.table),
                                 std::move(row), std::move(originalKey), save, this);
  // Gives each entry window the object name its subclass passed in.
  window->setObjectName(entryClass_);
  auto* binder = new EntryBinder(*window);
  // The subclass adds its lookups and computations before the window is shown.
  bind(*binder);
  showEntryInFrame(window, this);
  return window;
}

namespace {

// The default strip without its print command; salaries get no print menu.
ListButtons salaryButtons() {
  ListButtons buttons;
  buttons.print.clear();
  return buttons;
}

// The default strip without its import command; rebates and clients then add their print menus.
ListButtons printOnly() {
  ListButtons buttons;
  buttons.import.clear();
  return buttons;
}

}  // namespace

TFrmretenuespersonnel::TFrmretenuespersonnel(ShellContext& context, QWidget* parent)
    : WithholdingListWindow(context, withholdings::salaryList(), withholdings::salaryEntry(),
                            salaryButtons(), QStringLiteral("TFrmretenuepersonnelmaj"), parent) {
  setObjectName(QStringLiteral("TFrmretenuespersonnel"));
  // Only the salary list gets an export among these three windows.
  exportButton(*this, context_, QStringLiteral("RETENUEPERSONNEL"));
}

void TFrmretenuespersonnel::bind(EntryBinder& binder) {
  binder.addLookup(employeeLookup(context_));
  binder.setComputation(withholdings::salaryFieldLeft);
  EntryWindow& window = binder.window();
  // The computation runs once on the opening row with an empty second argument, so the fields it
  // fills already show before the first edit.
  window.record().row() = withholdings::salaryFieldLeft(window.record().row(), {});
  window.showRecord();
}

Tfrmristourne::Tfrmristourne(ShellContext& context, QWidget* parent)
    : WithholdingListWindow(context, withholdings::rebateList(), withholdings::rebateEntry(),
                            printOnly(), QStringLiteral("TFrmristournemaj"), parent) {
  setObjectName(QStringLiteral("Tfrmristourne"));
  // No certificate callback: the rebate menu holds only its two reports.
  attachPrintMenu(*this, context_, QStringLiteral("rebates"), nullptr);
}

void Tfrmristourne::bind(EntryBinder& binder) {
  binder.addLookup(thirdPartyLookup(context_));
}

TFrmsaisieclient::TFrmsaisieclient(ShellContext& context, QWidget* parent)
    : WithholdingListWindow(context, withholdings::clientList(), withholdings::clientEntry(),
                            printOnly(), QStringLiteral("Tfrmsaisieclientmaj"), parent) {
  setObjectName(QStringLiteral("TFrmsaisieclient"));
  // The client certificate carries an empty scope and the current row's NUMERO under "number".
  attachPrintMenu(*this, context_, QStringLiteral("clients"), [this] {
    if (const auto numero = currentNumber(*this))
      context_.print(
          {{QStringLiteral("client-certificate"), {}, {{QStringLiteral("number"), *numero}}}});
  });
}

void TFrmsaisieclient::bind(EntryBinder& binder) {
  binder.addLookup(thirdPartyLookup(context_));
  // Both lookups fill one row: the third party by CODE, the type by TYPERETENUE.
  binder.addLookup(typeLookup(context_));
  binder.setComputation(withholdings::clientFieldLeft);
}

}  // namespace sorel::ui
