#pragma once
// The local pane's list as a Qt item model: a view of LocalFolderModel,
// driven by its notifications; no rows are copied. The selection lives in the
// view's QItemSelectionModel only (see remote_folder_item_model.h).
#include <QMimeDatabase>

#include "engine/models/local_folder_model.h"
#include "ui/models/row_table_model.h"

namespace velkaro {

class LocalFolderItemModel : public RowTableModel, private LocalModelListener {
 public:
  explicit LocalFolderItemModel(LocalFolderModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  void localModelAboutToChange(const LocalModelChange& change) override;
  void localModelChanged(const LocalModelChange& change) override;
  QString typeName(const LocalRow& row) const;

  LocalFolderModel& model_;
  QMimeDatabase mimeTypes_;
  Subscription subscription_;
};

}  // namespace velkaro
