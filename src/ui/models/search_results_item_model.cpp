/*
 * Adapts SearchResultsModel to the table base without copying rows. A Cleared announcement becomes
 * a Qt reset, and RowAdded becomes a single-row insert. Finished changes no rows and only raises
 * the finished() signal. Icons for the name column come from a MimeTypeIcons helper.
 */
#include "ui/models/search_results_item_model.h"

#include "res/strings_remote_pane.h"
#include "res/strings_ui.h"
#include "ui/qt_text.h"

namespace velkaro {

SearchResultsItemModel::SearchResultsItemModel(SearchResultsModel& model, QObject* parent)
    : RowTableModel({toQString(str::kColumnName), toQString(str::kSearchColumnPath)}, parent),
      model_(model),
      subscription_(model.subscribe(*this)) {}

int SearchResultsItemModel::rowCount(const QModelIndex& parent) const {
  // Any valid parent has no rows, which keeps the model a flat table.
  return parent.isValid() ? 0 : model_.rowCount();
}

QVariant SearchResultsItemModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const SearchResult& row = model_.row(index.row());
  switch (role) {
    case Qt::DisplayRole:
    // Column 0 is the name and column 1 the path.
    case Qt::ToolTipRole: return toQString(index.column() == 0 ? row.name : row.path);
    case Qt::DecorationRole:
      // By the name's extension: the entry is on the server, not here.
      return index.column() == 0 ? QVariant(icons_.iconFor(toQString(row.name), false)) : QVariant();
    default: return {};
  }
}

void SearchResultsItemModel::searchResultsAboutToChange(const SearchResultsChange& change) {
  switch (change.kind) {
    case SearchResultsChange::Kind::Cleared: beginResetModel(); break;
    case SearchResultsChange::Kind::RowAdded: beginInsertRows({}, change.row, change.row); break;
    // Finished and any other kind change no rows, so nothing is opened for them before the change.
    default: break;
  }
}

void SearchResultsItemModel::searchResultsChanged(const SearchResultsChange& change) {
  switch (change.kind) {
    case SearchResultsChange::Kind::Cleared: endResetModel(); break;
    case SearchResultsChange::Kind::RowAdded: endInsertRows(); break;
    case SearchResultsChange::Kind::Finished: emit finished(); break;
  }
}

}  // namespace velkaro
