/*
 * Checks ListingParser against single listing lines in Unix, NetPresenz, NetWare, EPLF, VMS and
 * IIS styles, against its line splitting, and against whole listings. Single lines go through
 * parseLine with a FixedClock, which supplies the "today" used to give a year to dates that show a
 * time of day instead, and converts EPLF seconds in UTC. Whole listings go through parseListing,
 * forEachEntry, entriesWithin and lineCount, which all walk the buffer with nextLine. A final test
 * feeds truncated and randomly mutated lines and only checks that every accepted entry obeys the
 * name and size rules.
 */
#include "engine/listing/listing_parser.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

// Expected values are written with designated initializers that leave the
// remaining fields at their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace velkaro {
namespace {

using namespace std::string_literals;

// "Today" is 15 June 2021; epoch seconds convert as UTC so that EPLF dates do
// not depend on the machine's time zone.
class FixedClock : public ListingClock {
 public:
  // With today fixed at 15 June 2021, the cases show a time-of-day date in a month after June
  // taking 2020 (Nov 5 09:30 gives 2020) and June or an earlier month taking 2021 (Jun 14 23:59
  // gives 2021).
  CivilTime now() const override { return {2021, 6, 15, 12, 0}; }
  // EPLF m facts are converted here; for example m825718503 is expected as 1 March 1996, 22:15, in
  // UTC.
  std::optional<CivilTime> localTime(std::int64_t seconds) const override {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // When gmtime_r cannot represent the seconds, nullopt is returned for the parser to handle.
    if (gmtime_r(&t, &tm) == nullptr) return std::nullopt;
    return CivilTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
  }
};

// One parseLine case: label names the test instance, isEntry is the expected return value, and
// expected is read only when isEntry is true. Fields left out of expected keep RemoteEntry's
// defaults and are still compared, so leaving out size or hour asserts the default value.
struct LineCase {
  const char* label;
  std::string line;
  bool isEntry;
  RemoteEntry expected;  // compared field by field when isEntry
};

// Lets gtest print just the label when a case fails instead of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.label;
}

class ParseLineTest : public ::testing::TestWithParam<LineCase> {
 protected:
  FixedClock clock_;
  // Declared after clock_ so the clock exists when the parser is given it.
  ListingParser parser_{clock_};
};

TEST_P(ParseLineTest, GivesExpectedEntry) {
  const LineCase& c = GetParam();
  RemoteEntry entry;
  // Stale text in name makes a parser that accepts the line without writing a new name fail the
  // comparison.
  entry.name = "left over from an earlier line";
  ASSERT_EQ(parser_.parseLine(c.line, entry), c.isEntry);
  // For rejected lines, what parseLine left in entry is not checked.
  if (!c.isEntry) return;
  const RemoteEntry& e = c.expected;
  EXPECT_EQ(entry.name, e.name);
  EXPECT_EQ(entry.mayEnter, e.mayEnter);
  EXPECT_EQ(entry.mayRetrieve, e.mayRetrieve);
  EXPECT_EQ(entry.size, e.size);
  EXPECT_EQ(entry.year, e.year);
  EXPECT_EQ(entry.month, e.month);
  EXPECT_EQ(entry.day, e.day);
  EXPECT_EQ(entry.hour, e.hour);
  EXPECT_EQ(entry.minute, e.minute);
  EXPECT_EQ(entry.permissions, e.permissions);
}

// Used as the name generator, so every label must be a valid test-name identifier and unique
// within its suite.
std::string nameOf(const ::testing::TestParamInfo<LineCase>& info) {
  return info.param.label;
}

