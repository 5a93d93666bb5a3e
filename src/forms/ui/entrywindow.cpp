#include "forms/ui/entrywindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include "datastore/core/error.h"
#include "datastore/core/identifiers.h"
#include "forms/ui/frame.h"
#include "forms/ui/messages.h"

namespace sorel::ui {
namespace {

constexpr int kWidestField = 380;

// "Adresse" written down the side of its frame, one letter per line.
QLabel* sideTitle(const QString& title, QWidget* parent) {
  QStringList letters;
  for (const QChar c : title) letters << QString(c);
  auto* label = new QLabel(letters.join(QLatin1Char('\n')), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79;"));
  return label;
}

// A number field takes only a number typed the French way, its thousands grouped by spaces as
// it is shown ("1 234,500"); a point is read as the comma, so a pasted "1 234.500" is taken.
class FrenchNumber : public QValidator {
 public:
  FrenchNumber(int decimals, bool negative, QObject* parent)
      : QValidator(parent), decimals_(decimals), negative_(negative) {}
  State validate(QString& input, int& /*position*/) const override {
    input.replace(QLatin1Char('.'), QLatin1Char(','));
    return isTypedNumber(input, decimals_, negative_) ? Acceptable : Invalid;
  }

 private:
  int decimals_;
  bool negative_;
};

// See makeMaskedEdit.
class MaskedEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    // A click puts the cursor where it lands; any other way in starts at the first character.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason &&
        event->reason() != Qt::ActiveWindowFocusReason)
      setSelection(int(displayText().size()), -int(displayText().size()));
  }
};

QHash<QString, QList<EntryWindow::Extension>>& extensions() {
  static QHash<QString, QList<EntryWindow::Extension>> byTable;
  return byTable;
}

}  // namespace

QString dateMask() {
  return QStringLiteral("00/00/0000;_");
}

QLineEdit* makeMaskedEdit(const QString& mask, QWidget* parent) {
  auto* edit = new MaskedEdit(parent);
  edit->setInputMask(mask);
  return edit;
}

TableWrites& TableWrites::instance() {
  static TableWrites writes;
  return writes;
}

void EntryWindow::addExtension(const QString& table, Extension extension) {
  extensions()[table.toUpper()] << std::move(extension);
}

