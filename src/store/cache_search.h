#pragma once
// Searching the current site's folders for names that contain a word: the
// remembered words, the results list and the offline walk over the cached
// listings. The matching rule itself (ASCII letters folded, plain substring)
// is nameMatchesSearch in remote_row.h; rows carry the search-match bit when
// they are built, from the cache or from a fresh listing.
//
// The remembered words live in section "Search" of the settings file
// (loadSearchWords / saveSearchWords); the "search in the cache" choice is
// AppSettings::searchCache (saveSearchCacheSetting).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "store/directory_cache.h"
#include "store/file_type_info.h"
#include "store/listener_list.h"
#include "store/remote_row.h"
#include "store/search_result_change.h"
#include "store/window_layout_store.h"

namespace velkaro {

// The word as searches compare it: ASCII A-Z folded to lower case, every
// other character as it is.
std::u16string foldSearchWord(std::u16string_view word);

// The search dialog's OK: unless the word equals entry 1 exactly, it becomes
// entry 1 and the others move down one place, the fifth falling out. A word
// already present further down stays where it is. An empty word changes
// nothing.
void pushSearchWord(std::vector<std::u16string>& history, std::u16string_view word);

struct SearchResult {
  std::u16string name;
  std::u16string path;  // the folder the name was found in
  bool operator==(const SearchResult&) const = default;
};

// The search results list. A name already listed with the same folder is not
// added again (names and folders compare exactly; servers tell letter case
// apart). Belongs to the UI thread; the queue window shows it through its
// change notifications.
class SearchResultList {
 public:
  SearchResultList() = default;
  SearchResultList(const SearchResultList&) = delete;
  SearchResultList& operator=(const SearchResultList&) = delete;

  // False when the pair is already listed.
  bool add(std::u16string_view name, std::u16string_view path);
  // Announced only when something was listed.
  void clear();
  const std::vector<SearchResult>& results() const { return results_; }
  size_t size() const { return results_.size(); }
  const SearchResult& at(size_t row) const { return results_[row]; }

  // The listener is called until the returned subscription ends.
  [[nodiscard]] Subscription subscribe(SearchResultListener& listener) {
    return listeners_.subscribe(listener);
  }

 private:
  void aboutToChange(const SearchResultChange& change);
  void changed(const SearchResultChange& change);

  struct KeyHash {
    size_t operator()(const SearchResult& r) const;
  };
  std::vector<SearchResult> results_;
  std::unordered_set<SearchResult, KeyHash> listed_;
  ListenerList<SearchResultListener> listeners_;
};

// The remote pane's side of the offline walk.
class CachedFolderView {
 public:
  virtual ~CachedFolderView() = default;
  // Shows the folder from the cache the way the pane shows any cached folder
  // (its rows replace the list, it becomes the current folder, the log says
  // so), with rows whose names match the active search word marked. Fills
  // `shown` with the rows now shown. False when the folder is not cached.
  virtual bool showCachedFolder(const std::u16string& path, std::vector<RemoteRow>& shown) = 0;
};

struct CacheWalkLimits {
  // Folders deeper than this below the start are not entered.
  int maxDepth = 256;
  // The walk ends after showing this many folders. Over a DirectoryCache
  // every folder shown is a different cached listing, so this only matters
  // for views that resolve paths (a link leading back up the tree).
  size_t maxFolders = 1000000;
};

struct CacheWalkOutcome {
  // Every folder reached had a cached listing.
  bool complete = false;
  // The folder without a cached listing that ended the walk.
  std::u16string failedPath;
  size_t foldersShown = 0;
  // Folders not entered: reached again under the same path, or too deep.
  size_t revisitsSkipped = 0;
  size_t tooDeepSkipped = 0;
  // The walk ended at maxFolders.
  bool limitReached = false;
};

// A child folder's path: "<folder>/<name>", with "\" when the folder already
// uses it and no doubled separator after a root such as "/" or "C:/".
std::u16string joinCachedPath(std::u16string_view folder, std::u16string_view name);

// The offline walk: shows `start`, adds its marked rows to `results` with the
// folder's path, then walks every row with the folder bit (except ".", ".."
// and unnamed ones) in row order, depth first. The first folder without a
// cached listing ends the whole walk; what was found until then stays in the
// results. A folder is entered at most once (compared by its normalised
// path), so listings that lead back into themselves cannot loop. The pane's
// part around it (the walk flag, bringing the results tab forward, showing
// the folder it started from again) stays with the pane.
CacheWalkOutcome walkCachedFolders(CachedFolderView& view, std::u16string_view start,
                                   SearchResultList& results, CacheWalkLimits limits = {});

// A CachedFolderView over a DirectoryCache alone, for the command line and
// tests: the "shown" folder is kept here.
class DirectoryCacheFolderView : public CachedFolderView {
 public:
  DirectoryCacheFolderView(DirectoryCache& cache, FileTypeInfo& types,
                           std::u16string searchWord = {});
  bool showCachedFolder(const std::u16string& path, std::vector<RemoteRow>& shown) override;

  const std::u16string& currentPath() const { return currentPath_; }
  const std::vector<RemoteRow>& rows() const { return rows_; }
  // Every folder shown, in order.
  const std::vector<std::u16string>& shownPaths() const { return shownPaths_; }

 private:
  DirectoryCache& cache_;
  FileTypeInfo& types_;
  std::u16string searchWord_;
  std::u16string currentPath_;
  std::vector<RemoteRow> rows_;
  std::vector<std::u16string> shownPaths_;
};

}  // namespace velkaro