// clang-format off
const LineCase kUnixCases[] = {
  {"FolderWithGroupTimeOfDay",
   "drwxr-xr-x   2 user     staff        4096 Mar  5 14:07 photos", true,
   {.name = "photos", .mayEnter = true, .size = 4096, .year = 2021, .month = 3, .day = 5,
    .hour = 14, .minute = 7, .permissions = "drwxr-xr-x"}},
  {"TimeOfDayInSameMonthIsThisYear",
   "-rw-r--r--   1 user     staff          10 Jun 14 23:59 june.txt", true,
   {.name = "june.txt", .mayRetrieve = true, .size = 10, .year = 2021, .month = 6, .day = 14,
    .hour = 23, .minute = 59, .permissions = "-rw-r--r--"}},
  {"TimeOfDayInLaterMonthIsLastYear",
   "-rw-r--r--   1 user     staff          10 Nov  5 09:30 old.txt", true,
   {.name = "old.txt", .mayRetrieve = true, .size = 10, .year = 2020, .month = 11, .day = 5,
    .hour = 9, .minute = 30, .permissions = "-rw-r--r--"}},
  {"FileWithYear",
   "-rw-r--r--   1 user     staff     1234567 Nov 21  2019 report.pdf", true,
   {.name = "report.pdf", .mayRetrieve = true, .size = 1234567, .year = 2019, .month = 11,
    .day = 21, .hour = -1, .minute = 0, .permissions = "-rw-r--r--"}},
  {"SymlinkTargetIsDropped",
   "lrwxrwxrwx   1 user     staff          11 Jan  2 09:30 current -> releases/two", true,
   {.name = "current", .mayEnter = true, .mayRetrieve = true, .size = 11, .year = 2021,
    .month = 1, .day = 2, .hour = 9, .minute = 30, .permissions = "lrwxrwxrwx"}},
  {"SymlinkCutAtFirstArrow",
   "lrwxrwxrwx 1 u g 3 Jan  2  2020 a -> b -> c", true,
   {.name = "a", .mayEnter = true, .mayRetrieve = true, .size = 3, .year = 2020, .month = 1,
    .day = 2, .hour = -1, .permissions = "lrwxrwxrwx"}},
  {"ArrowInPlainFileNameIsKept",
   "-rw-r--r-- 1 u g 3 Jan  2  2020 a -> b", true,
   {.name = "a -> b", .mayRetrieve = true, .size = 3, .year = 2020, .month = 1, .day = 2,
    .hour = -1, .permissions = "-rw-r--r--"}},
  {"NoGroupColumn",
   "dr-xr-xr-x   2 root     512 Apr  8  1994 etc", true,
   {.name = "etc", .mayEnter = true, .size = 512, .year = 1994, .month = 4, .day = 8,
    .hour = -1, .permissions = "dr-xr-xr-x"}},
  {"NetPresenzFolder",
   "drwxrwxr-x               folder        2 May 10  1996 network", true,
   {.name = "network", .mayEnter = true, .size = 2, .year = 1996, .month = 5, .day = 10,
    .hour = -1, .permissions = "drwxrwxr-x"}},
  {"NetPresenzFile",
   "-------r--         326  1391972  1392298 Nov 22  1995 MegaPhone.sit", true,
   {.name = "MegaPhone.sit", .mayRetrieve = true, .size = 1392298, .year = 1995, .month = 11,
    .day = 22, .hour = -1, .permissions = "-------r--"}},
  {"NetWareFolder",
   "d [R----F--] supervisor            512       Jan 16 18:53    login", true,
   {.name = "login", .mayEnter = true, .size = 512, .year = 2021, .month = 1, .day = 16,
    .hour = 18, .minute = 53, .permissions = "d"}},
  {"NetWareFile",
   "- [R----F--] rhesus             214059       Oct 20 15:27    cx.exe", true,
   {.name = "cx.exe", .mayRetrieve = true, .size = 214059, .year = 2020, .month = 10,
    .day = 20, .hour = 15, .minute = 27, .permissions = "-"}},
  {"WindowsServerFile",
   "-rwxrwxrwx   1 owner    group         1803128 Jul 10 10:18 ls-lR.Z", true,
   {.name = "ls-lR.Z", .mayRetrieve = true, .size = 1803128, .year = 2020, .month = 7,
    .day = 10, .hour = 10, .minute = 18, .permissions = "-rwxrwxrwx"}},
  {"WindowsServerFolder",
   "d---------   1 owner    group               0 Jul 10 10:18 folder", true,
   {.name = "folder", .mayEnter = true, .size = 0, .year = 2020, .month = 7, .day = 10,
    .hour = 10, .minute = 18, .permissions = "d---------"}},
  {"NumericOwnerAndGroupFiveGigabytes",
   "-rw-r--r--   1 1000     1000     5000000000 Jan  3  2020 big.iso", true,
   {.name = "big.iso", .mayRetrieve = true, .size = 5000000000, .year = 2020, .month = 1,
    .day = 3, .hour = -1, .permissions = "-rw-r--r--"}},
  {"NumericOwnerNoGroupFiveGigabytes",
   "-rw-r--r--   1 1000 5000000000 Jan  3  2020 big.iso", true,
   {.name = "big.iso", .mayRetrieve = true, .size = 5000000000, .year = 2020, .month = 1,
    .day = 3, .hour = -1, .permissions = "-rw-r--r--"}},
  {"AclMarkAndExactlyFourGiB",
   "-rw-r--r--+  1 u g 4294967296 Feb 29  2020 four.img", true,
   {.name = "four.img", .mayRetrieve = true, .size = 4294967296, .year = 2020, .month = 2,
    .day = 29, .hour = -1, .permissions = "-rw-r--r--+"}},
  {"SizeBeyondSixtyFourBitsIsUnknown",
   "-rw-r--r-- 1 u g 99999999999999999999 Jan  2  2020 huge", true,
   {.name = "huge", .mayRetrieve = true, .size = -1, .year = 2020, .month = 1, .day = 2,
    .hour = -1, .permissions = "-rw-r--r--"}},
  {"CharacterDeviceIsNeitherFolderNorFile",
   "crw-rw-rw-   1 root     root       1,   3 Jul 10 10:18 null", true,
   {.name = "null", .size = 3, .year = 2020, .month = 7, .day = 10, .hour = 10, .minute = 18,
    .permissions = "crw-rw-rw-"}},
  {"BlockDevice",
   "brw-rw----   1 root     disk       8,   0 Jan  1  2020 sda", true,
   {.name = "sda", .size = 0, .year = 2020, .month = 1, .day = 1, .hour = -1,
    .permissions = "brw-rw----"}},
  {"Pipe",
   "prw-r--r-- 1 u g 0 Feb  3  2020 fifo", true,
   {.name = "fifo", .size = 0, .year = 2020, .month = 2, .day = 3, .hour = -1,
    .permissions = "prw-r--r--"}},
  {"NameWithInnerBlanks",
   "-rw-r--r--   1 user     staff          42 Feb 14  2020 my file  name.txt", true,
   {.name = "my file  name.txt", .mayRetrieve = true, .size = 42, .year = 2020, .month = 2,
    .day = 14, .hour = -1, .permissions = "-rw-r--r--"}},
  {"ExtraLeadingAndTrailingBlanksStayInName",
   "-rw-r--r-- 1 u g 1 Feb 14  2020  lead  ", true,
   {.name = " lead  ", .mayRetrieve = true, .size = 1, .year = 2020, .month = 2, .day = 14,
    .hour = -1, .permissions = "-rw-r--r--"}},
  {"OneDigitHour",
   "-rw-r--r-- 1 u g 7 Feb  3 9:05 x", true,
   {.name = "x", .mayRetrieve = true, .size = 7, .year = 2021, .month = 2, .day = 3,
    .hour = 9, .minute = 5, .permissions = "-rw-r--r--"}},
  {"UpperCaseMonth",
   "-rw-r--r-- 1 u g 7 JAN  3  2001 x", true,
   {.name = "x", .mayRetrieve = true, .size = 7, .year = 2001, .month = 1, .day = 3,
    .hour = -1, .permissions = "-rw-r--r--"}},
  {"KoreanMonthInCp949",
   "-rw-r--r-- 1 user staff 100 3\xBF\xF9 5 10:00 a.txt", true,
   {.name = "a.txt", .mayRetrieve = true, .size = 100, .year = 2021, .month = 3, .day = 5,
    .hour = 10, .minute = 0, .permissions = "-rw-r--r--"}},
  {"KoreanMonthInUtf8",
   "-rw-r--r-- 1 user staff 100 12\xEC\x9B\x94 5 10:00 a.txt", true,
   {.name = "a.txt", .mayRetrieve = true, .size = 100, .year = 2020, .month = 12, .day = 5,
    .hour = 10, .minute = 0, .permissions = "-rw-r--r--"}},
  {"DotDotStaysAsFolder",
   "drwxr-xr-x   5 user     staff        4096 Mar  5 14:07 ..", true,
   {.name = "..", .mayEnter = true, .size = 4096, .year = 2021, .month = 3, .day = 5,
    .hour = 14, .minute = 7, .permissions = "drwxr-xr-x"}},
  {"MonthThirteenIsNoMonth", "-rw-r--r-- 1 user staff 100 13\xEC\x9B\x94 5 10:00 a.txt", false, {}},
  {"MonthNameOfFourLettersIsNoMonth", "-rw-r--r-- 1 u g 10 June 5  2020 x", false, {}},
  {"DotIsNoEntry", "drwxr-xr-x   2 user     staff        4096 Mar  5 14:07 .", false, {}},
  {"NetWareNameOfOnlyADot", "d [R----F--] supervisor 512 Jan 16 18:53    .", false, {}},
  {"SymlinkToNothingNamedEmpty", "lrwxrwxrwx 1 u g 3 Jan  2  2020  -> target", false, {}},
  {"TimeTokenTooShort", "-rw-r--r-- 1 u g 7 Feb  3 123 x", false, {}},
  {"EndsAtTime", "-rw-r--r-- 1 u g 7 Feb  3 10:00", false, {}},
  {"EndsAtTimeAndOneBlank", "-rw-r--r-- 1 u g 7 Feb  3 10:00 ", false, {}},
  {"NoMonthAtAll", "-rw-r--r-- 1 u g 7 8 9 10 11 12", false, {}},
  {"PermissionsOnly", "drwxr-xr-x", false, {}},
  {"NameWithSlash", "-rw-r--r-- 1 u g 1 Jan  2  2020 ../../etc/passwd", false, {}},
  {"NulInName", "-rw-r--r-- 1 u g 1 Jan  2  2020 a\0b"s, false, {}},
};

