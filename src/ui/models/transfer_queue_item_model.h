#pragma once
// The queue window's list as a Qt item model: a view of TransferQueue, driven
// by its change notifications (rows inserted, removed, updated and moved as
// they are, never a rebuild of the whole list). The selection lives in the
// view's QItemSelectionModel only (see remote_folder_item_model.h).
//
// The name column carries the item's kind icon; the size column is
// right-aligned; Qt::UserRole holds kindFlags.
#include <QIcon>

#include <array>

#include "store/transfer_queue.h"
#include "ui/models/row_table_model.h"

namespace velkaro {

class TransferQueueItemModel : public RowTableModel, private QueueListener {
 public:
  explicit TransferQueueItemModel(TransferQueue& queue, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  void queueAboutToChange(const QueueChange& change) override;
  void queueChanged(const QueueChange& change) override;

  TransferQueue& queue_;
  std::array<QIcon, 4> icons_;
  Subscription subscription_;
};

}  // namespace velkaro
