#pragma once
// The common part of the item-model adapters over the engine's row models:
// fixed column headings, and a reorder announced by the engine turned into
// Qt's layout change with every persistent index moved to its row's new place
// (a view keeps its selection, current row and scroll position on the rows).
#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace velkaro {

class RowTableModel : public QAbstractTableModel {
 public:
  explicit RowTableModel(QStringList headings, QObject* parent = nullptr);

  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 protected:
  void beginReorder();
  // newIndexOf[i] is the new row of the row that was at i.
  void endReorder(const std::vector<int>& newIndexOf);

 private:
  QStringList headings_;
};

}  // namespace velkaro