// EPLF lines start with '+', hold comma-separated facts and then a tab before the name: r marks
// retrievable, / enterable, s the size and m the time in epoch seconds. Facts that fail to parse
// are skipped while the line is still accepted, but a missing tab or an empty name rejects it.
const LineCase kEplfCases[] = {
  {"EplfFile", "+i8388621.48594,m825718503,r,s280,\tdjb.html", true,
   {.name = "djb.html", .mayRetrieve = true, .size = 280, .year = 1996, .month = 3, .day = 1,
    .hour = 22, .minute = 15}},
  {"EplfFolder", "+i8388621.50690,m824255907,/,\t514", true,
   {.name = "514", .mayEnter = true, .year = 1996, .month = 2, .day = 13, .hour = 23,
    .minute = 58}},
  {"EplfFolderWithoutTime", "+/,\tpub", true, {.name = "pub", .mayEnter = true}},
  {"EplfFiveGigabytes", "+r,s5000000000,\tbig.iso", true,
   {.name = "big.iso", .mayRetrieve = true, .size = 5000000000}},
  {"EplfBadSizeAndTimeAreIgnored", "+r,s12x,mNaN,\tf", true, {.name = "f", .mayRetrieve = true}},
  {"EplfEmptyFactsAndNameWithTab", "+,,r,\tname\twith tab", true,
   {.name = "name\twith tab", .mayRetrieve = true}},
  {"EplfNoTab", "+r,s5,", false, {}},
  {"EplfEmptyName", "+/,\t", false, {}},
  {"EplfPlusOnly", "+\t", false, {}},
};

