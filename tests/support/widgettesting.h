#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "support/modelwatch.h"

namespace sorel::test {

// Answers the message boxes a widget test provokes: records each text and presses Yes when the
// box asks, OK otherwise.
class BoxCloser : public QObject {
 public:
  BoxCloser() {
    timer_.callOnTimeout([this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        texts << box->text();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
          yes->click();
        else
          box->accept();
      }
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

// Answers every message box with the button captioned `caption` (or its only button), and
// records the texts.
class Answer : public QObject {
 public:
  explicit Answer(const QString& caption) : caption_(caption) {
    timer_.callOnTimeout([this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        texts << box->text();
        for (QAbstractButton* button : box->buttons())
          if (button->text() == caption_ || box->buttons().size() == 1) {
            button->click();
            break;
          }
      }
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QString caption_;
  QTimer timer_;
};

// A double-click on a grid row, as the user makes it: a click, then the second press.
inline void doubleClick(QTableView* grid, int row) {
  const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace sorel::test