void EntryWindow::addSection(QWidget* section) {
  body_->insertWidget(body_->count() - 1, section);  // above the stretch
  // After the last field in the order of Tab and Enter, before the buttons.
  QWidget* previous = nullptr;
  for (const EntryField& field : definition_.fields)
    if (QWidget* editor = fields_.value(field.key()); editor && !field.hidden) previous = editor;
  for (QWidget* control : section->findChildren<QWidget*>()) {
    if (!(control->focusPolicy() & Qt::TabFocus)) continue;
    control->installEventFilter(this);
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

void EntryWindow::addSaveSteps(std::function<void(const Row&)> check,
                               std::function<void(const Row&)> after) {
  if (check) checks_ << std::move(check);
  if (after) afters_ << std::move(after);
}

EntryWindow::EntryWindow(const EntryDefinition& definition, QList<ColumnInfo> columns, Row row,
                         Row originalKey, SaveFunction save, QWidget* parent)
    : QWidget(parent, Qt::Window),
      definition_(definition),
      record_(definition_, std::move(columns), std::move(row), std::move(originalKey)),
      save_(std::move(save)) {
  setWindowTitle(definition_.title);
  setAttribute(Qt::WA_DeleteOnClose);
  // The fields in a scrolled part, the buttons and the accepted line under it.
  auto* outer = new QVBoxLayout(this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("Defilement"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);  // the fields take the keyboard, not their frame
  auto* content = new QWidget(scroll_);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidget(content);
  outer->addWidget(scroll_, 1);

  // One form per group, in the order the groups first appear; fields without a group first,
  // spread over formColumns forms side by side.
  QHash<QString, QFormLayout*> forms;
  QList<QFormLayout*> sideBySide;
  const auto newForm = [] {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    return form;
  };
  const auto formOf = [&](const QString& group) {
    if (QFormLayout* form = forms.value(group)) return form;
    QFormLayout* form = newForm();
    if (group.isEmpty()) {
      auto* side = new QHBoxLayout;
      side->addLayout(form, 1);
      sideBySide << form;
      for (int c = 1; c < definition_.formColumns; ++c) {
        sideBySide << newForm();
        side->addLayout(sideBySide.last(), 1);
      }
      layout->addLayout(side);
    } else {
      auto* box =
          new QGroupBox(definition_.sideTitledGroups.contains(group) ? QString() : group, content);
      auto* inner = new QHBoxLayout(box);
      if (definition_.sideTitledGroups.contains(group)) inner->addWidget(sideTitle(group, box));
      inner->addLayout(form, 1);
      layout->addWidget(box);
    }
    forms.insert(group, form);
    return form;
  };
  int ungrouped = 0;
  for (const EntryField& field : definition_.fields)
    if (field.group.isEmpty() && !field.hidden && field.beside.isEmpty()) ++ungrouped;
  const int perColumn =
      (ungrouped + definition_.formColumns - 1) / qMax(1, definition_.formColumns);
  int placed = 0;
  for (const EntryField& field : definition_.fields) {
    QWidget* editor = makeField(field);
    if (field.hidden) {
      editor->hide();
      continue;
    }
    if (!field.beside.isEmpty() && lines_.contains(field.beside)) {
      lines_.value(field.beside)->addWidget(editor);
      continue;
    }
    auto* line = new QHBoxLayout;
    line->addWidget(editor, 1);
    lines_.insert(field.key(), line);
    QFormLayout* form = formOf(field.group);
    if (field.group.isEmpty())
      form = sideBySide.value(qMin(placed++ / qMax(1, perColumn), int(sideBySide.size()) - 1));
    if (field.kind == FieldKind::Check)
      form->addRow(QString(), line);
    else
      form->addRow(field.label, line);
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
  // F10 wherever the focus is; a field's own F10 is handled in eventFilter.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  f10->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f10, &QShortcut::activated, this, &EntryWindow::acceptByF10);
  layout->addStretch();
  outer->addLayout(buttons);
  acceptedLine_ = new QLabel(
      QStringLiteral("Fiche acceptée (F10) : elle sera enregistrée à la fermeture de la fenêtre."),
      this);
  acceptedLine_->setObjectName(QStringLiteral("FicheAcceptee"));
  acceptedLine_->setStyleSheet(
      QStringLiteral("background: #e2f0d9; color: #255e14; font-weight: bold; padding: 3px;"));
  acceptedLine_->hide();
  outer->addWidget(acceptedLine_);
  connect(ok, &QPushButton::clicked, this, [this] { closeWith(Result::Accepted); });
  connect(cancel, &QPushButton::clicked, this, [this] { closeWith(Result::Cancelled); });
  connect(close, &QPushButton::clicked, this, [this] { closeWith(Result::None); });
  body_ = layout;
  buttons_ = buttons;
  for (const Extension& extension : extensions().value(definition_.table.toUpper()))
    extension(*this);
  setMinimumWidth(560);
  // As large as its fields need (a window left to size itself gets at most 2/3 of the screen).
  QSize size = sizeHint();
  if (const QScreen* screen = this->screen()) size = size.boundedTo(screen->availableSize());
  resize(size);
}

QWidget* EntryWindow::makeField(const EntryField& field) {
  const QString column = field.column;
  QWidget* editor = nullptr;
  switch (field.kind) {
    case FieldKind::Choice: {
      auto* box = new QComboBox(this);
      box->addItems(field.choices);
      // Long entries are shown whole in the open list, cut in the closed box.
      box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      box->setMinimumContentsLength(18);
      box->setMaximumWidth(kWidestField);
      box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
      box->setCurrentIndex(
          choiceIndex(field.choices, record_.row().value(column), field.codeWidth));
      const int width = field.codeWidth;
      connect(box, &QComboBox::textActivated, this, [this, column, width](const QString& entry) {
        record_.setValue(column, choiceCode(entry, width));
      });
      editor = box;
      break;
    }
    case FieldKind::Check: {
      auto* box = new QCheckBox(field.label, this);
      box->setChecked(record_.row().value(column).toString() == QStringLiteral("O"));
      // An unticked box stores "N", also when the row had nothing there.
      if (!box->isChecked()) record_.setValue(column, QStringLiteral("N"));
      connect(box, &QCheckBox::toggled, this, [this, column](bool on) {
        record_.setValue(column, on ? QStringLiteral("O") : QStringLiteral("N"));
      });
      editor = box;
      break;
    }
    case FieldKind::Memo: {
      auto* memo = new QPlainTextEdit(record_.text(column), this);
      memo->setTabChangesFocus(true);
      memo->setMaximumHeight(90);
      connect(memo, &QPlainTextEdit::textChanged, this,
              [this, column, memo] { record_.setText(column, memo->toPlainText()); });
      editor = memo;
      break;
    }
    default: {
      const ColumnInfo* info = record_.columnInfo(column);
      const bool date = field.kind == FieldKind::Date || (info && holdsDate(*info));
      QLineEdit* edit = date ? makeMaskedEdit(dateMask(), this) : new QLineEdit(this);
      if (const int width = record_.maxLength(column)) edit->setMaxLength(width);
      // Numbers to the right in a short box; texts as wide as their column allows.
      if (info && holdsNumber(*info)) {
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(160);
        edit->setValidator(new FrenchNumber(typedDecimals(*info), field.negative, edit));
      } else if (const int width = record_.maxLength(column); width > 0) {
        edit->setMaximumWidth(
            qBound(60, fontMetrics().horizontalAdvance(QString(width + 1, QLatin1Char('0'))) + 16,
                   kWidestField));
      }
      if (date) {
        edit->setToolTip(QStringLiteral("jj/mm/aaaa"));
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
      }
      edit->setText(record_.shownText(column));
      edit->setCursorPosition(0);  // a long text shows its start
      connect(edit, &QLineEdit::textEdited, this,
              [this, column](const QString& text) { record_.setText(column, text); });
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
        pickButtons_.insert(field.key(), choose);
        edit->setObjectName(column);
        edit->installEventFilter(this);
        fields_.insert(field.key(), edit);
        return holder;
      }
    }
  }
  editor->setObjectName(field.key());
  editor->installEventFilter(this);
  if (!field.hint.isEmpty()) editor->setToolTip(field.hint);
  fields_.insert(field.key(), editor);
  if (!field.tabStop) editor->setFocusPolicy(Qt::ClickFocus);
  if (field.readOnly) setLocked(field.key(), true);
  return editor;
}

void EntryWindow::showValue(const EntryField& field) {
  QWidget* editor = fields_.value(field.key());
  const QVariant value = record_.row().value(field.column);
  const QSignalBlocker quiet(editor);
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(record_.shownText(field.column));
    if (!edit->hasFocus()) edit->setCursorPosition(0);  // a long text shows its start
  } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
    box->setCurrentIndex(choiceIndex(field.choices, value, field.codeWidth));
  } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
    check->setChecked(value.toString() == QStringLiteral("O"));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
    memo->setPlainText(record_.text(field.column));
  }
}

