/*
 * Adapts TransferQueue to the table base with four columns: name, size, status and destination.
 * Each queue notification arrives in two halves. queueAboutToChange opens the matching Qt insert,
 * remove, reorder or reset, and queueChanged closes it, so the two calls must pair up for the same
 * change. Updated rows only emit dataChanged after the change, and HasItems touches no rows at
 * all.
 */
#include "ui/models/transfer_queue_item_model.h"

#include "res/strings_ui.h"
#include "ui/qt_text.h"
#include "ui/queue/queue_icons.h"

namespace velkaro {

namespace {

enum QueueColumn { kName, kSize, kStatus, kDestination };

QStringList queueHeadings() {
  return {toQString(str::kColumnName), toQString(str::kColumnSize), toQString(str::kColumnStatus),
          toQString(str::kColumnDestination)};
}

}  // namespace

TransferQueueItemModel::TransferQueueItemModel(TransferQueue& queue, QObject* parent)
    : RowTableModel(queueHeadings(), parent),
      queue_(queue),
      icons_(makeQueueKindIcons()),
      subscription_(queue.subscribe(*this)) {}

int TransferQueueItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : queue_.size();
}

QVariant TransferQueueItemModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const QueueItem& item = queue_.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kName: return toQString(item.sourcePath);
        case kSize: return toQString(item.sizeText);
        case kStatus: return toQString(item.statusText);
        case kDestination: return toQString(item.destinationFolder);
      }
      // A column outside the four gives no text.
      return {};
    case Qt::DecorationRole:
      if (index.column() != kName) return {};
      // iconIndex picks one of the four kind icons made by makeQueueKindIcons. It is cast to
      // size_t to index the array.
      return icons_[static_cast<std::size_t>(item.iconIndex())];
    case Qt::TextAlignmentRole:
      return index.column() == kSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                     : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // kindFlags is handed out as a quint32 so that it fits in the QVariant.
    case Qt::UserRole: return static_cast<quint32>(item.kindFlags);
    default: return {};
  }
}

void TransferQueueItemModel::queueAboutToChange(const QueueChange& change) {
  using Kind = QueueChange::Kind;
  switch (change.kind) {
    // change.first and change.count give the range. For example, first 3 with count 2 covers rows
    // 3 to 4.
    case Kind::Inserted: beginInsertRows({}, change.first, change.first + change.count - 1); break;
    case Kind::Removed: beginRemoveRows({}, change.first, change.first + change.count - 1); break;
    // The reorder bracket lets endReorder move persistent indexes, so the view keeps its selection
    // on the moved items.
    case Kind::Reordered: beginReorder(); break;
    case Kind::Reset: beginResetModel(); break;
    case Kind::Updated:
    case Kind::HasItems: break;
  }
}

void TransferQueueItemModel::queueChanged(const QueueChange& change) {
  using Kind = QueueChange::Kind;
  switch (change.kind) {
    case Kind::Inserted: endInsertRows(); break;
    case Kind::Removed: endRemoveRows(); break;
    case Kind::Reordered: endReorder(change.newIndexOf); break;
    case Kind::Reset: endResetModel(); break;
    case Kind::Updated:
      // Every column of the updated rows is marked, because size, status and the other texts may
      // change together. For example, first 5 with count 1 marks row 5, columns 0 to 3.
      emit dataChanged(index(change.first, 0),
                       index(change.first + change.count - 1, columnCount() - 1));
      break;
    case Kind::HasItems: break;
  }
}

}  // namespace velkaro
