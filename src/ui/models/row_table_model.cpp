/*
 * Implements the shared base of the adapters. columnCount and headerData read the fixed heading
 * list. A subclass calls beginReorder before the engine moves its rows, and endReorder with the
 * permutation afterwards, so views remap their indexes instead of resetting.
 */
#include "ui/models/row_table_model.h"

namespace velkaro {

RowTableModel::RowTableModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings)) {}

int RowTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= headings_.size()) {
    return {};
  }
  return headings_[section];
}

void RowTableModel::beginReorder() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RowTableModel::endReorder(const std::vector<int>& newIndexOf) {
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) {
    const auto row = static_cast<std::size_t>(index.row());
    // A persistent index whose old row lies past the end of newIndexOf becomes invalid. For
    // example, with newIndexOf {2,0,1}, an index at row 0, column 1 moves to row 2, column 1.
    after.push_back(row < newIndexOf.size() ? this->index(newIndexOf[row], index.column())
                                            : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace velkaro
