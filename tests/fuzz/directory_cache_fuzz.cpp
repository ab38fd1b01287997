// The folder-cache file. The input is a cache file followed by one more
// listing to store in it. Properties: storing a listing writes the file and
// changes no other folder's listing; the new listing reads back as stored;
// a second cache opening the written file sees the same folders, the same
// rows in every one of them and the same text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/codepage.h"
#include "store/cache_file_name.h"
#include "store/directory_cache.h"
#include "store/markup_document.h"

namespace {

using velkaro::DirectoryCache;
using velkaro::RemoteRow;
using velkaro::fuzz::shown;

// The site address and user are fixed, so every run reads and writes the same cache file name, and
// the second cache at the end finds the file the first one wrote.
constexpr std::u16string_view kAddress = u"ftp.example.com";
constexpr std::u16string_view kUser = u"anonymous";

// The result of one LookupFolder call. The defaulted == compares both the found flag and the rows,
// so a change in any row field counts as a change.
struct Lookup {
  bool found = false;
  std::vector<RemoteRow> rows;
  bool operator==(const Lookup&) const = default;
};

// The PATH of every ITEM, read independently of the cache's own loader.
std::vector<std::u16string> pathsIn(std::string_view bytes) {
  // Paths are read with MarkupDocument directly, not through DirectoryCache, so folders the
  // cache's loader might skip are still looked up. Bytes that do not parse give an empty list, and
  // at most 32 paths are taken.
  std::vector<std::u16string> paths;
  velkaro::MarkupDocument doc;
  if (!doc.LoadFromBytes(bytes)) return paths;
  doc.Rewind();
  if (!doc.SeekElement(u"CACHE") || !doc.Descend()) return paths;
  while (paths.size() < 32 && doc.SeekElement(u"ITEM")) {
    if (doc.SeekChild(u"PATH")) paths.push_back(doc.ChildText());
  }
  return paths;
}

std::vector<Lookup> lookUpAll(DirectoryCache& cache, const std::vector<std::u16string>& paths) {
  velkaro::PlainFileTypeInfo types;
  // The vector is sized to match paths, so out[i] always belongs to paths[i], even when
  // LookupFolder finds nothing.
  std::vector<Lookup> out(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    out[i].found = cache.LookupFolder(paths[i], out[i].rows, types);
  }
  return out;
}

std::string rowsText(const std::vector<RemoteRow>& rows) {
  std::string out;
  for (const RemoteRow& r : rows) {
    out += "\n    [" + shown(r.name) + "|" + shown(r.sizeText) + "|" + shown(r.dateText) + "|" +
           shown(r.attrText) + "|" + std::to_string(r.flags) + "]";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velkaro::fuzz::ScratchFolder scratch("cache");
  FuzzedDataProvider input(data, size);
  // Input is consumed in this order: file bytes up to 32 KiB, a path up to 24 bytes, then 0 to 4
  // rows of four strings each. Strings come out empty once the input runs out.
  const std::string fileBytes = input.ConsumeRandomLengthString(32 * 1024);
  const std::u16string newPath = velkaro::fromUtf8(input.ConsumeRandomLengthString(24));
  std::vector<RemoteRow> newRows(input.ConsumeIntegralInRange(0, 4));
  for (RemoteRow& row : newRows) {
    row.flags = input.ConsumeBool() ? velkaro::RemoteItemFlags::folderRow
                                    : velkaro::RemoteItemFlags::fileRow;
    row.name = velkaro::fromUtf8(input.ConsumeRandomLengthString(16));
    row.sizeText = velkaro::fromUtf8(input.ConsumeRandomLengthString(16));
    row.dateText = velkaro::fromUtf8(input.ConsumeRandomLengthString(16));
    row.attrText = velkaro::fromUtf8(input.ConsumeRandomLengthString(16));
  }

  // The scratch folder is emptied first, so no file from an earlier run is read.
  scratch.clear();
  const std::string folder = (scratch.path() / "cache").string();
  std::filesystem::create_directories(folder);
  const std::string file = velkaro::cacheFilePath(folder, kAddress, kUser);
  if (!velkaro::fuzz::writeBytes(file, fileBytes)) std::abort();

  std::vector<std::u16string> paths = pathsIn(fileBytes);
  // The new path goes last, so stored.back() is its lookup, and the loop below stops before it
  // with i + 1 < size.
  paths.push_back(newPath);
  const std::u16string newKey = velkaro::normalizeCachePath(newPath);

  std::vector<Lookup> stored;
  std::string text;
  std::size_t folders = 0;
  {
    DirectoryCache cache(folder);
    // Bytes the cache does not accept end the run here, with nothing checked.
    if (!cache.OpenSiteCache(kAddress, kUser)) return 0;  // not a cache file: set aside
    const std::vector<Lookup> before = lookUpAll(cache, paths);
    const bool wasCached = cache.IsCached(newPath);
    cache.StoreFolder(newPath, newRows);
    // StoreFolder must write the file at once; a cache still dirty afterwards fails the check.
    FUZZ_CHECK(!cache.IsDirty(), "the store was not written");
    stored = lookUpAll(cache, paths);
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
      // Any path that normalizes to the new path's key is skipped, since storing the new listing
      // may rightly change it.
      if (velkaro::normalizeCachePath(paths[i]) == newKey) continue;
      FUZZ_CHECK(stored[i] == before[i], "listing of " + shown(paths[i]) + " changed");
    }
    // The listing is compared row by row only when the folder was not cached before the store.
    if (!wasCached) {
      const Lookup& mine = stored.back();
      FUZZ_CHECK(mine.found && mine.rows.size() == newRows.size(), shown(newPath));
      for (std::size_t r = 0; r < newRows.size(); ++r) {
        const RemoteRow& want = newRows[r];
        const RemoteRow& got = mine.rows[r];
        FUZZ_CHECK(got.name == want.name && got.dateText == want.dateText &&
                       got.attrText == want.attrText && got.flags == want.flags &&
                       got.sizeText == (want.mayEnter() ? u"" : want.sizeText),
                   "stored" + rowsText({want}) + "\n  read" + rowsText({got}));
      }
    }
    // Text and count are captured inside the block, so the first cache is destroyed before the
    // file is opened again.
    text = cache.FileText();
    folders = cache.FolderCount();
  }

  // A fresh cache over the written file must report the same folder count, the same file text and
  // the same lookup for every path.
  DirectoryCache again(folder);
  FUZZ_CHECK(again.OpenSiteCache(kAddress, kUser),
             "the written file does not load: " + shown(text));
  FUZZ_CHECK(again.FolderCount() == folders, std::to_string(again.FolderCount()));
  FUZZ_CHECK(again.FileText() == text,
             "written: " + shown(text) + "\n  reloaded: " + shown(again.FileText()));
  const std::vector<Lookup> reloaded = lookUpAll(again, paths);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    FUZZ_CHECK(reloaded[i] == stored[i], shown(paths[i]) + "\n  written" +
                                             rowsText(stored[i].rows) + "\n  reloaded" +
                                             rowsText(reloaded[i].rows));
  }
  return 0;
}