void EntryWindow::showRecord() {
  for (const EntryField& field : definition_.fields) showValue(field);
}

void EntryWindow::setLocked(const QString& key, bool locked) {
  const EntryField* field = definition_.field(key);
  QWidget* editor = fields_.value(key);
  if (!field || !editor) return;
  if (auto* edit = qobject_cast<QLineEdit*>(editor))
    edit->setReadOnly(locked);
  else
    editor->setEnabled(!locked);
  const bool reachable = !locked && field->tabStop;
  editor->setFocusPolicy(reachable ? Qt::StrongFocus : Qt::ClickFocus);
  editor->setProperty("locked", locked);
  editor->setStyleSheet(locked ? QStringLiteral("QLineEdit { background: #ececec; }") : QString());
}

QToolButton* EntryWindow::addButtonBeside(const QString& key, const QString& text,
                                          const QString& hint) {
  auto* button = new QToolButton(this);
  button->setText(text);
  button->setToolTip(hint);
  button->setFocusPolicy(Qt::NoFocus);  // outside the tab order; F4 in the field presses it
  if (QHBoxLayout* line = lines_.value(key)) line->addWidget(button);
  if (!pickButtons_.contains(key)) {
    pickButtons_.insert(key, button);
    if (QWidget* editor = fields_.value(key))
      editor->setToolTip(editor->toolTip().isEmpty()
                             ? QStringLiteral("F4 : %1").arg(hint)
                             : editor->toolTip() + QStringLiteral(" (F4 : %1)").arg(hint));
  }
  return button;
}

