#include "ui/models/local_folder_item_model.h"

#include <QDateTime>
#include <QLocale>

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
  return parent.isValid() ? 0 : model_.rowCount();
}

QString LocalFolderItemModel::typeName(const LocalRow& row) const {
  if (row.isFolder) return mimeTypes_.mimeTypeForName(QStringLiteral("inode/directory")).comment();
  return mimeTypes_.mimeTypeForFile(toQString(row.name), QMimeDatabase::MatchExtension).comment();
}

QVariant LocalFolderItemModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const LocalRow& row = model_.rows()[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (static_cast<LocalColumn>(index.column())) {
        case LocalColumn::Name: return toQString(row.name);
        case LocalColumn::Size: return toQString(row.sizeText);
        case LocalColumn::Date:
          return QLocale().toString(QDateTime::fromSecsSinceEpoch(row.modified),
                                    QLocale::ShortFormat);
        case LocalColumn::Type: return typeName(row);
      }
      return {};
    case Qt::TextAlignmentRole:
      return index.column() == static_cast<int>(LocalColumn::Size)
                 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::UserRole: return static_cast<quint32>(row.flags());
    default: return {};
  }
}

void LocalFolderItemModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) return;
  model_.setSort(static_cast<LocalColumn>(column), order == Qt::AscendingOrder);
}

void LocalFolderItemModel::localModelAboutToChange(const LocalModelChange& change) {
  if (change.kind == LocalModelChange::Kind::RowsReset) beginResetModel();
  if (change.kind == LocalModelChange::Kind::Reordered) beginReorder();
}

void LocalFolderItemModel::localModelChanged(const LocalModelChange& change) {
  if (change.kind == LocalModelChange::Kind::RowsReset) endResetModel();
  if (change.kind == LocalModelChange::Kind::Reordered) endReorder(change.newIndexOf);
}

}  // namespace velkaro
