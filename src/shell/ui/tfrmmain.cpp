/*
 * Builds and runs the main window: header, ribbon, hidden script box and the frame holding every
 * child window. Every command, on the ribbon, in the menus or on the quick-access bar, is an
 * action made by command() under a key. commands_ maps that key to its function, and setCommand
 * fills the map and enables every action of the key. Triggering an action checks for an open
 * company when the key needs one, runs the function and marks the new child windows with the
 * company. Opening another company, or closing the application, closes the windows concerned
 * through closeWindows, which asks about unsaved entry windows once.
 */
#include "shell/ui/tfrmmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/error.h"
#include "forms/ui/companywindow.h"
#include "forms/ui/entrywindow.h"
#include "forms/ui/frame.h"
#include "forms/ui/listwindow.h"
#include "forms/ui/messages.h"
#include "shell/core/calculator.h"
#include "shell/core/scriptrunner.h"
#include "shell/ui/companywindows.h"
#include "shell/ui/ribbon.h"

namespace sorel::ui {
namespace {

// One colour per ribbon page family, used for the glyph icons of that family.
const QColor kAnnexColour(0x2e, 0x75, 0xb6);
const QColor kDailyColour(0x37, 0x86, 0x4b);
const QColor kToolsColour(0xc5, 0x5a, 0x11);
const QColor kSettingsColour(0x6b, 0x4c, 0x9a);

// The commands that do not work on the active company: the rest wait until one is opened.
const QStringList kWithoutCompany = {
    QStringLiteral("Tfrmsocietes"),       QStringLiteral("TFrmtyperetenue"),
    QStringLiteral("TFrmtiersgrille"),    QStringLiteral("TFrmpersonnel"),
    QStringLiteral("TFrminitialisation"), QStringLiteral("ExecuterScript"),
    QStringLiteral("TFrmMotPasseAdmin"),  QStringLiteral("TFrmecheances")};

// Index i holds the window key of annex i+1; the ribbon uses all seven, the Saisie menu only the
// first six.
const char* const kAnnexWindows[] = {"TFrmAnnexeI", "TFrmAnnexeII", "TFrmAnnexeIII", "TFrmannexeIV",
                                     "TFrmAnnexeV", "TFrmAnnexevI", "TFrmAnnexeVII"};

}  // namespace

TFrmmain::TFrmmain(ShellContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context) {
  setObjectName(QStringLiteral("Frmmain"));
  setWindowTitle(QStringLiteral("Déclaration d'Employeur"));
  setWindowIcon(QIcon(productLogo(64)));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(4);
  ribbon_ = new Ribbon(central);
  // frame_ must exist before buildHeader runs, since the quick-access bar built there connects its
  // previous and next actions to it.
  frame_ = new QMdiArea(central);
  frame_->setObjectName(QStringLiteral("Cadre"));
  frame_->setBackground(QColor(0xe8, 0xee, 0xf5));
  buildRibbon();
  buildMenus();
  layout->addWidget(buildHeader());
  layout->addWidget(ribbon_);
  layout->addWidget(buildScriptBox());
  layout->addWidget(frame_, 1);
  setCentralWidget(central);

  // These shell commands are set after every action exists, so setCommand enables the actions that
  // command() created disabled.
  setCommand(QStringLiteral("Tfrmsocietes"), [this] { openCompanies(); });
  setCommand(QStringLiteral("TFrminitialisation"), [this] {
    try {
      (new TFrminitialisation(context_, this))->show();
    } catch (const Error& error) {
      showError(this, error.message());
    }
  });
  setCommand(QStringLiteral("ExecuterScript"), [this] { scriptBox_->show(); });
  // The password dialog is modal and lives on the stack; exec returns once it is closed.
  setCommand(QStringLiteral("TFrmMotPasseAdmin"), [this] { TFrmMotPasseAdmin(this).exec(); });
  ribbon_->setCurrentIndex(0);
}

// Each call makes a new action, even for a key already used. The same key appears on the ribbon,
// in the menus and on the quick-access bar, and actions_ keeps all of them so setCommand can
// enable them together. A key with no command yet gives a disabled action whose tooltip says it is
// not installed.
QAction* TFrmmain::command(const QString& key, const QString& caption, const QIcon& icon) {
  auto* action = new QAction(icon, caption, this);
  action->setObjectName(key);
  action->setEnabled(commands_.contains(key));
  if (!action->isEnabled())
    action->setToolTip(
        QStringLiteral("%1\nIndisponible : cette commande n'est pas installée.").arg(caption));
  // When requireCompany throws an Error, its message is shown and the command does not run.
  connect(action, &QAction::triggered, this, [this, key] {
    const bool onCompany = !kWithoutCompany.contains(key);
    try {
      if (onCompany) context_.requireCompany();
    } catch (const Error& error) {
      showError(this, error.message());
      return;
    }
    // The child windows are listed before the command runs. Any window present afterwards that was
    // not there before was opened by this command and is marked with the current company. Commands
    // that need no company leave their windows unmarked.
    const QList<QMdiSubWindow*> before = frame_->subWindowList();
    if (const auto run = commands_.value(key)) run();
    if (!onCompany) return;
    for (QMdiSubWindow* sub : frame_->subWindowList())
      if (!before.contains(sub)) markCompanyWindow(sub->widget(), context_.company);
  });
  actions_.insert(key, action);
  return action;
}

// Returns the registered keys that need an open company, sorted, leaving out the ones in
// kWithoutCompany.
QStringList TFrmmain::companyCommands() const {
  QStringList keys;
  for (auto it = commands_.cbegin(); it != commands_.cend(); ++it)
    if (!kWithoutCompany.contains(it.key())) keys << it.key();
  keys.sort();
  return keys;
}

// A later call for the same key replaces the earlier function. Enabling clears the "Indisponible"
// tooltip set in command(), so the tooltip falls back to the caption.
void TFrmmain::setCommand(const QString& key, std::function<void()> run) {
  commands_[key] = std::move(run);
  for (QAction* action : actions_.values(key)) {
    action->setEnabled(true);
    action->setToolTip(QString());  // back to the caption
  }
}

// When make throws an Error, nothing is added to the frame and the message is shown instead.
void TFrmmain::openChild(const std::function<QWidget*()>& make) {
  try {
    showInFrame(make(), frame_);
  } catch (const Error& error) {
    showError(this, error.message());
  }
}

void TFrmmain::buildRibbon() {
  QToolBar* annexes = ribbon_->addPage(QStringLiteral("&Annexes"));
  // Seven annexes; the numeral shown on each icon comes from the annex number, i+1.
  for (int i = 0; i < 7; ++i) {
    QAction* action =
        command(QString::fromLatin1(kAnnexWindows[i]), sorel::annexes::annex(i + 1).name,
                glyphIcon(sorel::annexes::romanNumeral(i + 1), kAnnexColour));
    ribbon_->addCommand(annexes, action);
  }
  annexes->addSeparator();
  // "Tableau Récapitulatif" and "Génération Fichiers" also appear on the "Génération Fichier"
  // page; each place gets its own action under the same key.
  ribbon_->addCommand(
      annexes, command(QStringLiteral("TFrmTableaurecap"), QStringLiteral("Tableau Récapitulatif"),
                       glyphIcon(QStringLiteral("Σ"), kAnnexColour)));
  ribbon_->addCommand(annexes, command(QStringLiteral("TFrmgenerationdeclaration"),
                                       QStringLiteral("Génération Fichiers"),
                                       glyphIcon(QStringLiteral("⇩"), kAnnexColour)));

  QToolBar* daily = ribbon_->addPage(QStringLiteral("Retenues &Quotidiennes"));
  const QList<std::pair<const char*, const char*>> dailyCommands = {
      {"TFrmsaisie", "Retenues Frs et Autres"},
      {"TFrmretenuespersonnel", "Retenues Impôt Sur Salaires"},
      {"Tfrmristourne", "Ristournes Commerciales"},
      {"TFrmsaisieclient", "Retenues effectuées par les Clients"},
      {"TFrmcertificatstej", "Certificats TEJ"}};
  // Parallel to dailyCommands: the n-th glyph goes with the n-th command, so both lists must keep
  // the same length and order.
  const char* dailyGlyphs[] = {"RS", "IS", "RC", "CL", "TEJ"};
  int glyph = 0;
  for (const auto& [key, caption] : dailyCommands)
    ribbon_->addCommand(
        daily, command(QString::fromLatin1(key), QString::fromUtf8(caption),
                       glyphIcon(QString::fromLatin1(dailyGlyphs[glyph++]), kDailyColour)));

  QToolBar* tools = ribbon_->addPage(QStringLiteral("Traitements et &Outils"));
  ribbon_->addCommand(
      tools, command(QStringLiteral("TFrmcreationannexes"),
                     QStringLiteral("Créations Annexes à partir des Retenues Quotidiennes"),
                     glyphIcon(QStringLiteral("⚙"), kToolsColour)));
  ribbon_->addCommand(tools, command(QStringLiteral("TFrmimportationpaie"),
                                     QStringLiteral("Importation Paie du Personnel"),
                                     glyphIcon(QStringLiteral("P"), kToolsColour)));
  ribbon_->addCommand(tools,
                      command(QStringLiteral("TfmImpDlgIBX"),
                              QStringLiteral("Importation Annexe à partir d'autres origines"),
                              glyphIcon(QStringLiteral("⇪"), kToolsColour)));
  ribbon_->addCommand(
      tools, command(QStringLiteral("AnnexeIDepuisSalaires"),
                     QStringLiteral("Création de l'annexe I à partir des retenues sur salaires"),
                     glyphIcon(QStringLiteral("I+"), kToolsColour)));
  ribbon_->addCommand(tools,
                      command(QStringLiteral("ExecuterScript"), QStringLiteral("Exécuter Script"),
                              glyphIcon(QStringLiteral("SQL"), kToolsColour)));
  ribbon_->addCommand(tools,
                      command(QStringLiteral("TFrmrapprochement"), QStringLiteral("Rapprochement"),
                              glyphIcon(QStringLiteral("≟"), kToolsColour)));
  ribbon_->addCommand(tools, command(QStringLiteral("TFrmecheances"), QStringLiteral("Échéances"),
                                     glyphIcon(QStringLiteral("É"), kToolsColour)));

  QToolBar* settings = ribbon_->addPage(QStringLiteral("Pa&ramètres"));
  const QList<std::tuple<const char*, const char*, const char*>> settingCommands = {
      {"Tfrmsocietes", "Sociétés", "S"},
      {"TFrmtyperetenue", "Types Retenues", "%"},
      {"TFrmtiersgrille", "Tiers", "T"},
      {"TFrmpersonnel", "Personnel", "P"},
      {"TFrminitialisation", "Initialisation", "!"},
      {"TFrmMotPasseAdmin", "Mot de Passe", "*"}};
  for (const auto& [key, caption, mark] : settingCommands)
    ribbon_->addCommand(settings, command(QString::fromLatin1(key), QString::fromUtf8(caption),
                                          glyphIcon(QString::fromUtf8(mark), kSettingsColour)));

  QToolBar* generation = ribbon_->addPage(QStringLiteral("&Génération Fichier"));
  ribbon_->addCommand(generation, command(QStringLiteral("TFrmgenerationdeclaration"),
                                          QStringLiteral("Génération Fichier"),
                                          glyphIcon(QStringLiteral("⇩"), kAnnexColour)));
  ribbon_->addCommand(generation, command(QStringLiteral("TFrmTableaurecap"),
                                          QStringLiteral("Tableau Récapitulatif"),
                                          glyphIcon(QStringLiteral("Σ"), kAnnexColour)));
}

void TFrmmain::buildMenus() {
  QMenu* parametres = menuBar()->addMenu(QStringLiteral("&Parametres"));
  parametres->addAction(
      command(QStringLiteral("TFrminitialisation"), QStringLiteral("Initialisation")));
  parametres->addAction(command(QStringLiteral("Tfrmsocietes"), QStringLiteral("Sociétés")));
  parametres->addAction(
      command(QStringLiteral("TFrmtyperetenue"), QStringLiteral("Types de Retenues")));
  parametres->addAction(command(QStringLiteral("TFrmMotPasseAdmin"),
                                QStringLiteral("Mot de Passe d'administration")));

  QMenu* saisie = menuBar()->addMenu(QStringLiteral("&Saisie"));
  saisie->addAction(
      command(QStringLiteral("TFrmTableaurecap"), QStringLiteral("Tableau Récapitulatif")));
  // The loop stops at six, so annex VII has no entry in this menu.
  for (int i = 0; i < 6; ++i)
    saisie->addAction(command(QString::fromLatin1(kAnnexWindows[i]), annexes::annex(i + 1).name));
  saisie->addSeparator();
  const QList<std::pair<const char*, const char*>> items = {
      {"TFrmsaisie", "Saisie Retenues Fournisseurs et Autres"},
      {"TFrmretenuespersonnel", "Saisie des Retenues sur Salaires"},
      {"Tfrmristourne", "Saisie des Ristournes Commerciales"},
      {"TFrmsaisieclient", "Saisie des Retenues Opérées par Les Clients"},
      {"TFrmcertificatstej", "Certificats TEJ"},
      {nullptr, nullptr},
      {"TFrmtiersgrille", "Identification des Tiers"},
      {"TFrmpersonnel", "Identification du Personnel"},
      {nullptr, nullptr},
      {"AnnexeIDepuisSalaires", "Création de l'annexe I à partir des retenues sur salaires"},
      {"TFrmcreationannexes", "Création des Annexes à partir des Retenues Quotidiennes"},
      {"TFrmimportationpaie", "Importation Annexe I à partir de la paie du personnel"},
      {"TfmImpDlgIBX", "Importation Annexe à partir d'autres origines"}};
  // A pair with a null key marks a separator in the menu.
  for (const auto& [key, caption] : items) {
    if (!key)
      saisie->addSeparator();
    else
      saisie->addAction(command(QString::fromLatin1(key), QString::fromUtf8(caption)));
  }

  QMenu* declaration = menuBar()->addMenu(QStringLiteral("&Déclaration"));
  declaration->addAction(command(QStringLiteral("TFrmgenerationdeclaration"),
                                 QStringLiteral("Génération des Fichiers  de la Déclaration")));
  // Present and without action, as they have always been.
  declaration->addAction(QStringLiteral("Vérification des Fichiers"));
  declaration->addAction(QStringLiteral("Declaration Employeur"));
  QMenu* sortie = menuBar()->addMenu(QStringLiteral("Sorti&e"));
  sortie->addAction(QStringLiteral("Quitter Application"))
      ->setObjectName(QStringLiteral("QuitterApplication"));
}

QToolBar* TFrmmain::buildQuickAccess(QWidget* parent) {
  auto* bar = new QToolBar(QStringLiteral("Accès rapide"), parent);
  bar->setObjectName(QStringLiteral("AccesRapide"));
  bar->setMovable(false);
  bar->setIconSize(QSize(18, 18));
  QStyle* look = style();
  QAction* previous =
      bar->addAction(look->standardIcon(QStyle::SP_ArrowLeft), QStringLiteral("Précédent"));
  previous->setObjectName(QStringLiteral("EcranPrecedent"));
  previous->setToolTip(QStringLiteral("Aller vers Ecran Précédant"));
  // The shortcuts work across the whole application, so they still switch windows while focus is
  // inside a child window.
  previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)});
  previous->setShortcutContext(Qt::ApplicationShortcut);
  connect(previous, &QAction::triggered, frame_, &QMdiArea::activatePreviousSubWindow);
  QAction* next =
      bar->addAction(look->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("Suivant"));
  next->setObjectName(QStringLiteral("EcranSuivant"));
  next->setToolTip(QStringLiteral("Aller vers Ecran Suivant"));
  next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_F6)});
  next->setShortcutContext(Qt::ApplicationShortcut);
  connect(next, &QAction::triggered, frame_, &QMdiArea::activateNextSubWindow);
  // This is a third Tfrmsocietes action, with its own tooltip; setCommand enables it along with
  // the ribbon and menu ones.
  QAction* companies = command(QStringLiteral("Tfrmsocietes"), QStringLiteral("Sociétés"),
                               glyphIcon(QStringLiteral("S"), kSettingsColour));
  companies->setToolTip(QStringLiteral("Ouvrir Exercice"));
  bar->addAction(companies);
  QAction* calculator =
      bar->addAction(glyphIcon(QStringLiteral("±"), kToolsColour), QStringLiteral("Fermer"));
  calculator->setObjectName(QStringLiteral("Calculatrice"));
  calculator->setToolTip(QStringLiteral("Calculatrice"));
  connect(calculator, &QAction::triggered, this, [] {
    // Started without a shell; whether it started is not reported, as it never was.
    const ExternalCommand calc = calculatorCommand();
    // An empty program means no calculator is set, and the action then does nothing.
    if (!calc.program.isEmpty()) QProcess::startDetached(calc.program, calc.arguments);
  });
  return bar;
}

