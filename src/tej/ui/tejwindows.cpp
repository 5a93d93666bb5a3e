/*
 * Adds "TEJ" field groups to entry windows and opens the monthly TEJ certificate window. TejFields
 * builds one editor per field of a group definition and keeps the typed values in an EntryRecord.
 * Its subclasses load that record, check it and save it with the row it belongs to. TejGroup does
 * this for the window's own row, through the window's save steps. TejLineGroup follows the cursor
 * of the window's line grid and saves as soon as a field is left. TFrmcertificatstej reads a
 * month, shows its state and proposed act, lists its problems, and files it only when the check
 * passes.
 */
#include "tej/ui/tejwindows.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "datastore/core/tablecolumns.h"
#include "forms/ui/commandhost.h"
#include "forms/ui/entrywindow.h"
#include "forms/ui/frame.h"
#include "forms/ui/linegrid.h"
#include "forms/ui/messages.h"
#include "tej/core/certificates.h"
#include "tej/core/tejfiling.h"
#include "tej/core/tejformat.h"
#include "tej/core/tejtables.h"

namespace sorel::ui {

// The first call registers the extensions. Later calls only repoint `current`, so every window
// built afterwards reads the context given last. Nothing is registered twice.
void registerTejGroups(ShellContext& context) {
  // The groups are registered once; they read the context given last (the main window's, or
  // the one a test made).
  static ShellContext* current = nullptr;
  const bool first = current == nullptr;
  current = &context;
  if (!first) return;
  // Each group adds its section to the windows of its own entry table. A group that fails to build
  // is reported, and the window still opens.
  for (const tej::ExtrasGroup& group : tej::extrasGroups())
    EntryWindow::addExtension(group.entryTable, [&group](EntryWindow& window) {
      try {
        window.addSection(new TejGroup(*current, group, window));
      } catch (const Error& error) {
        showError(&window, error.message());  // the window opens without its TEJ group
      }
    });
  // The supplier-withholding window: the group of its detail lines.
  EntryWindow::addExtension(QStringLiteral("RTENUEALASOURCERECAP"), [](EntryWindow& window) {
    try {
      window.addSection(new TejLineGroup(*current, window));
    } catch (const Error& error) {
      showError(&window, error.message());
    }
  });
}

void registerTejCommands(CommandHost& main) {
  ShellContext& context = main.context();
  registerTejGroups(context);
  // The certificate window's constructor throws when no company is open, so the command can fail
  // at opening.
  main.setCommand(QStringLiteral("TFrmcertificatstej"), [&main, &context] {
    main.openChild([&] { return new TFrmcertificatstej(context); });
  });
}

// The record starts from an empty row until load() is called. Choice boxes write their value into
// the record and call edited() on each choice. Text boxes write into the record on every
// keystroke, but call edited() only when the field is left after a change.
TejFields::TejFields(ShellContext& context, const tej::ExtrasGroup& group, const QString& title)
    : QGroupBox(title), context_(context), group_(group) {
  setObjectName(QStringLiteral("TEJ"));
  // Built before the editors, because each text box takes its maximum length from the record's
  // column.
  record_ = std::make_unique<EntryRecord>(
      group_.definition, tableColumns(context_.database(), group_.definition.table), Row{});
  auto* form = new QFormLayout(this);
  form->setLabelAlignment(Qt::AlignRight);
  for (const EntryField& f : group_.definition.fields) {
    QWidget* editor = nullptr;
    if (f.kind == FieldKind::Choice) {
      auto* box = new QComboBox(this);
      box->addItems(f.choices);
      connect(box, &QComboBox::textActivated, this, [this, f](const QString& entry) {
        // The record keeps what choiceCode extracts from the entry at the field's code width,
        // trimmed, not the entry's caption.
        record_->setValue(f.column, choiceCode(entry, f.codeWidth).trimmed());
        edited();
      });
      editor = box;
    } else {
      // A date typed jj/mm/aaaa through the mask of the other date fields.
      auto* edit =
          f.kind == FieldKind::Date ? makeMaskedEdit(dateMask(), this) : new QLineEdit(this);
      // A width of zero or less leaves the box without a length limit.
      if (const int max = record_->maxLength(f.column); max > 0) edit->setMaxLength(max);
      if (f.kind == FieldKind::Date) edit->setToolTip(QStringLiteral("jj/mm/aaaa"));
      connect(edit, &QLineEdit::textEdited, this,
              [this, f](const QString& text) { record_->setText(f.column, text); });
      // Leaving an unchanged field calls nothing, so TejLineGroup does not save it. The flag is
      // cleared so that the next exit without typing does not count as a change.
      connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (edit->isModified()) {
          edit->setModified(false);
          edited();
        }
      });
      editor = edit;
    }
    // Editors are keyed by column in fields_. field(), load(), the tab order and setExpanded() all
    // find them there.
    editor->setObjectName(f.column);
    fields_.insert(f.column, editor);
    form->addRow(f.label, editor);
  }
}