// VMS names drop the ;version suffix, and only an upper-case .DIR with a stem before it becomes an
// enterable folder named by that stem. Size is left at its default even though the blocks column
// is present. A line needs the full date and a time with seconds; a name alone is rejected here,
// but whole listings join it with a continuation line.
const LineCase kVmsCases[] = {
  {"VmsFolder", "ARCHIVE.DIR;1  1/3  5-MAR-2021 14:07:00  [GROUP,OWNER]  (RWE,RWE,RE,RE)", true,
   {.name = "ARCHIVE", .mayEnter = true, .year = 2021, .month = 3, .day = 5, .hour = 14,
    .minute = 7}},
  {"VmsFile", "NOTES.TXT;4  2/4  5-MAR-2021 14:07:00  [GROUP,OWNER]  (RWE,RWE,RE,RE)", true,
   {.name = "NOTES.TXT", .mayRetrieve = true, .year = 2021, .month = 3, .day = 5, .hour = 14,
    .minute = 7}},
  {"MultiNetFile",
   "CII-MANUAL.TEX;1  213/216  29-JAN-1996 03:33:12  [ANONYMOU,ANONYMOUS]   (RWED,RWED,,)",
   true,
   {.name = "CII-MANUAL.TEX", .mayRetrieve = true, .year = 1996, .month = 1, .day = 29,
    .hour = 3, .minute = 33}},
  {"VmsLowerCaseDirIsAFile", "A.dir;1  1/3  5-MAR-2021 14:07:00  [G,O]", true,
   {.name = "A.dir", .mayRetrieve = true, .year = 2021, .month = 3, .day = 5, .hour = 14,
    .minute = 7}},
  {"VmsShortestFolderName", "X.DIR;1  1/3  5-MAR-2021 14:07:00", true,
   {.name = "X", .mayEnter = true, .year = 2021, .month = 3, .day = 5, .hour = 14,
    .minute = 7}},
  {"VmsDirWithoutStemIsAFile", ".DIR;1  1/3  5-MAR-2021 14:07:00", true,
   {.name = ".DIR", .mayRetrieve = true, .year = 2021, .month = 3, .day = 5, .hour = 14,
    .minute = 7}},
  {"VmsBadMonth", "NOTES.TXT;4  2/4  5-XYZ-2021 14:07:00  [G,O]", false, {}},
  {"VmsTruncatedAfterBlocks", "NOTES.TXT;4  2/4", false, {}},
  {"VmsTruncatedInTime", "NOTES.TXT;4  2/4  5-MAR-2021 14:07", false, {}},
  {"VmsNameOnly", "VERY_LONG_NAME.TXT;1", false, {}},
  {"VmsEmptyName", ";1  2/4  5-MAR-2021 14:07:00", false, {}},
};

