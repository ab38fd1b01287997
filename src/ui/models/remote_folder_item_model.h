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
//
// Drag and drop: rows leave as kRemoteRowsMime (the folder and the names, for
// the program's own panes) and as text/uri-list of ftp:// addresses (for a
// file manager or a terminal). Files dropped from a file manager arrive as
// file:// addresses and are handed to the pane (onFilesDropped); the
// program's own rows are never dropped back onto the list they came from.
#include <QIcon>
#include <QUrl>

#include <functional>

#include "engine/models/remote_folder_model.h"
#include "ui/models/row_table_model.h"

namespace velkaro {

// The MIME type of rows dragged out of the remote list: UTF-8 lines, the
// folder first, then one name per line.
inline constexpr char kRemoteRowsMime[] = "application/x-velkaro-remote-rows";

class RemoteFolderItemModel : public RowTableModel, private RemoteModelListener {
 public:
  explicit RemoteFolderItemModel(RemoteFolderModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // An edited name goes to onRenameEdited; the row keeps its name until the
  // server has accepted the new one, so this always returns false.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Sorting goes to the engine's model, which announces it as a reorder.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  // The pane's parts of the adapter.
  void setIconProvider(std::function<QIcon(const RemoteRow&)> provider) {
    iconFor_ = std::move(provider);
  }
  void setRenameHandler(std::function<void(int row, const QString& name)> handler) {
    onRenameEdited_ = std::move(handler);
  }
  // The ftp:// address of a remote path; without it no addresses are offered.
  void setUrlMaker(std::function<QUrl(const std::u16string& path)> maker) {
    urlFor_ = std::move(maker);
  }
  void setDropHandler(std::function<void(const QList<QUrl>& files)> handler) {
    onFilesDropped_ = std::move(handler);
  }

  RemoteFolderModel& model() { return model_; }

 private:
  void remoteModelAboutToChange(const RemoteModelChange& change) override;
  void remoteModelChanged(const RemoteModelChange& change) override;

  RemoteFolderModel& model_;
  Subscription subscription_;
  std::function<QIcon(const RemoteRow&)> iconFor_;
  std::function<void(int, const QString&)> onRenameEdited_;
  std::function<QUrl(const std::u16string&)> urlFor_;
  std::function<void(const QList<QUrl>&)> onFilesDropped_;
};

// The local files among the addresses of a drop (file:// only).
QList<QUrl> localFileUrls(const QMimeData* data);

}  // namespace velkaro
