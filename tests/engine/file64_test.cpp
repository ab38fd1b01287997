// The 64-bit local file the transfers read and write.
#include "engine/transfer/file64.h"

#include <gtest/gtest.h>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"

namespace velkaro {
namespace {

using test::TempDir;

// Converts a filesystem path, through UTF-8, into the UTF-16 form CFile64 takes.
std::u16string pathOf(const std::filesystem::path& p) {
  return fromUtf8(p.string());
}

TEST(CFile64, CreateWriteSeekReadAndLength) {
  TempDir dir;
  // The file name has non-ASCII characters, so the UTF-16 path must survive the conversion to a
  // system path on open.
  const auto file = dir / "한글 이름.bin";
  CFile64 f;
  ASSERT_TRUE(f.open(pathOf(file), CFile64::Mode::Create));
  EXPECT_TRUE(f.isOpen());
  EXPECT_EQ(f.path(), pathOf(file));
  ASSERT_TRUE(f.write("hello world", 11));
  EXPECT_EQ(f.length(), 11);
  EXPECT_EQ(f.position(), 11);
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(f.isOpen());

  ASSERT_TRUE(f.open(pathOf(file), CFile64::Mode::Read));
  // A seek returns the new position counted from the start.
  EXPECT_EQ(f.seek(6, CFile64::Origin::Begin), 6);
  char buf[16] = {};
  EXPECT_EQ(f.read(buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(f.read(buf, sizeof buf), 0);  // end of file
  // End -5 on the 11-byte file gives 6. Current -6 from 6 gives 0. A seek before the start returns
  // -1.
  EXPECT_EQ(f.seek(-5, CFile64::Origin::End), 6);
  EXPECT_EQ(f.seek(-6, CFile64::Origin::Current), 0);
  EXPECT_EQ(f.seek(-1, CFile64::Origin::Begin), -1);
  // A write on a file opened for reading fails instead of pretending.
  EXPECT_FALSE(f.write("x", 1));
}

TEST(CFile64, ModesOnExistingAndMissingFiles) {
  TempDir dir;
  const auto file = dir / "a.txt";
  test::writeFileBytes(file, "0123456789");
  CFile64 f;
  // Opening for resume keeps the content and writes where it is positioned.
  ASSERT_TRUE(f.open(pathOf(file), CFile64::Mode::WriteExisting));
  EXPECT_EQ(f.length(), 10);
  // Writing two bytes at offset 4 overwrites 45 in place and leaves the length at 10.
  EXPECT_EQ(f.seek(4, CFile64::Origin::Begin), 4);
  ASSERT_TRUE(f.write("ab", 2));
  f.close();
  EXPECT_EQ(test::readFileBytes(file), "0123ab6789");
  // Create truncates.
  ASSERT_TRUE(f.open(pathOf(file), CFile64::Mode::Create));
  EXPECT_EQ(f.length(), 0);
  f.close();

  FileError err;
  // Read and WriteExisting never create a missing file. Each fails with NotFound, records the path
  // in err, and leaves nothing on disk.
  for (CFile64::Mode mode : {CFile64::Mode::Read, CFile64::Mode::WriteExisting}) {
    EXPECT_FALSE(f.open(pathOf(dir / "missing"), mode, &err));
    EXPECT_EQ(err.cause, FileErrorCause::NotFound);
    EXPECT_EQ(err.path, pathOf(dir / "missing"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  }
  // Create does not make parent folders, so a path through a missing folder fails with NotFound.
  EXPECT_FALSE(f.open(pathOf(dir / "no" / "such" / "folder"), CFile64::Mode::Create, &err));
  EXPECT_EQ(err.cause, FileErrorCause::NotFound);
}

TEST(CFile64, CreateNewRefusesAnExistingFileAndTruncateCuts) {
  TempDir dir;
  const auto file = dir / "n.txt";
  CFile64 f;
  ASSERT_TRUE(f.open(pathOf(file), CFile64::Mode::CreateNew));
  ASSERT_TRUE(f.write("abcdef", 6));
  // truncate cuts the six bytes written down to the first two.
  ASSERT_TRUE(f.truncate(2));
  EXPECT_EQ(f.length(), 2);
  f.close();
  EXPECT_EQ(test::readFileBytes(file), "ab");
  FileError err;
  // CreateNew on a file that exists fails with AlreadyExists and leaves its content as it was.
  EXPECT_FALSE(f.open(pathOf(file), CFile64::Mode::CreateNew, &err));
  EXPECT_EQ(err.cause, FileErrorCause::AlreadyExists);
  EXPECT_EQ(test::readFileBytes(file), "ab");
  // remove counts a file that is already gone as success, but refuses a folder and leaves it in
  // place.
  EXPECT_TRUE(CFile64::remove(pathOf(file)));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(CFile64::remove(pathOf(file)));         // already gone
  EXPECT_FALSE(CFile64::remove(pathOf(dir.path())));  // never a folder
  EXPECT_TRUE(std::filesystem::exists(dir.path()));
}

TEST(CFile64, FolderIsNeverOpenedAsFile) {
  TempDir dir;
  CFile64 f;
  FileError err;
  for (CFile64::Mode mode : {CFile64::Mode::Read, CFile64::Mode::WriteExisting,
                             CFile64::Mode::Create, CFile64::Mode::CreateNew}) {
    EXPECT_FALSE(f.open(pathOf(dir.path()), mode, &err));
    // CreateNew reports AlreadyExists because the name is taken. Every other mode reports
    // IsDirectory, and the file stays closed.
    EXPECT_EQ(err.cause, mode == CFile64::Mode::CreateNew ? FileErrorCause::AlreadyExists
                                                          : FileErrorCause::IsDirectory);
    EXPECT_FALSE(f.isOpen());
  }
}

TEST(CFile64, FullDiskFailsTheWrite) {
  // /dev/full opens for writing but fails writes for lack of space, so write returns false and
  // lastError holds a nonzero system code.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CFile64 f;
  ASSERT_TRUE(f.open(u"/dev/full", CFile64::Mode::WriteExisting));
  std::string block(65536, 'x');
  EXPECT_FALSE(f.write(block.data(), block.size()));
  EXPECT_NE(f.lastError(), 0);
}

TEST(CFile64, PositionsBeyond4GiB) {
  TempDir dir;
  const auto file = dir / "sparse.bin";
  // (5 << 30) + 7 is 5368709127, past the 32-bit range, so seek, write and length must all carry
  // 64-bit offsets. Seeking there before the only write leaves a hole in the file.
  const std::int64_t at = (5ll << 30) + 7;  // 5 GiB and a bit, as a sparse file
  CFile64 f;
  ASSERT_TRUE(f.open(pathOf(file), CFile64::Mode::Create));
  ASSERT_EQ(f.seek(at, CFile64::Origin::Begin), at);
  ASSERT_TRUE(f.write("end", 3));
  EXPECT_EQ(f.length(), at + 3);
  f.close();
  EXPECT_EQ(std::filesystem::file_size(file), static_cast<std::uintmax_t>(at + 3));
  ASSERT_TRUE(f.open(pathOf(file), CFile64::Mode::Read));
  // -3 from End lands on at again, which confirms the length read back is at + 3.
  EXPECT_EQ(f.seek(-3, CFile64::Origin::End), at);
  char buf[3];
  EXPECT_EQ(f.read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "end");
}

// A file that was never opened returns -1 from read, seek, length and position, and false from
// write.
TEST(CFile64, ClosedFileRefusesEverything) {
  CFile64 f;
  char buf[4];
  EXPECT_EQ(f.read(buf, 4), -1);
  EXPECT_FALSE(f.write(buf, 4));
  EXPECT_EQ(f.seek(0, CFile64::Origin::Begin), -1);
  EXPECT_EQ(f.length(), -1);
  EXPECT_EQ(f.position(), -1);
  EXPECT_TRUE(f.close());  // closing twice changes nothing
}

}  // namespace
}  // namespace velkaro
