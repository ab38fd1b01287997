#pragma once
// The local pane's list as a Qt item model: a view of LocalFolderModel,
// driven by its notifications; no rows are copied. The selection lives in the
// view's QItemSelectionModel only (see remote_folder_item_model.h).
//
// Icons and type names come from the MIME database and the icon theme (by
// the name's extension, so that a folder of many files lists quickly). Rows
// dragged out carry their full paths as file:// addresses (text/uri-list,
// for file managers) and, for the program's own panes, kLocalRowsMimeType
// with the paths one per line. A name edited in place is not taken by the
// list: it is handed to the rename handler, and the row shows the new name
// once the disk has it.
#include <QIcon>

#include <functional>

#include "engine/models/local_folder_model.h"
#include "ui/models/mime_type_icons.h"
#include "ui/models/row_table_model.h"

namespace velkaro {

inline constexpr char kLocalRowsMimeType[] = "application/x-velkaro-local-rows";

class LocalFolderItemModel : public RowTableModel, private LocalModelListener {
 public:
  using RenameHandler = std::function<void(int row, const QString& newName)>;

  explicit LocalFolderItemModel(LocalFolderModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

  // Called, after the edit has ended, with a name edited in place.
  void setRenameHandler(RenameHandler handler) { renameHandler_ = std::move(handler); }

 private:
  void localModelAboutToChange(const LocalModelChange& change) override;
  void localModelChanged(const LocalModelChange& change) override;
  QString typeName(const LocalRow& row) const;
  QIcon icon(const LocalRow& row) const;

  LocalFolderModel& model_;
  MimeTypeIcons icons_;
  RenameHandler renameHandler_;
  bool modelGone_ = false;  // the engine's model was destroyed; no rows any more
  Subscription subscription_;
};

}  // namespace velkaro
