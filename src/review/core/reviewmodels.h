#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "review/core/deadlines.h"
#include "review/core/reconciliation.h"

// The tables the two windows show.
namespace sorel::review {

// The reconciliation's lines under reconciliationHeadings(); amounts as a grid shows them.
class ReconciliationModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void setLines(QList<BeneficiaryLine> lines);
  const BeneficiaryLine& line(int row) const { return lines_.at(row); }
  const QList<BeneficiaryLine>& lines() const { return lines_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QList<BeneficiaryLine> lines_;
};

// The deadlines, late ones first and in red: "Société", "Raison sociale", "Obligation",
// "Période", "Échéance", "État".
class DeadlinesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void setLines(const QList<Deadline>& lines);  // sorted late first here
  const Deadline& line(int row) const { return lines_.at(row); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QList<Deadline> lines_;
};

}  // namespace sorel::review
