// Directory cache costs against the cost of parsing the whole cache file.
//
// The cache holds 1 000 folders: 999 folders of `small` rows (default 100)
// and one folder of `big` rows (default 100 000), stored last. Measured, each
// as the median of several runs:
//   store_big_folder      StoreFolder of the big folder into the 999-folder
//                         cache, including the atomic write of the whole file
//   store_big_in_memory   the same StoreFolder with no file behind the cache
//   save_whole_file       only the write of the 1 000-folder document
//   lookup_big_folder     LookupFolder of the big folder from the open
//                         1 000-folder cache (rows built, types and search)
//   lookup_small_folder   LookupFolder of a small folder in the middle
//   parse_whole_file      MarkupDocument::LoadFromFile of the 1 000-folder file
//   open_whole_cache      OpenSiteCache of that file (load, parse, index)
// Peak memory: each operation runs once more in a fresh process of its own
// (this program started again). After its set-up the child resets the
// kernel's peak-RSS mark (/proc/self/clear_refs) and reads its resident set;
// after the operation it reads the peak mark (VmHWM). Printed: the peak while
// the operation ran (set-up data that stays resident included), and the
// extra over what was resident when it started. The set-up's own peak is
// printed too.
//
// Prints `name value unit` lines. Usage:
//   directory_cache_bench [big rows (100000)] [small rows (100)] [runs (7)]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "store/cache_file_name.h"
#include "store/directory_cache.h"
#include "store/markup_document.h"

namespace {

namespace fs = std::filesystem;
using velkaro::DirectoryCache;
using velkaro::RemoteRow;

constexpr char16_t kHost[] = u"bench.example.com";
constexpr char16_t kUser[] = u"user";
constexpr int kFolders = 1000;

struct Setup {
  std::string folder;  // the cache folder
  std::string with999;
  std::string with1000;
  int bigRows = 100000;
  int smallRows = 100;
};

std::u16string ascii(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

std::vector<RemoteRow> makeRows(int count, int seed) {
  std::vector<RemoteRow> rows;
  rows.reserve(count);
  static const char16_t* const kStems[] = {u"report", u"자료실_백업",   u"photo & more",
                                           u"a<b>",   u"설치파일-v1.2", u"Makefile"};
  for (int i = 0; i < count; ++i) {
    RemoteRow r;
    const bool folder = i % 9 == 0;
    r.name = kStems[(i + seed) % 6] + ascii("_" + std::to_string(i)) + (folder ? u"" : u".dat");
    r.flags = folder ? velkaro::RemoteItemFlags::folderRow : velkaro::RemoteItemFlags::fileRow;
    if (!folder) r.sizeText = ascii(std::to_string(1 + i % 999) + ",234,567");
    r.dateText = u"2023-05-06 오후 02:07";
    r.attrText = folder ? u"drwxr-xr-x" : u"-rw-r--r--";
    r.typeName = u"DAT 파일";
    rows.push_back(std::move(r));
  }
  return rows;
}

std::u16string smallPath(int i) {
  return ascii("/pub/archive/folder_" + std::to_string(i));
}
const std::u16string kBigPath = u"/pub/big";

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Writes the cache files the measurements start from. The rows go through
// StoreFolder of a cache with no file behind it, so the layout is exactly the
// program's.
void prepare(Setup& s) {
  DirectoryCache builder(s.folder);
  for (int i = 0; i < kFolders - 1; ++i)
    builder.StoreFolder(smallPath(i), makeRows(s.smallRows, i));
  const std::string file = velkaro::cacheFilePath(s.folder, kHost, kUser);
  s.with999 = s.folder + "/with999.xml";
  s.with1000 = file;
  if (!velkaro::writeFileAtomically(s.with999, builder.FileText())) {
    std::perror("write");
    std::exit(1);
  }
  builder.StoreFolder(kBigPath, makeRows(s.bigRows, 7));
  if (!velkaro::writeFileAtomically(file, builder.FileText())) {
    std::perror("write");
    std::exit(1);
  }
}

// The 999-folder file as the site's cache file, opened.
void openWith999(const Setup& s, DirectoryCache& cache) {
  fs::copy_file(s.with999, s.with1000 + ".tmp", fs::copy_options::overwrite_existing);
  fs::rename(s.with1000 + ".tmp", velkaro::cacheFilePath(s.folder, u"store.example", kUser));
  if (!cache.OpenSiteCache(u"store.example", kUser)) std::exit(2);
}

void openWith1000(DirectoryCache& cache) {
  if (!cache.OpenSiteCache(kHost, kUser) || cache.FolderCount() != kFolders) std::exit(3);
}

// A "Vm...:" line of /proc/self/status, in KiB.
long statusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
  }
  return -1;
}