// An empty key reads nothing and shows empty fields. Replacing the record drops any values typed
// for the previous key.
void TejFields::load(const Row& key) {
  const Row stored =
      key.isEmpty() ? Row() : tej::readExtras(context_.database(), group_.definition.table, key);
  record_ = std::make_unique<EntryRecord>(
      group_.definition, tableColumns(context_.database(), group_.definition.table), stored);
  for (const EntryField& f : group_.definition.fields) {
    QWidget* editor = fields_.value(f.column);
    // Signals are blocked while stored values are shown, so showing them is not taken for typing.
    const QSignalBlocker quiet(editor);
    // An index below zero becomes 0, so the first choice is shown. The record still holds the
    // stored value.
    if (auto* box = qobject_cast<QComboBox*>(editor))
      box->setCurrentIndex(qMax(0, choiceIndex(f.choices, stored.value(f.column), f.codeWidth)));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(record_->text(f.column));
      edit->setCursorPosition(0);  // the start shown, and typed from at once
    }
  }
}

QWidget* TejFields::field(const QString& column) const {
  return fields_.value(column);
}

// Checks fields in definition order and throws at the first problem. A field whose column has no
// ColumnInfo is not checked.
void TejFields::checkTyped() const {
  for (const EntryField& f : group_.definition.fields)
    if (const ColumnInfo* info = record_->columnInfo(f.column))
      if (const QString problem = textProblem(*info, record_->text(f.column)); !problem.isEmpty())
        throw Error(QStringLiteral("Groupe TEJ : ") + fieldMessage(f, problem));
}

// Only the field whose column matches the error's column is explained, compared without case. The
// problem text falls back in turn: the text check first, then "not a number" for numeric columns,
// then a too-long message with the column width.
QString TejFields::explain(const Error& error) const {
  // The user knows the fields by their captions, not by the table's columns.
  for (const EntryField& f : group_.definition.fields) {
    const ColumnInfo* info = record_->columnInfo(f.column);
    if (f.column.compare(error.facts().column, Qt::CaseInsensitive) != 0 || !info) continue;
    const QString typed = record_->text(f.column);
    QString problem = textProblem(*info, typed);
    if (problem.isEmpty() && holdsNumber(*info))
      problem = QStringLiteral("« %1 » n'est pas un nombre.").arg(typed);
    if (problem.isEmpty())
      problem = QStringLiteral("« %1 » n'est pas accepté (%2 caractères au plus).")
                    .arg(typed)
                    .arg(info->width);
    return QStringLiteral("Groupe TEJ : ") + fieldMessage(f, problem);
  }
  // An error about no field of this group keeps its own message, under the group prefix.
  return QStringLiteral("Groupe TEJ : ") + error.message();
}

// Key columns from the entry row overwrite same-named values in the record. For example, an entry
// row whose key column is 5 puts 5 into the result whatever the record held there.
Row TejFields::values(const Row& entryRow) const {
  Row row = record_->row();
  const Row key = group_.keyOf(entryRow);
  for (auto it = key.cbegin(); it != key.cend(); ++it) row.insert(it.key(), it.value());
  return row;
}

