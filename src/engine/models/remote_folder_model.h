#pragma once
// The remote pane's state as plain data: the folder the rows belong to, the
// rows with their selection and focus, the sort order, the path box's list of
// visited folders, the one-shot flags of the next listing and the search word.
// The Qt pane is a view of this model (RemoteModelListener); the remote
// operations and the session worker change it.
//
// The model belongs to the UI thread. The worker reaches it only through
// UiDispatcher::call, so no two threads ever touch it at once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/front_end/remote_pane_link.h"
#include "store/listener_list.h"
#include "store/remote_row.h"

namespace velkaro {

class DirectoryCache;
class FileTypeInfo;
class RemoteSearchSink;

struct RemoteModelChange {
  enum class Kind {
    Path,           // currentPath() changed
    RowsReset,      // any row may have changed: a listing, the cache or a clear
    Reordered,      // the same rows in a new order (a sort): row i moves to newIndexOf[i]
    RowRemoved,     // `row` (counted before the removal) is gone
    RowChanged,     // the texts of `row` changed
    Selection,      // the selection or the focused row changed
    FolderHistory,  // the path box's list changed
    SearchWord,     // searchWord() changed
    Repaint,        // the pane should redraw at once
    ListingDone,    // a listing has filled the rows (time for the selection summary)
  };
  Kind kind = Kind::RowsReset;
  int row = -1;
  std::vector<int> newIndexOf;  // Reordered only, in both announcements
};

// RowsReset, Reordered and RowRemoved are announced before the change too, as
// Qt's begin/end calls need. Listeners must not change the model from inside;
// they may end their subscriptions.
class RemoteModelListener {
 public:
  virtual ~RemoteModelListener() = default;
  virtual void remoteModelAboutToChange(const RemoteModelChange& /*change*/) {}
  virtual void remoteModelChanged(const RemoteModelChange& change) = 0;
};

class RemoteFolderModel : public RemotePaneLink {
 public:
  // The cache is the current site's folder cache (opened at log-on); the
  // types name the rows read back from it.
  RemoteFolderModel(DirectoryCache& cache, FileTypeInfo& types);
  RemoteFolderModel(const RemoteFolderModel&) = delete;
  RemoteFolderModel& operator=(const RemoteFolderModel&) = delete;

  // --- RemotePaneLink ---------------------------------------------------------
  void repaint() override;
  void clearRows() override;
  void clearFolderHistory() override;
  void clearSearchWord() override;
  // Stores the path without one trailing "/" (unless it is "/" alone or ends
  // in ":/") and adds it to the folder history when it is not there yet.
  void setCurrentPath(std::u16string_view path) override;

  // --- Folder and rows --------------------------------------------------------
  const std::u16string& currentPath() const { return currentPath_; }
  const std::vector<RemoteRow>& rows() const { return rows_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  const RemoteRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
  // The row with this whole name, letter case ignored (as the list's exact
  // search finds it); -1 when there is none.
  int findRow(std::u16string_view name) const;
  // Replaces every row and sorts them by the current order; nothing stays
  // selected. While a search walk is on, every matching row is reported to
  // the search sink with the current path.
  void setRows(std::vector<RemoteRow> rows);
  // The same for rows already sorted by `column` and `ascending` (a listing
  // sorts on the worker, so that a large one does not hold up the window):
  // they are sorted again only when the order changed in the meantime.
  void setSortedRows(std::vector<RemoteRow> rows, RemoteColumn column, bool ascending);
  void removeRow(int index);
  void renameRow(int index, std::u16string_view name);

  // --- Sort order (the list's sort column and direction; by name, ascending,
  // until the view sets a saved one) -------------------------------------------
  RemoteColumn sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return sortAscending_; }
  // Sets the order and re-sorts, keeping selection and focus on their rows
  // (announced as Reordered, so a view keeps its own state on the rows too).
  void setSort(RemoteColumn column, bool ascending);

