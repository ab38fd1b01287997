// The command line of velkaro-cli: options anywhere before "--", commands
// with their argument counts, and the errors that make it exit with 2.
#include <gtest/gtest.h>

#include "cli/cli_options.h"

namespace velkaro::cli {
namespace {

using Args = std::vector<std::string>;
using Outcome = CliParse::Outcome;

constexpr const char* kUrl = "ftp://h/";

TEST(CliOptions, FlagsAndTheirSettings) {
  CliParse p = parseCliArguments({"--active", "--utf8", kUrl, "get", "--resume", "a", "b",
                                  "--relative", "--log", "--binary", "--timeout", "7"});
  ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
  const CliOptions& o = p.options;
  EXPECT_TRUE(o.active);
  EXPECT_TRUE(o.utf8);
  EXPECT_TRUE(o.relative);
  EXPECT_TRUE(o.log);
  EXPECT_TRUE(o.resume);
  EXPECT_EQ(o.mode, TransferMode::Binary);
  EXPECT_EQ(o.timeoutSeconds, 7u);
  EXPECT_EQ(o.url, kUrl);
  EXPECT_EQ(o.command, CliCommand::Get);
  EXPECT_EQ(o.args, (Args{"a", "b"}));
}

TEST(CliOptions, DefaultsWithoutOptions) {
  CliParse p = parseCliArguments({kUrl, "ls"});
  ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
  EXPECT_FALSE(p.options.active);
  EXPECT_FALSE(p.options.utf8);
  EXPECT_FALSE(p.options.relative);
  EXPECT_FALSE(p.options.log);
  EXPECT_FALSE(p.options.resume);
  EXPECT_EQ(p.options.mode, TransferMode::Automatic);
  EXPECT_EQ(p.options.timeoutSeconds, 0u);
  EXPECT_EQ(p.options.command, CliCommand::List);
  EXPECT_TRUE(p.options.args.empty());
}

TEST(CliOptions, InlineValueAsciiAndDoubleDash) {
  CliParse p = parseCliArguments({"--timeout=30", "--ascii", kUrl, "put", "--", "--odd-name", "-"});
  ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
  EXPECT_EQ(p.options.timeoutSeconds, 30u);
  EXPECT_EQ(p.options.mode, TransferMode::Ascii);
  EXPECT_EQ(p.options.args, (Args{"--odd-name", "-"}));
}

TEST(CliOptions, QuoteKeepsEveryWord) {
  CliParse p = parseCliArguments({kUrl, "quote", "SITE", "CHMOD", "755", "x y"});
  ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
  EXPECT_EQ(p.options.command, CliCommand::Quote);
  EXPECT_EQ(p.options.args, (Args{"SITE", "CHMOD", "755", "x y"}));
}

TEST(CliOptions, HelpAndVersionWinOverEverythingElse) {
  EXPECT_EQ(parseCliArguments({"--help"}).outcome, Outcome::Help);
  EXPECT_EQ(parseCliArguments({kUrl, "ls", "-h"}).outcome, Outcome::Help);
  EXPECT_EQ(parseCliArguments({"--bogus", "--version"}).outcome, Outcome::Usage);
  EXPECT_EQ(parseCliArguments({"--version"}).outcome, Outcome::Version);
}

struct BadLine {
  Args args;
  const char* errorPart;
};

class CliOptionsRefused : public ::testing::TestWithParam<BadLine> {};

TEST_P(CliOptionsRefused, IsAUsageErrorThatSaysWhy) {
  CliParse p = parseCliArguments(GetParam().args);
  EXPECT_EQ(p.outcome, Outcome::Usage);
  EXPECT_NE(p.error.find(GetParam().errorPart), std::string::npos) << p.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliOptionsRefused,
    ::testing::Values(BadLine{{}, "no server address"}, BadLine{{kUrl}, "no command"},
                      BadLine{{kUrl, "fetch"}, "unknown command"},
                      BadLine{{"--fast", kUrl, "ls"}, "unknown option --fast"},
                      BadLine{{kUrl, "ls", "-x"}, "unknown option -x"},
                      BadLine{{kUrl, "ls", "a", "b"}, "ls [PATH]"},
                      BadLine{{kUrl, "get"}, "get REMOTE [LOCAL]"},
                      BadLine{{kUrl, "put", "a", "b", "c"}, "put LOCAL [REMOTE]"},
                      BadLine{{kUrl, "quote"}, "quote LINE"},
                      BadLine{{"--ascii", "--binary", kUrl, "ls"}, "exclude each other"},
                      BadLine{{"--timeout", kUrl, "ls"}, "--timeout takes whole seconds"},
                      BadLine{{kUrl, "ls", "--timeout"}, "--timeout needs"},
                      BadLine{{"--timeout", "0", kUrl, "ls"}, "from 1 to 86400"},
                      BadLine{{"--timeout", "86401", kUrl, "ls"}, "from 1 to 86400"},
                      BadLine{{"--timeout=-3", kUrl, "ls"}, "from 1 to 86400"},
                      BadLine{{"--log=yes", kUrl, "ls"}, "takes no value"},
                      BadLine{{"--resume", kUrl, "ls"}, "--resume applies to get and put"},
                      BadLine{{kUrl, "get", "a\r\nDELE b"}, "control character"},
                      BadLine{{kUrl, "get", std::string("\xff\xfe")}, "not valid UTF-8"}));

TEST(CliOptions, UsageTextNamesEveryCommandAndTheExitStatuses) {
  const std::string text = usageText();
  for (const char* part : {"ls [PATH]", "get REMOTE [LOCAL]", "put LOCAL [REMOTE]", "quote LINE",
                           "--active", "--utf8", "--relative", "--ascii", "--binary", "--resume",
                           "--timeout SECONDS", "--log", "exit status"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace velkaro::cli
