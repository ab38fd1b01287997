/*
 * Presents RemoteFolderModel rows as a Qt table model, reading each row from model_ on request.
 * The model's before and after notifications are paired into Qt's reset, reorder and remove
 * brackets, and RowChanged becomes dataChanged. In-place renames and dropped local files go to
 * onRenameEdited_ and onFilesDropped_; setData and dropMimeData return false, so rows change only
 * when the model reports it. Drags carry the current folder and the row names, plus URLs when
 * urlFor_ is set.
 */
#include "ui/models/remote_folder_item_model.h"

#include <QColor>
#include <QMimeData>

#include <set>

#include "engine/remote/remote_path.h"
#include "res/strings_ui.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

QStringList remoteHeadings() {
  return {toQString(str::kColumnName), toQString(str::kColumnSize), toQString(str::kColumnDate),
          toQString(str::kColumnAttributes), toQString(str::kColumnType)};
}

}  // namespace

QList<QUrl> localFileUrls(const QMimeData* data) {
  QList<QUrl> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files.append(url);
  }
  return files;
}

RemoteFolderItemModel::RemoteFolderItemModel(RemoteFolderModel& model, QObject* parent)
    : RowTableModel(remoteHeadings(), parent),
      model_(model),
      subscription_(model.subscribe(*this)) {}

int RemoteFolderItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : model_.rowCount();
}

QVariant RemoteFolderItemModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const RemoteRow& row = model_.row(index.row());
  switch (role) {
    case Qt::DisplayRole:
    // The edit role returns the displayed text, so the editor opens with the current name.
    case Qt::EditRole: return toQString(row.column(static_cast<RemoteColumn>(index.column())));
    case Qt::DecorationRole:
      // The icon appears in the first column only, and only if iconFor_ is set.
      return index.column() == 0 && iconFor_ ? QVariant(iconFor_(row)) : QVariant();
    case Qt::TextAlignmentRole:
      return index.column() == static_cast<int>(RemoteColumn::Size)
                 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows matching a search get their own foreground colour; the rest use the view's default.
    case Qt::ForegroundRole: return row.searchMatch() ? QVariant(QColor(200, 0, 156)) : QVariant();
    case Qt::UserRole: return static_cast<quint32>(row.flags);
    default: return {};
  }
}

Qt::ItemFlags RemoteFolderItemModel::flags(const QModelIndex& index) const {
  // The area outside the rows accepts drops, so files can be dropped on the list as a whole. Rows
  // themselves never carry ItemIsDropEnabled.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
  // Links are never renamed in place.
  if (index.column() == 0 && !model_.row(index.row()).isLink()) f |= Qt::ItemIsEditable;
  return f;
}

bool RemoteFolderItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || index.column() != 0 ||
      !checkIndex(index, CheckIndexOption::IndexIsValid)) {
    return false;
  }
  // The handler receives the row and the typed text. Returning false leaves the old name shown
  // until the model changes.
  if (onRenameEdited_) onRenameEdited_(index.row(), value.toString());
  return false;
}

void RemoteFolderItemModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kRemoteColumnCount) return;
  model_.setSort(static_cast<RemoteColumn>(column), order == Qt::AscendingOrder);
}

QStringList RemoteFolderItemModel::mimeTypes() const {
  return {QStringLiteral("text/uri-list"), QString::fromLatin1(kRemoteRowsMime)};
}

QMimeData* RemoteFolderItemModel::mimeData(const QModelIndexList& indexes) const {
  // The set turns one index per selected cell into unique, ascending rows.
  std::set<int> rows;
  for (const QModelIndex& index : indexes) {
    if (checkIndex(index, CheckIndexOption::IndexIsValid)) rows.insert(index.row());
  }
  if (rows.empty()) return nullptr;
  auto* data = new QMimeData;
  const std::u16string& folder = model_.currentPath();
  // The first line is the folder, then one name per row. For example, folder "/pub" with rows
  // named "a" and "b" gives "/pub\na\nb".
  QStringList lines{toQString(folder)};
  QList<QUrl> urls;
  for (int row : rows) {
    const RemoteRow& r = model_.row(row);
    lines.append(toQString(r.name));
    if (urlFor_) {
      const QUrl url = urlFor_(joinRemotePath(folder, r.name));
      // A row whose address comes back invalid is left out of the URLs, but its name stays in the
      // text list.
      if (url.isValid()) urls.append(url);
    }
  }
  data->setData(QString::fromLatin1(kRemoteRowsMime), lines.join(QLatin1Char('\n')).toUtf8());
  if (!urls.isEmpty()) data->setUrls(urls);
  return data;
}

bool RemoteFolderItemModel::canDropMimeData(const QMimeData* data, Qt::DropAction /*action*/,
                                            int /*row*/, int /*column*/,
                                            const QModelIndex& /*parent*/) const {
  // Data carrying this pane's own rows is refused, so a drag within the remote list starts no
  // upload. Otherwise at least one local file is required.
  if (!data || data->hasFormat(QString::fromLatin1(kRemoteRowsMime))) return false;
  return !localFileUrls(data).isEmpty();
}

bool RemoteFolderItemModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                         int column, const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  if (onFilesDropped_) onFilesDropped_(localFileUrls(data));
  // The rows never change by a drop: the files go to the queue.
  return false;
}

void RemoteFolderItemModel::remoteModelAboutToChange(const RemoteModelChange& change) {
  using Kind = RemoteModelChange::Kind;
  switch (change.kind) {
    case Kind::RowsReset: beginResetModel(); break;
    case Kind::Reordered: beginReorder(); break;
    // Only the single row named by change.row is removed; remoteModelChanged closes this with
    // endRemoveRows.
    case Kind::RowRemoved: beginRemoveRows({}, change.row, change.row); break;
    default: break;
  }
}

void RemoteFolderItemModel::remoteModelChanged(const RemoteModelChange& change) {
  using Kind = RemoteModelChange::Kind;
  switch (change.kind) {
    case Kind::RowsReset: endResetModel(); break;
    case Kind::Reordered: endReorder(change.newIndexOf); break;
    case Kind::RowRemoved: endRemoveRows(); break;
    case Kind::RowChanged:
      // A changed row needs no bracket: all of its cells, from column 0 to the last, are redrawn.
      emit dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
      break;
    // Any other kind of change needs no action from the view.
    default: break;
  }
}

}  // namespace velkaro
