#include "engine/models/remote_folder_model.h"

#include <algorithm>

#include "engine/front_end/remote_search_sink.h"
#include "engine/models/remote_row_sort.h"
#include "store/cache_search.h"
#include "store/directory_cache.h"

namespace velkaro {

namespace {

bool namesEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && compareTextIgnoringCase(a, b) == 0;
}

}  // namespace

RemoteFolderModel::RemoteFolderModel(DirectoryCache& cache, FileTypeInfo& types)
    : cache_(cache), types_(types) {}

// --- RemotePaneLink -----------------------------------------------------------

void RemoteFolderModel::repaint() {
  changed(RemoteModelChange::Kind::Repaint);
}

void RemoteFolderModel::clearRows() {
  aboutToChange(RemoteModelChange::Kind::RowsReset);
  rows_.clear();
  selected_.clear();
  focused_ = -1;
  changed(RemoteModelChange::Kind::RowsReset);
}

void RemoteFolderModel::clearFolderHistory() {
  folderHistory_.clear();
  changed(RemoteModelChange::Kind::FolderHistory);
}

void RemoteFolderModel::clearSearchWord() {
  setSearchWord({});
}

void RemoteFolderModel::setCurrentPath(std::u16string_view path) {
  std::u16string trimmed(path);
  if (trimmed.size() > 1 && trimmed.back() == u'/' &&
      !(trimmed.size() >= 2 && trimmed[trimmed.size() - 2] == u':')) {
    trimmed.pop_back();
  }
  const bool differs = trimmed != currentPath_;
  currentPath_ = std::move(trimmed);
  addToHistory(currentPath_);
  if (differs) changed(RemoteModelChange::Kind::Path);
}

void RemoteFolderModel::addToHistory(const std::u16string& path) {
  if (path.empty()) return;
  for (const std::u16string& seen : folderHistory_) {
    if (namesEqualIgnoringCase(seen, path)) return;
  }
  auto at = std::upper_bound(folderHistory_.begin(), folderHistory_.end(), path,
                             [](const std::u16string& a, const std::u16string& b) {
                               return compareTextIgnoringCase(a, b) < 0;
                             });
  folderHistory_.insert(at, path);
  changed(RemoteModelChange::Kind::FolderHistory);
}

// --- Rows ---------------------------------------------------------------------

int RemoteFolderModel::findRow(std::u16string_view name) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (namesEqualIgnoringCase(rows_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

void RemoteFolderModel::setRows(std::vector<RemoteRow> rows) {
  // Not sorted yet: an order the rows cannot have been sorted by.
  setSortedRows(std::move(rows), sortColumn_, !sortAscending_);
}

void RemoteFolderModel::setSortedRows(std::vector<RemoteRow> rows, RemoteColumn column,
                                      bool ascending) {
  aboutToChange(RemoteModelChange::Kind::RowsReset);
  rows_ = std::move(rows);
  if (column != sortColumn_ || ascending != sortAscending_) {
    sortRemoteRows(rows_, sortColumn_, sortAscending_);
  }
  selected_.assign(rows_.size(), 0);
  focused_ = -1;
  changed(RemoteModelChange::Kind::RowsReset);
  reportSearchMatches();
}

void RemoteFolderModel::reportSearchMatches() {
  if (!searchWalkActive_ || searchSink_ == nullptr) return;
  for (const RemoteRow& row : rows_) {
    if (row.searchMatch()) searchSink_->searchMatch(row.name, currentPath_);
  }
}

void RemoteFolderModel::removeRow(int index) {
  if (index < 0 || index >= rowCount()) return;
  aboutToChange(RemoteModelChange::Kind::RowRemoved, index);
  rows_.erase(rows_.begin() + index);
  selected_.erase(selected_.begin() + index);
  if (focused_ == index) {
    focused_ = -1;
  } else if (focused_ > index) {
    --focused_;
  }
  changed(RemoteModelChange::Kind::RowRemoved, index);
}

void RemoteFolderModel::renameRow(int index, std::u16string_view name) {
  if (index < 0 || index >= rowCount()) return;
  rows_[static_cast<std::size_t>(index)].name.assign(name);
  changed(RemoteModelChange::Kind::RowChanged, index);
}

void RemoteFolderModel::setSort(RemoteColumn column, bool ascending) {
  sortColumn_ = column;
  sortAscending_ = ascending;
  const std::vector<int> order = remoteSortOrder(rows_, sortColumn_, sortAscending_);
  RemoteModelChange change{RemoteModelChange::Kind::Reordered, -1, {}};
  change.newIndexOf.resize(order.size());
  for (std::size_t at = 0; at < order.size(); ++at) {
    change.newIndexOf[static_cast<std::size_t>(order[at])] = static_cast<int>(at);
  }
  aboutToChange(change);
  sortKeepingSelection(order);
  changed(change);
}

void RemoteFolderModel::sortKeepingSelection(const std::vector<int>& order) {
  std::vector<RemoteRow> rows;
  std::vector<char> selected;
  rows.reserve(rows_.size());
  selected.reserve(rows_.size());
  int focused = -1;
  for (std::size_t at = 0; at < order.size(); ++at) {
    const auto from = static_cast<std::size_t>(order[at]);
    rows.push_back(std::move(rows_[from]));
    selected.push_back(selected_[from]);
    if (order[at] == focused_) focused = static_cast<int>(at);
  }
  rows_ = std::move(rows);
  selected_ = std::move(selected);
  focused_ = focused;
}

// --- Selection ------------------------------------------------------------------

bool RemoteFolderModel::isSelected(int index) const {
  return index >= 0 && index < rowCount() && selected_[static_cast<std::size_t>(index)] != 0;
}

void RemoteFolderModel::setSelected(int index, bool selected) {
  if (index < 0 || index >= rowCount()) return;
  selected_[static_cast<std::size_t>(index)] = selected ? 1 : 0;
  changed(RemoteModelChange::Kind::Selection, index);
}

void RemoteFolderModel::clearSelection() {
  std::fill(selected_.begin(), selected_.end(), 0);
  changed(RemoteModelChange::Kind::Selection);
}

void RemoteFolderModel::selectAll() {
  std::fill(selected_.begin(), selected_.end(), 1);
  if (!rows_.empty()) focused_ = 0;
  changed(RemoteModelChange::Kind::Selection);
}

std::vector<int> RemoteFolderModel::selectedRows() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    if (selected_[i] != 0) out.push_back(static_cast<int>(i));
  }
  return out;
}