void EntryWindow::leaveField(const EntryField& field) {
  if (auto* edit = qobject_cast<QLineEdit*>(fields_.value(field.key()));
      edit && !edit->isReadOnly()) {
    // A text shown as it was is not taken again: an empty amount shown "0,000" stays empty.
    if (edit->text() != record_.shownText(field.column))
      record_.setText(field.column, edit->text());
    record_.leave(field.column);
    edit->setText(record_.shownText(field.column));
    edit->setCursorPosition(0);
  }
  if (leaveHook_) leaveHook_(field.key());
}

bool EntryWindow::acceptsText(const EntryField& field) {
  auto* edit = qobject_cast<QLineEdit*>(fields_.value(field.key()));
  const ColumnInfo* info = record_.columnInfo(field.column);
  // A window closing (or closed) asks nothing more of its fields.
  if (!edit || edit->isReadOnly() || !info || settled_ || !isVisible()) return true;
  const QString problem = textProblem(*info, edit->text());
  if (problem.isEmpty()) return true;
  record_.setText(field.column, edit->text());  // kept as typed: nothing is lost
  const QPointer<QLineEdit> alive = edit;
  showError(this, fieldMessage(field, problem));
  // The message's own event loop may have seen the window closed and freed meanwhile.
  if (!alive || settled_) return false;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  return false;
}

void EntryWindow::setResult(Result result) {
  result_ = result;
  acceptedLine_->setVisible(result_ == Result::Accepted && !settled_);
}

void EntryWindow::acceptByF10() {
  setResult(Result::Accepted);
  if (definition_.postOnF10) closeInFrame(this);
}

bool EntryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Leaving a field for another control of the window; a drop-down's list, a picker or a
    // message box taking the focus for a while is not leaving it.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
        watched != justLeft_ && !settled_)
      for (const EntryField& field : definition_.fields)
        if (fields_.value(field.key()) == watched) {
          leaveField(field);
          // Said once the focus has settled: a message box inside a focus change loses it. The
          // window may be closing by then (the focus left for "Annuler"): nothing is said.
          if (const ColumnInfo* info = record_.columnInfo(field.column);
              info && !textProblem(*info, record_.text(field.column)).isEmpty())
            QTimer::singleShot(0, this, [self = QPointer<EntryWindow>(this), key = field.key()] {
              if (!self || self->settled_ || !self->isVisible()) return;
              if (const EntryField* left = self->definition_.field(key)) self->acceptsText(*left);
            });
        }
    justLeft_ = nullptr;
    return QWidget::eventFilter(watched, event);
  }
  // A double-click in a field with a "…" button beside it presses the button, as F4 does.
  if (event->type() == QEvent::MouseButtonDblClick)
    for (auto it = pickButtons_.cbegin(); it != pickButtons_.cend(); ++it)
      if (fields_.value(it.key()) == watched && it.value()->isEnabled()) {
        it.value()->click();
        return true;
      }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool memo = qobject_cast<QPlainTextEdit*>(watched) != nullptr;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !memo) {
    moveFocus(true);
    return true;
  }
  if (key == Qt::Key_Up && !memo) {
    moveFocus(false);
    return true;
  }
  if (key == Qt::Key_F10) {
    acceptByF10();
    return true;
  }
  if (key == Qt::Key_F4)
    for (auto it = pickButtons_.cbegin(); it != pickButtons_.cend(); ++it)
      if (fields_.value(it.key()) == watched && it.value()->isEnabled()) {
        it.value()->click();
        return true;
      }
  return QWidget::eventFilter(watched, event);
}

