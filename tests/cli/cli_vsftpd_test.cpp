// velkaro-cli against a real server (vsftpd on loopback): listings, files
// that arrive byte for byte in both directions and both data connection
// modes, resume of both, raw commands, the log and the exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "cli_vsftpd_fixture.h"
#include "platform/codepage.h"

namespace velkaro::test::cli {
namespace {

// ---------------------------------------------------------------------------
// Listing

TEST_F(CliVsftpd, ListShowsNameSizeDateAndAttributesPerEntry) {
  writeFileBytes(remoteFile("data.bin"), patterned(12345));
  writeFileBytes(remoteFile("with space.txt"), "x");
  fs::create_directory(remoteFile("sub"));
  writeFileBytes(remoteFile("sub/inner.txt"), "inner");

  CliResult r = cli({url(), "ls"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.err, "");  // quiet on success
  std::map<std::string, std::vector<std::string>> rows;
  const std::regex date(R"(\d{4}-\d\d-\d\d( (오전|오후) \d\d:\d\d)?)");
  for (const std::string& line : lines(r.out)) {
    std::vector<std::string> f = fields(line);
    ASSERT_EQ(f.size(), 4u) << line;
    EXPECT_TRUE(std::regex_match(f[2], date)) << f[2];
    rows[f[0]] = f;
  }
  ASSERT_EQ(rows.size(), 3u) << r.out;
  EXPECT_EQ(rows["data.bin"][1], "12,345");
  EXPECT_EQ(rows["data.bin"][3], "-rw-r--r--");
  EXPECT_EQ(rows["with space.txt"][1], "1");
  EXPECT_EQ(rows["sub"][1], "");
  EXPECT_EQ(rows["sub"][3].substr(0, 1), "d");

  // A folder argument lists that folder, relative to the start folder.
  r = cli({url(), "ls", "sub"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  ASSERT_EQ(lines(r.out).size(), 1u) << r.out;
  EXPECT_EQ(fields(lines(r.out)[0])[0], "inner.txt");
  EXPECT_EQ(fields(lines(r.out)[0])[1], "5");
}

TEST_F(CliVsftpd, ListOfAFolderThatIsNotThereFails) {
  CliResult r = cli({url(), "ls", "missing"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot change to the folder " + server->remoteRoot() + "/missing"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("550"), std::string::npos) << r.err;
}

TEST_F(CliVsftpd, StartFolderThatCannotBeEnteredStopsTheCommand) {
  writeFileBytes(remoteFile("keep.txt"), "keep");
  CliResult r = cli({url("nowhere"), "ls"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_EQ(r.out, "");  // nothing listed from the log-on folder instead
}

// ---------------------------------------------------------------------------
// Transfers in both modes

class CliVsftpdModes : public CliVsftpd, public ::testing::WithParamInterface<bool> {
 protected:
  std::vector<std::string> withMode(std::vector<std::string> args) {
    if (!GetParam()) args.insert(args.begin(), "--active");
    return args;
  }
};

TEST_P(CliVsftpdModes, GetAndPutAreByteIdentical) {
  const std::string body = patterned(3 * 1024 * 1024 + 17, 3);
  fs::create_directory(remoteFile("sub"));
  writeFileBytes(remoteFile("sub/big.bin"), body);

  CliResult r = cli(withMode({"--log", url(), "get", "sub/big.bin"}));
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(sameBytes(readFileBytes(local / "big.bin"), body));
  EXPECT_NE(r.err.find(GetParam() ? "green: PASV" : "green: PORT "), std::string::npos) << r.err;

  // Into a local folder, under the remote name.
  fs::create_directory(local / "into");
  r = cli(withMode({url(), "get", "sub/big.bin", "into"}));
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(sameBytes(readFileBytes(local / "into" / "big.bin"), body));

  const std::string upBody = patterned(2 * 1024 * 1024 + 5, 9);
  writeFileBytes(local / "up.bin", upBody);
  r = cli(withMode({url(), "put", "up.bin", "sub/renamed.bin"}));
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(sameBytes(readFileBytes(remoteFile("sub/renamed.bin")), upBody));

  // A remote folder as the target takes the local name.
  r = cli(withMode({url(), "put", "up.bin", "sub"}));
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(sameBytes(readFileBytes(remoteFile("sub/up.bin")), upBody));

  // An empty file is a file too.
  writeFileBytes(local / "empty.dat", "");
  r = cli(withMode({url(), "put", "empty.dat"}));
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(fs::exists(remoteFile("empty.dat")));
  EXPECT_EQ(fs::file_size(remoteFile("empty.dat")), 0u);
}

TEST_P(CliVsftpdModes, ResumedDownloadKeepsTheLocalStartAndFetchesOnlyTheRest) {
  const std::string body = patterned(2 * 1024 * 1024, 5);
  writeFileBytes(remoteFile("r.bin"), body);
  // A local start that differs from the server's bytes shows that it was
  // kept rather than fetched again.
  const std::string start(700000, 'L');
  writeFileBytes(local / "r.bin", start);

  CliResult r = cli(withMode({"--log", url(), "get", "--resume", "r.bin"}));
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_NE(r.err.find("green: REST 700000"), std::string::npos) << r.err;
  EXPECT_TRUE(sameBytes(readFileBytes(local / "r.bin"), start + body.substr(start.size())));
}

TEST_P(CliVsftpdModes, ResumedUploadAppendsTheRest) {
  const std::string body = patterned(1500000, 6);
  writeFileBytes(local / "u.bin", body);
  const std::string there(400000, 'R');
  writeFileBytes(remoteFile("u.bin"), there);

  CliResult r = cli(withMode({"--log", url(), "put", "--resume", "u.bin"}));
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_NE(r.err.find("green: APPE " + server->remoteRoot() + "/u.bin"), std::string::npos)
      << r.err;
  EXPECT_TRUE(sameBytes(readFileBytes(remoteFile("u.bin")), there + body.substr(there.size())));
}

INSTANTIATE_TEST_SUITE_P(Modes, CliVsftpdModes, ::testing::Values(true, false),
                         [](const auto& c) { return c.param ? "Passive" : "Active"; });

TEST_F(CliVsftpd, ResumeOfACompleteFileTransfersNothing) {
  const std::string body = patterned(5000, 2);
  writeFileBytes(remoteFile("same.bin"), body);
  writeFileBytes(local / "same.bin", body);

  CliResult r = cli({"--log", url(), "get", "--resume", "same.bin"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.err.find("RETR"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("complete already"), std::string::npos) << r.err;

  r = cli({"--log", url(), "put", "--resume", "same.bin"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.err.find("STOR"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("APPE"), std::string::npos) << r.err;
}

TEST_F(CliVsftpd, ResumeOfALargerLocalFileFetchesTheWholeFile) {
  const std::string body = patterned(3000, 4);
  writeFileBytes(remoteFile("small.bin"), body);
  writeFileBytes(local / "small.bin", std::string(5000, 'x'));
  CliResult r = cli({"--log", url(), "get", "--resume", "small.bin"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.err.find("REST"), std::string::npos) << r.err;
  EXPECT_TRUE(sameBytes(readFileBytes(local / "small.bin"), body));
}

TEST_F(CliVsftpd, TransferTypeByExtensionOrOption) {
  writeFileBytes(remoteFile("notes.TXT"), "line\n");
  writeFileBytes(remoteFile("pic.png"), "png");
  // After a log-on the server is in ASCII (A) already: a text file needs no
  // TYPE, a binary one switches.
  CliResult r = cli({"--log", url(), "get", "notes.TXT"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.err.find("green: TYPE"), std::string::npos) << r.err;
  r = cli({"--log", url(), "get", "pic.png"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_NE(r.err.find("green: TYPE I"), std::string::npos) << r.err;
  r = cli({"--log", "--binary", url(), "get", "notes.TXT", "n2.txt"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_NE(r.err.find("green: TYPE I"), std::string::npos) << r.err;
  r = cli({"--log", "--ascii", url(), "get", "pic.png", "p2.png"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.err.find("green: TYPE"), std::string::npos) << r.err;  // A is already set
}

TEST_F(CliVsftpd, Utf8NamesTravelAsUtf8OnlyWithTheOption) {
  const std::string name = "\xed\x95\x9c\xea\xb8\x80.bin";  // 한글.bin
  writeFileBytes(local / name, "korean");
  CliResult r = cli({"--utf8", url(), "put", name});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(readFileBytes(remoteFile(name)), "korean");
  r = cli({"--utf8", url(), "ls"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(fields(lines(r.out).at(0))[0], name);

  // Without it the name goes out in the ANSI code page (CP949).
  r = cli({url(), "put", name, "cp.bin"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  r = cli({url(), "put", name});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(fs::exists(remoteFile("\xc7\xd1\xb1\xdb.bin"))) << "CP949 name expected";
}

// ---------------------------------------------------------------------------
// Raw commands

TEST_F(CliVsftpd, QuotePrintsTheReplyAndItsOutcome) {
  CliResult r = cli({url(), "quote", "SYST"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.out.substr(0, 4), "215 ") << r.out;

  r = cli({url(), "quote", "MKD", "made by quote"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(fs::is_directory(remoteFile("made by quote")));
  EXPECT_EQ(r.out.substr(0, 4), "257 ") << r.out;

  r = cli({url(), "quote", "DELE nothing-here"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_EQ(r.out.substr(0, 4), "550 ") << r.out;
  EXPECT_NE(r.err.find("refused by the server"), std::string::npos) << r.err;

  r = cli({url(), "quote", "list"});
  EXPECT_EQ(r.exitCode, 2) << describe(r);
  EXPECT_NE(r.err.find("use ls"), std::string::npos) << r.err;
}

// ---------------------------------------------------------------------------
// Failures, exit statuses and the log

TEST_F(CliVsftpd, MissingRemoteFileFailsAndLeavesNoLocalFile) {
  CliResult r = cli({url(), "get", "absent.bin"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find(toUtf8(u"파일이 없거나 다운로드 권한이 없습니다.")), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(local / "absent.bin"));

  r = cli({url(), "put", "no-such-local-file"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("cannot open the local file no-such-local-file"), std::string::npos)
      << r.err;
}

TEST_F(CliVsftpd, FolderIsNoFileToGet) {
  fs::create_directory(remoteFile("dir"));
  CliResult r = cli({url(), "get", "dir"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(local / "dir"));
}

TEST_F(CliVsftpd, RefusedConnectionGivesTheConnectMessage) {
  CliResult r = cli({ftpUrl("127.0.0.1:" + std::to_string(closedPort()), "/"), "ls"});
  EXPECT_EQ(r.exitCode, 3) << describe(r);
  EXPECT_NE(r.err.find(toUtf8(u"서버에 연결할 수 없습니다.")), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(CliVsftpd, LogShowsEveryLineAfterItsColour) {
  writeFileBytes(remoteFile("f.txt"), "abc");
  // No user: anonymous with the default e-mail address as the password.
  CliResult r = cli({"--log", ftpUrl(hostPort(), server->remoteRoot()), "get", "f.txt"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  for (const std::string& line : lines(r.err)) {
    EXPECT_TRUE(std::regex_match(line, std::regex("(green|blue|black|red): .*"))) << line;
  }
  EXPECT_NE(r.err.find("green: USER anonymous\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("green: PASS xxxxxxxxxx\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("guest@example.com"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("black: 230 "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("blue: " + toUtf8(u"로그온 하는 중...")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("green: QUIT\n"), std::string::npos) << r.err;

  // A failure is red.
  r = cli({"--log", url(), "get", "absent"});
  EXPECT_NE(r.err.find("red: " + toUtf8(u"파일이 없거나 다운로드 권한이 없습니다.")),
            std::string::npos)
      << r.err;
}

TEST_F(CliVsftpd, BadAddressesAndOptionsAreUsageErrors) {
  for (std::vector<std::string> args : {std::vector<std::string>{"http://x/", "ls"},
                                        {url(), "frobnicate"},
                                        {"--fast", url(), "ls"},
                                        {"ftp://h:70000/", "ls"},
                                        {url(), "get"}}) {
    CliResult r = cli(args);
    EXPECT_EQ(r.exitCode, 2) << describe(r);
    EXPECT_NE(r.err.find("velkaro-cli: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
  CliResult r = cli({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("usage: velkaro-cli"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Progress and stopping, on a server slow enough to watch

class CliVsftpdSlow : public CliVsftpd {
 protected:
  std::string extraSettings() override { return "anon_max_rate=1500000\n"; }
};

TEST_F(CliVsftpdSlow, ProgressLineOnlyOnATerminal) {
  const std::string body = patterned(3 * 1024 * 1024, 8);
  writeFileBytes(remoteFile("slow.bin"), body);

  CliRun onTerminal;
  onTerminal.args = {url(), "get", "slow.bin", "t.bin"};
  onTerminal.workDir = local.str();
  onTerminal.errOnTerminal = true;
  CliResult r = runCli(onTerminal);
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(\r\x1b\[K[\d,]+ bytes \[\d+%\])"))) << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex(R"(\d+\.\d (MB|KB)/s  \d+:\d\d:\d\d)"))) << r.err;
  EXPECT_TRUE(sameBytes(readFileBytes(local / "t.bin"), body));

  r = cli({url(), "get", "slow.bin", "p.bin"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(sameBytes(readFileBytes(local / "p.bin"), body));
}

TEST_F(CliVsftpdSlow, InterruptStopsTheTransferAndResumeFinishesIt) {
  const std::string body = patterned(4 * 1024 * 1024, 10);
  writeFileBytes(remoteFile("long.bin"), body);

  CliRun run;
  run.args = {url(), "get", "long.bin"};
  run.workDir = local.str();
  run.errOnTerminal = true;
  run.interruptAfter = " bytes [";
  CliResult r = runCli(run);
  ASSERT_EQ(r.exitCode, 130) << describe(r);
  EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
  const std::string partial = readFileBytes(local / "long.bin");
  ASSERT_GT(partial.size(), 0u);
  ASSERT_LT(partial.size(), body.size());
  EXPECT_TRUE(sameBytes(partial, body.substr(0, partial.size())));

  r = cli({"--log", url(), "get", "--resume", "long.bin"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_NE(r.err.find("green: REST " + std::to_string(partial.size())), std::string::npos)
      << r.err;
  EXPECT_TRUE(sameBytes(readFileBytes(local / "long.bin"), body));
}

}  // namespace
}  // namespace velkaro::test::cli
