// What velkaro-cli writes: log lines after their colour names, listing rows
// that no server name can break apart, progress lines and failure texts.
#include <gtest/gtest.h>

#include "cli/cli_text.h"

#include <cstdio>

#include "platform/codepage.h"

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

// Every bidirectional control is defused on each of the three ways server
// text is printed; the characters around them stay.
TEST(CliTerminalText, BidirectionalControlsAreDefusedEverywhere) {
  for (char16_t c : {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066', u'\u2067',
                     u'\u2068', u'\u2069', u'\u200E', u'\u200F', u'\u061C'}) {
    const std::u16string text = std::u16string(u"a") + c + u"b";
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
    EXPECT_TRUE(isBidiControl(c)) << hex;
    EXPECT_EQ(escapeField(text), std::string("a") + hex + "b");
    EXPECT_EQ(logOutputLines(text, LogColor::Black, false), "a?b\n");
    EXPECT_EQ(terminalText(toUtf8(text)), std::string("a") + hex + "b");
  }
  // Neighbours of the ranges are ordinary characters.
  for (char16_t c : {u'\u2029', u'\u202F', u'\u2065', u'\u206A', u'\u200D', u'\u061B'}) {
    EXPECT_FALSE(isBidiControl(c)) << static_cast<unsigned>(c);
  }
}

TEST(CliTerminalText, MessagesKeepLinesTabsAndBackslashes) {
  EXPECT_EQ(terminalText("rm /a\\b: no such entry\n\tmore"), "rm /a\\b: no such entry\n\tmore");
  EXPECT_EQ(terminalText("cd /\x1b]0;t\x07x\r\x7f\xc2\x9b"), "cd /\\x1B]0;t\\x07x\\x0D\\x7F\\x9B");
  EXPECT_EQ(terminalText(toUtf8(u"폴더 \u202Egnp.exe")), toUtf8(u"폴더 \\u202Egnp.exe"));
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
  EXPECT_EQ(failureText(-110, u"426 Failure writing network stream.\r\n"),
            "the listing is too large (more than 2,000,000 entries or 268,435,456 bytes)");
}

}  // namespace
}  // namespace velkaro::cli
