/*
 * Tests how TransferQueue writes queue files and reads them back. Each test uses a TempDir as the
 * program folder: it builds a queue, calls SaveFile, then checks the raw bytes or loads them into
 * a fresh TransferQueue and compares the two with Fields. Relative file names resolve against the
 * folder given to the constructor, and Wide passes absolute paths. The cases cover the exact byte
 * layout, large round trips, lenient reading of hand-written input, files that fail to load,
 * protection of the automatic file, deletion when the queue is empty, and write failures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "store/transfer_queue.h"

namespace velkaro {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;
namespace fs = std::filesystem;

// Goes through the narrow UTF-8 path string to reach the UTF-16 form the queue API takes; an
// absolute path is used as given (see the ResolvePath test).
std::u16string Wide(const fs::path& path) {
  return fromUtf8(path.string());
}

// Every stored field of every item, for comparisons with readable failures.
std::vector<std::string> Fields(const TransferQueue& q) {
  // One string per item, fields joined by "|", so a single vector equality checks item count,
  // order and every field at once, with readable output on failure.
  std::vector<std::string> rows;
  for (const QueueItem& item : q.items()) {
    // kindFlags is printed as a decimal number and statusText comes last, so an item with no
    // status ends in a bare "|".
    rows.push_back(toUtf8(item.sourcePath) + "|" + toUtf8(item.sizeText) + "|" +
                   toUtf8(item.destinationFolder) + "|" + std::to_string(item.kindFlags) + "|" +
                   toUtf8(item.statusText));
  }
  return rows;
}

// Names carry markup characters, a CDATA terminator, leading and trailing blanks, both quote kinds
// and text that already looks like an entity; each must be escaped once on save and unescaped once
// on load.
TEST(QueueFile, RoundTripKeepsEveryKindAndAwkwardNames) {
  TempDir dir;
  TransferQueue q(dir.str());
  ASSERT_TRUE(q.AddUpload(u"/home/사용자/보고서 <초안> & 최종.hwp", u"1,234", u"/pub/자료", false));
  ASSERT_TRUE(q.AddDownload(u"/pub/a&b<c>d]]>e", u"", u"/home/x y", true));
  ASSERT_TRUE(q.AddDownload(u"/pub/big.iso", u"6,442,450,944", u"/home/다운", false));
  ASSERT_TRUE(q.AddUpload(u"  /lead and trail  ", u"", u"/'q' \"qq\"", true));
  // "&amp;lt;" and "&#60;" must come back literally, which only holds if loading unescapes exactly
  // one level.
  ASSERT_TRUE(q.AddUpload(u"/h/&amp;lt;", u"0", u"/&#60;", false));
  // A failed status is not stored.
  q.TakeFirstPending(nullptr);
  // TakeFirstPending with nullptr makes the first item current without copying it out, and
  // MarkCurrentFailed then gives that item a status text, which the save must leave out.
  q.MarkCurrentFailed();
  const fs::path file = dir / "mine.que";
  ASSERT_EQ(q.SaveFile(Wide(file)), QueueSaveResult::Saved);

  TransferQueue loaded(dir.str());
  ASSERT_TRUE(loaded.LoadFile(Wide(file)));
  // Clears the original's status so it matches the loaded queue, whose items have no status.
  q.ClearStatuses();
  EXPECT_EQ(Fields(loaded), Fields(q));
  EXPECT_TRUE(loaded.hasItems());
}

// The expected bytes pin the format: no byte-order mark or declaration, "\n" after the root start
// tag, "\r\n" after every item line, one child per line, and no line break after the closing root
// tag.
TEST(QueueFile, WritesUtf8WithoutMarkOrDeclarationOneElementPerLine) {
  TempDir dir;
  TransferQueue q(dir.str());
  // The path's '<', '&' and '>' must be escaped in the file, and the download-file item must be
  // written with DOWNLOAD 1 and FOLDER 0.
  ASSERT_TRUE(q.AddDownload(u"/pub/가<&>.txt", u"1,234,567", u"/home/me", false));
  ASSERT_EQ(q.SaveFile(u"one.que"), QueueSaveResult::Saved);
  EXPECT_EQ(readFileBytes(dir / "one.que"),
            "<QUEUE>\n<ITEM>\r\n"
            "<PATH>/pub/\xEA\xB0\x80&lt;&amp;&gt;.txt</PATH>\r\n"
            "<SIZE>1,234,567</SIZE>\r\n"
            "<SAVE>/home/me</SAVE>\r\n"
            "<DOWNLOAD>1</DOWNLOAD>\r\n"
            "<FOLDER>0</FOLDER>\r\n"
            "</ITEM>\r\n</QUEUE>");
}

TEST(QueueFile, TenThousandItemsSurviveSaveAndLoad) {
  TempDir dir;
  TransferQueue q(dir.str());
  // Even indices are downloads and every seventh index is a folder, so index 0 is a download
  // folder and index 1 an upload file.
  for (int i = 0; i < 10000; ++i) {
    const std::u16string n = fromUtf8(std::to_string(i));
    const bool download = i % 2 == 0;
    // For example, i = 9999 gives "9999,000,000,007", a value too large for 32 bits.
    const bool folder = i % 7 == 0;
    // Sizes run past 32 bits.
    const std::u16string size = fromUtf8(std::to_string(i) + ",000,000,007");
    const bool added = download ? q.AddDownload(u"/pub/파일 " + n, size, u"/home/d" + n, folder)
                                : q.AddUpload(u"/home/<" + n + u">&", size, u"/pub/" + n, folder);
    ASSERT_TRUE(added);
  }
  ASSERT_EQ(q.SaveFile(u"queuelist.que"), QueueSaveResult::Saved);
  const std::string bytes = readFileBytes(dir / "queuelist.que");

  TransferQueue loaded(dir.str());
  ASSERT_TRUE(loaded.LoadFile(u"queuelist.que"));
  ASSERT_EQ(loaded.size(), 10000);
  EXPECT_EQ(Fields(loaded), Fields(q));
  PendingTransfer out;
  // After the folder at row 0 is deleted, the upload from i = 1 is first; its size text
  // "1,000,000,007" must come back as a number without its commas.
  loaded.DeleteRows({0});  // row 0 is a folder; row 1 a file of 1,000,000,007 bytes
  // The taken item is expected to be reported at row 0, the position the former row 1 now holds.
  ASSERT_EQ(loaded.TakeFirstPending(&out), 0);
  EXPECT_EQ(out.size, 1000000007LL);

  // Saving what was loaded writes the same file again.
  TransferQueue again(dir.str());
  // A second load and save of the same file must give byte-identical output, so the format loses
  // nothing and adds nothing.
  ASSERT_TRUE(again.LoadFile(u"queuelist.que"));
  ASSERT_EQ(again.SaveFile(u"queuelist.que"), QueueSaveResult::Saved);
  EXPECT_EQ(readFileBytes(dir / "queuelist.que"), bytes);
}

// A hand-written queue file and the Fields rows expected after loading it; name is the test's
// name.
struct LoadCase {
  const char* name;
  std::string text;
  std::vector<std::string> fields;  // as Fields() gives them
};

// Lets gtest print only the case name instead of dumping the file text.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class LoadItems : public testing::TestWithParam<LoadCase> {};

// Writes the text as raw bytes, loads it by relative name, and checks that hasItems agrees with
// whether any rows are expected.
TEST_P(LoadItems, ReadsItemsAsStored) {
  const LoadCase& c = GetParam();
  TempDir dir;
  writeFileBytes(dir / "in.que", c.text);
  TransferQueue q(dir.str());
  ASSERT_TRUE(q.LoadFile(u"in.que"));
  EXPECT_EQ(Fields(q), c.fields);
  EXPECT_EQ(q.hasItems(), !c.fields.empty());
}

// Reading is lenient: missing DOWNLOAD and FOLDER give kind 0, a folder loses its size, and only
// the exact text "1" sets a flag. Children are read in order, so one placed before an already-read
// child is missing. Only direct ITEM children of the root count, whatever the root's name.
// Duplicates are kept, entities and UTF-8 are decoded, and an empty root still loads with no
// items.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadItems,
    testing::Values(
        LoadCase{"NoKindChildrenMeansUploadFile",
                 "<QUEUE><ITEM><PATH>/h/a</PATH><SIZE>12</SIZE><SAVE>/p</SAVE></ITEM></QUEUE>",
                 {"/h/a|12|/p|0|"}},
        LoadCase{"FolderDropsItsSize",
                 "<QUEUE><ITEM><PATH>/pub/d</PATH><SIZE>1,000</SIZE><SAVE>/h</SAVE>"
                 "<DOWNLOAD>1</DOWNLOAD><FOLDER>1</FOLDER></ITEM></QUEUE>",
                 {"/pub/d||/h|241|"}},
        LoadCase{"OnlyExactOneCounts",
                 "<QUEUE><ITEM><PATH>a</PATH><SAVE>b</SAVE><DOWNLOAD> 1</DOWNLOAD>"
                 "<FOLDER>true</FOLDER></ITEM>"
                 "<ITEM><PATH>c</PATH><SAVE>d</SAVE><DOWNLOAD>0</DOWNLOAD>"
                 "<FOLDER>1</FOLDER></ITEM></QUEUE>",
                 {"a||b|0|", "c||d|240|"}},
        LoadCase{"ChildBeforeOneReadEarlierIsMissing",
                 "<QUEUE><ITEM><SAVE>/p</SAVE><PATH>/h/a</PATH><SIZE>3</SIZE></ITEM></QUEUE>",
                 {"/h/a|3||0|"}},
        LoadCase{"OtherElementsAndDeeperItemsSkipped",
                 "<LIST><NOTE>x</NOTE><ITEM><PATH>a</PATH><SAVE>b</SAVE></ITEM>"
                 "<GROUP><ITEM><PATH>deep</PATH></ITEM></GROUP>"
                 "<ITEM><PATH>c</PATH><SAVE>d</SAVE><DOWNLOAD>1</DOWNLOAD></ITEM></LIST>",
                 {"a||b|0|", "c||d|1|"}},
        LoadCase{"NoDuplicateCheck",
                 "<QUEUE><ITEM><PATH>a</PATH><SAVE>b</SAVE></ITEM>"
                 "<ITEM><PATH>A</PATH><SAVE>b</SAVE></ITEM></QUEUE>",
                 {"a||b|0|", "A||b|0|"}},
        LoadCase{"EscapesAndUtf8Text",
                 "<QUEUE><ITEM><PATH>/\xEC\x9E\x90\xEB\xA3\x8C/a&amp;b&lt;c&gt;</PATH>"
                 "<SAVE>/h</SAVE></ITEM></QUEUE>",
                 {"/\xEC\x9E\x90\xEB\xA3\x8C/a&b<c>||/h|0|"}},
        LoadCase{"EmptyQueue", "<QUEUE>\n</QUEUE>", {}}),
    [](const testing::TestParamInfo<LoadCase>& c) { return c.param.name; });

// Loading replaces every existing item rather than appending, and the loaded download file carries
// kind 1.
TEST(QueueFile, LoadReplacesTheQueueAndEveryItemIsPending) {
  TempDir dir;
  TransferQueue source(dir.str());
  ASSERT_TRUE(source.AddDownload(u"/pub/n", u"5", u"/h", false));
  ASSERT_EQ(source.SaveFile(u"q.que"), QueueSaveResult::Saved);

  TransferQueue q(dir.str());
  ASSERT_TRUE(q.AddUpload(u"/h/old1", u"1", u"/p", false));
  ASSERT_TRUE(q.AddUpload(u"/h/old2", u"1", u"/p", false));
  // Makes an old item current and failed so the test can show that both go with the old queue.
  q.TakeFirstPending(nullptr);
  q.MarkCurrentFailed();
  ASSERT_TRUE(q.LoadFile(u"q.que"));
  EXPECT_EQ(Fields(q), std::vector<std::string>{"/pub/n|5|/h|1|"});
  // The item being worked on went with the old queue: nothing is marked.
  q.MarkCurrentFailed();
  // A MarkCurrentFailed with no current item must leave the loaded item without a status.
  EXPECT_EQ(Fields(q), std::vector<std::string>{"/pub/n|5|/h|1|"});
}

// exists false means no file is written, so the missing-file path is tested.
struct BadFileCase {
  const char* name;
  bool exists;
  std::string bytes;
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreadableFile : public testing::TestWithParam<BadFileCase> {};

// A queue file that cannot be read changes nothing in the queue or on disk.
TEST_P(UnreadableFile, LoadChangesNothing) {
  // Each case is loaded twice, by relative name and by absolute path, and both loads must fail.
  const BadFileCase& c = GetParam();
  TempDir dir;
  if (c.exists) writeFileBytes(dir / "bad.que", c.bytes);
  TransferQueue q(dir.str());
  // This item must survive the failed loads unchanged.
  ASSERT_TRUE(q.AddUpload(u"/h/keep", u"1", u"/p", false));
  EXPECT_FALSE(q.LoadFile(u"bad.que"));
  EXPECT_EQ(Fields(q), std::vector<std::string>{"/h/keep|1|/p|0|"});
  EXPECT_FALSE(q.LoadFile(Wide(dir / "bad.que")));
  // The failed load must not rewrite, rename or delete the file it could not read.
  if (c.exists) {
    EXPECT_EQ(readFileBytes(dir / "bad.que"), c.bytes);
  } else {
    EXPECT_FALSE(fs::exists(dir / "bad.que"));
  }
  // Exactly the bad file, or nothing, remains in the folder, so no backup or temporary file is
  // left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
            c.exists ? 1 : 0);
}

// The Binary case builds its std::string with an explicit length of 5 because the bytes contain
// NULs.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableFile,
    testing::Values(BadFileCase{"Missing", false, ""}, BadFileCase{"Empty", true, ""},
                    BadFileCase{"Unclosed", true, "<QUEUE>\n<ITEM><PATH>a</PATH>\n"},
                    BadFileCase{"TwoRoots", true, "<QUEUE/><QUEUE/>"},
                    BadFileCase{"NotMarkup", true, "PATH=/pub/a\nSAVE=/h\n"},
                    BadFileCase{"Binary", true, std::string("\x00\x01\xFF<\x00", 5)}),
    [](const testing::TestParamInfo<BadFileCase>& c) { return c.param.name; });

// The automatic file is saved at every exit. When it did not load at start,
// the queue is empty or holds only new items then; its old content must not
// be thrown away.
TEST(QueueFile, AutomaticFileThatDidNotLoadIsKept) {
  TempDir dir;
  const std::string damaged = "<QUEUE>\n<ITEM>\r\n<PATH>/pub/precious</PATH>\r\n";
  writeFileBytes(dir / "queuelist.que", damaged);
  TransferQueue q(dir.str());
  // The truncated automatic file fails to load, which the later saves must remember.
  EXPECT_FALSE(q.LoadFile(kAutoQueueFileName));

  // With an empty queue, saving returns NothingToSave and the damaged file stays as it was.
  EXPECT_EQ(q.SaveFile(kAutoQueueFileName), QueueSaveResult::NothingToSave);
  EXPECT_EQ(readFileBytes(dir / "queuelist.que"), damaged);

  ASSERT_TRUE(q.AddDownload(u"/pub/new", u"1", u"/h", false));
  // Once the queue has items, the save goes ahead but first moves the unreadable file aside to
  // "queuelist.que.bad".
  ASSERT_EQ(q.SaveFile(kAutoQueueFileName), QueueSaveResult::Saved);
  EXPECT_EQ(readFileBytes(dir / "queuelist.que.bad"), damaged);
  TransferQueue reread(dir.str());
  ASSERT_TRUE(reread.LoadFile(kAutoQueueFileName));
  EXPECT_EQ(Fields(reread), Fields(q));

  // An earlier kept file is not overwritten by a later one.
  writeFileBytes(dir / "queuelist.que", "second damage");
  // The file is unreadable again at this save; it must go to the next free name, ".bad2", without
  // touching the earlier ".bad".
  ASSERT_EQ(q.SaveFile(kAutoQueueFileName), QueueSaveResult::Saved);
  EXPECT_EQ(readFileBytes(dir / "queuelist.que.bad"), damaged);
  EXPECT_EQ(readFileBytes(dir / "queuelist.que.bad2"), "second damage");
}

// For an empty queue, SaveFile removes the automatic file only; any other name is left alone and
// no new file is created.
TEST(QueueFile, EmptyQueueDeletesOnlyTheAutomaticFile) {
  TempDir dir;
  TransferQueue q(dir.str());
  ASSERT_TRUE(q.AddUpload(u"/h/a", u"1", u"/p", false));
  ASSERT_EQ(q.SaveFile(kAutoQueueFileName), QueueSaveResult::Saved);
  const fs::path chosen = dir / "chosen.que";
  ASSERT_EQ(q.SaveFile(Wide(chosen)), QueueSaveResult::Saved);
  const std::string chosenBytes = readFileBytes(chosen);
  // Having just been loaded does not spare the automatic file from deletion once the queue is
  // empty.
  ASSERT_TRUE(q.LoadFile(kAutoQueueFileName));  // a loaded file is deleted all the same

  q.DeleteAll();
  EXPECT_EQ(q.SaveFile(kAutoQueueFileName), QueueSaveResult::NothingToSave);
  EXPECT_FALSE(fs::exists(dir / "queuelist.que"));
  EXPECT_EQ(q.SaveFile(Wide(chosen)), QueueSaveResult::NothingToSave);
  EXPECT_EQ(readFileBytes(chosen), chosenBytes);
  EXPECT_EQ(q.SaveFile(Wide(dir / "never.que")), QueueSaveResult::NothingToSave);
  EXPECT_FALSE(fs::exists(dir / "never.que"));
  // Nothing to delete is no error either.
  EXPECT_EQ(q.SaveFile(kAutoQueueFileName), QueueSaveResult::NothingToSave);
}

// A relative name is joined to the folder given to the constructor, and an absolute name is used
// unchanged.
TEST(QueueFile, NamesResolveAgainstTheProgramFolder) {
  TempDir dir;
  TransferQueue q(dir.str());
  EXPECT_EQ(q.ResolvePath(u"queuelist.que"), dir / "queuelist.que");
  EXPECT_EQ(q.ResolvePath(u"/tmp/x.que"), fs::path("/tmp/x.que"));
  ASSERT_TRUE(q.AddDownload(u"/pub/a", u"1", u"/h", false));
  ASSERT_EQ(q.SaveFile(u"전송 목록.que"), QueueSaveResult::Saved);
  // The UTF-16 file name must reach the disk as its UTF-8 bytes inside the program folder.
  EXPECT_TRUE(fs::exists(dir / "\xEC\xA0\x84\xEC\x86\xA1 \xEB\xAA\xA9\xEB\xA1\x9D.que"));
}

// A missing parent folder, a directory standing in place of the file, and an empty name must each
// give WriteFailed without changing the queue.
TEST(QueueFile, WriteFailureKeepsQueueAndReportsIt) {
  TempDir dir;
  TransferQueue q(dir.str());
  ASSERT_TRUE(q.AddDownload(u"/pub/a", u"1", u"/h", false));
  EXPECT_EQ(q.SaveFile(Wide(dir / "no such folder" / "x.que")), QueueSaveResult::WriteFailed);
  // A folder in the way of the file.
  fs::create_directory(dir / "taken.que");
  // The directory in the way must be neither replaced nor removed.
  EXPECT_EQ(q.SaveFile(u"taken.que"), QueueSaveResult::WriteFailed);
  EXPECT_TRUE(fs::is_directory(dir / "taken.que"));
  EXPECT_EQ(q.SaveFile(u""), QueueSaveResult::WriteFailed);
  EXPECT_EQ(Fields(q), std::vector<std::string>{"/pub/a|1|/h|1|"});
}

}  // namespace
}  // namespace velkaro