void EntryWindow::keyPressEvent(QKeyEvent* event) {
  // Escape that no control took (a grid's cell editor takes its own): as the close box.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    closeInFrame(this);
    return;
  }
  QWidget::keyPressEvent(event);
}

void EntryWindow::moveFocus(bool forward) {
  // The field is left first, so that what leaving it locks is already skipped; a text its
  // column cannot hold keeps the focus.
  for (const EntryField& field : definition_.fields)
    if (fields_.value(field.key()) == focusWidget()) {
      if (!acceptsText(field)) return;
      leaveField(field);
      justLeft_ = focusWidget();
    }
  // The controls the Tab key reaches, in the window's tab order.
  QList<QWidget*> chain;
  QWidget* w = this;
  do {
    w = w->nextInFocusChain();
    if (w != this && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
      chain << w;
  } while (w != this);
  if (chain.isEmpty()) {
    justLeft_ = nullptr;
    return;
  }
  const int at = int(chain.indexOf(focusWidget()));
  const int next = at < 0 ? 0 : (at + (forward ? 1 : -1) + chain.size()) % chain.size();
  chain[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  justLeft_ = nullptr;  // the focus-out, when there was one, came synchronously
}

void EntryWindow::closeWith(Result result) {
  setResult(result);
  explicitClose_ = true;
  closeInFrame(this);
}

QStringList EntryWindow::shownTexts() const {
  QStringList texts;
  for (const EntryField& field : definition_.fields) texts << record_.shownText(field.column);
  return texts;
}

bool EntryWindow::hasUnsavedChanges() const {
  return !settled_ && shownTexts() != openedTexts_;
}

void EntryWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (focused_) return;
  focused_ = true;
  openedTexts_ = shownTexts();
  // Enter on a focused button presses it.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  if (QWidget* first = fields_.value(definition_.focusField)) first->setFocus();
}

void EntryWindow::closeEvent(QCloseEvent* event) {
  if (!settled_) {
    bool save = result_ == Result::Accepted;
    if (!save && !explicitClose_ && hasUnsavedChanges()) {
      const SaveAnswer answer = askToSaveChanges(this);
      if (answer == SaveAnswer::Cancel) {
        event->ignore();
        return;
      }
      save = answer == SaveAnswer::Save;
    }
    if (save && !saveChanges()) {
      // Refused: the window stays open, in edit, and is no longer accepted, so that the close
      // box asks instead of posting again.
      setResult(Result::None);
      explicitClose_ = false;
      event->ignore();
      return;
    }
    settled_ = true;
    acceptedLine_->hide();
  }
  event->accept();
  emit closed();
}

QSize EntryWindow::sizeHint() const {
  // All the fields without scrolling, with the buttons and the line under them.
  const QWidget* content = scroll_->widget();
  QSize size = content->sizeHint();
  if (const QLayout* outer = layout()) {
    const QMargins m = outer->contentsMargins();
    size += QSize(m.left() + m.right() + scroll_->verticalScrollBar()->sizeHint().width(),
                  m.top() + m.bottom() + outer->spacing() * 2 + buttons_->sizeHint().height() +
                      (acceptedLine_->isVisible() ? acceptedLine_->sizeHint().height() : 0));
  }
  return size.expandedTo(minimumSize());
}

bool EntryWindow::saveChanges() {
  try {
    Row row = record_.row();
    identifiers::refuseWrongIdentifier(definition_.table, row, identifiers::identifierColumn(row));
    for (const auto& check : checks_) check(row);
    save_(row, record_.originalKey());
    // The row as saved: a new row's number is the one given at the save.
    record_.row() = row;
    showRecord();
    for (const auto& after : afters_) after(row);
    emit TableWrites::instance().written(definition_.table);
    return true;
  } catch (const Error& error) {
    const QString column = error.facts().column;
    QString message = error.message();
    if (const EntryField* field = definition_.field(column))
      message = fieldMessage(*field, message);
    showError(this, message);
    if (QWidget* editor = fields_.value(column)) editor->setFocus();
    return false;
  }
}

}  // namespace sorel::ui
