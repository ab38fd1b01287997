// What velkaro-cli writes: log lines after their colour names, listing rows
// that no server name can break apart, progress lines and failure texts.
#include <gtest/gtest.h>

#include "cli/cli_text.h"

namespace velkaro::cli {
namespace {

TEST(CliLogText, PrefixedLinesPerColour) {
  EXPECT_EQ(logOutputLines(u"USER anonymous\r\n", LogColor::Green, true),
            "green: USER anonymous\n");
  EXPECT_EQ(logOutputLines(u"230-Hi\r\n230 Welcome\r\n", LogColor::Black, true),
            "black: 230-Hi\nblack: 230 Welcome\n");
  EXPECT_EQ(
      logOutputLines(u"로그온 하는 중...\n", LogColor::Blue, true),
      "blue: \xeb\xa1\x9c\xea\xb7\xb8\xec\x98\xa8 \xed\x95\x98\xeb\x8a\x94 \xec\xa4\x91...\n");
  EXPECT_EQ(logOutputLines(u"partial", LogColor::Red, true), "red: partial\n");
  EXPECT_EQ(logOutputLines(u"", LogColor::Red, true), "");
}

TEST(CliLogText, UnprefixedAndControlCharactersDefused) {
  EXPECT_EQ(logOutputLines(u"a\tb\n", LogColor::Red, false), "a\tb\n");
  // An escape sequence from a server must not reach the terminal.
  EXPECT_EQ(logOutputLines(u"220 \x1b[2Jhi\x07\u009b\n", LogColor::Black, false), "220 ?[2Jhi??\n");
}

TEST(CliListingText, FieldsSeparatedByTabs) {
  RemoteRow row;
  row.name = u"report.pdf";
  row.sizeText = u"1,234,567";
  row.dateText = u"2019-11-21";
  row.attrText = u"-rw-r--r--";
  EXPECT_EQ(listingLine(row), "report.pdf\t1,234,567\t2019-11-21\t-rw-r--r--\n");
  row.name = u"폴더";
  row.sizeText.clear();
  row.attrText = u"drwxr-xr-x";
  EXPECT_EQ(listingLine(row), "\xed\x8f\xb4\xeb\x8d\x94\t\t2019-11-21\tdrwxr-xr-x\n");
}

TEST(CliListingText, NamesCannotBreakColumnsOrDriveTheTerminal) {
  EXPECT_EQ(escapeField(u"a\tb"), "a\\x09b");
  EXPECT_EQ(escapeField(u"back\\slash"), "back\\\\slash");
  EXPECT_EQ(escapeField(u"\x1b]0;t\x07"), "\\x1B]0;t\\x07");
  EXPECT_EQ(escapeField(u"c1\u009b"), "c1\\x9B");
  EXPECT_EQ(escapeField(u"plain name.txt"), "plain name.txt");
}

TEST(CliProgressText, BytesPercentAndRate) {
  EXPECT_EQ(progressLine(u"1,234 bytes", 45, u""), "1,234 bytes [45%]");
  EXPECT_EQ(progressLine(u"1,234 bytes", 100, u"1.5 MB/s  0:00:00"),
            "1,234 bytes [100%]  1.5 MB/s  0:00:00");
}

TEST(CliFailureText, CodesAndTheServersReply) {
  EXPECT_EQ(failureText(-102, u"550 Failed to open file.\r\n"),
            "refused by the server (server: 550 Failed to open file.)");
  EXPECT_EQ(failureText(-102, u""), "refused by the server");
  EXPECT_EQ(failureText(-4, u"whatever"), "cannot connect to the server");
  EXPECT_EQ(failureText(-55, u""), "the local file cannot be created");
  EXPECT_EQ(failureText(-106, u"226 Transfer complete.\r\n"),
            "the size received differs from the size the server announced");
  EXPECT_EQ(failureText(-999, u"421 Bye\r\n"), "failed (code -999) (server: 421 Bye)");
  EXPECT_EQ(replyNote(u"230-first\r\n230 second\r\n"), " (server: 230-first)");
}

}  // namespace
}  // namespace velkaro::cli
