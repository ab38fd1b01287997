/*
 * Checks how buildRemoteRow turns one parsed listing line into the row the remote pane shows: the
 * name decoded from the session encoding, grouped size text, a twelve-hour date, attribute text, a
 * file type lookup and flag bits. rowFor parses each line with a ListingParser on a fixed clock,
 * so dates without a year resolve the same on every run. RecordingTypes records which type lookups
 * a row makes, and PlainFileTypeInfo supplies fixed names and icons. remoteDateText is also tested
 * directly on RemoteEntry values built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Expected values are written with designated initializers that leave the
// remaining fields at their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "engine/listing/listing_parser.h"

namespace velkaro {
namespace {

// Fixes "now" at 2021-06-15 12:00, so a listing date without a year, such as "Mar  5 14:07", is
// given the year 2021. localTime gives no value for any timestamp.
class JuneClock : public ListingClock {
 public:
  CivilTime now() const override { return {2021, 6, 15, 12, 0}; }
  std::optional<CivilTime> localTime(std::int64_t) const override { return std::nullopt; }
};

// Records the patterns asked for, so the tests see which lookup a row made.
class RecordingTypes : public FileTypeInfo {
 public:
  // Folders record a "<folder>" marker instead of a pattern, so the recorded list shows which of
  // the two lookups each row used.
  FileTypeDesc folderType() override {
    asked.push_back(u"<folder>");
    return {u"Folder", folderIcon};
  }
  FileTypeDesc fileType(std::u16string_view pattern) override {
    asked.emplace_back(pattern);
    return {u"type of " + std::u16string(pattern), fileIcon};
  }
  std::vector<std::u16string> asked;
  // Plain fields so a test can set negative icons and see how the builder handles them.
  int folderIcon = 7;
  int fileIcon = 3;
};

// If the line fails to parse, the test is marked failed but a row is still built from whatever the
// entry holds, so later checks report their own mismatches.
RemoteRow rowFor(const std::string& line, FileTypeInfo& types, bool useUtf8 = true,
                 std::u16string_view searchWord = {}) {
  JuneClock clock;
  ListingParser parser(clock);
  RemoteEntry entry;
  EXPECT_TRUE(parser.parseLine(line, entry)) << line;
  return buildRemoteRow(entry, useUtf8, types, searchWord);
}

TEST(BuildRemoteRow, FolderRow) {
  PlainFileTypeInfo types;
  const RemoteRow row =
      rowFor("drwxr-xr-x   2 user     staff        4096 Mar  5 14:07 photos", types);
  EXPECT_EQ(row.name, u"photos");
  EXPECT_EQ(row.sizeText, u"");
  // 14:07 becomes 오후 02:07, and the year 2021 comes from JuneClock because the line gives none.
  EXPECT_EQ(row.dateText, u"2021-03-05 오후 02:07");
  EXPECT_EQ(row.attrText, u"drwxr-xr-x");
  EXPECT_EQ(row.typeName, u"파일 폴더");
  EXPECT_EQ(row.icon, PlainFileTypeInfo::kFolderIcon);
  // Folder and link rows carry the 0x10000 bit on top of 0x2. Plain files and devices have only
  // 0x2.
  EXPECT_EQ(row.flags, 0x10002u);
}

TEST(BuildRemoteRow, FileRowWithYearAndGroupedSize) {
  PlainFileTypeInfo types;
  const RemoteRow row =
      rowFor("-rw-r--r--   1 user     staff     1234567 Nov 21  2019 report.pdf", types);
  EXPECT_EQ(row.sizeText, u"1,234,567");
  EXPECT_EQ(row.dateText, u"2019-11-21");
  EXPECT_EQ(row.typeName, u"PDF 파일");
  EXPECT_EQ(row.icon, PlainFileTypeInfo::kFileIcon);
  EXPECT_EQ(row.flags, 0x00002u);
}

// 5,000,000,000 is larger than 2^32 = 4,294,967,296, so a 32-bit size would wrap.
TEST(BuildRemoteRow, SizesAboveFourGigabytesSurviveTheSizeColumn) {
  PlainFileTypeInfo types;
  const RemoteRow row = rowFor("-rw-r--r-- 1 1000 1000 5000000000 Jan  3  2020 big.iso", types);
  EXPECT_EQ(row.sizeText, u"5,000,000,000");
  EXPECT_EQ(row.sizeValue(), 5000000000u);
}

TEST(BuildRemoteRow, UnknownSizeShowsAnEmptySizeColumnNotZero) {
  PlainFileTypeInfo types;
  // This VMS line gives a block count rather than a byte count, so the size is unknown and the
  // column stays empty. A real zero-byte file still shows "0".
  const RemoteRow vms =
      rowFor("NOTES.TXT;4  2/4  5-MAR-2021 14:07:00  [G,O]  (RWE,RWE,RE,RE)", types);
  EXPECT_EQ(vms.sizeText, u"");
  EXPECT_EQ(vms.attrText, u"----------");
  const RemoteRow empty = rowFor("-rw-r--r-- 1 u g 0 Jan  3  2020 empty.txt", types);
  EXPECT_EQ(empty.sizeText, u"0");
}

TEST(BuildRemoteRow, LinksAndOtherKinds) {
  PlainFileTypeInfo types;
  const RemoteRow link = rowFor(
      "lrwxrwxrwx   1 user     staff          11 Jan  2 09:30 current -> releases/two", types);
  EXPECT_EQ(link.name, u"current");
  EXPECT_EQ(link.flags, 0x10002u);
  EXPECT_EQ(link.attrText, u"lrwxrwxrwx");
  EXPECT_TRUE(link.isLink());
  EXPECT_EQ(link.sizeText, u"");  // rows that can be entered show no size

  // Listings without a Unix mode string get a made-up ten-character attribute text: the first
  // letter gives the kind and the rest are dashes.
  EXPECT_EQ(rowFor("+/,r,s5,\tlinkish", types).attrText, u"l---------");
  EXPECT_EQ(rowFor("+/,\tpub", types).attrText, u"d---------");
  EXPECT_EQ(rowFor("04-14-21  12:05AM  589 readme.htm", types).attrText, u"----------");

  // A character device is neither a folder nor a link, so it gets the plain file flags.
  const RemoteRow device = rowFor("crw-rw-rw- 1 root root 1, 3 Jul 10 10:18 null", types);
  EXPECT_EQ(device.flags, 0x00002u);
  EXPECT_EQ(device.attrText, u"crw-rw-rw-");
}

TEST(BuildRemoteRow, DateColumnUsesTwelveHourClock) {
  struct Case {
    int hour;
    int minute;
    std::u16string text;
  };
  // The edge cases are hour 0, which shows as 오전 12, and hour 12, which shows as 오후 12. Other
  // hours map to 01 to 11.
  const Case cases[] = {
      {0, 30, u"2021-04-14 오전 12:30"}, {1, 0, u"2021-04-14 오전 01:00"},
      {11, 5, u"2021-04-14 오전 11:05"}, {12, 30, u"2021-04-14 오후 12:30"},
      {13, 0, u"2021-04-14 오후 01:00"}, {23, 59, u"2021-04-14 오후 11:59"},
  };
  for (const Case& c : cases) {
    RemoteEntry e{
        .name = "x", .year = 2021, .month = 4, .day = 14, .hour = c.hour, .minute = c.minute};
    EXPECT_EQ(remoteDateText(e), c.text) << c.hour << ":" << c.minute;
  }
  // hour = -1 means the listing gave no time, so only the date is printed.
  EXPECT_EQ(remoteDateText(RemoteEntry{.year = 1994, .month = 4, .day = 8, .hour = -1}),
            u"1994-04-08");
}

TEST(BuildRemoteRow, IisRowsKeepAmPm) {
  PlainFileTypeInfo types;
  // The AM/PM from the IIS line is kept: 09:09PM shows as 오후 09:09.
  EXPECT_EQ(rowFor("04-27-21  09:09PM       <DIR>          archive", types).dateText,
            u"2021-04-27 오후 09:09");
  EXPECT_EQ(rowFor("04-14-21  12:05AM                  589 readme.htm", types).dateText,
            u"2021-04-14 오전 12:05");
}

TEST(BuildRemoteRow, EplfWithoutTimeShowsZeroDate) {
  PlainFileTypeInfo types;
  // An EPLF line with no time leaves every date field at zero, and the text shows exactly that.
  EXPECT_EQ(rowFor("+/,\tpub", types).dateText, u"0-00-00 오전 12:00");
}

TEST(BuildRemoteRow, NameIsConvertedFromTheSessionEncoding) {
  PlainFileTypeInfo types;
  const std::string line = "-rw-r--r-- 1 u g 5 Jan  3  2020 ";
  // The same name is given once as CP949 bytes with useUtf8 false and once as UTF-8 bytes with
  // useUtf8 true.
  EXPECT_EQ(rowFor(line + "\xC7\xD1\xB1\xDB.txt", types, false).name, u"한글.txt");
  EXPECT_EQ(rowFor(line + "\xED\x95\x9C\xEA\xB8\x80.txt", types, true).name, u"한글.txt");
  // UTF-8 bytes read as if they were CP949 do not come out as the same name.
  EXPECT_NE(rowFor(line + "\xED\x95\x9C\xEA\xB8\x80.txt", types, false).name, u"한글.txt");
}

TEST(BuildRemoteRow, TypeLookupUsesListingPatterns) {
  RecordingTypes types;
  const std::string prefix = "-rw-r--r-- 1 u g 5 Jan  3  2020 ";
  rowFor(prefix + "archive.tar.gz", types);
  rowFor(prefix + "README", types);
  rowFor(prefix + ".profile", types);
  rowFor(prefix + "trailing.", types);
  rowFor("drwxr-xr-x 2 u g 5 Jan  3  2020 dir.d", types);
  // The pattern is "*." plus the last extension. Names with no extension ("README", ".profile")
  // fall back to "*.txt", and a trailing dot gives "*.". Folders ask only for the folder type,
  // whatever their name.
  EXPECT_EQ(types.asked,
            (std::vector<std::u16string>{u"*.gz", u"*.txt", u"*.txt", u"*.", u"<folder>"}));
}

TEST(BuildRemoteRow, NegativeIconCountsAsZero) {
  RecordingTypes types;
  types.fileIcon = -4;
  types.folderIcon = -1;
  // A negative icon index from the type lookup is clamped to 0, for both files and folders.
  EXPECT_EQ(rowFor("-rw-r--r-- 1 u g 5 Jan  3  2020 a.txt", types).icon, 0);
  EXPECT_EQ(rowFor("drwxr-xr-x 2 u g 5 Jan  3  2020 d", types).icon, 0);
}

TEST(BuildRemoteRow, SearchWordMarksMatchingRows) {
  PlainFileTypeInfo types;
  const std::string prefix = "-rw-r--r-- 1 u g 5 Jan  3  2020 ";
  // Matching ignores letter case and looks for a substring ("rep" in "REPORT.pdf"). A match adds
  // 0x20000, on top of 0x10000 for a folder. An empty word or no match adds nothing.
  EXPECT_EQ(rowFor(prefix + "REPORT.pdf", types, true, u"rep").flags, 0x20002u);
  EXPECT_EQ(rowFor("drwxr-xr-x 2 u g 5 Jan  3  2020 Reports", types, true, u"port").flags,
            0x30002u);
  EXPECT_EQ(rowFor(prefix + "notes.txt", types, true, u"rep").flags, 0x00002u);
  EXPECT_EQ(rowFor(prefix + "notes.txt", types, true, u"").flags, 0x00002u);
  EXPECT_TRUE(rowFor(prefix + "\xED\x95\x9C\xEA\xB8\x80.txt", types, true, u"한글").searchMatch());
}

}  // namespace
}  // namespace velkaro
