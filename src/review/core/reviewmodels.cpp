/*
 * Gives the two review windows their read-only table models. ReconciliationModel builds each cell
 * from reconciliationValues, so its columns follow reconciliationHeadings. It formats and
 * right-aligns the four amount columns and draws every cell of a line that differs in dark red.
 * DeadlinesModel puts late deadlines first when it is handed its lines. It shows late ones in red
 * and those with nothing to file in grey.
 */
#include "review/core/reviewmodels.h"

#include <QBrush>
#include <QColor>

#include "datastore/core/values.h"
#include "forms/core/rowsmodel.h"
#include "review/core/reconciliationprints.h"

namespace sorel::review {
namespace {

const QStringList kDeadlineHeadings = {
    QStringLiteral("Société"), QStringLiteral("Raison sociale"), QStringLiteral("Obligation"),
    QStringLiteral("Période"), QStringLiteral("Échéance"),       QStringLiteral("État")};
// Column indexes into reconciliationValues; column 6, the uncovered months, is text.
constexpr int kFirstAmount = 2;  // Quotidien, Annexes, TEJ, Écart
constexpr int kLastAmount = 5;

}  // namespace

// The whole list is replaced, so a model reset makes attached views re-read every row and column.
void ReconciliationModel::setLines(QList<BeneficiaryLine> lines) {
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

int ReconciliationModel::rowCount(const QModelIndex& parent) const {
  // The models are flat tables: any valid parent has no children.
  return parent.isValid() ? 0 : int(lines_.size());
}

int ReconciliationModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(reconciliationHeadings().size());
}

QVariant ReconciliationModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= lines_.size()) return {};
  const bool amount = index.column() >= kFirstAmount && index.column() <= kLastAmount;
  const BeneficiaryLine& line = lines_.at(index.row());
  if (role == Qt::DisplayRole) {
    // The whole row is rebuilt for each cell, including gap(); value() gives a null QVariant for a
    // column past the end.
    const QVariant value = reconciliationValues(line).value(index.column());
    return amount ? gridText(value, ColumnFormat::Amount) : value;
  }
  if (role == Qt::TextAlignmentRole && amount)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  // The colour applies to every column of a line that differs, not only to the amounts.
  if (role == Qt::ForegroundRole && line.differs()) return QBrush(QColor(0xb0, 0x00, 0x00));
  return {};
}

QVariant ReconciliationModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return reconciliationHeadings().value(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

void DeadlinesModel::setLines(const QList<Deadline>& lines) {
  beginResetModel();
  // The list is kept in lateFirst order, so row numbers refer to that order, and line(row) returns
  // the deadline shown on that row.
  lines_ = lateFirst(lines);
  endResetModel();
}

int DeadlinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(lines_.size());
}

int DeadlinesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(kDeadlineHeadings.size());
}

QVariant DeadlinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= lines_.size()) return {};
  const Deadline& line = lines_.at(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case 0:
        return line.codeSociete;
      case 1:
        return line.companyName;
      case 2:
        return line.obligation;
      case 3:
        return line.period();
      case 4:
        return values::dateText(line.due);
      default:
        // Column 5 and any higher column show the state code.
        return stateCode(line.state);
    }
  }
  if (role == Qt::ForegroundRole) {
    // Late is tested first, so a late deadline is red even when its state is NothingToFile.
    if (line.late()) return QBrush(QColor(0xc0, 0x00, 0x00));
    if (line.state == DeadlineState::NothingToFile) return QBrush(QColor(0x80, 0x80, 0x80));
  }
  return {};
}

QVariant DeadlinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return kDeadlineHeadings.value(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace sorel::review
