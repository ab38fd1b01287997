// Text from a server never reaches the terminal raw: a server whose folder
// names hold escape sequences (title, colour, bell) and bidirectional
// controls sees them come back escaped on every path velkaro-cli prints
// them: messages, the log, listings, find results and quote output.
#include <gtest/gtest.h>

#include "cli_fake_tree.h"
#include "cli_process.h"
#include "cli_test_support.h"
#include "fixtures/temp_dir.h"

namespace velkaro::test::cli {
namespace {

// ESC ] 0 ; ... BEL retitles the terminal, ESC [ 31 m recolours it, U+202E
// (RIGHT-TO-LEFT OVERRIDE) and U+2066 (LEFT-TO-RIGHT ISOLATE) reorder what
// follows, U+0085 is a C1 control.
const std::string kHostile =
    "\x1b]0;owned\x07\x1b[31mred\xe2\x80\xaegnp.exe\xe2\x81\xa6x\xc2\x85y\xd8\x9c";

// What in `text` could drive a terminal or reorder its text: C0 controls
// other than line feed and tab, DEL, C1 controls and the bidirectional
// controls, as UTF-8.
std::string rawControlsIn(const std::string& text) {
  std::string found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char c1 = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const unsigned char c2 = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
    const bool control = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7f;
    const bool c1Control = c == 0xc2 && c1 >= 0x80 && c1 <= 0x9f;
    const bool arabicMark = c == 0xd8 && c1 == 0x9c;
    const bool bidi =
        c == 0xe2 && ((c1 == 0x80 && (c2 == 0x8e || c2 == 0x8f || (c2 >= 0xaa && c2 <= 0xae))) ||
                      (c1 == 0x81 && c2 >= 0xa6 && c2 <= 0xa9));
    if (control || c1Control || arabicMark || bidi) {
      found += "offset " + std::to_string(i) + ": " + text.substr(i, 12) + "\n";
    }
  }
  return found;
}

struct HostileRun {
  const char* label;
  std::vector<std::string> args;  // after the address
  bool log;
};

TEST(CliHostileText, ServerTextIsEscapedOnEveryPrintPath) {
  const std::string home = "/home/" + kHostile;
  FakeTree tree;
  tree.home = home;
  tree.folders[home] = fileLine("name" + kHostile) + folderLine("sub" + kHostile);
  tree.folders[home + "/sub" + kHostile] = fileLine("name-deeper");
  const HostileRun runs[] = {
      {"MessageWithThePwdPath", {"rm", "missing"}, false},
      {"LogLines", {"ls"}, true},
      {"ListingRows", {"ls"}, false},
      {"FindResults", {"find", "name"}, false},
      {"QuoteReply", {"quote", "PWD"}, false},
      {"TransferMessage", {"get", "missing.txt"}, false},
  };
  for (const HostileRun& run : runs) {
    SCOPED_TRACE(run.label);
    ScriptedFtpServer server(fakeTreeScript(tree));
    TempDir dir;
    // UTF-8 names, so that the bidirectional controls arrive as such.
    std::vector<std::string> args = {
        "--utf8", ftpUrl(server.host() + ":" + std::to_string(server.port()), "", "u:p")};
    if (run.log) args.insert(args.begin(), "--log");
    args.insert(args.end(), run.args.begin(), run.args.end());
    CliResult r = runCli(args, dir.str());
    // Each run prints some of the server's text, escaped.
    EXPECT_NE((r.out + r.err).find("owned"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(rawControlsIn(r.out), "") << run.label;
    EXPECT_EQ(rawControlsIn(r.err), "") << run.label;
  }
}

}  // namespace
}  // namespace velkaro::test::cli