int RemoteFolderModel::firstSelectedRow() const {
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    if (selected_[i] != 0) return static_cast<int>(i);
  }
  return -1;
}

void RemoteFolderModel::setFocusedRow(int index) {
  focused_ = (index >= 0 && index < rowCount()) ? index : -1;
  changed(RemoteModelChange::Kind::Selection, focused_);
}

bool RemoteFolderModel::selectByName(std::u16string_view name) {
  const int index = findRow(name);
  std::fill(selected_.begin(), selected_.end(), 0);
  if (index >= 0) {
    selected_[static_cast<std::size_t>(index)] = 1;
    focused_ = index;
  }
  changed(RemoteModelChange::Kind::Selection, index);
  return index >= 0;
}

// --- Flags ------------------------------------------------------------------------

bool RemoteFolderModel::takeSkipCacheOnce() {
  const bool was = skipCacheOnce_;
  skipCacheOnce_ = false;
  return was;
}

bool RemoteFolderModel::takeListWithAll() {
  const bool was = listWithAll_;
  listWithAll_ = false;
  return was;
}

void RemoteFolderModel::setSearchWord(std::u16string_view word) {
  std::u16string folded = foldSearchWord(word);
  if (folded == searchWord_) return;
  searchWord_ = std::move(folded);
  changed(RemoteModelChange::Kind::SearchWord);
}

// --- Cache ------------------------------------------------------------------------

bool RemoteFolderModel::showCachedFolder(std::u16string_view path) {
  std::vector<RemoteRow> rows;
  if (!cache_.LookupFolder(path, rows, types_, searchWord_)) return false;
  setCurrentPath(path);
  setRows(std::move(rows));
  return true;
}

void RemoteFolderModel::storeRows() {
  cache_.StoreFolder(currentPath_, rows_);
}

void RemoteFolderModel::dropCachedFolder(std::u16string_view path, bool withSubfolders) {
  cache_.DropFolder(path, withSubfolders);
}

// --- Job ends ---------------------------------------------------------------------

void RemoteFolderModel::listingDone() {
  changed(RemoteModelChange::Kind::ListingDone);
}

void RemoteFolderModel::afterListingJob(bool succeeded) {
  if (succeeded && !reselectName_.empty()) selectByName(reselectName_);
  reselectName_.clear();
}

// --- Notifications ----------------------------------------------------------------

void RemoteFolderModel::aboutToChange(RemoteModelChange::Kind kind, int row) {
  aboutToChange(RemoteModelChange{kind, row, {}});
}

void RemoteFolderModel::changed(RemoteModelChange::Kind kind, int row) {
  changed(RemoteModelChange{kind, row, {}});
}

void RemoteFolderModel::aboutToChange(const RemoteModelChange& change) {
  listeners_.notify([&](RemoteModelListener& l) { l.remoteModelAboutToChange(change); });
}

void RemoteFolderModel::changed(const RemoteModelChange& change) {
  listeners_.notify([&](RemoteModelListener& l) { l.remoteModelChanged(change); });
}

}  // namespace velkaro