struct MemoryFigures {
  long setupPeak = -1;  // peak while setting up
  long before = -1;     // resident when the operation started
  long peak = -1;       // peak while it ran
};

// One operation as the child runs it for the memory figures, printed as
// "setupPeak before peak".
int runChild(const Setup& s, const std::string& op) {
  velkaro::PlainFileTypeInfo types;
  MemoryFigures m;
  auto startOp = [&m] {
    m.setupPeak = statusKiB("VmHWM:");
    std::ofstream("/proc/self/clear_refs") << "5";
    m.before = statusKiB("VmRSS:");
  };
  if (op == "store" || op == "store_mem") {
    const std::vector<RemoteRow> rows = makeRows(s.bigRows, 7);
    DirectoryCache cache(s.folder);
    if (op == "store") {
      openWith999(s, cache);
    } else {
      for (int i = 0; i < kFolders - 1; ++i)
        cache.StoreFolder(smallPath(i), makeRows(s.smallRows, i));
    }
    startOp();
    cache.StoreFolder(kBigPath, rows);
    m.peak = statusKiB("VmHWM:");
  } else if (op == "lookup") {
    DirectoryCache cache(s.folder);
    openWith1000(cache);
    std::vector<RemoteRow> rows;
    startOp();
    if (!cache.LookupFolder(kBigPath, rows, types)) return 4;
    m.peak = statusKiB("VmHWM:");
  } else if (op == "parse" || op == "open") {
    startOp();
    if (op == "parse") {
      velkaro::MarkupDocument doc;
      if (!doc.LoadFromFile(s.with1000)) return 5;
      m.peak = statusKiB("VmHWM:");
    } else {
      DirectoryCache cache(s.folder);
      openWith1000(cache);
      m.peak = statusKiB("VmHWM:");
    }
  } else {
    return 6;
  }
  std::printf("%ld %ld %ld\n", m.setupPeak, m.before, m.peak);
  return 0;
}

MemoryFigures childFigures(const Setup& s, const std::string& op) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  MemoryFigures m;
  if (n <= 0) return m;
  self[n] = '\0';
  const std::string command = std::string("'") + self + "' --child " + op + " '" + s.folder + "' " +
                              std::to_string(s.bigRows) + " " + std::to_string(s.smallRows);
  FILE* child = popen(command.c_str(), "r");
  if (!child) return m;
  if (std::fscanf(child, "%ld %ld %ld", &m.setupPeak, &m.before, &m.peak) != 3) m = {};
  if (pclose(child) != 0) m = {};
  return m;
}

void print(const char* name, double value, const char* unit) {
  std::printf("%s %.3f %s\n", name, value, unit);
}

}  // namespace