// A window opened on a new row has an empty original key, so nothing is loaded and previousKey_
// stays empty.
TejGroup::TejGroup(ShellContext& context, const tej::ExtrasGroup& group, EntryWindow& window)
    : TejFields(context, group, group.definition.title) {
  const Row opened = window.record().originalKey().isEmpty() ? Row() : window.record().row();
  previousKey_ = opened.isEmpty() ? Row() : group_.keyOf(opened);
  load(previousKey_);
  // The first step checks the values before the row is saved. Typed-text problems already name the
  // caption, and database refusals are rewritten by explain(). The second step saves. Both steps
  // do nothing when the row has no key.
  window.addSaveSteps(
      [this](const Row& row) {
        const Row key = group_.keyOf(row);
        if (key.isEmpty()) return;
        checkTyped();
        try {
          checkValues(context_.database(), group_.definition.table, values(row));
        } catch (const Error& error) {
          throw Error(explain(error));
        }
      },
      [this](const Row& row) {
        if (group_.keyOf(row).isEmpty()) return;
        // Passes the key the values were loaded under, then keeps the row's current key so the
        // next save in the same window starts from it.
        tej::saveExtras(context_.database(), group_.definition.table, values(row), previousKey_);
        previousKey_ = group_.keyOf(row);
      });
}

// A header holding the fold button and the state label is put above the fields. The group starts
// folded and disabled until a written line becomes current.
TejLineGroup::TejLineGroup(ShellContext& context, EntryWindow& window)
    : TejFields(context, tej::detailLineGroup(), QStringLiteral("&TEJ de la ligne")),
      window_(window) {
  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("EtatLigne"));
  state_->setStyleSheet(QStringLiteral("color: #1f4e79;"));
  // Folded at first, so that the lines keep the room: the arrow or Alt+T opens it.
  toggle_ = new QToolButton(this);
  toggle_->setObjectName(QStringLiteral("DeplierTEJ"));
  toggle_->setCheckable(true);
  toggle_->setFocusPolicy(Qt::NoFocus);
  toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toggle_->setToolTip(QStringLiteral("Afficher ou masquer les champs TEJ de la ligne (Alt+T)"));
  connect(toggle_, &QToolButton::toggled, this, &TejLineGroup::setExpanded);
  auto* head = new QHBoxLayout;
  head->addWidget(toggle_);
  head->addWidget(state_, 1);
  // The form layout is the one TejFields built, so the header becomes its first row.
  qobject_cast<QFormLayout*>(layout())->insertRow(0, head);
  setExpanded(false);
  setEnabled(false);
  state_->setText(state());
}

// The grid may not exist yet when the group is built, so it is looked up each time the group is
// shown, until it is found.
void TejLineGroup::showEvent(QShowEvent* event) {
  attach();
  TejFields::showEvent(event);
}

void TejLineGroup::attach() {
  // Once a grid is found, the moves and connections below are never repeated.
  if (grid_) return;
  grid_ = window_.findChild<LineGrid*>();
  if (!grid_) return;
  // Under the lines and their totals, and after the grid in the order of Tab and Enter.
  QVBoxLayout* body = window_.body();
  body->removeWidget(this);
  // Inserted just before the body's last item.
  body->insertWidget(body->count() - 1, this);
  QWidget* previous = grid_;
  // Tab goes from the grid into the fields in definition order.
  for (const EntryField& f : group_.definition.fields) {
    QWidget::setTabOrder(previous, fields_.value(f.column));
    previous = fields_.value(f.column);
  }
  // Any move of the cursor, change, reset, removal or write of lines makes the group look again at
  // the current line.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TejLineGroup::follow);
  connect(grid_->model(), &QAbstractItemModel::dataChanged, this, &TejLineGroup::follow);
  connect(grid_->model(), &QAbstractItemModel::modelReset, this, &TejLineGroup::follow);
  connect(grid_->model(), &QAbstractItemModel::rowsRemoved, this, &TejLineGroup::follow);
  connect(grid_->lines(), &LinesModel::written, this, &TejLineGroup::follow);
  follow();
}

