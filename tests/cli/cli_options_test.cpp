// The command line of velkaro-cli: options anywhere before "--", commands
// with their argument counts, and the errors that make it exit with 2.
#include <gtest/gtest.h>

#include "cli/cli_options.h"

namespace velkaro::cli {
namespace {

using Args = std::vector<std::string>;
using Outcome = CliParse::Outcome;

// Every parse below passes this as the server address; the parser needs one before any command.
constexpr const char* kUrl = "ftp://h/";

// Options are mixed in before the address, after the command and between the command's arguments;
// "--timeout" takes the next word as its value.
TEST(CliOptions, FlagsAndTheirSettings) {
  CliParse p = parseCliArguments({"--active", "--utf8", kUrl, "get", "--resume", "a", "b",
                                  "--relative", "--log", "--binary", "--timeout", "7"});
  // ASSERT stops the test here, so the checks below never read options from a failed parse; the
  // parser's error is printed on failure.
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
  // Only the non-option words after the command stay as arguments, in their order: "--resume"
  // between "get" and "a" is taken as a flag.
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
  // Zero means no timeout was given; the refused table shows that an explicit 0 is outside the
  // allowed 1 to 86400.
  EXPECT_EQ(p.options.timeoutSeconds, 0u);
  EXPECT_EQ(p.options.command, CliCommand::List);
  EXPECT_TRUE(p.options.args.empty());
}

TEST(CliOptions, InlineValueAsciiAndDoubleDash) {
  // "--" ends the options, so the word after it, though it starts with "--", and a lone "-" both
  // become arguments of put.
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
  // Each word stays separate, and "x y" is kept as one argument with its space.
  EXPECT_EQ(p.options.args, (Args{"SITE", "CHMOD", "755", "x y"}));
  // Empty words are the user's to send.
  p = parseCliArguments({kUrl, "quote", "NOOP", ""});
  EXPECT_EQ(p.outcome, Outcome::Run) << p.error;
}

TEST(CliOptions, RemoteFileCommands) {
  CliParse p = parseCliArguments({kUrl, "rm", "-r", "a", "b"});
  ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
  EXPECT_EQ(p.options.command, CliCommand::Remove);
  // "-r" after rm sets recursive and is not kept among the arguments.
  EXPECT_TRUE(p.options.recursive);
  EXPECT_EQ(p.options.args, (Args{"a", "b"}));

  p = parseCliArguments({kUrl, "chmod", "0644", "x", "y"});
  ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
  // "0644" yields 644: the mode is stored as its octal digits read as a decimal number, with the
  // leading zero dropped.
  EXPECT_EQ(p.options.chmodMode, 644);
  EXPECT_EQ(p.options.args, (Args{"x", "y"}));

  // --exists is accepted with "=" before the address or as a separate word after the command;
  // without it the answer is Ask.
  p = parseCliArguments({"--exists=skip", kUrl, "run-queue", "q.que"});
  ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
  EXPECT_EQ(p.options.exists, ExistsAnswer::Skip);
  p = parseCliArguments({kUrl, "run-queue", "--exists", "overwrite", "q.que"});
  ASSERT_EQ(p.outcome, Outcome::Run) << p.error;
  EXPECT_EQ(p.options.exists, ExistsAnswer::Overwrite);
  EXPECT_EQ(p.options.args, (Args{"q.que"}));
  EXPECT_EQ(parseCliArguments({kUrl, "run-queue", "q.que"}).options.exists, ExistsAnswer::Ask);

  // Each of these commands runs with a single argument.
  for (const char* command : {"mkdir", "rmdir", "find"}) {
    EXPECT_EQ(parseCliArguments({kUrl, command, "x"}).outcome, Outcome::Run) << command;
  }
  EXPECT_EQ(parseCliArguments({kUrl, "mv", "a", "b"}).options.command, CliCommand::Move);
}

TEST(CliOptions, ChmodModes) {
  // One to three octal digits are accepted, with at most one extra leading 0 ("0755").
  EXPECT_EQ(parseChmodMode("755"), 755);
  EXPECT_EQ(parseChmodMode("0755"), 755);
  EXPECT_EQ(parseChmodMode("7"), 7);
  EXPECT_EQ(parseChmodMode("000"), 0);
  // Rejected: an empty string, the non-octal digit 8, four significant digits ("1755", "07555"),
  // letters and a sign.
  for (const char* bad : {"", "8", "778", "1755", "07555", "rwx", "-1", "75a"}) {
    EXPECT_FALSE(parseChmodMode(bad)) << bad;
  }
}

// A help flag gives Help even after the address and command, but an unknown option before
// --version still gives Usage.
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

// Each refused line must give Usage and an error message that contains the expected fragment.
TEST_P(CliOptionsRefused, IsAUsageErrorThatSaysWhy) {
  CliParse p = parseCliArguments(GetParam().args);
  EXPECT_EQ(p.outcome, Outcome::Usage);
  EXPECT_NE(p.error.find(GetParam().errorPart), std::string::npos) << p.error;
}

// "--timeout" followed by the address reads the address as its value, hence "whole seconds", while
// "--timeout" at the end reports a missing value; "ask" is refused as a value of --exists even
// though Ask is the default, and a CR LF inside an argument is reported as a control character.
INSTANTIATE_TEST_SUITE_P(
    Table, CliOptionsRefused,
    ::testing::Values(
        BadLine{{}, "no server address"}, BadLine{{kUrl}, "no command"},
        BadLine{{kUrl, "fetch"}, "unknown command"},
        BadLine{{"--fast", kUrl, "ls"}, "unknown option --fast"},
        BadLine{{kUrl, "ls", "-x"}, "unknown option -x"},
        BadLine{{kUrl, "ls", "a", "b"}, "ls [PATH]"}, BadLine{{kUrl, "get"}, "get REMOTE [LOCAL]"},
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
        BadLine{{kUrl, "get", std::string("\xff\xfe")}, "not valid UTF-8"},
        BadLine{{kUrl, "run-queue"}, "run-queue FILE.que"},
        BadLine{{kUrl, "run-queue", "a", "b"}, "run-queue FILE.que"},
        BadLine{{kUrl, "mv", "a"}, "mv FROM TO"},
        BadLine{{kUrl, "chmod", "644"}, "chmod MODE PATH"},
        BadLine{{kUrl, "chmod", "u+x", "f"}, "octal mode"}, BadLine{{kUrl, "rm"}, "rm [-r] PATH"},
        BadLine{{kUrl, "ls", "-r"}, "-r applies to rm only"}, BadLine{{kUrl, "find"}, "find WORD"},
        BadLine{{"--exists", "ask", kUrl, "run-queue", "q"}, "overwrite, resume or skip"},
        BadLine{{kUrl, "run-queue", "q", "--exists"}, "--exists needs"},
        BadLine{{"--exists", "skip", kUrl, "get", "a"}, "run-queue only"},
        BadLine{{kUrl, "get", "a", ""}, "empty argument"},
        BadLine{{kUrl, "put", "", "b"}, "empty argument"},
        BadLine{{kUrl, "rm", "-r", "a", ""}, "empty argument"},
        BadLine{{kUrl, "ls", ""}, "empty argument"},
        BadLine{{kUrl, "chmod", "644", ""}, "empty argument"}));

// The usage text must contain each command's synopsis, every option and the exit statuses.
TEST(CliOptions, UsageTextNamesEveryCommandAndTheExitStatuses) {
  const std::string text = usageText();
  for (const char* part : {"ls [PATH]",
                           "get REMOTE [LOCAL]",
                           "put LOCAL [REMOTE]",
                           "quote LINE",
                           "--active",
                           "--utf8",
                           "--relative",
                           "--ascii",
                           "--binary",
                           "--resume",
                           "--timeout SECONDS",
                           "--log",
                           "exit status",
                           "run-queue FILE.que",
                           "mkdir PATH",
                           "rm [-r] PATH",
                           "rmdir PATH",
                           "mv FROM TO",
                           "chmod MODE PATH",
                           "find WORD",
                           "--exists"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace velkaro::cli