// One compact row, so that the frame keeps the height of the screen: logo, title and active
// company, the quick-access bar, the notices, "Quitter".
QWidget* TFrmmain::buildHeader() {
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("EnTete"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(2, 0, 2, 0);
  auto* logo = new QLabel(header);
  logo->setObjectName(QStringLiteral("Logo"));
  logo->setPixmap(productLogo(32));
  row->addWidget(logo);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* title = new QLabel(QStringLiteral("Sorel Déclaration d'Employeur"), header);
  title->setObjectName(QStringLiteral("Titre"));
  title->setStyleSheet(QStringLiteral("font-size: 11pt; font-weight: bold; color: #1f4e79;"));
  texts->addWidget(title);
  auto* company = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Société Active"), header);
  caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
  // "Societeactive" is the text showActiveCompany puts back whenever no company is open. The
  // "Titre" object name is how showActiveCompany finds the title label again.
  activeCompany_ = new QLabel(QStringLiteral("Societeactive"), header);
  activeCompany_->setObjectName(QStringLiteral("societeactive"));
  activeCompany_->setStyleSheet(QStringLiteral(
      "background: #fff8dc; border: 1px solid #d9c77a; padding: 0px 8px; color: #7a2e00; "
      "font-weight: bold;"));
  company->addWidget(caption);
  company->addWidget(activeCompany_);
  company->addStretch();
  texts->addLayout(company);
  row->addLayout(texts, 1);
  row->addWidget(buildQuickAccess(header));

  // The notices on two lines of small type.
  auto* notices =
      new QLabel(QStringLiteral("Pour les Types Identifiants Matricule Fiscal :  * La Catégorie du "
                                "conrtibuable doit être différente de E\n"
                                "* Numéro de l'établissement secondaire du contribuable doit "
                                "obligatoirement être égal à 000"),
                 header);
  notices->setObjectName(QStringLiteral("Avis"));
  notices->setStyleSheet(QStringLiteral("color: #8b0000; font-size: 7pt;"));
  row->addWidget(notices);
  auto* quit = new QPushButton(QStringLiteral("Quitter"), header);
  quit->setObjectName(QStringLiteral("Quitter"));
  quit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  connect(quit, &QPushButton::clicked, this, &QWidget::close);
  row->addSpacing(12);
  row->addWidget(quit);
  return header;
}

QGroupBox* TFrmmain::buildScriptBox() {
  // The box stays hidden until the ExecuterScript command shows it, and its rows table stays
  // hidden until a select returns rows.
  scriptBox_ = new QGroupBox(QStringLiteral("Exécuter Un Script"), this);
  scriptBox_->setObjectName(QStringLiteral("ScriptBox"));
  auto* layout = new QHBoxLayout(scriptBox_);
  script_ = new QPlainTextEdit(scriptBox_);
  script_->setObjectName(QStringLiteral("Script"));
  script_->setMaximumHeight(90);
  // A select's rows, below the statement.
  scriptRows_ = new QTableWidget(scriptBox_);
  scriptRows_->setObjectName(QStringLiteral("ResultatScript"));
  scriptRows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  scriptRows_->setMinimumHeight(160);
  scriptRows_->hide();
  auto* texts = new QVBoxLayout;
  texts->addWidget(script_);
  texts->addWidget(scriptRows_, 1);
  layout->addLayout(texts, 1);
  auto* buttons = new QVBoxLayout;
  auto* run = new QPushButton(QStringLiteral("Exécuter Script"), scriptBox_);
  run->setObjectName(QStringLiteral("ExecuterScript"));
  auto* hide = new QPushButton(QStringLiteral("Fermer"), scriptBox_);
  buttons->addWidget(run);
  buttons->addWidget(hide);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(run, &QPushButton::clicked, this, &TFrmmain::runScript);
  connect(hide, &QPushButton::clicked, scriptBox_, &QWidget::hide);
  scriptBox_->hide();
  return scriptBox_;
}

// Open lists are refreshed after every statement that runs without an exception, including a
// select. A select fills the table from the result's column names and rows. Any other statement
// hides the table and shows the result's message. An exception leaves the lists, the table and the
// typed text as they were.
void TFrmmain::runScript() {
  try {
    const ScriptResult result = sorel::runScript(context_.database(), script_->toPlainText());
    refreshOpenLists();
    scriptRows_->setVisible(result.isSelect);
    if (result.isSelect) {
      scriptRows_->clear();
      scriptRows_->setColumnCount(int(result.columns.size()));
      scriptRows_->setHorizontalHeaderLabels(result.columns);
      scriptRows_->setRowCount(int(result.rows.size()));
      for (int r = 0; r < result.rows.size(); ++r)
        for (int c = 0; c < result.rows[r].size(); ++c)
          scriptRows_->setItem(r, c, new QTableWidgetItem(result.rows[r][c]));
      scriptRows_->resizeColumnsToContents();
      return;
    }
    showInformation(this, result.message);
  } catch (const Error& error) {
    showError(this, error.message());  // the box stays open with its text
  } catch (const std::exception& failure) {
    showError(this,
              QStringLiteral("Erreur interne : %1").arg(QString::fromLocal8Bit(failure.what())));
  }
}

// A statement may have changed any table, a procedure call several: every open list reads its
// rows again.
void TFrmmain::refreshOpenLists() {
  // The set holds each table once, so a table shown by two open lists is announced only once.
  QSet<QString> tables;
  for (const ListWindow* list : frame_->findChildren<ListWindow*>())
    tables.insert(list->session().definition().table);
  for (const QString& table : tables) emit TableWrites::instance().written(table);
}

// Each call makes a new company list. Its opener goes through openCompany so that changing company
// closes the company windows first. Its signal refreshes the header line and titles.
void TFrmmain::openCompanies() {
  openChild([this] {
    auto* list = new Tfrmsocietes(context_);
    list->setOpener([this](const ActiveCompany& company) { return openCompany(company); });
    connect(list, &Tfrmsocietes::companyOpened, this, &TFrmmain::showActiveCompany);
    return list;
  });
}

// The same code and exercise count as the same company: nothing is closed, and the context and
// header are simply refreshed. For another company, the windows that work on a company are closed
// first. If that is stopped, false is returned and the context is left unchanged.
bool TFrmmain::openCompany(const ActiveCompany& company) {
  const bool another = company.CodeSociete != context_.company.CodeSociete ||
                       company.Exercice != context_.company.Exercice;
  if (another && !closeWindows([](QWidget* window) { return worksOnCompany(window); }))
    return false;
  context_.company = company;
  showActiveCompany();
  return true;
}

void TFrmmain::showActiveCompany() {
  // Opening from an empty list opens no company: the line says so as at start.
  activeCompany_->setText(context_.company.isOpen() ? context_.company.label()
                                                    : QStringLiteral("Societeactive"));
  // The titles name the exercise being worked on, not a fixed year.
  const QString exercise =
      context_.company.isOpen() ? QLatin1Char(' ') + context_.company.Exercice : QString();
  setWindowTitle(QStringLiteral("Déclaration d'Employeur") + exercise);
  if (auto* title = findChild<QLabel*>(QStringLiteral("Titre")))
    title->setText(QStringLiteral("Sorel Déclaration d'Employeur") + exercise);
}

void TFrmmain::closeEvent(QCloseEvent* event) {
  // Every child window is closed first; a cancelled question or a refused save keeps the
  // application open.
  if (closeWindows([](QWidget*) { return true; }))
    event->accept();
  else
    event->ignore();
}

bool TFrmmain::closeWindows(const std::function<bool(QWidget*)>& which) {
  // Guarded pointers, because closing a window can delete it (entry windows delete themselves when
  // closed), and the later steps must skip windows that are gone.
  QList<QPointer<QMdiSubWindow>> closing;
  for (QMdiSubWindow* sub : frame_->subWindowList())
    if (which(sub->widget())) closing << sub;
  // Entry windows changed and not accepted: one question for all of them.
  QList<QPointer<EntryWindow>> changed;
  for (const QPointer<QMdiSubWindow>& sub : closing)
    if (auto* entry = qobject_cast<EntryWindow*>(sub->widget());
        entry && entry->result() != EntryWindow::Result::Accepted && entry->hasUnsavedChanges())
      changed << entry;
  if (!changed.isEmpty()) {
    // Cancel stops everything before any window is closed. Save closes each changed entry window
    // as accepted, so it saves; the other answer closes them with None, which discards.
    const SaveAnswer answer = askToSaveChanges(this);
    if (answer == SaveAnswer::Cancel) return false;
    for (const QPointer<EntryWindow>& entry : changed) {
      if (!entry) continue;
      entry->closeWith(answer == SaveAnswer::Save ? EntryWindow::Result::Accepted
                                                  : EntryWindow::Result::None);
      // A window still visible after closeWith refused its save. It is brought to the front and
      // the closing stops there, leaving the remaining windows open, while the entries already
      // handled stay closed.
      if (entry && entry->isVisible()) {  // refused: its message is shown, the closing stops
        if (auto* sub = qobject_cast<QMdiSubWindow*>(entry->parentWidget()))
          frame_->setActiveSubWindow(sub);
        return false;
      }
    }
  }
  // An entry window that refuses to close shows its message and stays.
  bool allClosed = true;
  // Every remaining window is asked to close even after one refuses, so the result is false as
  // soon as any one of them stays open.
  for (const QPointer<QMdiSubWindow>& sub : closing)
    if (sub && !sub->close()) allClosed = false;
  return allClosed;
}

}  // namespace sorel::ui