// IIS times need AM or PM: 12AM becomes hour 0, 12PM stays 12 and other PM hours gain 12 (09:09PM
// gives 21). Two-digit years map 99 to 1999 and 21 to 2021, seconds are dropped, a blank before PM
// is allowed, a size with commas is unknown (-1), and <DIR> marks a folder.
const LineCase kDosCases[] = {
  {"IisFolderPm", "04-27-21  09:09PM       <DIR>          archive", true,
   {.name = "archive", .mayEnter = true, .year = 2021, .month = 4, .day = 27, .hour = 21,
    .minute = 9}},
  {"IisFileTwelveAm", "04-14-21  12:05AM                  589 readme.htm", true,
   {.name = "readme.htm", .mayRetrieve = true, .size = 589, .year = 2021, .month = 4,
    .day = 14, .hour = 0, .minute = 5}},
  {"IisTwelvePmIsNoon", "04-14-21  12:30PM 5000000000 big file.iso", true,
   {.name = "big file.iso", .mayRetrieve = true, .size = 5000000000, .year = 2021, .month = 4,
    .day = 14, .hour = 12, .minute = 30}},
  {"IisTwoDigitYearOfLastCentury", "11-02-99  11:59AM  10 old.txt", true,
   {.name = "old.txt", .mayRetrieve = true, .size = 10, .year = 1999, .month = 11, .day = 2,
    .hour = 11, .minute = 59}},
  {"IisFourDigitYear", "11-02-2021  11:59AM  10 four.txt", true,
   {.name = "four.txt", .mayRetrieve = true, .size = 10, .year = 2021, .month = 11, .day = 2,
    .hour = 11, .minute = 59}},
  {"IisSeconds", "04-14-21  09:09:33PM  7 sec.txt", true,
   {.name = "sec.txt", .mayRetrieve = true, .size = 7, .year = 2021, .month = 4, .day = 14,
    .hour = 21, .minute = 9}},
  {"IisBlankBeforePm", "04-14-21 09:09 PM 7 spaced.txt", true,
   {.name = "spaced.txt", .mayRetrieve = true, .size = 7, .year = 2021, .month = 4, .day = 14,
    .hour = 21, .minute = 9}},
  {"IisSizeWithCommasIsUnknown", "04-14-21  09:09AM  1,234 c.txt", true,
   {.name = "c.txt", .mayRetrieve = true, .size = -1, .year = 2021, .month = 4, .day = 14,
    .hour = 9, .minute = 9}},
  {"IisTwentyFourHourClock", "04-14-21  21:05                  589 readme.htm", false, {}},
  {"IisTwentyFourHourClockWithAandPInName", "04-14-21  21:05   589 A PLAN B.TXT", false, {}},
  {"IisNoName", "04-14-21  09:09PM 589", false, {}},
  {"IisNoNameAfterBlanks", "04-14-21  09:09PM       <DIR>    ", false, {}},
  {"IisNoTime", "04-14-21", false, {}},
  {"IisOnlyDigits", "12", false, {}},
};

// Number fields of ten or more digits: the value stops at 999,999,999 (so
// that the hour and year adjustments after it cannot overflow either) instead
// of running past the range of an int.
const LineCase kLongNumberCases[] = {
  {"UnixDayOfTenDigits",
   "-rw-r--r-- 1 u g 1 Mar 2147483650 2021 x", true,
   {.name = "x", .mayRetrieve = true, .size = 1, .year = 2021, .month = 3, .day = 999999999,
    .hour = -1, .permissions = "-rw-r--r--"}},
  {"UnixDayAndYearOfTwentyDigits",
   "-rw-r--r-- 1 u g 1 Mar 4294967300 12345678901234567890 x", true,
   {.name = "x", .mayRetrieve = true, .size = 1, .year = 999999999, .month = 3,
    .day = 999999999, .hour = -1, .permissions = "-rw-r--r--"}},
  {"DosEveryDateFieldOverlong",
   "2147483650-2147483650-2147483650  2147483650:2147483650PM  7 d.txt", true,
   {.name = "d.txt", .mayRetrieve = true, .size = 7, .year = 999999999, .month = 999999999,
    .day = 999999999, .hour = 999999999 + 12, .minute = 999999999}},
  {"VmsEveryDateFieldOverlong",
   "N.TXT;1  1/3  2147483650-MAR-2147483650 2147483650:2147483650:00", true,
   {.name = "N.TXT", .mayRetrieve = true, .year = 999999999, .month = 3, .day = 999999999,
    .hour = 999999999, .minute = 999999999}},
};