int main(int argc, char** argv) {
  Setup s;
  if (argc == 6 && std::strcmp(argv[1], "--child") == 0) {
    s.folder = argv[3];
    s.bigRows = std::atoi(argv[4]);
    s.smallRows = std::atoi(argv[5]);
    s.with999 = s.folder + "/with999.xml";
    s.with1000 = velkaro::cacheFilePath(s.folder, kHost, kUser);
    return runChild(s, argv[2]);
  }
  if (argc >= 2) s.bigRows = std::max(1, std::atoi(argv[1]));
  if (argc >= 3) s.smallRows = std::max(1, std::atoi(argv[2]));
  const int runs = argc >= 4 ? std::max(1, std::atoi(argv[3])) : 7;

  char pattern[] = "/tmp/velkaro-cache-bench-XXXXXX";
  const char* root = mkdtemp(pattern);
  if (!root) {
    std::perror("mkdtemp");
    return 1;
  }
  s.folder = std::string(root) + "/cache";
  fs::create_directories(s.folder);
  prepare(s);
  const auto fileBytes = fs::file_size(s.with1000);
  velkaro::PlainFileTypeInfo types;
  using Clock = std::chrono::steady_clock;

  std::vector<double> store, storeMem, save, lookupBig, lookupSmall, parse, open;
  const std::vector<RemoteRow> bigRows = makeRows(s.bigRows, 7);
  for (int run = 0; run < runs; ++run) {
    {
      DirectoryCache cache(s.folder);
      openWith999(s, cache);
      const auto t0 = Clock::now();
      cache.StoreFolder(kBigPath, bigRows);
      store.push_back(seconds(Clock::now() - t0));
      if (cache.IsDirty() || cache.FolderCount() != kFolders) return 7;
    }
    {
      DirectoryCache cache(s.folder);  // no file behind it
      for (int i = 0; i < kFolders - 1; ++i)
        cache.StoreFolder(smallPath(i), makeRows(s.smallRows, i));
      const auto t0 = Clock::now();
      cache.StoreFolder(kBigPath, bigRows);
      storeMem.push_back(seconds(Clock::now() - t0));
    }
    {
      velkaro::MarkupDocument doc;
      auto t0 = Clock::now();
      if (!doc.LoadFromFile(s.with1000)) return 8;
      parse.push_back(seconds(Clock::now() - t0));
      t0 = Clock::now();
      if (!doc.SaveToFile(s.folder + "/saved.xml")) return 9;
      save.push_back(seconds(Clock::now() - t0));
    }
    {
      DirectoryCache cache(s.folder);
      auto t0 = Clock::now();
      openWith1000(cache);
      open.push_back(seconds(Clock::now() - t0));
      std::vector<RemoteRow> rows;
      t0 = Clock::now();
      if (!cache.LookupFolder(kBigPath, rows, types, u"report")) return 10;
      lookupBig.push_back(seconds(Clock::now() - t0));
      if (static_cast<int>(rows.size()) != s.bigRows) return 11;
      std::vector<RemoteRow> smallRows;  // not timing the release of the big listing
      t0 = Clock::now();
      if (!cache.LookupFolder(smallPath(kFolders / 2), smallRows, types)) return 12;
      lookupSmall.push_back(seconds(Clock::now() - t0));
    }
  }

  std::printf("cache_folders %d count\n", kFolders);
  std::printf("big_folder_rows %d count\n", s.bigRows);
  std::printf("small_folder_rows %d count\n", s.smallRows);
  print("cache_file_size", static_cast<double>(fileBytes) / 1e6, "MB");
  std::printf("runs %d count\n", runs);
  print("store_big_folder", median(store) * 1e3, "ms");
  print("store_big_in_memory", median(storeMem) * 1e3, "ms");
  print("save_whole_file", median(save) * 1e3, "ms");
  print("lookup_big_folder", median(lookupBig) * 1e3, "ms");
  print("lookup_small_folder", median(lookupSmall) * 1e3, "ms");
  print("parse_whole_file", median(parse) * 1e3, "ms");
  print("open_whole_cache", median(open) * 1e3, "ms");

  const std::pair<const char*, const char*> ops[] = {{"store", "store_big_folder"},
                                                     {"store_mem", "store_big_in_memory"},
                                                     {"lookup", "lookup_big_folder"},
                                                     {"parse", "parse_whole_file"},
                                                     {"open", "open_whole_cache"}};
  for (const auto& [op, name] : ops) {
    const MemoryFigures m = childFigures(s, op);
    if (m.peak < 0) {
      std::fprintf(stderr, "memory figures for %s failed\n", op);
      continue;
    }
    std::printf("peak_rss_%s %ld KiB\n", name, m.peak);
    std::printf("extra_rss_%s %ld KiB\n", name, std::max(0L, m.peak - m.before));
    std::printf("setup_peak_rss_%s %ld KiB\n", name, m.setupPeak);
  }
  fs::remove_all(root);
  return 0;
}
