#pragma once
// The local pane's state as plain data: the folder shown, its rows (every
// entry but "." and ".."), the sort order and the folder box's list. The Qt
// pane is a view of it (LocalModelListener); the session worker and the
// folder expansions move it to other folders and read its rows.
//
// The model belongs to the UI thread; the worker reaches it only through
// UiDispatcher::call. Local paths use "/" and are UTF-16 here, UTF-8 on disk.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/remote/remote_path.h"
#include "store/listener_list.h"

namespace velkaro {

struct LocalRow {
  std::u16string name;
  std::u16string sizeText;  // "1,234,567"; empty for a folder
  bool isFolder = false;
  std::int64_t modified = 0;  // last write, seconds since 1970 (UTC)

  // The rows' item data word: 0x10002 for a folder, 2 for a file.
  std::uint32_t flags() const { return isFolder ? 0x10002u : 0x2u; }
  std::uint64_t sizeValue() const;
};

enum class LocalColumn : int { Name = 0, Size = 1, Date = 2, Type = 3 };

struct LocalModelChange {
  enum class Kind {
    Folder,         // currentFolder() changed
    RowsReset,      // the rows were read again
    Reordered,      // the same rows in a new order: row i moves to newIndexOf[i]
    FolderHistory,  // the folder box's list changed
    Closing,        // the model is being destroyed: no listener may use it any more
  };
  Kind kind = Kind::RowsReset;
  std::vector<int> newIndexOf;  // Reordered only, in both announcements
};

class LocalModelListener {
 public:
  virtual ~LocalModelListener() = default;
  // RowsReset and Reordered are also announced before the rows change.
  // Listeners must not change the model from inside; they may unsubscribe.
  virtual void localModelAboutToChange(const LocalModelChange& /*change*/) {}
  virtual void localModelChanged(const LocalModelChange& change) = 0;
};

class LocalFolderModel {
 public:
  LocalFolderModel() = default;
  // Announces Closing, so that views still on screen let go of the rows.
  ~LocalFolderModel();
  LocalFolderModel(const LocalFolderModel&) = delete;
  LocalFolderModel& operator=(const LocalFolderModel&) = delete;

  // Shows a folder: a path that names an existing folder becomes the current folder, without a
  // trailing "/" unless it is "/", and its rows are read from the disk. An empty path re-reads the
  // current folder. false, with nothing changed, for a path that is not accepted.
  bool showFolder(std::u16string_view path);
  // Re-reads the current folder.
  void refresh();

  const std::u16string& currentFolder() const { return currentFolder_; }
  const std::vector<LocalRow>& rows() const { return rows_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // The row with this whole name (exact); -1 when there is none.
  int findRow(std::u16string_view name) const;
  // currentFolder + "/" + name, doubled "/" made single.
  std::u16string fullPath(std::u16string_view name) const;

  // Sort order of the rows (folders first): by name, ascending, until the
  // view sets a saved one. Setting it re-sorts (announced as Reordered).
  LocalColumn sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return sortAscending_; }
  void setSort(LocalColumn column, bool ascending);

  // The folder box's list: every folder shown once (names compared exactly),
  // sorted with letter case ignored.
  const std::vector<std::u16string>& folderHistory() const { return folderHistory_; }

  // The listener is called until the returned subscription ends.
  [[nodiscard]] Subscription subscribe(LocalModelListener& listener) {
    return listeners_.subscribe(listener);
  }

 private:
  void readRows();
  // The rows' indexes in sorted order, and the sort itself.
  std::vector<std::size_t> sortOrder() const;
  void applyOrder(const std::vector<std::size_t>& order);
  static std::vector<int> newIndexes(const std::vector<std::size_t>& order);
  void addToHistory(const std::u16string& folder);
  void notify(const LocalModelChange& change, bool before);

  std::u16string currentFolder_;
  std::vector<LocalRow> rows_;
  LocalColumn sortColumn_ = LocalColumn::Name;
  bool sortAscending_ = true;
  std::vector<std::u16string> folderHistory_;
  ListenerList<LocalModelListener> listeners_;
};

}  // namespace velkaro
