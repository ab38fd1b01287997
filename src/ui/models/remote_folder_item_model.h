#pragma once
// The remote pane's list as a Qt item model: a view of RemoteFolderModel,
// driven by its notifications; no rows are copied.
//
// Selection: the engine's model holds it (the session worker reads the
// selected rows for deletes, moves and transfers), so it is the one source of
// truth. A QItemSelectionModel on this adapter is a mirror: the pane writes
// what the user selects into the engine's model, and follows the engine's
// Selection notifications (after a listing, a reselection by name). The
// local pane and the queue keep no selection in their engine models; there
// the QItemSelectionModel alone holds it, and commands pass row lists.
#include "engine/models/remote_folder_model.h"
#include "ui/models/row_table_model.h"

namespace velkaro {

class RemoteFolderItemModel : public RowTableModel, private RemoteModelListener {
 public:
  explicit RemoteFolderItemModel(RemoteFolderModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Sorting goes to the engine's model, which announces it as a reorder.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  RemoteFolderModel& model() { return model_; }

 private:
  void remoteModelAboutToChange(const RemoteModelChange& change) override;
  void remoteModelChanged(const RemoteModelChange& change) override;

  RemoteFolderModel& model_;
  Subscription subscription_;
};

}  // namespace velkaro
