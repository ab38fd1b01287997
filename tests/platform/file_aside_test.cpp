/*
 * Tests keepFileAside, which copies or moves a file to its own path plus "." tag "-" number. Copy
 * leaves the file in place with its own bytes and permissions. Move takes the next number above
 * any numbered entry of the same tag and keeps only the newest of them. Entries with another tag,
 * another base name or a number that is not plain digits are never counted or removed. A missing
 * file yields no name and creates nothing.
 */
#include "platform/file_aside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fixtures/temp_dir.h"
#include "platform/atomic_file.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  // Folders are listed too, so the folder kept aside under bad-4 shows up in the comparison.
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
  return names;
}

TEST(FileAside, CopyKeepsTheOriginalBytesWhenTheFileIsReplacedLater) {
  TempDir dir;
  const std::string path = (dir / "list.xml").string();
  writeFileBytes(path, "original");
  // The mode is narrowed to owner read and write so the copy can be checked for the same
  // permissions.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

  const auto kept = keepFileAside(path, "orig", AsideMode::Copy);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, path + ".orig-1");
  EXPECT_EQ(readFileBytes(path), "original");
  // The atomic replace puts a new file under the name, so the copy taken before must still hold
  // "original".
  ASSERT_TRUE(writeFileAtomically(path, "rewritten"));
  EXPECT_EQ(readFileBytes(*kept), "original");
  EXPECT_EQ(fs::status(*kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FileAside, NumbersGoUpAndOnlyTheNewestFilesOfTheTagStay) {
  TempDir dir;
  const std::string path = (dir / "a.xml").string();
  // Not ours to count or remove: other tags, other files, odd numbers.
  for (const char* other : {"a.xml.orig-9", "b.xml.bad-9", "a.xml.bad-07", "a.xml.bad-x"}) {
    writeFileBytes(dir / other, "other");
  }
  // The folder counts for numbering, so the first move takes 5 and round n gets n+4 (n=1 gives
  // bad-5, n=4 gives bad-8).
  fs::create_directory(dir / "a.xml.bad-4");  // a folder kept aside earlier
  for (int n = 1; n <= 4; ++n) {
    writeFileBytes(path, "v" + std::to_string(n));
    const auto kept = keepFileAside(path, "bad", AsideMode::Move);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, path + ".bad-" + std::to_string(n + 4));
    EXPECT_FALSE(fs::exists(path));
  }
  // Of the moved files bad-5 to bad-8 only bad-6, bad-7 and bad-8 remain, so the oldest one was
  // removed, while the bad-4 folder stays.
  EXPECT_EQ(namesIn(dir.path()),
            (std::set<std::string>{"a.xml.orig-9", "b.xml.bad-9", "a.xml.bad-07", "a.xml.bad-x",
                                   "a.xml.bad-4", "a.xml.bad-6", "a.xml.bad-7", "a.xml.bad-8"}));
  // The highest number holds the latest content, v4, and bad-6 holds v2, so numbers follow the
  // order of the moves.
  EXPECT_EQ(readFileBytes(dir / "a.xml.bad-8"), "v4");
  EXPECT_EQ(readFileBytes(dir / "a.xml.bad-6"), "v2");
}

TEST(FileAside, MissingFileIsNotKeptAside) {
  TempDir dir;
  EXPECT_FALSE(keepFileAside((dir / "none").string(), "bad", AsideMode::Move));
  EXPECT_FALSE(keepFileAside((dir / "none").string(), "orig", AsideMode::Copy));
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

}  // namespace
}  // namespace velkaro
