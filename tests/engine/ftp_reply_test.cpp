// Where a reply ends, and the size a transfer's preliminary reply announces.
#include "engine/connection/ftp_reply.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkaro {
namespace {

TEST(AnnouncedSize, TakesTheLastByteCountInParentheses) {
  struct Case {
    const char* reply;
    std::optional<std::uint64_t> size;
  };
  const Case cases[] = {
      {"150 Opening BINARY mode data connection for a.bin (1234 bytes).\r\n", 1234},
      {"150 Opening BINARY mode data connection for a.bin (0 bytes).\r\n", 0},
      // A file name may hold a count of its own; the server's comes last.
      {"150 Opening BINARY mode data connection for x (5 bytes).bin (5000 bytes).\r\n", 5000},
      {"150 Opening BINARY mode data connection for big (6442450944 bytes).\r\n", 6442450944ull},
      {"150 Opening BINARY mode data connection.\r\n", std::nullopt},
      {"150 Accepted data connection\r\n150 7.0 kbytes to download\r\n", std::nullopt},
      {"150 for a (bytes).\r\n", std::nullopt},
      {"150 for a 1234 bytes).\r\n", std::nullopt},
      // Too many digits for a 64-bit size is no size at all.
      {"150 for a (123456789012345678901 bytes).\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(announcedSize(c.reply), c.size) << c.reply;
  }
}

// Each case is a run of lines; the reply must end exactly at the last one.
TEST(ReplyLines, AReplyEndsOnlyAtItsOwnCodeAndASpace) {
  struct Case {
    const char* label;
    std::vector<const char*> lines;
    int code;
  };
  const std::vector<Case> cases = {
      {"one line", {"220 Ready\r\n"}, 220},
      {"bare code alone", {"200\r\n"}, 200},
      {"multi-line", {"211-Features:\r\n", " MDTM\r\n", "211 End\r\n"}, 211},
      {"own code and space inside the text", {"250-first line 250 here\r\n", "250 done\r\n"}, 250},
      {"bare code inside", {"211-Fea:E\r\n", "211\r\n", "more\r\n", "211 End\r\n"}, 211},
      {"other code's last line inside", {"214-Help\r\n", "200 text\r\n", "214 Ok\r\n"}, 214},
      {"own code and dash inside", {"230-Hi\r\n", "230-again\r\n", "230 In\r\n"}, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ReplyLines reader;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const ReplyLines::Line line = reader.feed(c.lines[i]);
      if (i + 1 < c.lines.size()) {
        EXPECT_EQ(line, ReplyLines::Line::Partial) << c.lines[i];
      } else {
        EXPECT_EQ(line, ReplyLines::Line::Complete) << c.lines[i];
      }
    }
    EXPECT_EQ(reader.code(), c.code);
  }
}

}  // namespace
}  // namespace velkaro
