#include "ui/models/remote_folder_item_model.h"

#include <QColor>

#include "res/strings_ui.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

QStringList remoteHeadings() {
  return {toQString(str::kColumnName), toQString(str::kColumnSize), toQString(str::kColumnDate),
          toQString(str::kColumnAttributes), toQString(str::kColumnType)};
}

}  // namespace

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
    case Qt::DisplayRole: return toQString(row.column(static_cast<RemoteColumn>(index.column())));
    case Qt::TextAlignmentRole:
      return index.column() == static_cast<int>(RemoteColumn::Size)
                 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole: return row.searchMatch() ? QVariant(QColor(200, 0, 156)) : QVariant();
    case Qt::UserRole: return static_cast<quint32>(row.flags);
    default: return {};
  }
}

void RemoteFolderItemModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kRemoteColumnCount) return;
  model_.setSort(static_cast<RemoteColumn>(column), order == Qt::AscendingOrder);
}

void RemoteFolderItemModel::remoteModelAboutToChange(const RemoteModelChange& change) {
  using Kind = RemoteModelChange::Kind;
  switch (change.kind) {
    case Kind::RowsReset: beginResetModel(); break;
    case Kind::Reordered: beginReorder(); break;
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
      emit dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
      break;
    default: break;
  }
}

}  // namespace velkaro