// Lines that are not entries at all, such as a total line, an empty line or a server reply, must
// be rejected.
const LineCase kOtherCases[] = {
  {"TotalLine", "total 24", false, {}},
  {"EmptyLine", "", false, {}},
  {"OneByte", "d", false, {}},
  {"ServerMessage", "226 Transfer complete.", false, {}},
  {"SemicolonsOnly", ";;;;", false, {}},
  {"BinaryGarbage", "\xFF\xFE\x01\x02\x03;", false, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Unix, ParseLineTest, ::testing::ValuesIn(kUnixCases), nameOf);
// Each array gets its own suite prefix, so a failure names both the format group and the case
// label.
INSTANTIATE_TEST_SUITE_P(Eplf, ParseLineTest, ::testing::ValuesIn(kEplfCases), nameOf);
INSTANTIATE_TEST_SUITE_P(Vms, ParseLineTest, ::testing::ValuesIn(kVmsCases), nameOf);
INSTANTIATE_TEST_SUITE_P(Dos, ParseLineTest, ::testing::ValuesIn(kDosCases), nameOf);
INSTANTIATE_TEST_SUITE_P(Other, ParseLineTest, ::testing::ValuesIn(kOtherCases), nameOf);
INSTANTIATE_TEST_SUITE_P(LongNumbers, ParseLineTest, ::testing::ValuesIn(kLongNumberCases), nameOf);

// Today is 2 January 2024: Jan 1 is not after the current month and gets 2024, while Feb 28 is and
// gets 2023, so the year comes from the clock and not from a fixed value.
TEST(ParseLine, TimeOfDayYearFollowsTheClock) {
  class JanuaryClock : public FixedClock {
   public:
    // Only now is overridden; localTime is inherited from FixedClock.
    CivilTime now() const override { return {2024, 1, 2, 8, 0}; }
  } january;
  ListingParser parser(january);
  RemoteEntry entry;
  ASSERT_TRUE(parser.parseLine("-rw-r--r-- 1 u g 1 Jan  1 10:00 new", entry));
  EXPECT_EQ(entry.year, 2024);
  ASSERT_TRUE(parser.parseLine("-rw-r--r-- 1 u g 1 Feb 28 10:00 old", entry));
  EXPECT_EQ(entry.year, 2023);
}

// A default-built parser uses the system clock in the machine's zone, so the expected fields come
// from localtime_r of the same second and the test holds in any time zone.
TEST(ParseLine, SystemClockConvertsEplfTimeInLocalZone) {
  const std::time_t t = 1700000000;
  std::tm tm{};
  ASSERT_NE(localtime_r(&t, &tm), nullptr);
  ListingParser parser;
  RemoteEntry entry;
  ASSERT_TRUE(parser.parseLine("+m1700000000,r,\tf", entry));
  EXPECT_EQ(entry.year, tm.tm_year + 1900);
  EXPECT_EQ(entry.month, tm.tm_mon + 1);
  EXPECT_EQ(entry.day, tm.tm_mday);
  EXPECT_EQ(entry.hour, tm.tm_hour);
  EXPECT_EQ(entry.minute, tm.tm_min);
}

// The largest 64-bit seconds value cannot be converted, yet the line is still accepted with year
// and month left at 0.
TEST(ParseLine, EplfTimeTooLargeForTheCalendarLeavesNoDate) {
  ListingParser parser;
  RemoteEntry entry;
  ASSERT_TRUE(parser.parseLine("+m9223372036854775807,r,\tf", entry));
  EXPECT_EQ(entry.year, 0);
  EXPECT_EQ(entry.month, 0);
}

// ---- nextLine ---------------------------------------------------------------

std::vector<std::string> allLines(std::string_view buffer) {
  std::vector<std::string> lines;
  std::size_t cursor = 0;
  std::string_view line;
  while (ListingParser::nextLine(buffer, cursor, line)) {
    lines.emplace_back(line);
    if (lines.size() > 100000) break;  // a cursor that stopped moving
  }
  return lines;
}

// A trailing LF adds no empty last line, only the one CR right before an LF is removed ("a\r\r\n"
// keeps one CR), a CR with no LF after it stays, text after the last LF is a final line, and an
// embedded NUL is kept.
TEST(NextLine, SplitsOnLfAndDropsCrBeforeIt) {
  struct Case {
    std::string buffer;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\nc", {"a", "b", "c"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n", {"a"}},
      {"\n\r\n", {"", ""}},
      {"a\r\r\n", {"a\r"}},
      {"a\rb\n", {"a\rb"}},
      {"trailing cr\r", {"trailing cr\r"}},
      {"", {}},
      {"x\0y\nz"s, {"x\0y"s, "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.buffer));
    EXPECT_EQ(allLines(c.buffer), c.lines);
  }
}

// Each line read through nextLine is limited to kMaxLineBytes bytes including its LF.
TEST(NextLine, OverlongLineContinuesAsNextLine) {
  const std::size_t max = ListingParser::kMaxLineBytes;
  // max bytes plus LF is one byte over the limit, so the cut falls before the LF, which then ends
  // an empty second line.
  EXPECT_EQ(allLines(std::string(max, 'x') + "\n"),
            (std::vector<std::string>{std::string(max, 'x'), ""}));
  // The LF counts towards the limit: a line that fits keeps losing its CR...
  EXPECT_EQ(allLines(std::string(max - 2, 'x') + "\r\n"),
            (std::vector<std::string>{std::string(max - 2, 'x')}));
  // ...one byte longer and the cut falls between CR and LF.
  EXPECT_EQ(allLines(std::string(max - 1, 'x') + "\r\n"),
            (std::vector<std::string>{std::string(max - 1, 'x') + "\r", ""}));
  // With no LF at all, 5,000 bytes come back as one line of max bytes followed by the remainder.
  EXPECT_EQ(allLines(std::string(5000, 'x')),
            (std::vector<std::string>{std::string(max, 'x'), std::string(5000 - max, 'x')}));
}

// A cursor beyond the buffer returns false at once and leaves line as it was.
TEST(NextLine, CursorPastTheEndEndsTheWalk) {
  std::size_t cursor = 10;
  std::string_view line = "unchanged";
  EXPECT_FALSE(ListingParser::nextLine("abc", cursor, line));
  EXPECT_EQ(line, "unchanged");
}

// ---- whole listings ---------------------------------------------------------

std::vector<std::string> namesOf(const std::vector<RemoteEntry>& entries) {
  std::vector<std::string> names;
  for (const RemoteEntry& e : entries) names.push_back(e.name);
  return names;
}

// The total line, the "." entry and the blank line are dropped while ".." is kept, the last line
// needs no CR LF, the symlink keeps only its name, and a size above four gigabytes survives.
TEST(ParseListing, UnixListingKeepsOrderAndSkipsNonEntries) {
  FixedClock clock;
  ListingParser parser(clock);
  const std::string raw =
      "total 24\r\n"
      "drwxr-xr-x   2 user     staff        4096 Mar  5 14:07 .\r\n"
      "drwxr-xr-x   5 user     staff        4096 Mar  5 14:07 ..\r\n"
      "-rw-r--r--   1 user     staff     5000000000 Nov 21  2019 big.iso\r\n"
      "\r\n"
      "lrwxrwxrwx   1 user     staff          11 Jan  2 09:30 current -> releases/two";
  const auto entries = parser.parseListing(raw);
  EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"..", "big.iso", "current"}));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].size, 5000000000);
}

