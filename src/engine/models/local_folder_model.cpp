#include "engine/models/local_folder_model.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <system_error>

#include "engine/models/remote_row_sort.h"
#include "platform/codepage.h"
#include "store/size_text.h"

namespace velkaro {

namespace fs = std::filesystem;

namespace {

fs::path diskPath(std::u16string_view path) {
  return fs::path(toUtf8(path));
}

std::u16string extensionOf(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string() : std::u16string(name.substr(dot + 1));
}

std::int64_t toUnixSeconds(fs::file_time_type time) {
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

LocalFolderModel::~LocalFolderModel() {
  notify({LocalModelChange::Kind::Closing, {}}, false);
}

std::uint64_t LocalRow::sizeValue() const {
  return readSizeText(sizeText);
}

bool LocalFolderModel::showFolder(std::u16string_view path) {
  if (path.empty()) {
    refresh();
    return true;
  }
  // Only a folder that is there: a missing one would show as an empty folder
  // and make an upload of it queue nothing, or the wrong rows.
  std::error_code error;
  if (!fs::is_directory(diskPath(path), error)) return false;
  std::u16string folder(path);
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  if (folder != currentFolder_) {
    currentFolder_ = std::move(folder);
    notify({LocalModelChange::Kind::Folder, {}}, false);
  }
  addToHistory(currentFolder_);
  refresh();
  return true;
}

void LocalFolderModel::refresh() {
  const LocalModelChange change{LocalModelChange::Kind::RowsReset, {}};
  notify(change, true);
  readRows();
  applyOrder(sortOrder());
  notify(change, false);
}

void LocalFolderModel::readRows() {
  rows_.clear();
  if (currentFolder_.empty()) return;
  std::error_code error;
  fs::directory_iterator it(diskPath(currentFolder_), error);
  if (error) return;
  for (const fs::directory_entry& entry : it) {
    LocalRow row;
    row.name = fromUtf8(entry.path().filename().string());
    if (row.name == u"." || row.name == u"..") continue;
    std::error_code statError;
    row.isFolder = entry.is_directory(statError);
    if (!row.isFolder) {
      const std::uintmax_t size = entry.file_size(statError);
      row.sizeText = formatSizeText(statError ? 0 : static_cast<std::uint64_t>(size));
    }
    const fs::file_time_type written = entry.last_write_time(statError);
    if (!statError) row.modified = toUnixSeconds(written);
    rows_.push_back(std::move(row));
  }
}

std::vector<std::size_t> LocalFolderModel::sortOrder() const {
  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  auto compare = [this](const LocalRow& a, const LocalRow& b) {
    switch (sortColumn_) {
      case LocalColumn::Size: {
        const std::uint64_t x = a.sizeValue();
        const std::uint64_t y = b.sizeValue();
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      case LocalColumn::Date:
        return a.modified < b.modified ? -1 : (a.modified > b.modified ? 1 : 0);
      case LocalColumn::Type:
        return compareTextIgnoringCase(extensionOf(a.name), extensionOf(b.name));
      case LocalColumn::Name:
      default: return compareTextIgnoringCase(a.name, b.name);
    }
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    const LocalRow& a = rows_[i];
    const LocalRow& b = rows_[j];
    if (a.isFolder != b.isFolder) return a.isFolder;
    const int c = compare(a, b);
    return sortAscending_ ? c < 0 : c > 0;
  });
  return order;
}

std::vector<int> LocalFolderModel::newIndexes(const std::vector<std::size_t>& order) {
  std::vector<int> newIndexOf(order.size());
  for (std::size_t at = 0; at < order.size(); ++at) newIndexOf[order[at]] = static_cast<int>(at);
  return newIndexOf;
}

void LocalFolderModel::applyOrder(const std::vector<std::size_t>& order) {
  std::vector<LocalRow> sorted;
  sorted.reserve(rows_.size());
  for (std::size_t index : order) sorted.push_back(std::move(rows_[index]));
  rows_ = std::move(sorted);
}

int LocalFolderModel::findRow(std::u16string_view name) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::u16string LocalFolderModel::fullPath(std::u16string_view name) const {
  return joinLocalPath(currentFolder_, name);
}

void LocalFolderModel::setSort(LocalColumn column, bool ascending) {
  sortColumn_ = column;
  sortAscending_ = ascending;
  const std::vector<std::size_t> order = sortOrder();
  const LocalModelChange change{LocalModelChange::Kind::Reordered, newIndexes(order)};
  notify(change, true);
  applyOrder(order);
  notify(change, false);
}

void LocalFolderModel::addToHistory(const std::u16string& folder) {
  // Names are case-sensitive here: "/data/Foto" and "/data/foto" are two
  // folders, and each keeps its entry.
  for (const std::u16string& seen : folderHistory_) {
    if (seen == folder) return;
  }
  auto at = std::upper_bound(folderHistory_.begin(), folderHistory_.end(), folder,
                             [](const std::u16string& a, const std::u16string& b) {
                               return compareTextIgnoringCase(a, b) < 0;
                             });
  folderHistory_.insert(at, folder);
  notify({LocalModelChange::Kind::FolderHistory, {}}, false);
}

void LocalFolderModel::notify(const LocalModelChange& change, bool before) {
  listeners_.notify([&](LocalModelListener& listener) {
    if (before) {
      listener.localModelAboutToChange(change);
    } else {
      listener.localModelChanged(change);
    }
  });
}

}  // namespace velkaro
