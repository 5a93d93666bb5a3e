/*
 * Builds an entry form from an EntryDefinition and keeps an EntryRecord up to date while the user
 * types. The constructor asks makeField for one editor per field and places it in the form of its
 * group, or on the line of an earlier field it sits beside. Every editor writes its change into
 * record_ at once. Each editor gets this window as its event filter, which turns Enter, Up and F10
 * into focus moves or acceptance. The buttons store a Result and close through the frame.
 * closeEvent then either discards the row or hands it to save_, and a save that throws keeps the
 * window open on the field named in the error.
 */
#include "shell/ui/entrywindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "datastore/core/error.h"
#include "shell/ui/frame.h"
#include "shell/ui/messages.h"

namespace sorel::ui {
namespace {

// "Adresse" written down the side of its frame, one letter per line.
QLabel* sideTitle(const QString& title, QWidget* parent) {
  QStringList letters;
  for (const QChar c : title) letters << QString(c);
  auto* label = new QLabel(letters.join(QLatin1Char('\n')), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79;"));
  return label;
}

}  // namespace

// record_ is built from the member definition_, not from the parameter. This works only because
// definition_ is declared before record_ in the class, so reordering those two members would hand
// record_ an unbuilt definition.
EntryWindow::EntryWindow(const EntryDefinition& definition, QList<ColumnInfo> columns, Row row,
                         Row originalKey, SaveFunction save, QWidget* parent)
    : QWidget(parent, Qt::Window),
      definition_(definition),
      record_(definition_, std::move(columns), std::move(row), std::move(originalKey)),
      save_(std::move(save)) {
  setWindowTitle(definition_.title);
  // The window deletes itself once closed, so anyone keeping a pointer to it past a close must use
  // a guarded pointer, as the main window's closeWindows does.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);

  // One form per group, in the order the groups first appear; fields without a group first.
  QHash<QString, QFormLayout*> forms;
  // Maps the column of each field that started its own line to that line's layout. A later field
  // whose beside names that column is added to the same line. A beside that names a later column,
  // or no column at all, gets a line of its own.
  QHash<QString, QHBoxLayout*> besides;
  // Creates each group's form the first time a field of that group appears. The empty group goes
  // straight into the window's layout. A side-titled group gets an untitled frame with the
  // vertical title to the left of its form.
  const auto formOf = [&](const QString& group) {
    if (QFormLayout* form = forms.value(group)) return form;
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    if (group.isEmpty()) {
      layout->addLayout(form);
    } else {
      auto* box =
          new QGroupBox(definition_.sideTitledGroups.contains(group) ? QString() : group, this);
      auto* inner = new QHBoxLayout(box);
      if (definition_.sideTitledGroups.contains(group)) inner->addWidget(sideTitle(group, box));
      inner->addLayout(form, 1);
      layout->addWidget(box);
    }
    forms.insert(group, form);
    return form;
  };
  for (const EntryField& field : definition_.fields) {
    QWidget* editor = makeField(field);
    // Fields placed beside another field get no label of their own and no entry in besides, so
    // nothing can be placed beside them in turn.
    if (!field.beside.isEmpty() && besides.contains(field.beside)) {
      besides.value(field.beside)->addWidget(editor);
      continue;
    }
    auto* line = new QHBoxLayout;
    line->addWidget(editor, 1);
    besides.insert(field.column, line);
    // A check box already shows its label as its own text, so its form row has an empty label to
    // avoid showing it twice.
    if (field.kind == FieldKind::Check)
      formOf(field.group)->addRow(QString(), line);
    else
      formOf(field.group)->addRow(field.label, line);
  }

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
  auto* close = new QPushButton(QStringLiteral("fermer"), this);
  ok->setObjectName(QStringLiteral("OK"));
  cancel->setObjectName(QStringLiteral("Annuler"));
  close->setObjectName(QStringLiteral("fermer"));
  close->setFocusPolicy(Qt::ClickFocus);  // outside the tab order
  buttons->addStretch();
  for (QPushButton* button : {ok, cancel, close}) {
    button->setMinimumWidth(90);
    buttons->addWidget(button);
  }
  // The stretch sits between the groups and the buttons, so extra height pushes the buttons to the
  // bottom of the window.
  layout->addStretch();
  layout->addLayout(buttons);
  // Each button only sets the result and closes; whether the row is saved is decided in closeEvent
  // from that result.
  connect(ok, &QPushButton::clicked, this, [this] { finish(Result::Accepted); });
  connect(cancel, &QPushButton::clicked, this, [this] { finish(Result::Cancelled); });
  connect(close, &QPushButton::clicked, this, [this] { finish(Result::None); });
  setMinimumWidth(560);
}

// Returns the widget to put in the form; for a File field that is a holder wrapping the line edit.
// Every editor is registered in fields_ under its column name and filtered by this window.
// closeEvent uses fields_ to focus the field an error names, and leaveField uses it to find the
// edit.
QWidget* EntryWindow::makeField(const EntryField& field) {
  const QString column = field.column;
  QWidget* editor = nullptr;
  switch (field.kind) {
    case FieldKind::Choice: {
      auto* box = new QComboBox(this);
      box->addItems(field.choices);
      // choiceIndex turns the stored value into a position in the list, and choiceCode turns the
      // chosen entry back into the stored code. textActivated fires only on a user's choice, so
      // setting the initial index writes nothing to the record.
      box->setCurrentIndex(choiceIndex(field.choices, record_.row().value(column)));
      connect(box, &QComboBox::textActivated, this, [this, column](const QString& entry) {
        record_.setValue(column, choiceCode(entry));
      });
      editor = box;
      break;
    }
    case FieldKind::Check: {
      auto* box = new QCheckBox(field.label, this);
      // Only the exact value "O" shows as checked. Any other stored value shows unchecked and is
      // rewritten as "O" or "N" only once the user toggles the box.
      box->setChecked(record_.row().value(column).toString() == QStringLiteral("O"));
      connect(box, &QCheckBox::toggled, this, [this, column](bool on) {
        record_.setValue(column, on ? QStringLiteral("O") : QStringLiteral("N"));
      });
      editor = box;
      break;
    }
    case FieldKind::Memo: {
      auto* memo = new QPlainTextEdit(record_.text(column), this);
      // Tab leaves the memo instead of inserting a tab character.
      memo->setTabChangesFocus(true);
      memo->setMaximumHeight(90);
      connect(memo, &QPlainTextEdit::textChanged, this,
              [this, column, memo] { record_.setText(column, memo->toPlainText()); });
      editor = memo;
      break;
    }
    default: {
      auto* edit = new QLineEdit(record_.text(column), this);
      // A max length of 0 means no limit, so the width is applied only when the record reports
      // one.
      if (const int width = record_.maxLength(column)) edit->setMaxLength(width);
      // A date field is limited to 10 characters, the length of the "jj/mm/aaaa" pattern, whatever
      // width the column reports.
      if (field.kind == FieldKind::Date) {
        edit->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
        edit->setMaxLength(10);
      }
      // textEdited fires only on typing, not on setText, so the padded text written back by
      // leaveField and the path set by the chooser do not come back through here. The chooser
      // writes the record itself for that reason.
      connect(edit, &QLineEdit::textEdited, this,
              [this, column](const QString& text) { record_.setText(column, text); });
      connect(edit, &QLineEdit::editingFinished, this, [this, field] { leaveField(field); });
      editor = edit;
      if (field.kind == FieldKind::File) {
        auto* holder = new QWidget(this);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        auto* choose = new QToolButton(holder);
        choose->setText(QStringLiteral("…"));
        choose->setFocusPolicy(Qt::NoFocus);  // the Tab key skips the chooser
        line->addWidget(edit, 1);
        line->addWidget(choose);
        connect(choose, &QToolButton::clicked, this, [this, edit, field] {
          const QString path =
              QFileDialog::getOpenFileName(this, field.label, edit->text(), field.fileFilter);
          if (path.isEmpty()) return;
          edit->setText(path);
          record_.setText(field.column, path);
        });
        // For a File field the event filter and the fields_ entry go on the line edit itself, not
        // on the holder. That way Enter navigation and focusing on an error reach the edit.
        edit->setObjectName(column);
        edit->installEventFilter(this);
        fields_.insert(column, edit);
        return holder;
      }
    }
  }
  editor->setObjectName(column);
  editor->installEventFilter(this);
  fields_.insert(column, editor);
  return editor;
}

// Called when a line edit finishes editing. It stores the final text, lets the record apply its
// leave-field handling to that column, and with padOnExit shows the record's resulting text in the
// edit. Fields that are not line edits are ignored.
void EntryWindow::leaveField(const EntryField& field) {
  auto* edit = qobject_cast<QLineEdit*>(fields_.value(field.column));
  if (!edit) return;
  record_.setText(field.column, edit->text());
  record_.leave(field.column);
  if (field.padOnExit) edit->setText(record_.text(field.column));
}

bool EntryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool memo = qobject_cast<QPlainTextEdit*>(watched) != nullptr;
  // In a memo, Enter and Up keep their editing meaning; everywhere else they are consumed as focus
  // moves.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !memo) {
    moveFocus(true);
    return true;
  }
  if (key == Qt::Key_Up && !memo) {
    moveFocus(false);
    return true;
  }
  // F10 always marks the row accepted. Only with postOnF10 does it also close (and so save) at
  // once. Otherwise the window stays open with result Accepted, so any later close, even by the
  // close box, saves the row.
  if (key == Qt::Key_F10) {
    result_ = Result::Accepted;
    if (definition_.postOnF10) closeInFrame(this);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Walks the whole focus chain from the window back round to itself, keeping visible, enabled
// widgets that take Tab focus. This leaves out the "fermer" button and the file chooser. With
// three controls, forward from index 2 gives (2+1+3)%3 = 0 and backward from 0 gives (0-1+3)%3 =
// 2. When the focused widget is not in the list, focus goes to the first control in either
// direction.
void EntryWindow::moveFocus(bool forward) {
  // The controls the Tab key reaches, in the window's tab order.
  QList<QWidget*> chain;
  QWidget* w = this;
  do {
    w = w->nextInFocusChain();
    if (w != this && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
      chain << w;
  } while (w != this);
  if (chain.isEmpty()) return;
  const int at = int(chain.indexOf(focusWidget()));
  const int next = at < 0 ? 0 : (at + (forward ? 1 : -1) + chain.size()) % chain.size();
  chain[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void EntryWindow::finish(Result result) {
  result_ = result;
  closeInFrame(this);
}

// Only an Accepted result saves; None and Cancelled close without writing. save_ gets a copy of
// the record's row, which it may change, plus the original key. When it throws an Error, the close
// is ignored and result_ stays Accepted, so the next close tries to save again. A message naming
// no known field keeps its text and moves no focus.
void EntryWindow::closeEvent(QCloseEvent* event) {
  if (result_ != Result::Accepted) {
    event->accept();  // the row is discarded: nothing was written
    return;
  }
  try {
    Row row = record_.row();
    save_(row, record_.originalKey());
    event->accept();
  } catch (const Error& error) {
    event->ignore();
    // fieldNamedIn picks out the column that the message refers to. When a field has that column,
    // its label is put before the message.
    const QString column = fieldNamedIn(definition_, error.message());
    QString message = error.message();
    for (const EntryField& field : definition_.fields)
      if (field.column == column)
        message = QStringLiteral("Champ « %1 » : %2").arg(field.label, message);
    showError(this, message);
    if (QWidget* editor = fields_.value(column)) editor->setFocus();
  }
}

}  // namespace sorel::ui