// A VMS name line followed by an indented continuation line is parsed as one entry. The directory
// header, blank lines and the total line are dropped, and ORPHAN_NAME, whose next line is a
// complete entry of its own, yields nothing.
TEST(ParseListing, WrappedVmsEntryIsJoinedWithItsContinuation) {
  FixedClock clock;
  ListingParser parser(clock);
  const std::string raw =
      "Directory DISK$USER:[ANONYMOUS]\r\n"
      "\r\n"
      "A_VERY_LONG_FILE_NAME_THAT_WRAPS.TXT;1\r\n"
      "                      12/18  5-MAR-2021 14:07:00  [GROUP,OWNER]  (RWE,RWE,RE,RE)\r\n"
      "LONG_FOLDER_NAME_THAT_WRAPS_TOO.DIR;1\r\n"
      "                       1/3   6-APR-2020 09:15:00  [GROUP,OWNER]  (RWE,RWE,RE,RE)\r\n"
      "NOTES.TXT;4  2/4  5-MAR-2021 14:07:00  [GROUP,OWNER]  (RWE,RWE,RE,RE)\r\n"
      "ORPHAN_NAME_WITHOUT_CONTINUATION.TXT;2\r\n"
      "README.TXT;1  1/3  7-MAY-2019 08:00:00  [GROUP,OWNER]  (RWE,RWE,RE,RE)\r\n"
      "\r\n"
      "Total of 5 files, 16/28 blocks.\r\n";
  const auto entries = parser.parseListing(raw);
  // ASSERT rather than EXPECT, so the indexed checks below never run on a short vector.
  ASSERT_EQ(namesOf(entries), (std::vector<std::string>{"A_VERY_LONG_FILE_NAME_THAT_WRAPS.TXT",
                                                        "LONG_FOLDER_NAME_THAT_WRAPS_TOO",
                                                        "NOTES.TXT", "README.TXT"}));
  EXPECT_TRUE(entries[0].mayRetrieve);
  EXPECT_EQ(entries[0].day, 5);
  EXPECT_TRUE(entries[1].mayEnter);
  EXPECT_EQ(entries[1].year, 2020);
  EXPECT_EQ(entries[1].hour, 9);
  EXPECT_EQ(entries[3].year, 2019);
}

// Folder, small file and a file over four gigabytes whose name contains a blank, all in IIS style.
TEST(ParseListing, IisListing) {
  FixedClock clock;
  ListingParser parser(clock);
  const std::string raw =
      "04-27-21  09:09PM       <DIR>          archive\r\n"
      "04-14-21  12:05AM                  589 readme.htm\r\n"
      "04-14-21  11:00AM           5000000000 disk image.iso\r\n";
  const auto entries = parser.parseListing(raw);
  ASSERT_EQ(namesOf(entries),
            (std::vector<std::string>{"archive", "readme.htm", "disk image.iso"}));
  EXPECT_EQ(entries[2].size, 5000000000);
}

