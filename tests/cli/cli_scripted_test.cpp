// velkaro-cli against the scripted server, for what a real server will not
// do on demand: listing lines of every format in a fixed order, a refused
// REST, a refused log-on, a slow reply, and the exact commands of --relative.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "cli_process.h"
#include "cli_test_support.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/scripted_ftp_server_hostile.h"
#include "fixtures/temp_dir.h"
#include "platform/codepage.h"

namespace velkaro::test::cli {
namespace {

CommandHandler passive() {
  return [](const std::string&, ScriptedConnection& c) { c.send(c.openPassive()); };
}

// 150, the body on the data connection, 226.
CommandHandler sendBody(std::string body) {
  return [body](const std::string&, ScriptedConnection& c) {
    c.send("150 Here it comes.\r\n");
    if (!c.acceptData()) return;
    c.sendData(body);
    c.closeData();
    c.send("226 Done.\r\n");
  };
}

Script loggedIn(const std::string& pwd = "/home/u") {
  Script script;
  script.greet("220 Scripted\r\n")
      .on("USER", "331 Password\r\n")
      .on("PASS", "230 Welcome\r\n")
      .on("PWD", "257 \"" + pwd + "\" is current\r\n");
  return script;
}

std::string url(const ScriptedFtpServer& server, const std::string& path = {}) {
  return ftpUrl(server.host() + ":" + std::to_string(server.port()), path, "bob:secret");
}

std::string describe(const CliResult& r) {
  return "exit " + std::to_string(r.exitCode) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

TEST(CliScripted, ListingRowsInListingOrderWithEveryColumn) {
  const std::string listing =
      "total 3\r\n"
      "-rw-r--r--   1 user     staff     1234567 Nov 21  2019 zeta.pdf\r\n"
      "drwxr-xr-x   2 user     staff        4096 Mar  5  2020 alpha\r\n"
      "lrwxrwxrwx   1 user     staff          11 Jan  2  2018 current -> releases/two\r\n"
      "04-27-21  09:09PM       <DIR>          archive\r\n"
      "04-14-21  12:05AM                  589 readme.htm\r\n"
      "+/,\tpub\twith\ttab\r\n"
      "-rw-r--r--   1 user     staff          10 Jan  2  2018 esc\x1b[31mred\\x\r\n";
  Script script = loggedIn();
  script.on("PASV", passive()).on("LIST", sendBody(listing)).on("QUIT", "221 Bye\r\n");
  ScriptedFtpServer server(script);

  CliResult r = runCli({url(server), "ls"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.out,
            "zeta.pdf\t1,234,567\t2019-11-21\t-rw-r--r--\n"
            "alpha\t\t2020-03-05\tdrwxr-xr-x\n"
            "current\t\t2018-01-02\tlrwxrwxrwx\n"
            "archive\t\t2021-04-27 " +
                toUtf8(u"오후") +
                " 09:09\td---------\n"
                "readme.htm\t589\t2021-04-14 " +
                toUtf8(u"오전") +
                " 12:05\t----------\n"
                "pub\\x09with\\x09tab\t\t0-00-00 " +
                toUtf8(u"오전") +
                " 12:00\td---------\n"
                "esc\\x1B[31mred\\\\x\t10\t2018-01-02\t-rw-r--r--\n");
  EXPECT_TRUE(server.mismatches().empty());
}

TEST(CliScripted, RefusedRestFetchesTheWholeFile) {
  const std::string body = patterned(5000, 12);
  Script script = loggedIn("/d");
  script.on("PASV", passive())
      .on("LIST", sendBody("-rw-r--r--   1 u  g  5000 Jan  2  2018 f.bin\r\n"))
      .on("TYPE I", "200 Binary\r\n")
      .on("PASV", passive())
      .on("REST 1000", "502 REST not implemented\r\n")
      .on("PASV", passive())
      .on("RETR /d/f.bin", sendBody(body))
      .on("QUIT", "221 Bye\r\n");
  ScriptedFtpServer server(script);
  TempDir dir;
  writeFileBytes(dir / "f.bin", std::string(1000, 'x'));

  CliResult r = runCli({url(server), "get", "--resume", "f.bin"}, dir.str());
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_NE(r.err.find(toUtf8(u"이 사이트는 이어받기를 지원하지 않습니다.")), std::string::npos)
      << r.err;
  EXPECT_TRUE(sameBytes(readFileBytes(dir / "f.bin"), body));
  EXPECT_TRUE(server.mismatches().empty()) << server.mismatches().front();
}

// 150, everything the client sends on the data connection, 226.
CommandHandler receiveBody(std::shared_ptr<std::string> into) {
  return [into](const std::string&, ScriptedConnection& c) {
    c.send("150 Send it.\r\n");
    if (!c.acceptData()) return;
    *into = c.receiveData();
    c.closeData();
    c.send("226 Done.\r\n");
  };
}

TEST(CliScripted, RefusedAppendSendsTheWholeFile) {
  auto stored = std::make_shared<std::string>();
  Script script = loggedIn("/d");
  script.on("PASV", passive())
      .on("LIST", sendBody("-rw-r--r--   1 u  g  4 Jan  2  2018 u.bin\r\n"))
      .on("TYPE I", "200 Binary\r\n")
      .on("PASV", passive())
      .on("APPE /d/u.bin", "451 Append/Restart not permitted\r\n")
      .on("PASV", passive())
      .on("STOR /d/u.bin", receiveBody(stored))
      .on("SIZE /d/u.bin", "213 10\r\n")
      .on("QUIT", "221 Bye\r\n");
  ScriptedFtpServer server(script);
  TempDir dir;
  writeFileBytes(dir / "u.bin", "0123456789");

  CliResult r = runCli({url(server), "put", "--resume", "u.bin"}, dir.str());
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(*stored, "0123456789");
  EXPECT_NE(r.err.find("sending the whole file"), std::string::npos) << r.err;
  EXPECT_TRUE(server.mismatches().empty()) << server.mismatches().front();
}

TEST(CliScripted, UploadThatTheServerHoldsAtAnotherSizeFails) {
  auto stored = std::make_shared<std::string>();
  Script script = loggedIn("/d");
  script.on("PASV", passive())
      .on("LIST", sendBody(""))
      .on("TYPE I", "200 Binary\r\n")
      .on("PASV", passive())
      .on("STOR /d/u.bin", receiveBody(stored))
      .on("SIZE /d/u.bin", "213 3\r\n")
      .on("QUIT", "221 Bye\r\n");
  ScriptedFtpServer server(script);
  TempDir dir;
  writeFileBytes(dir / "u.bin", "0123456789");

  CliResult r = runCli({url(server), "put", "u.bin"}, dir.str());
  EXPECT_NE(r.exitCode, 0) << describe(r);
  EXPECT_NE(r.err.find("the server holds 3 bytes, the local file has 10"), std::string::npos)
      << r.err;
  EXPECT_TRUE(server.mismatches().empty()) << server.mismatches().front();
}

TEST(CliScripted, RefusedLogOnEndsWithStatusThree) {
  Script script;
  script.greet("220 Scripted\r\n")
      .on("USER bob", "331 Password\r\n")
      .on("PASS secret", "530 Login incorrect.\r\n");
  ScriptedFtpServer server(script);

  CliResult r = runCli({url(server), "ls"});
  EXPECT_EQ(r.exitCode, 3) << describe(r);
  EXPECT_NE(r.err.find(toUtf8(u"로그온 실패")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("530 Login incorrect."), std::string::npos) << r.err;
  EXPECT_TRUE(server.mismatches().empty());
}

TEST(CliScripted, DownloadLargerThanAnnouncedFails) {
  // 7 bytes listed and announced in the 150 reply, 10 MiB sent.
  Script script = loggedIn("/d");
  script.on("PASV", passive())
      .on("LIST", sendBody("-rw-r--r--   1 u  g  7 Jan  2  2018 f.bin\r\n"))
      .on("TYPE I", "200 Binary\r\n")
      .on("PASV", passive())
      .on("RETR /d/f.bin", hostile::sizedRetr(nullptr, "7", patterned(10u << 20, 4)))
      .on("QUIT", "221 Bye\r\n");
  ScriptedFtpServer server(script);
  TempDir dir;

  CliResult r = runCli({url(server), "get", "f.bin"}, dir.str());
  EXPECT_NE(r.exitCode, 0) << describe(r);
  EXPECT_NE(r.err.find("the size received differs from the size the server announced"),
            std::string::npos)
      << r.err;
  EXPECT_LT(std::filesystem::file_size(dir / "f.bin"), 10u << 20);
}

// A reply that comes after three seconds: too late for --timeout 1, in time
// for the engine's own ten seconds.
Script slowPwd() {
  Script script;
  script.greet("220 Scripted\r\n")
      .on("USER", "331 Password\r\n")
      .on("PASS", "230 Welcome\r\n")
      .on("PWD", Action::late(3000, "257 \"/slow\" is current\r\n"))
      .on("NOOP", "200 Fine\r\n")
      .on("QUIT", "221 Bye\r\n");
  return script;
}

TEST(CliScripted, TimeoutOptionShortensTheReplyWait) {
  ScriptedFtpServer impatient(slowPwd());
  CliResult r = runCli({"--timeout", "1", url(impatient), "quote", "NOOP"});
  EXPECT_EQ(r.exitCode, 3) << describe(r);
  EXPECT_NE(r.err.find("timed out"), std::string::npos) << r.err;

  ScriptedFtpServer patient(slowPwd());
  r = runCli({url(patient), "quote", "NOOP"});
  EXPECT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.out, "200 Fine\n");
}

class CliScriptedRelative : public ::testing::TestWithParam<bool> {};

TEST_P(CliScriptedRelative, RetrNamesTheFileAsTheOptionSays) {
  const bool relative = GetParam();
  Script script = loggedIn();
  script.on("CWD /d", "250 Changed\r\n")
      .on("PASV", passive())
      .on("LIST", sendBody("-rw-r--r--   1 u  g  3 Jan  2  2018 a.bin\r\n"))
      .on("TYPE I", "200 Binary\r\n")
      .on("PASV", passive())
      .on(relative ? "RETR a.bin" : "RETR /d/a.bin", sendBody("abc"))
      .on("QUIT", "221 Bye\r\n");
  ScriptedFtpServer server(script);
  TempDir dir;
  std::vector<std::string> args = {url(server), "get", "/d/a.bin"};
  if (relative) args.insert(args.begin(), "--relative");

  CliResult r = runCli(args, dir.str());
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(readFileBytes(dir / "a.bin"), "abc");
  const std::vector<std::string> received = server.received();
  EXPECT_NE(std::find(received.begin(), received.end(), relative ? "RETR a.bin" : "RETR /d/a.bin"),
            received.end());
  EXPECT_TRUE(server.mismatches().empty()) << server.mismatches().front();
}

INSTANTIATE_TEST_SUITE_P(Both, CliScriptedRelative, ::testing::Values(false, true),
                         [](const auto& c) { return c.param ? "Relative" : "FullPath"; });

}  // namespace
}  // namespace velkaro::test::cli
