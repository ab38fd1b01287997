/*
 * Keeps the remembered search words, the results list that announces each change before and after
 * it happens, and the walk that searches cached listings offline. walkCachedFolders asks a
 * CachedFolderView to show one folder at a time, adds the rows marked as matches to a
 * SearchResultList, and queues that folder's enterable children on an explicit stack. Normalised
 * paths already entered are skipped, which stops loops. DirectoryCacheFolderView answers the walk
 * from a DirectoryCache alone and records each folder it shows.
 */
#include "store/cache_search.h"

#include <algorithm>
#include <functional>

#include "platform/case_fold.h"

namespace velkaro {

std::u16string foldSearchWord(std::u16string_view word) {
  std::u16string folded(word);
  // Each UTF-16 unit is folded on its own, so the length never changes.
  for (char16_t& c : folded) c = asciiLower(c);
  return folded;
}

void pushSearchWord(std::vector<std::u16string>& history, std::u16string_view word) {
  if (word.empty()) return;
  // Only entry 1 is compared: pushing "a" onto {"b","a"} gives {"a","b","a"}.
  if (!history.empty() && history.front() == word) return;
  history.insert(history.begin(), std::u16string(word));
  if (history.size() > kSearchWordCount) history.resize(kSearchWordCount);
}

size_t SearchResultList::KeyHash::operator()(const SearchResult& r) const {
  const std::hash<std::u16string> h;
  // Both parts are hashed, so equal pairs hash equally, as listed_ requires, and one name in two
  // folders usually lands apart.
  return h(r.name) * 31 + h(r.path);
}

bool SearchResultList::add(std::u16string_view name, std::u16string_view path) {
  SearchResult result{std::u16string(name), std::u16string(path)};
  // listed_ mirrors results_ for a fast duplicate test; both must change together.
  if (listed_.contains(result)) return false;
  // The new row's index is the size before push_back: with 3 results it is 3. Listeners hear of it
  // before either container changes.
  const SearchResultChange change{SearchResultChange::Kind::Appended,
                                  static_cast<int>(results_.size())};
  aboutToChange(change);
  listed_.insert(result);
  results_.push_back(std::move(result));
  changed(change);
  return true;
}

void SearchResultList::clear() {
  if (results_.empty()) return;
  // -1 because a clear names no single row.
  const SearchResultChange change{SearchResultChange::Kind::Cleared, -1};
  aboutToChange(change);
  results_.clear();
  listed_.clear();
  changed(change);
}

void SearchResultList::aboutToChange(const SearchResultChange& change) {
  listeners_.notify(
      [&](SearchResultListener& listener) { listener.searchResultsAboutToChange(change); });
}

void SearchResultList::changed(const SearchResultChange& change) {
  listeners_.notify([&](SearchResultListener& listener) { listener.searchResultsChanged(change); });
}

std::u16string joinCachedPath(std::u16string_view folder, std::u16string_view name) {
  // The separator comes from the folder: "C:\a" gives "C:\a\x", "/" gives "/x", and an empty
  // folder gives "/x".
  const char16_t sep = folder.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
  std::u16string path(folder);
  if (path.empty() || path.back() != sep) path.push_back(sep);
  path.append(name);
  return path;
}

namespace {

std::vector<std::u16string> childFolders(const std::u16string& folder,
                                         const std::vector<RemoteRow>& rows) {
  std::vector<std::u16string> children;
  for (const RemoteRow& row : rows) {
    // "." and ".." would lead back to this folder or its parent.
    if (!row.mayEnter() || row.name.empty() || row.name == u"." || row.name == u"..") continue;
    children.push_back(joinCachedPath(folder, row.name));
  }
  return children;
}

void reportMatches(const std::u16string& folder, const std::vector<RemoteRow>& rows,
                   SearchResultList& results) {
  for (const RemoteRow& row : rows) {
    if (row.searchMatch()) results.add(row.name, folder);
  }
}

struct PendingFolders {
  std::vector<std::u16string> paths;
  size_t next = 0;
  int depth = 0;
};

}  // namespace

CacheWalkOutcome walkCachedFolders(CachedFolderView& view, std::u16string_view start,
                                   SearchResultList& results, CacheWalkLimits limits) {
  CacheWalkOutcome outcome;
  std::unordered_set<std::u16string> visited;
  std::vector<RemoteRow> shown;

  // Shows one folder and queues its subfolders; false ends the walk.
  std::vector<PendingFolders> stack;
  // The limit is checked before showing, so foldersShown never exceeds maxFolders.
  auto enter = [&](const std::u16string& path, int depth) {
    if (outcome.foldersShown >= limits.maxFolders) {
      outcome.limitReached = true;
      return false;
    }
    shown.clear();
    if (!view.showCachedFolder(path, shown)) {
      outcome.failedPath = path;
      return false;
    }
    ++outcome.foldersShown;
    reportMatches(path, shown, results);
    // This push_back may move the frames, so the caller reads nothing through `top` after calling
    // enter.
    stack.push_back({childFolders(path, shown), 0, depth});
    return true;
  };

  const std::u16string first(start);
  // The start counts as visited, so a child leading back to it is skipped.
  visited.insert(normalizeCachePath(first));
  if (!enter(first, 0)) return outcome;

  // Depth first with an explicit stack, so deep trees cannot exhaust the
  // call stack.
  while (!stack.empty()) {
    PendingFolders& top = stack.back();
    if (top.next == top.paths.size()) {
      stack.pop_back();
      continue;
    }
    // Moved out because each child is read only once.
    const std::u16string path = std::move(top.paths[top.next++]);
    const int depth = top.depth + 1;
    if (!visited.insert(normalizeCachePath(path)).second) {
      ++outcome.revisitsSkipped;
      continue;
    }
    // The start has depth 0: with maxDepth 256, a child of a depth-256 folder has depth 257 and is
    // skipped.
    if (depth > limits.maxDepth) {
      ++outcome.tooDeepSkipped;
      continue;
    }
    if (!enter(path, depth)) return outcome;
  }
  // Reached only when every queued folder was handled without enter failing.
  outcome.complete = true;
  return outcome;
}

DirectoryCacheFolderView::DirectoryCacheFolderView(DirectoryCache& cache, FileTypeInfo& types,
                                                   std::u16string searchWord)
    : cache_(cache), types_(types), searchWord_(foldSearchWord(searchWord)) {}

bool DirectoryCacheFolderView::showCachedFolder(const std::u16string& path,
                                                std::vector<RemoteRow>& shown) {
  // On failure, rows_ and currentPath_ still describe the last folder shown.
  if (!cache_.LookupFolder(path, rows_, types_, searchWord_)) return false;
  currentPath_ = normalizeCachePath(path);
  shownPaths_.push_back(currentPath_);
  shown = rows_;
  return true;
}

}  // namespace velkaro
