/*
 * Tests writeFileAtomically and readWholeFile, each against its own temporary folder. The write
 * tests check the mode a file gets when created or replaced, that replacing hands the name to a
 * new inode, that a refused write leaves the old file and no extra folder entry, and that a
 * symbolic link stays a link while its target gets the bytes. The read test checks how missing,
 * unreadable, binary and FIFO paths are reported. modeOf and entriesIn are local helpers that read
 * permission bits and count folder entries.
 */
#include "platform/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/temp_dir.h"

namespace velkaro {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits. A failed stat is recorded as a test failure, and the zeroed struct then gives 0.
unsigned modeOf(const std::filesystem::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mode & 07777;
}

size_t entriesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  // Every entry is counted, folders included; the loop variable itself is never read.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicFile, CreatesWithRequestedModeAndReplacesKeepingTheOldMode) {
  TempDir dir;
  const auto file = dir / "queuelist.que";
  ASSERT_TRUE(writeFileAtomically(file.string(), "first", kOwnerOnlyFileMode));
  EXPECT_EQ(readFileBytes(file), "first");
  EXPECT_EQ(modeOf(file), 0600u);

  // The existing file is set to 0604 and the next write asks for 0666, yet 0604 must remain, so
  // the requested mode only applies when the file is created.
  ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
  const std::string big(300000, 'x');
  ASSERT_TRUE(writeFileAtomically(file.string(), big, 0666));
  EXPECT_EQ(readFileBytes(file), big);
  EXPECT_EQ(modeOf(file), 0604u);
  // Nothing else is left in the folder: no temporary file.
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(AtomicFile, DefaultModeFollowsTheUmask) {
  TempDir dir;
  // The old umask is restored before any ASSERT can return early, so a failure here cannot leave
  // 022 in force for later tests.
  const mode_t old = ::umask(022);
  const bool ok = writeFileAtomically((dir / "a.xml").string(), "<A/>");
  ::umask(old);
  ASSERT_TRUE(ok);
  // With umask 022 in force, a file written without an explicit mode comes out as 0644.
  EXPECT_EQ(modeOf(dir / "a.xml"), 0644u);
}

TEST(AtomicFile, ReplacingIsARenameSoOpenReadersKeepTheOldContent) {
  TempDir dir;
  const auto file = dir / "cache.xml";
  writeFileBytes(file, "old content");
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  ASSERT_TRUE(writeFileAtomically(file.string(), "new"));
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // A new file took the name; the old one was never truncated in place.
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(readFileBytes(file), "new");
}

TEST(AtomicFile, FailureLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  // The target is a folder: refused.
  std::filesystem::create_directory(dir / "sub");
  // None of these three calls may leave anything behind, so afterwards the folder holds only
  // "sub".
  EXPECT_FALSE(writeFileAtomically((dir / "sub").string(), "x"));
  // The folder does not exist.
  EXPECT_FALSE(writeFileAtomically((dir / "missing" / "f").string(), "x"));
  EXPECT_FALSE(writeFileAtomically("", "x"));
  EXPECT_EQ(entriesIn(dir.path()), 1u);
  // Root ignores folder permission bits and the write would succeed, so the read-only case runs
  // only for other users.
  if (::geteuid() != 0) {
    // A read-only folder: the temporary file cannot be created.
    writeFileBytes(dir / "sub" / "keep", "old");
    ASSERT_EQ(::chmod((dir / "sub").c_str(), 0500), 0);
    EXPECT_FALSE(writeFileAtomically((dir / "sub" / "keep").string(), "new"));
    // Write permission is given back before reading "keep", so the folder is not left read-only
    // after the test.
    ASSERT_EQ(::chmod((dir / "sub").c_str(), 0700), 0);
    EXPECT_EQ(readFileBytes(dir / "sub" / "keep"), "old");
  }
}

TEST(AtomicFile, SymbolicLinkStaysAndItsTargetIsReplaced) {
  TempDir dir;
  std::filesystem::create_directory(dir / "real");
  writeFileBytes(dir / "real" / "Velkaro.ini", "old");
  std::filesystem::create_symlink(dir / "real" / "Velkaro.ini", dir / "link.ini");
  ASSERT_TRUE(writeFileAtomically((dir / "link.ini").string(), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(readFileBytes(dir / "real" / "Velkaro.ini"), "new");
}

TEST(AtomicFile, ReadWholeFileTellsMissingFromUnreadable) {
  TempDir dir;
  // The "stale" text shows that a NotFound read also clears the output string.
  std::string bytes = "stale";
  EXPECT_EQ(readWholeFile((dir / "none").string(), &bytes), ReadStatus::NotFound);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(readWholeFile((dir / "none" / "deeper").string(), &bytes), ReadStatus::NotFound);
  // The temporary folder itself exists but is not a regular file, so the read reports Failed
  // rather than NotFound.
  EXPECT_EQ(readWholeFile(dir.str(), &bytes), ReadStatus::Failed);
  // The explicit length keeps the NUL byte, so the read must be byte-exact and must not stop at a
  // NUL or at 0xFF.
  const std::string data("a\0b\xFF", 4);
  writeFileBytes(dir / "f", data);
  EXPECT_EQ(readWholeFile((dir / "f").string(), &bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes, data);
  // A FIFO must not block the reader.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(readWholeFile((dir / "fifo").string(), &bytes), ReadStatus::Failed);
}

}  // namespace
}  // namespace velkaro