  // --- Selection and focus ------------------------------------------------------
  bool isSelected(int index) const;
  void setSelected(int index, bool selected);
  void clearSelection();
  void selectAll();  // the first row gets the focus
  std::vector<int> selectedRows() const;
  int firstSelectedRow() const;  // -1 when none
  int focusedRow() const { return focused_; }
  void setFocusedRow(int index);  // -1: none
  // Deselects everything, then selects and focuses the row with this name
  // (letter case ignored). false when there is no such row.
  bool selectByName(std::u16string_view name);

  // --- One-shot flags and words -------------------------------------------------
  // The next list request bypasses the cache and drops its copy of the folder.
  bool skipCacheOnce() const { return skipCacheOnce_; }
  void setSkipCacheOnce(bool on) { skipCacheOnce_ = on; }
  bool takeSkipCacheOnce();
  // A row name to select when the next listing job has finished.
  const std::u16string& reselectName() const { return reselectName_; }
  void setReselectName(std::u16string_view name) { reselectName_.assign(name); }
  // The next LIST carries "-la" (cleared when that LIST is sent).
  bool listWithAll() const { return listWithAll_; }
  void setListWithAll(bool on) { listWithAll_ = on; }
  bool takeListWithAll();
  // The next successful listing's raw bytes go to the debug file.
  bool dumpNextListing() const { return dumpNextListing_; }
  void setDumpNextListing(bool on) { dumpNextListing_ = on; }
  // The word of the last search, folded to lower case; rows whose names hold
  // it are marked while it is set.
  const std::u16string& searchWord() const { return searchWord_; }
  void setSearchWord(std::u16string_view word);
  // A search walk is listing folders: matches go to the search sink.
  bool searchWalkActive() const { return searchWalkActive_; }
  void setSearchWalkActive(bool on) { searchWalkActive_ = on; }
  RemoteSearchSink* searchSink() const { return searchSink_; }
  void setSearchSink(RemoteSearchSink* sink) { searchSink_ = sink; }

  // --- The path box's list: every folder shown, in the box's sorted order ----
  const std::vector<std::u16string>& folderHistory() const { return folderHistory_; }

  // --- Directory cache ----------------------------------------------------------
  DirectoryCache& cache() { return cache_; }
  FileTypeInfo& types() { return types_; }
  // Shows the folder's cached listing: it becomes the current path and its
  // rows replace the list (sorted, matches marked and reported). false, with
  // nothing changed, when the folder is not cached.
  bool showCachedFolder(std::u16string_view path);
  // Stores the current rows as the current folder's listing.
  void storeRows();
  void dropCachedFolder(std::u16string_view path, bool withSubfolders);

  // --- Job ends -------------------------------------------------------------------
  // A listing has filled the rows.
  void listingDone();
  // After a listing job: on success selects reselectName when it is set; the
  // name is forgotten either way.
  void afterListingJob(bool succeeded);

  // The listener is called until the returned subscription ends.
  [[nodiscard]] Subscription subscribe(RemoteModelListener& listener) {
    return listeners_.subscribe(listener);
  }

 private:
  void aboutToChange(RemoteModelChange::Kind kind, int row = -1);
  void changed(RemoteModelChange::Kind kind, int row = -1);
  void aboutToChange(const RemoteModelChange& change);
  void changed(const RemoteModelChange& change);
  void sortKeepingSelection(const std::vector<int>& order);
  void reportSearchMatches();
  void addToHistory(const std::u16string& path);

  DirectoryCache& cache_;
  FileTypeInfo& types_;
  std::u16string currentPath_;
  std::vector<RemoteRow> rows_;
  std::vector<char> selected_;  // parallel to rows_
  int focused_ = -1;
  RemoteColumn sortColumn_ = RemoteColumn::Name;
  bool sortAscending_ = true;

  bool skipCacheOnce_ = false;
  std::u16string reselectName_;
  bool listWithAll_ = false;
  bool dumpNextListing_ = false;
  std::u16string searchWord_;
  bool searchWalkActive_ = false;
  RemoteSearchSink* searchSink_ = nullptr;

  std::vector<std::u16string> folderHistory_;
  ListenerList<RemoteModelListener> listeners_;
};

}  // namespace velkaro
