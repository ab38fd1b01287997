#include "store/directory_cache.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_aside.h"
#include "platform/ini_file.h"
#include "store/cache_file_name.h"
#include "store/markup_document.h"

namespace velkaro {
namespace {

constexpr std::string_view kHead = "<CACHE>\n";
constexpr std::string_view kTail = "</CACHE>";

// Where the listings below a folder start: the path and a separator ("\"
// when the folder already uses it, as remote paths are joined that way). The
// separator is added even to a path that ends in one, so dropping "/" (or
// "C:/") with its subfolders takes only the listings under "//": a root that
// the pane drops never empties the whole cache.
std::u16string subfolderPrefix(std::u16string_view path) {
  const char16_t sep = path.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
  std::u16string prefix(path);
  prefix.push_back(sep);
  return prefix;
}

// One row's texts as read from a loaded file: each FOLDER starts a row, and a
// missing element leaves its text empty instead of borrowing the next row's.
struct LoadedRun {
  bool open = false;
  bool folder = false;
  bool haveName = false, haveSize = false, haveDate = false, haveAttr = false;
  std::u16string name, size, date, attr;

  void flushTo(CacheItemWriter& writer) {
    if (open) writer.add(folder, name, size, date, attr);
    *this = LoadedRun{};
  }
};

}  // namespace

std::u16string normalizeCachePath(std::u16string_view path) {
  if (path.size() > 2 && path.back() == u'/' && path[path.size() - 2] != u':') {
    path.remove_suffix(1);
  }
  return std::u16string(path);
}

DirectoryCache::DirectoryCache(std::string cacheFolder) : cacheFolder_(std::move(cacheFolder)) {
  StartEmpty();
}

DirectoryCache::~DirectoryCache() {
  FlushCache();
}

void DirectoryCache::StartEmpty() {
  text_.assign(kHead).append(kTail);
  items_.clear();
  firstItem_.clear();
}

bool DirectoryCache::LoadText(std::string_view bytes) {
  MarkupDocument doc;
  if (!doc.LoadFromBytes(bytes)) return false;
  doc.Rewind();
  if (!doc.SeekElement() || doc.ElementName() != u"CACHE" || !doc.Descend()) return false;
  keepOriginal_ = doc.LoadGuessedEncoding();

  StartEmpty();
  text_.reserve(bytes.size() + 64);
  text_.resize(text_.size() - kTail.size());
  while (doc.SeekElement(u"ITEM")) {
    // Rows follow the first PATH; an ITEM without one can never be found.
    Item item;
    item.start = text_.size();
    std::optional<CacheItemWriter> writer;
    LoadedRun run;
    while (doc.SeekChild()) {
      const std::u16string name = doc.ChildName();
      if (!writer) {
        if (name == u"PATH") {
          item.path = doc.ChildText();
          writer.emplace(text_, item.path);
        }
      } else if (name == u"FOLDER") {
        run.flushTo(*writer);
        run.open = true;
        run.folder = iniParseInt(doc.ChildText()) != 0;
      } else if (!run.open) {
        continue;
      } else if (name == u"NAME" && !run.haveName) {
        run.name = doc.ChildText();
        run.haveName = true;
      } else if (name == u"SIZE" && !run.haveSize) {
        run.size = doc.ChildText();
        run.haveSize = true;
      } else if (name == u"DATE" && !run.haveDate) {
        run.date = doc.ChildText();
        run.haveDate = true;
      } else if (name == u"ATTR" && !run.haveAttr) {
        run.attr = doc.ChildText();
        run.haveAttr = true;
      }
    }
    if (!writer) continue;
    run.flushTo(*writer);
    item.rows = writer->finish();
    item.length = text_.size() - item.start;
    items_.push_back(std::move(item));
  }
  text_.append(kTail);
  IndexFirstItems();
  return true;
}

bool DirectoryCache::MoveAside(const std::string& path) {
  return keepFileAside(path, "bad", AsideMode::Move).has_value();
}

bool DirectoryCache::OpenSiteCache(std::u16string_view address, std::u16string_view userPart) {
  if (cacheFolder_.empty()) {
    // Memory only: a site's listings last while its site stays the current
    // one; no file is read or written (a relative name would land in
    // whatever folder the program was started from).
    std::string site = cacheFileStem(address, userPart);
    if (site == memorySite_) return true;
    memorySite_ = std::move(site);
    dirty_ = false;
    StartEmpty();
    return true;
  }
  const std::string path = cacheFilePath(cacheFolder_, address, userPart);
  if (path == filePath_) return true;
  // Pending drops belong to the file they were made in.
  FlushCache();
  dirty_ = false;
  keepOriginal_ = false;

  std::error_code ec;
  std::filesystem::create_directories(cacheFolder_, ec);

  std::string bytes;
  const ReadStatus status = readWholeFile(path, &bytes);
  if (status == ReadStatus::NotFound) {
    filePath_ = path;
    if (LoadLegacyFile(address, userPart)) return true;
    ResetSiteCache();
    return true;
  }
  if (status == ReadStatus::Ok && LoadText(bytes)) {
    filePath_ = path;
    return true;
  }
  // Unreadable or not a cache file: never let another site's listings, or an
  // empty cache, be written over it. Keep it aside and start empty.
  if (MoveAside(path)) {
    filePath_ = path;
    ResetSiteCache();
  } else {
    filePath_.clear();
    StartEmpty();
  }
  return false;
}

// A file under the name of older versions becomes the start of the encoded
// file, which is written at once. The old file stays as it is: its name may
// be another site's (see legacyCacheFilePath), and deleting the site removes
// it. One that is not a cache file is left alone and the cache starts empty.
bool DirectoryCache::LoadLegacyFile(std::u16string_view address, std::u16string_view userPart) {
  const auto legacy = legacyCacheFilePath(cacheFolder_, address, userPart);
  std::string bytes;
  if (!legacy || readWholeFile(*legacy, &bytes) != ReadStatus::Ok || !LoadText(bytes)) {
    return false;
  }
  // Nothing is written over the old file, so its bytes need no copy.
  keepOriginal_ = false;
  dirty_ = true;
  FlushCache();
  return true;
}

void DirectoryCache::ResetSiteCache() {
  dirty_ = true;
  StartEmpty();
  FlushCache();
}

bool DirectoryCache::FlushCache() {
  if (!dirty_) return true;
  if (filePath_.empty()) {
    dirty_ = false;
    return true;
  }
  if (keepOriginal_) {
    if (!keepOriginalBeforeRewrite(filePath_)) return false;
    keepOriginal_ = false;
  }
  if (!writeFileAtomically(filePath_, text_)) return false;
  dirty_ = false;
  return true;
}

void DirectoryCache::IndexFirstItems() {
  firstItem_.clear();
  firstItem_.reserve(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) firstItem_.emplace(items_[i].path, i);
}

bool DirectoryCache::IsCached(std::u16string_view path) const {
  return firstItem_.count(normalizeCachePath(path)) != 0;
}

bool DirectoryCache::LookupFolder(std::u16string_view path, std::vector<RemoteRow>& rows,
                                  FileTypeInfo& types, std::u16string_view searchWord) {
  const auto found = firstItem_.find(normalizeCachePath(path));
  if (found == firstItem_.end()) return false;
  const Item& item = items_[found->second];
  const std::string_view text(text_.data() + item.start, item.length);
  auto piece = [&text](CacheTextRange r) {
    return decodeCacheText(text.substr(r.offset, r.length));
  };

  rows.clear();
  rows.reserve(item.rows.size());
  for (const CacheEntryRef& ref : item.rows) {
    RemoteRow row;
    row.name = piece(ref.name);
    row.flags = ref.folder ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
    // A folder shows no size, whatever its SIZE element holds.
    if (!ref.folder) row.sizeText = piece(ref.size);
    row.dateText = piece(ref.date);
    row.attrText = piece(ref.attr);
    applySearchMatch(row, searchWord);
    applyFileType(row, types, TypePatternRule::Cache);
    rows.push_back(std::move(row));
  }
  return true;
}

void DirectoryCache::StoreFolder(std::u16string_view path, std::span<const RemoteRow> rows) {
  Item item;
  item.path = normalizeCachePath(path);
  // The new ITEM goes last, just before the root's end tag.
  text_.resize(text_.size() - kTail.size());
  item.start = text_.size();
  CacheItemWriter writer(text_, item.path);
  for (const RemoteRow& row : rows) {
    writer.add(row.mayEnter(), row.name, row.sizeText, row.dateText, row.attrText);
  }
  item.rows = writer.finish();
  item.length = text_.size() - item.start;
  text_.append(kTail);

  firstItem_.emplace(item.path, items_.size());
  items_.push_back(std::move(item));
  dirty_ = true;
  FlushCache();
}

bool DirectoryCache::DropFolder(std::u16string_view path, bool withSubfolders) {
  const std::u16string key = normalizeCachePath(path);
  // An empty path names no folder, so nothing lies below it.
  const bool below = withSubfolders && !key.empty();
  const std::u16string prefix = below ? subfolderPrefix(key) : std::u16string();
  auto doomed = [&](const Item& item) {
    return item.path == key || (below && item.path.starts_with(prefix));
  };
  if (std::none_of(items_.begin(), items_.end(), doomed)) return true;

  // Close the gaps in one pass; items stand in text order.
  size_t write = kHead.size();
  std::vector<Item> kept;
  kept.reserve(items_.size());
  for (Item& item : items_) {
    if (doomed(item)) continue;
    if (item.start != write) {
      std::memmove(text_.data() + write, text_.data() + item.start, item.length);
    }
    item.start = write;
    write += item.length;
    kept.push_back(std::move(item));
  }
  text_.resize(write);
  text_.append(kTail);
  items_ = std::move(kept);
  IndexFirstItems();
  // Written with the next store, reset or flush, so that a disconnect does
  // not bring the dropped listing back next time.
  dirty_ = true;
  return true;
}

}  // namespace velkaro
