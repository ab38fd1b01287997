// The size a transfer's preliminary reply announces.
#include "engine/ftp_reply.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velkaro