void TejLineGroup::follow() {
  const QModelIndex at = grid_ ? grid_->currentIndex() : QModelIndex();
  LinesModel* lines = grid_ ? grid_->lines() : nullptr;
  const int row = at.isValid() ? at.row() : -1;
  const bool written = row >= 0 && !lines->isNew(row) && !lines->isChanged(row);
  const Row key = written ? group_.keyOf(lines->line(row)) : Row();
  if (row == line_ && key == key_) return;
  line_ = row;
  key_ = key;
  try {
    load(key_);
  } catch (const Error& error) {
    showError(this, error.message());
  }
  setEnabled(!key_.isEmpty());
  state_->setText(state());
}

// Rows count from 0 in the grid and from 1 in the text, so row 2 shows as "Ligne 3".
QString TejLineGroup::state() const {
  if (line_ < 0) return QStringLiteral("Aucune ligne de détail.");
  if (key_.isEmpty())
    return QStringLiteral("Ligne %1 pas encore enregistrée : validez-la d'abord.").arg(line_ + 1);
  return QStringLiteral("Ligne %1, type %2.")
      .arg(line_ + 1)
      .arg(key_.value(QStringLiteral("TYPERETENUE")).toString());
}

// Without a key there is nothing to save under. The key is passed as the entry row, so values()
// adds its columns to the record's.
void TejLineGroup::edited() {
  if (key_.isEmpty()) return;
  try {
    checkTyped();
    tej::saveExtras(context_.database(), group_.definition.table, values(key_));
  } catch (const Error& error) {
    // The typed value stays in its field for correction.
    showError(this, error.message().startsWith(QStringLiteral("Groupe TEJ")) ? error.message()
                                                                             : explain(error));
  }
}

void TejLineGroup::setExpanded(bool expanded) {
  auto* form = qobject_cast<QFormLayout*>(layout());
  for (const EntryField& f : group_.definition.fields)
    form->setRowVisible(fields_.value(f.column), expanded);
  toggle_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  toggle_->setText(expanded ? QStringLiteral("Masquer") : QStringLiteral("Afficher"));
  // setChecked emits toggled, which calls this again with the same state. The second call's
  // setChecked changes nothing, so the loop stops.
  toggle_->setChecked(expanded);
}

bool TejLineGroup::event(QEvent* event) {
  // Alt+T opens the group before going into it.
  if (event->type() == QEvent::Shortcut) setExpanded(true);
  return TejFields::event(event);
}

TFrmcertificatstej::TFrmcertificatstej(ShellContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  // Thrown before any child widget is built.
  if (!context_.company.isOpen()) throw Error(QStringLiteral("Ouvrez d'abord une société."));
  setWindowTitle(QStringLiteral("Certificats TEJ"));
  setObjectName(QStringLiteral("TFrmcertificatstej"));
  auto* layout = new QVBoxLayout(this);
  auto* banner =
      new QLabel(QStringLiteral("Certificats de retenue du mois pour la plateforme TEJ — %1")
                     .arg(context_.company.label()),
                 this);
  banner->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79;"));
  layout->addWidget(banner);

  auto* form = new QFormLayout;
  // The proposed month comes from today's date, typed through a mask of four digits, a dash and
  // two digits.
  month_ = new QLineEdit(tej::proposedMonth(QDate::currentDate()), this);
  month_->setObjectName(QStringLiteral("Mois"));
  month_->setInputMask(QStringLiteral("9999-99"));
  month_->setMaximumWidth(120);
  form->addRow(QStringLiteral("Mois (AAAA-MM)"), month_);
  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("Etat"));
  state_->setWordWrap(true);
  form->addRow(QStringLiteral("État"), state_);
  act_ = new QComboBox(this);
  act_->setObjectName(QStringLiteral("Acte"));
  act_->addItems({QStringLiteral("0: Dépôt initial (certificats nouveaux)"),
                  QStringLiteral("1: Dépôt rectificatif (modifiés et annulés)")});
  act_->setMaximumWidth(360);
  form->addRow(QStringLiteral("Acte"), act_);
  auto* folderLine = new QHBoxLayout;
  folder_ = new QLineEdit(this);
  folder_->setObjectName(QStringLiteral("Dossier"));
  auto* choose = new QToolButton(this);
  choose->setText(QStringLiteral("…"));
  choose->setFocusPolicy(Qt::ClickFocus);
  folderLine->addWidget(folder_, 1);
  folderLine->addWidget(choose);
  form->addRow(QStringLiteral("Dossier"), folderLine);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  auto* check = new QPushButton(QStringLiteral("Contrôler"), this);
  auto* make = new QPushButton(QStringLiteral("Générer"), this);
  auto* close = new QPushButton(QStringLiteral("Fermer"), this);
  for (QPushButton* b : {check, make, close}) {
    // Each button's object name is its own text.
    b->setObjectName(b->text());
    b->setMinimumWidth(100);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  list_ = new QPlainTextEdit(this);
  list_->setObjectName(QStringLiteral("Messages"));
  list_->setReadOnly(true);
  layout->addWidget(list_, 1);

  connect(choose, &QToolButton::clicked, this, [this] {
    const QString dir = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Dossier du fichier TEJ"), folder_->text());
    // A cancelled dialog returns an empty path, which keeps the folder typed.
    if (!dir.isEmpty()) folder_->setText(dir);
  });
  connect(month_, &QLineEdit::editingFinished, this, [this] { refresh(); });
  connect(check, &QPushButton::clicked, this, &TFrmcertificatstej::control);
  connect(make, &QPushButton::clicked, this, &TFrmcertificatstej::generate);
  connect(close, &QPushButton::clicked, this, [this] { closeInFrame(this); });
  // Fills the state and the proposed act for the proposed month when the window opens.
  refresh();
  month_->setFocus();
}

