/*
 * Checks ReportText, which turns UTF-8 and numbers into UTF-16LE text written to a file
 * descriptor, along with the calendar conversion and time format used in reports. Most tests write
 * through a fixture whose file is read back after a flush and compared with the expected UTF-16
 * built by utf16le. Malformed UTF-8, output longer than the flush threshold, a descriptor that
 * cannot be written and dates before 1970 are covered.
 */
#include "diag/report_text.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.h"

namespace velkaro::test {
namespace {

using crash::ReportText;

// Serializes each UTF-16 unit low byte first; a character above U+FFFF already arrives as two
// surrogate units from the u"" literal.
std::string utf16le(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Writes through a ReportText into a file and gives back the file's bytes.
class ReportTextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = open((dir_ / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd_, 0);
    // reset binds the writer to the freshly truncated file before any test writes.
    out_->reset(fd_);
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
  }
  // flush must succeed before the file is read, else text still pending would be missing from it.
  std::string written() {
    EXPECT_TRUE(out_->flush());
    return readFileBytes(dir_ / "out.txt");
  }

  TempDir dir_;
  int fd_ = -1;
  std::unique_ptr<ReportText> out_ = std::make_unique<ReportText>();
};

TEST_F(ReportTextFile, WritesUtf16LittleEndianAfterTheByteOrderMark) {
  out_->byteOrderMark();
  // 😀 is four bytes in UTF-8 and must come out as a surrogate pair; 한 and 글 are three bytes each
  // and one unit each.
  out_->text("A 한글 😀").crlf();
  EXPECT_EQ(written(), "\xFF\xFE" + utf16le(u"A 한글 😀\r\n"));
}

TEST_F(ReportTextFile, MalformedUtf8BecomesReplacementCharacters) {
  // Each malformed sequence yields exactly one U+FFFD: the three bytes of an encoded surrogate
  // give one, and a sequence cut short by 'x' gives one followed by the 'x', which is not
  // swallowed. The first input is split into two literals because \xFF followed by b would read as
  // one longer hex escape.
  const struct {
    const char* input;
    std::u16string expected;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                    // not a lead byte
      {"\xC0\xAF", u"\uFFFD"},          // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
      {"\xE1\x84x", u"\uFFFDx"},        // cut short by an ASCII byte
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
      {"z\xE1\x84", u"z\uFFFD"},        // cut short by the end
  };
  std::u16string expected;
  for (const auto& c : cases) {
    out_->text(c.input);
    expected += c.expected;
  }
  EXPECT_EQ(written(), utf16le(expected));
}

TEST_F(ReportTextFile, FormatsNumbers) {
  out_->hex(0x1a, 4).ch('|').hex(0xABCDEF, 2, true).ch('|').hex(0, 8).ch('|');
  out_->hex(UINT64_MAX, 16).ch('|').dec(-42).ch('|').dec(INT64_MIN).ch('|');
  // decLeft pads with spaces on the right up to the width but never truncates: 7 digits get 3
  // spaces, 11 digits none. hex likewise treats width as a minimum, printing all six digits of
  // 0xABCDEF, in upper case because the third argument is true.
  out_->decLeft(1815304, 10).ch('|').decLeft(12345678901, 10).ch('|').decZero(5, 2);
  EXPECT_EQ(written(), utf16le(u"001a|ABCDEF|00000000|ffffffffffffffff|-42|-9223372036854775808|"
                               u"1815304   |12345678901|05"));
}

TEST_F(ReportTextFile, LongOutputArrivesWholeAcrossFlushes) {
  std::u16string expected;
  std::string longLine(20000, 'x');
  out_->text(longLine.c_str());
  expected += std::u16string(20000, u'x');
  for (int i = 0; i < 3000; ++i) {
    out_->beginLine();
    // beginLine must bring the pending count to at most kFlushAt, even straight after the
    // 20000-character text, so long output reaches the file whole and in order across many
    // flushes.
    EXPECT_LE(out_->pending(), ReportText::kFlushAt);
    out_->text("line ").dec(i).crlf();
    std::string line = "line " + std::to_string(i) + "\r\n";
    expected += std::u16string(line.begin(), line.end());
  }
  EXPECT_EQ(written(), utf16le(expected));
}

TEST(ReportText, WriteFailureIsReported) {
  TempDir dir;
  writeFileBytes(dir / "in.txt", "x");
  // A read-only descriptor makes the write fail; flush returns false and failed() still reports it
  // afterwards.
  const int fd = open((dir / "in.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto out = std::make_unique<ReportText>();
  out->reset(fd);
  out->text("lost");
  EXPECT_FALSE(out->flush());
  EXPECT_TRUE(out->failed());
  close(fd);
}

TEST(ReportTime, CalendarMatchesTheCLibrary) {
  for (int64_t seconds :
       {int64_t{0}, int64_t{-1}, int64_t{-86401}, int64_t{68169599}, int64_t{951782400},
        int64_t{978307199}, int64_t{1700000001}, int64_t{4107542399}, int64_t{253402300799}}) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm expected;
    ASSERT_NE(gmtime_r(&t, &expected), nullptr);
    const crash::CivilTime got = crash::civilTime(seconds);
    EXPECT_EQ(got.year, expected.tm_year + 1900) << seconds;
    EXPECT_EQ(got.month, expected.tm_mon + 1) << seconds;
    EXPECT_EQ(got.day, expected.tm_mday) << seconds;
    EXPECT_EQ(got.hour, expected.tm_hour) << seconds;
    EXPECT_EQ(got.minute, expected.tm_min) << seconds;
    EXPECT_EQ(got.second, expected.tm_sec) << seconds;
  }
}

TEST_F(ReportTextFile, ReportTimeIsMonthDayYearWithEvenSeconds) {
  // The second 21 is printed as 20: odd seconds go down to even. Month and day carry no leading
  // zero while hour, minute and second do, as 2/29/2000 03:04:08 shows.
  crash::appendReportTime(*out_, 1700000001);  // 2023-11-14 22:13:21
  out_->ch('|');
  crash::appendReportTime(*out_, 951782400 + 3 * 3600 + 4 * 60 + 8);
  EXPECT_EQ(written(), utf16le(u"11/14/2023 22:13:20|2/29/2000 03:04:08"));
}

}  // namespace
}  // namespace velkaro::test
