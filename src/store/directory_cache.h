#pragma once
// The per-site, per-user cache of remote folder listings. It keeps the rows the
// remote list showed (their texts, not raw server data) so that a folder seen
// before opens without asking the server, also while offline, and so that the
// cached folders can be searched.
//
// The cache file:
//
//   <CACHE>
//   <ITEM>                      one per stored folder, in the order stored
//   <PATH>/pub</PATH>           the folder, normalised
//   <FOLDER>1</FOLDER>          then five elements per row, in display order
//   <NAME>x</NAME><SIZE/><DATE>..</DATE><ATTR>..</ATTR>
//   </ITEM>
//   </CACHE>
//
// A folder stored again without a drop in between gets a second ITEM, and
// lookups take the oldest one.
//
// The file is read through MarkupDocument, so any well-formed file loads
// (comments, CDATA, references, a declared encoding). In memory the cache is
// kept as the UTF-8 text the file gets, written by CacheItemWriter in the
// layout the document would give it, plus an index from each ITEM's path to
// where its rows' texts are. So a store builds only the new ITEM and writes
// the text as it stands (nothing else is encoded again), and a lookup decodes
// only the one listing. The first write after loading a hand-edited file puts
// it in that layout (comments, unknown elements and ITEMs without PATH go).
//
// Used on the UI thread only.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/cache_item_text.h"
#include "store/file_type_info.h"
#include "store/remote_row.h"

namespace velkaro {

// The text of a new, empty cache file.
inline constexpr char16_t kEmptyCacheText[] = u"<CACHE>\n</CACHE>";

// A path longer than 2 characters that ends in "/" but not in ":/" loses that
// one "/": "/pub/" -> "/pub"; "/" and "C:/" stay.
std::u16string normalizeCachePath(std::u16string_view path);

class DirectoryCache {
 public:
  // `cacheFolder` is <programFolder>/cache. Empty: the cache is kept in
  // memory only (tests, and front ends without a program folder).
  explicit DirectoryCache(std::string cacheFolder);
  // Writes pending changes.
  ~DirectoryCache();
  DirectoryCache(const DirectoryCache&) = delete;
  DirectoryCache& operator=(const DirectoryCache&) = delete;

  // Makes the cache file of this address and user part (see cacheUserPart)
  // the current one. The same file again does nothing. Pending changes of the
  // previous file are written first. A missing file starts with the contents
  // of the file under its name of older versions when there is one (see
  // legacyCacheFilePath; that file is left as it is), else empty, and is
  // written at once. A file that cannot be read or is not a cache file is
  // renamed aside to "<name>.bad-<n>" (only the newest few of those are kept,
  // see platform/file_aside.h) and the connection starts with an empty cache;
  // if it cannot be moved aside, caching stays off for the connection
  // (nothing is written over it). Returns false in both of these cases.
  bool OpenSiteCache(std::u16string_view address, std::u16string_view userPart);

  // Empties the current cache and writes the file at once.
  void ResetSiteCache();

  // Writes the file when the cache changed since the last write. False when the
  // write failed (the change stays pending and the next flush retries). A file
  // that was read with a guessed encoding (see MarkupDocument::LoadFromBytes)
  // is first copied to "<name>.orig-<n>"; while that copy cannot be made, the
  // file is not written.
  bool FlushCache();

  // Replaces `rows` with the cached listing of the folder, in stored order,
  // each row built like a row of a fresh listing (flags, type and icon from
  // `types`, a folder's size empty) and marked as a search match when
  // `searchWord` is not empty and the name contains it. False, with `rows`
  // untouched, when the folder is not cached.
  bool LookupFolder(std::u16string_view path, std::vector<RemoteRow>& rows, FileTypeInfo& types,
                    std::u16string_view searchWord = {});

  // Appends the rows as the folder's listing (an older listing of the same
  // folder is not removed: drop it first) and writes the file.
  void StoreFolder(std::u16string_view path, std::span<const RemoteRow> rows);

  // Removes every cached listing of the folder, and with `withSubfolders`
  // every listing below it: those whose path starts with the folder's path
  // and a separator ("/pub/x" takes "/pub/x/a", not "/pub/xy"; "/" takes only
  // what lies under "//", so a root never empties the cache). Not written at
  // once: the next store, reset or flush writes it. Always true.
  bool DropFolder(std::u16string_view path, bool withSubfolders);

  // True when the folder has a cached listing.
  bool IsCached(std::u16string_view path) const;

  // The current cache file; empty before the first connection and while
  // caching is off.
  const std::string& FilePath() const { return filePath_; }
  const std::string& CacheFolder() const { return cacheFolder_; }
  bool IsDirty() const { return dirty_; }
  // Number of cached listings (ITEM elements).
  size_t FolderCount() const { return items_.size(); }
  // The file's text as it is (or will be) written, UTF-8.
  const std::string& FileText() const { return text_; }

 private:
  struct Item {
    std::u16string path;
    size_t start = 0;   // offset of "<ITEM>" in text_
    size_t length = 0;  // through the line break after "</ITEM>"
    std::vector<CacheEntryRef> rows;
  };

  void StartEmpty();
  // Reads a cache file's bytes; false when they are not a well-formed cache.
  bool LoadText(std::string_view bytes);
  bool LoadLegacyFile(std::u16string_view address, std::u16string_view userPart);
  bool MoveAside(const std::string& path);
  void IndexFirstItems();

  std::string cacheFolder_;
  std::string filePath_;
  std::string memorySite_;  // the current site of a memory-only cache
  bool dirty_ = false;
  bool keepOriginal_ = false;  // the file's bytes are not what a write would give
  std::string text_;
  std::vector<Item> items_;
  // Normalised path -> position in items_ of its oldest ITEM.
  std::unordered_map<std::u16string, size_t> firstItem_;
};

}  // namespace velkaro