void TFrmcertificatstej::showMonth(const QString& month) {
  month_->setText(month);
  refresh();
}

// The act box is set from the month's state each time, which replaces a choice made by hand. On a
// bad month, the state is cleared and the message goes to the list.
bool TFrmcertificatstej::refresh() {
  try {
    int year = 0, month = 0;
    tej::parseMonth(month_->text(), &year, &month);
    const tej::MonthState state =
        tej::monthState(context_.database(), context_.company.CodeSociete, year, month);
    state_->setText(state.description());
    act_->setCurrentIndex(state.proposedAct());
    return true;
  } catch (const Error& error) {
    state_->setText(QString());
    list_->setPlainText(error.message());
    return false;
  }
}

void TFrmcertificatstej::control() {
  // Refreshing first stops on a month that does not parse. The second parse then reads the same,
  // already accepted text.
  if (!refresh()) return;
  int year = 0, month = 0;
  tej::parseMonth(month_->text(), &year, &month);
  list_->setPlainText(tej::problemLines(tej::checkMonth(context_.database(),
                                                        context_.company.CodeSociete, year, month))
                          .join(u'\n'));
}

// The month is checked again at generation, and its problems are always listed. Filing happens
// only when the check passes. The act index follows the combo order: 0 for the initial filing, 1
// for the corrective one. The filing's messages follow the problems. A final refresh shows the
// month's new state.
void TFrmcertificatstej::generate() {
  if (!refresh()) return;
  try {
    int year = 0, month = 0;
    tej::parseMonth(month_->text(), &year, &month);
    const QSqlDatabase db = context_.database();
    const tej::MonthCertificates certificates =
        tej::checkMonth(db, context_.company.CodeSociete, year, month);
    QStringList lines = tej::problemLines(certificates);
    list_->setPlainText(lines.join(u'\n'));
    if (!certificates.ok()) {
      showError(this,
                QStringLiteral("Le fichier TEJ serait refusé : corrigez les erreurs listées."));
      return;
    }
    const tej::FilingResult result = tej::fileMonth(db, context_.company.CodeSociete, year, month,
                                                    act_->currentIndex(), folder_->text());
    lines += result.messages;
    list_->setPlainText(lines.join(u'\n'));
    refresh();
  } catch (const Error& error) {
    // Appended, so the problems already listed stay above the error.
    list_->appendPlainText(error.message());
    showError(this, error.message());
  }
}

}  // namespace sorel::ui
