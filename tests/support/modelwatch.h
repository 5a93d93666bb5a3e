#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QTest>

namespace sorel::test {

// Puts a model under QAbstractItemModelTester for as long as the model lives: each of its signals
// and answers is checked against the rules of QAbstractItemModel (valid indexes in dataChanged,
// row counts that agree with the rows inserted or removed, parents, flags...). A broken rule fails
// the running test: through QTest in the widget tests, through the message handler of
// test_main.cpp in the core tests. The tester also asks for more rows, as a view would.
inline void watchModel(QAbstractItemModel* model) {
  const auto mode = QTest::currentTestFunction()
                        ? QAbstractItemModelTester::FailureReportingMode::QtTest
                        : QAbstractItemModelTester::FailureReportingMode::Warning;
  new QAbstractItemModelTester(model, mode, model);
}

}  // namespace sorel::test
