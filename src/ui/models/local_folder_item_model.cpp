/*
 * Presents the engine's LocalFolderModel as a Qt table model without copying rows: every call
 * reads model_ directly, and the subscription turns the model's before and after notifications
 * into Qt's reset and reorder brackets. Once the model reports Closing, modelGone_ makes rowCount
 * zero and data, mimeData and sort inert. In-place renames are not stored; they are posted to the
 * rename handler after the edit ends. Drags carry each row's full path, both as local file URLs
 * and as newline-separated text under kLocalRowsMimeType.
 */
#include "ui/models/local_folder_item_model.h"

#include <QDateTime>
#include <QLocale>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <set>

#include "res/strings_ui.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

QStringList localHeadings() {
  return {toQString(str::kColumnName), toQString(str::kColumnSize), toQString(str::kColumnDate),
          toQString(str::kColumnType)};
}

}  // namespace

LocalFolderItemModel::LocalFolderItemModel(LocalFolderModel& model, QObject* parent)
    : RowTableModel(localHeadings(), parent),
      model_(model),
      subscription_(model.subscribe(*this)) {}

int LocalFolderItemModel::rowCount(const QModelIndex& parent) const {
  // A flat list: child indexes have no rows, and nothing is listed once the model has closed.
  return parent.isValid() || modelGone_ ? 0 : model_.rowCount();
}

QString LocalFolderItemModel::typeName(const LocalRow& row) const {
  return icons_.typeOf(toQString(row.name), row.isFolder).comment();
}

QIcon LocalFolderItemModel::icon(const LocalRow& row) const {
  return icons_.iconFor(toQString(row.name), row.isFolder);
}

QVariant LocalFolderItemModel::data(const QModelIndex& index, int role) const {
  if (modelGone_ || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  // checkIndex has already ensured the row is in range for the current rowCount.
  const LocalRow& row = model_.rows()[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (static_cast<LocalColumn>(index.column())) {
        case LocalColumn::Name: return toQString(row.name);
        case LocalColumn::Size: return toQString(row.sizeText);
        case LocalColumn::Date:
          // The modification time is taken as seconds since the epoch, shown in local time in the
          // locale's short format.
          return QLocale().toString(QDateTime::fromSecsSinceEpoch(row.modified),
                                    QLocale::ShortFormat);
        case LocalColumn::Type: return typeName(row);
      }
      return {};
    case Qt::EditRole:
      return index.column() == static_cast<int>(LocalColumn::Name) ? toQString(row.name)
                                                                   : QVariant();
    case Qt::DecorationRole:
      return index.column() == static_cast<int>(LocalColumn::Name) ? QVariant(icon(row))
                                                                   : QVariant();
    case Qt::TextAlignmentRole:
      return index.column() == static_cast<int>(LocalColumn::Size)
                 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // Raw row flags for callers that need more than the displayed text.
    case Qt::UserRole: return static_cast<quint32>(row.flags());
    default: return {};
  }
}

Qt::ItemFlags LocalFolderItemModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = RowTableModel::flags(index);
  if (!index.isValid()) return flags;
  flags |= Qt::ItemIsDragEnabled;
  // Only the name column can be edited in place. Every valid cell can be dragged.
  if (index.column() == static_cast<int>(LocalColumn::Name)) flags |= Qt::ItemIsEditable;
  return flags;
}

bool LocalFolderItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
      index.column() != static_cast<int>(LocalColumn::Name) || !renameHandler_) {
    return false;
  }
  // The rename re-reads the folder, which must not happen while the view is
  // still inside its edit; it runs as soon as the edit has ended.
  const int row = index.row();
  // The row and the text are captured by value, since the index may no longer be valid when the
  // posted call runs.
  const QString newName = value.toString();
  QTimer::singleShot(0, this, [this, row, newName] {
    // The list may have shrunk or closed before the posted call runs, so the row is checked
    // against the current count.
    if (renameHandler_ && !modelGone_ && row < model_.rowCount()) renameHandler_(row, newName);
  });
  // The view always keeps the old name, and the row changes only when the model re-reads the
  // folder.
  return false;
}

void LocalFolderItemModel::sort(int column, Qt::SortOrder order) {
  if (modelGone_ || column < 0 || column >= columnCount()) return;
  // Column numbers map one-to-one onto LocalColumn; any value outside the column range is ignored.
  model_.setSort(static_cast<LocalColumn>(column), order == Qt::AscendingOrder);
}

QStringList LocalFolderItemModel::mimeTypes() const {
  return {QStringLiteral("text/uri-list"), QString::fromLatin1(kLocalRowsMimeType)};
}

QMimeData* LocalFolderItemModel::mimeData(const QModelIndexList& indexes) const {
  if (modelGone_) return nullptr;
  // A std::set collapses the one index per selected cell into unique rows in ascending order. For
  // example, row 3 selected across four columns plus row 1 gives {1, 3}.
  std::set<int> rows;
  for (const QModelIndex& index : indexes) {
    if (checkIndex(index, CheckIndexOption::IndexIsValid)) rows.insert(index.row());
  }
  if (rows.empty()) return nullptr;
  QList<QUrl> urls;
  QStringList paths;
  for (int row : rows) {
    const QString path =
        toQString(model_.fullPath(model_.rows()[static_cast<std::size_t>(row)].name));
    paths.push_back(path);
    urls.push_back(QUrl::fromLocalFile(path));
  }
  auto* mime = new QMimeData;
  mime->setUrls(urls);
  // The same paths as the URLs, joined one per line in UTF-8, for the program's own panes.
  mime->setData(QString::fromLatin1(kLocalRowsMimeType), paths.join(QLatin1Char('\n')).toUtf8());
  return mime;
}

Qt::DropActions LocalFolderItemModel::supportedDragActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

void LocalFolderItemModel::localModelAboutToChange(const LocalModelChange& change) {
  // Each before notification opens the reset or reorder that localModelChanged closes for the same
  // kind, so the two calls must come in pairs.
  if (change.kind == LocalModelChange::Kind::RowsReset) beginResetModel();
  if (change.kind == LocalModelChange::Kind::Reordered) beginReorder();
}

void LocalFolderItemModel::localModelChanged(const LocalModelChange& change) {
  if (change.kind == LocalModelChange::Kind::Closing) {
    // The reset brackets the flag change, so views drop their rows before modelGone_ hides them.
    // Releasing the subscription stops any further notifications from the closing model.
    beginResetModel();
    modelGone_ = true;
    subscription_.reset();
    endResetModel();
    return;
  }
  if (change.kind == LocalModelChange::Kind::RowsReset) endResetModel();
  if (change.kind == LocalModelChange::Kind::Reordered) endReorder(change.newIndexOf);
}

}  // namespace velkaro
