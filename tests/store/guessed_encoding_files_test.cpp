// Stored files that are not valid UTF-8 and declare no encoding: the stores
// read them without turning them into mojibake and keep the original bytes
// beside the file before writing over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "store/cache_file_name.h"
#include "store/directory_cache.h"
#include "store/file_type_info.h"
#include "store/site_list.h"
#include "store/transfer_queue.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// One store format under test: the file text is before, then the name bytes, then after, so each
// store meets exactly one name to decode. The callback returns the name the store read, or an
// empty string when it read none, so a failed read shows up as a mismatch and not as a crash.
struct StoreCase {
  const char* label;
  std::string fileName;  // under the program folder
  std::string before;    // the file's text around the one name
  std::string after;
  // Loads the file, returns the name it read, then writes the file twice.
  std::function<std::u16string(const std::string& programFolder)> loadAndSaveTwice;
};

// Each case loads, saves, changes something and saves again. The second write lets the test check
// that the original bytes are copied aside once, before the first write only. The first case reads
// its category with at(), which throws and fails the test if nothing was loaded.
std::vector<StoreCase> storeCases() {
  return {
      {"site list", "serverlist.xml", "<SERVERLIST>\r\n<CATEGORY>\r\n<NAME>",
       "</NAME>\r\n</CATEGORY>\r\n</SERVERLIST>\r\n",
       [](const std::string& folder) {
         SiteList list(folder);
         list.LoadSites();
         const std::u16string name = list.ListCategories().at(0);
         list.AddCategory(u"새 분류");
         EXPECT_TRUE(list.SaveSites());
         list.AddCategory(u"또 하나");
         EXPECT_TRUE(list.SaveSites());
         return name;
       }},
      {"folder cache", "cache/" + cacheFileStem(u"h", u"u") + ".xml",
       "<CACHE>\n<ITEM>\r\n<PATH>/pub</PATH>\r\n<FOLDER>0</FOLDER>\r\n<NAME>",
       "</NAME>\r\n<SIZE>1</SIZE>\r\n<DATE>d</DATE>\r\n<ATTR>a</ATTR>\r\n</ITEM>\r\n</CACHE>",
       [](const std::string& folder) {
         // The file was written under the name that cacheFileStem gives for host "h" and user "u",
         // so opening the same pair must find it.
         DirectoryCache cache(folder + "/cache");
         EXPECT_TRUE(cache.OpenSiteCache(u"h", u"u"));
         std::vector<RemoteRow> rows;
         PlainFileTypeInfo types;
         EXPECT_TRUE(cache.LookupFolder(u"/pub", rows, types));
         RemoteRow row;
         row.name = u"x";
         row.flags = RemoteItemFlags::fileRow;
         cache.StoreFolder(u"/a", std::vector{row});
         cache.StoreFolder(u"/b", std::vector{row});
         return rows.empty() ? std::u16string() : rows[0].name;
       }},
      {"queue file", "queuelist.que", "<QUEUE>\n<ITEM>\r\n<PATH>",
       "</PATH>\r\n<SIZE>1</SIZE>\r\n<SAVE>/home</SAVE>\r\n<DOWNLOAD>1</DOWNLOAD>\r\n"
       "<FOLDER>0</FOLDER>\r\n</ITEM>\r\n</QUEUE>",
       [](const std::string& folder) {
         TransferQueue queue(folder);
         EXPECT_TRUE(queue.LoadFile(kAutoQueueFileName));
         const std::u16string name =
             queue.items().empty() ? std::u16string() : queue.items().front().sourcePath;
         EXPECT_EQ(queue.SaveFile(kAutoQueueFileName), QueueSaveResult::Saved);
         queue.AddDownload(u"/pub/b", u"1", u"/home", false);
         EXPECT_EQ(queue.SaveFile(kAutoQueueFileName), QueueSaveResult::Saved);
         return name;
       }},
  };
}

// Collects the names of every entry in the file's folder, so the test can see which backup copies
// exist without opening them.
std::set<std::string> namesBeside(const fs::path& file) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(file.parent_path())) {
    names.insert(e.path().filename());
  }
  return names;
}

TEST(GuessedEncodingFiles, StrayByteKeepsTheTextAndTheOriginalIsKeptBesideTheFile) {
  // CP949 is the code page that bytes which are not UTF-8 are read through; the legacy code page
  // text only gives its expected name under it.
  setAnsiCodePage("CP949");
  struct Text {
    const char* label;
    std::string bytes;
    std::u16string name;
    bool keptAside;
  };
  // keptAside is false only for valid UTF-8. The stray-byte text expects U+FFFD for the single bad
  // byte while the rest still reads as UTF-8, and it still needs the untouched copy.
  const Text texts[] = {
      {"utf-8", "보고서 자료", u"보고서 자료", false},
      {"utf-8 with a stray byte", "보고서\xFF 자료", u"보고서\uFFFD 자료", true},
      {"legacy code page", "\xBA\xB8\xB0\xED\xBC\xAD", u"보고서", true},
  };
  // Every store is crossed with every text, each in a fresh temporary folder, so copies left by
  // one case never count in another.
  for (const StoreCase& store : storeCases()) {
    for (const Text& text : texts) {
      SCOPED_TRACE(std::string(store.label) + ", " + text.label);
      TempDir dir;
      const fs::path file = dir / store.fileName;
      fs::create_directories(file.parent_path());
      const std::string original = store.before + text.bytes + store.after;
      writeFileBytes(file, original);

      EXPECT_EQ(toUtf8(store.loadAndSaveTwice(dir.str())), toUtf8(text.name));
      EXPECT_NE(readFileBytes(file), original) << "the file was written";
      const std::string kept = file.filename().string() + ".orig-1";
      if (text.keptAside) {
        // The copy must hold the bytes exactly as first written, and the second save must not make
        // an ".orig-2".
        EXPECT_EQ(readFileBytes(file.string() + ".orig-1"), original);
        EXPECT_EQ(namesBeside(file).count(file.filename().string() + ".orig-2"), 0u)
            << "one copy, before the first write";
      } else {
        EXPECT_EQ(namesBeside(file).count(kept), 0u);
      }
    }
  }
}

// An emptied automatic queue is saved by removing its file and reporting NothingToSave; the copy
// of the undecodable original must outlive that removal.
TEST(GuessedEncodingFiles, EmptyQueueRemovesTheAutomaticFileButKeepsItsOriginal) {
  TempDir dir;
  const std::string original =
      "<QUEUE>\n<ITEM>\r\n<PATH>/pub/보고서\xFF.hwp</PATH>\r\n<SIZE>1</SIZE>\r\n"
      "<SAVE>/home</SAVE>\r\n<DOWNLOAD>1</DOWNLOAD>\r\n<FOLDER>0</FOLDER>\r\n</ITEM>\r\n</QUEUE>";
  writeFileBytes(dir / "queuelist.que", original);
  TransferQueue queue(dir.str());
  ASSERT_TRUE(queue.LoadFile(kAutoQueueFileName));
  queue.DeleteAll();
  EXPECT_EQ(queue.SaveFile(kAutoQueueFileName), QueueSaveResult::NothingToSave);
  EXPECT_FALSE(fs::exists(dir / "queuelist.que"));
  EXPECT_EQ(readFileBytes(dir / "queuelist.que.orig-1"), original);
}

}  // namespace
}  // namespace velkaro
