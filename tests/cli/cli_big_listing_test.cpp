// Listings too large to hold in memory: more entries than a folder may have,
// or more bytes than a listing may have. ls fails with a message that says
// so, instead of filling memory or printing a listing cut short as if it
// were whole.
#include <gtest/gtest.h>

#include "cli_process.h"
#include "cli_test_support.h"
#include "fixtures/generated_listing.h"
#include "fixtures/scripted_ftp_server.h"
#include "platform/codepage.h"

namespace velkaro::test::cli {
namespace {

Script bigListing(std::size_t lines, std::function<std::string(std::size_t)> line) {
  Script script;
  script.greet("220 Scripted\r\n")
      .on("USER", "331 Password\r\n")
      .on("PASS", "230 Welcome\r\n")
      .on("PWD", "257 \"/big\" is current\r\n")
      .on("PASV", [](const std::string&, ScriptedConnection& c) { c.send(c.openPassive()); })
      .on("LIST", sendGeneratedListing(lines, std::move(line)))
      .on("QUIT", "221 Bye\r\n");
  return script;
}

struct TooLarge {
  const char* label;
  std::size_t lines;
  std::function<std::string(std::size_t)> line;
};

TEST(CliBigListing, ListingPastTheCapsFailsAndSaysSo) {
  const TooLarge cases[] = {
      // 2,000,001 short entries: about 60 MB, far below the byte limit.
      {"TooManyEntries", 2'000'001, shortFileLine},
      // 1,100,000 lines of 300 bytes: past 256 MiB with fewer entries than
      // the entry limit.
      {"TooManyBytes", 1'100'000,
       [](std::size_t i) {
         std::string name = "f" + std::to_string(i);
         name.resize(260, 'x');
         return "-rw-r--r-- 1 u g 1 Jan  2  2018 " + name + "\r\n";
       }},
  };
  for (const TooLarge& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedFtpServer server(bigListing(c.lines, c.line));
    CliResult r =
        runCli({ftpUrl(server.host() + ":" + std::to_string(server.port()), "", "u:p"), "ls"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out.size(), 0u);
    EXPECT_NE(r.err.find("listing /big: the listing is too large (more than 2,000,000 entries "
                         "or 268,435,456 bytes)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(toUtf8(u"폴더 목록이 너무 커서 읽지 않았습니다.")), std::string::npos)
        << r.err;
  }
}

}  // namespace
}  // namespace velkaro::test::cli
