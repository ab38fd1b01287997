/*
 * Adapts SearchResultList to the table base. rowCount and data read the list directly. The
 * listener callbacks wrap each append or clear in Qt's begin and end insert or reset, so attached
 * views see each found row as it arrives. Icons are chosen by the name's extension and remembered
 * per MIME type name, so repeated types skip the theme lookup.
 */
#include "ui/models/search_result_item_model.h"

#include "res/strings_queue_wnd.h"
#include "res/strings_ui.h"
#include "ui/qt_text.h"

namespace velkaro {

SearchResultItemModel::SearchResultItemModel(SearchResultList& results, QObject* parent)
    : RowTableModel({toQString(str::kColumnName), toQString(str::kColumnServerPath)}, parent),
      results_(results),
      subscription_(results.subscribe(*this)) {}

int SearchResultItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(results_.size());
}

QVariant SearchResultItemModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const SearchResult& result = results_.at(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
    // Column kName shows the name. Any other column, which here is kServerPath, shows the path,
    // and the tooltip repeats the same text.
    case Qt::ToolTipRole: return toQString(index.column() == kName ? result.name : result.path);
    case Qt::DecorationRole:
      if (index.column() != kName) return {};
      return iconForName(toQString(result.name));
    default: return {};
  }
}

QIcon SearchResultItemModel::iconForName(const QString& name) const {
  // By the extension only, as the name is not a local file.
  const QMimeType type = mimeTypes_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  // The cache key is the type's name, so a.txt and b.txt share one lookup.
  auto known = iconsByType_.constFind(type.name());
  if (known != iconsByType_.constEnd()) return *known;
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  // The lookup falls back from the type's own icon to its generic icon, then to a plain text icon.
  // Whatever is found is cached.
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
  iconsByType_.insert(type.name(), icon);
  return icon;
}

void SearchResultItemModel::searchResultsAboutToChange(const SearchResultChange& change) {
  switch (change.kind) {
    // An append adds exactly one row at change.row, so the first and last rows of the insert are
    // the same.
    case SearchResultChange::Kind::Appended: beginInsertRows({}, change.row, change.row); break;
    case SearchResultChange::Kind::Cleared: beginResetModel(); break;
  }
}

void SearchResultItemModel::searchResultsChanged(const SearchResultChange& change) {
  switch (change.kind) {
    case SearchResultChange::Kind::Appended: endInsertRows(); break;
    case SearchResultChange::Kind::Cleared: endResetModel(); break;
  }
}

}  // namespace velkaro