// The entry count of a listing is compared with a limit without keeping the
// entries: lines that are no entry (the total line, blank lines) and the
// wrapped second line of a VMS entry do not count.
TEST(ParseListing, EntriesWithinCountsEntriesNotLines) {
  FixedClock clock;
  ListingParser parser(clock);
  const std::string raw =
      "total 3\r\n"
      "-rw-r--r-- 1 u g 1 Jan  2  2018 a\r\n"
      "\r\n"
      "VERY_LONG_NAME.TXT;1\r\n"
      "        1/3  5-MAR-2021 14:07:00  [G,O]\r\n"
      "drwxr-xr-x 2 u g 1 Jan  2  2018 b\r\n";
  // Six lines: the final CR LF ends the sixth line rather than starting a seventh.
  EXPECT_EQ(ListingParser::lineCount(raw), 6u);
  EXPECT_EQ(ListingParser::lineCount(""), 0u);
  EXPECT_EQ(ListingParser::lineCount(std::string(5000, 'x')), 2u);  // cut at 4,095 bytes
  // The buffer holds three entries (a, the joined VMS entry and b), so any limit of three or more
  // passes and any smaller limit fails.
  for (std::size_t limit : {3u, 4u, 6u, 100u})
    EXPECT_TRUE(parser.entriesWithin(raw, limit)) << limit;
  for (std::size_t limit : {0u, 1u, 2u}) EXPECT_FALSE(parser.entriesWithin(raw, limit)) << limit;

  // forEachEntry hands out what parseListing collects, and stops when told.
  std::vector<std::string> names;
  EXPECT_TRUE(parser.forEachEntry(raw, [&](RemoteEntry& e) {
    names.push_back(e.name);
    return true;
  }));
  EXPECT_EQ(names, namesOf(parser.parseListing(raw)));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "VERY_LONG_NAME.TXT", "b"}));
  names.clear();
  // forEachEntry returns false once the callback does, after that callback has run, which is why
  // the second name is still recorded.
  EXPECT_FALSE(parser.forEachEntry(raw, [&](RemoteEntry& e) {
    names.push_back(e.name);
    return names.size() < 2;
  }));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "VERY_LONG_NAME.TXT"}));
}

// Every prefix and a pile of random mutations of real lines must parse without
// reading out of bounds (run under the sanitizer build) and may only ever
// produce entries that pass the name rules.
TEST(ParseListing, DamagedAndRandomInputGivesOnlySoundEntries) {
  // Seeds are the lines of the four format arrays; the Other and LongNumbers cases are not used.
  FixedClock clock;
  ListingParser parser(clock);
  std::vector<std::string> seeds;
  for (const LineCase& c : kUnixCases) seeds.push_back(c.line);
  for (const LineCase& c : kEplfCases) seeds.push_back(c.line);
  for (const LineCase& c : kVmsCases) seeds.push_back(c.line);
  for (const LineCase& c : kDosCases) seeds.push_back(c.line);

  // -1 is the unknown-size value, so no accepted entry may have a size below it.
  auto checkSound = [](const RemoteEntry& e) {
    EXPECT_FALSE(e.name.empty());
    EXPECT_NE(e.name, ".");
    EXPECT_EQ(e.name.find('/'), std::string::npos);
    EXPECT_EQ(e.name.find('\0'), std::string::npos);
    EXPECT_GE(e.size, -1);
  };

  // One entry object is reused for every call, so fields left from an earlier accepted line can
  // carry into later ones.
  RemoteEntry entry;
  std::size_t accepted = 0;
  for (const std::string& seed : seeds) {
    // Every prefix from zero bytes up to the whole line is tried, so each field is cut off at
    // every possible byte.
    for (std::size_t len = 0; len <= seed.size(); ++len) {
      if (parser.parseLine(std::string_view(seed).substr(0, len), entry)) {
        checkSound(entry);
        ++accepted;
      }
    }
  }
  // Guards against the prefix loop passing while accepting nothing at all.
  EXPECT_GT(accepted, 0u);

  // A fixed seed gives the same mutations on every run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  std::string buffer;
  for (int i = 0; i < 4000; ++i) {
    std::string line = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    // One to four edits per line; the loop stops once a line is empty, because the position is
    // taken modulo the line's size.
    for (int k = 0; k < edits && !line.empty(); ++k) {
      const std::size_t at = rng() % line.size();
      // Each edit either replaces a byte with any value, erases one to eight bytes (erase stops at
      // the end of the line), or inserts one to three copies of a separator character.
      switch (rng() % 3) {
        case 0: line[at] = static_cast<char>(rng() % 256); break;
        case 1: line.erase(at, 1 + rng() % 8); break;
        default: line.insert(at, std::string(1 + rng() % 3, " -:;<\t,"[rng() % 7])); break;
      }
    }
    buffer += line;
    // Every third line ends in CR LF and the others in a bare LF, so both endings appear in one
    // listing.
    buffer += (i % 3 == 0) ? "\r\n" : "\n";
  }
  // The 9,000-byte tail without an LF crosses the line limit more than once at the very end of the
  // buffer.
  buffer += std::string(9000, ' ');  // an overlong tail without LF
  // Only soundness is checked here; how many mutated lines are accepted is left open.
  const auto entries = parser.parseListing(buffer);
  for (const RemoteEntry& e : entries) checkSound(e);
}

}  // namespace
}  // namespace velkaro
