// The control connection against a real server (vsftpd), checking the effect
// of every single command on the served folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/connection/ftp_connection.h"
#include "engine/ftp_test_support.h"
#include "engine/session/session_error.h"
#include "fixtures/temp_dir.h"
#include "fixtures/vsftpd_server.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;

// Each test gets its own vsftpd instance and a connection rig whose sink records the log lines. A
// missing vsftpd fails the test rather than skipping it.
class FtpConnectionVsftpdTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null server.
  void SetUp() override {
    if (!test::VsftpdServer::available()) {
      FAIL() << "vsftpd is not installed (scripts/setup.sh installs it)";
    }
    server = std::make_unique<test::VsftpdServer>();
  }

  // Opens the control connection and logs on. Either failure message carries the server's
  // diagnostics, which helps explain a refused start or log-on.
  void logOn() {
    ASSERT_TRUE(conn().openControl(server->host(), server->port())) << server->diagnostics();
    ASSERT_TRUE(conn().logOn(server->user(), server->password())) << server->diagnostics();
  }

  FtpConnection& conn() { return rig.connection; }
  // Maps a name onto the disk under the served root, so a test can check a command's effect
  // directly. server->remotePath gives the same entry as the server names it.
  fs::path local(const std::string& name) const { return server->rootPath() / name; }

  // Held by pointer because SetUp decides whether it can be built at all.
  std::unique_ptr<test::VsftpdServer> server;
  // Members are destroyed in reverse order, so the rig and its connection go before the server.
  test::ConnectionRig rig;
};

TEST_F(FtpConnectionVsftpdTest, GreetsLogsOnAndStartsInTheServedFolder) {
  ASSERT_TRUE(conn().openControl(server->host(), server->port()));
  // The greeting names vsftpd, yet the connection still classes the server as Generic.
  EXPECT_NE(conn().replyText().find("vsFTPd"), std::string::npos) << conn().replyText();
  EXPECT_EQ(conn().serverKind(), ServerKind::Generic);
  ASSERT_TRUE(conn().logOn(server->user(), server->password()));
  EXPECT_EQ(conn().replyCode(), 230);
  // Green lines are the commands sent, and the password appears only as the masked PASS line.
  EXPECT_EQ(rig.sink.linesIn(LogColor::Green),
            (std::vector<std::string>{"USER anonymous\r\n", "PASS xxxxxxxxxx\r\n"}));
  ASSERT_TRUE(conn().printFolder());
  // Right after log-on, the folder quoted in PWD's reply is the served root.
  EXPECT_EQ(conn().quotedReplyText(), server->remoteRoot());
}

// A plain TEST because each pass starts its own server with one extra configuration line.
TEST(FtpConnectionVsftpdLogOn, AnonymousLogOnWithOrWithoutAPasswordQuestion) {
  if (!test::VsftpdServer::available()) FAIL() << "vsftpd is not installed";
  // With no_anon_password=YES vsftpd answers USER anonymous with 230 at once.
  for (bool asksPassword : {true, false}) {
    SCOPED_TRACE(asksPassword ? "no_anon_password=NO" : "no_anon_password=YES");
    test::VsftpdServer server(asksPassword ? "no_anon_password=NO\n" : "no_anon_password=YES\n");
    test::ConnectionRig rig;
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
    EXPECT_TRUE(rig.connection.logOn(server.user(), server.password())) << server.diagnostics();
    EXPECT_EQ(rig.connection.replyCode(), 230);
    std::vector<std::string> sent{"USER anonymous\r\n"};
    // PASS is expected only when USER gets a password question; a 230 on USER ends the log-on
    // there.
    if (asksPassword) sent.push_back("PASS xxxxxxxxxx\r\n");
    EXPECT_EQ(rig.sink.linesIn(LogColor::Green), sent);
    ASSERT_TRUE(rig.connection.printFolder());
    EXPECT_EQ(rig.connection.quotedReplyText(), server.remoteRoot());
  }
}

TEST_F(FtpConnectionVsftpdTest, RefusedUserIsNotFollowedByPass) {
  ASSERT_TRUE(conn().openControl(server->host(), server->port()));
  // The 530 on USER makes logOn fail with kErrBadReply, and the password is never sent.
  EXPECT_FALSE(conn().logOn("no-such-user", "secret"));
  EXPECT_EQ(conn().errorCode(), kErrBadReply);
  EXPECT_EQ(conn().replyCode(), 530);
  EXPECT_EQ(rig.sink.linesIn(LogColor::Green), std::vector<std::string>{"USER no-such-user\r\n"});
}

TEST_F(FtpConnectionVsftpdTest, FolderCommandsChangeTheDisk) {
  logOn();
  ASSERT_TRUE(conn().makeFolder(server->remotePath("sub")));
  EXPECT_TRUE(fs::is_directory(local("sub")));
  // vsftpd answers MKD on an existing folder with 550, yet makeFolder still reports success.
  EXPECT_TRUE(conn().makeFolder(server->remotePath("sub"))) << "an existing folder is fine";
  EXPECT_EQ(conn().replyCode(), 550);

  // A name in UTF-8 arrives as the same bytes.
  const std::string korean = "\xEC\x9E\x90\xEB\xA3\x8C";  // "자료"
  ASSERT_TRUE(conn().makeFolder(server->remotePath("sub/" + korean)));
  EXPECT_TRUE(fs::is_directory(local("sub") / korean));

  ASSERT_TRUE(conn().changeFolder(server->remotePath("sub")));
  ASSERT_TRUE(conn().printFolder());
  EXPECT_EQ(conn().quotedReplyText(), server->remotePath("sub"));

  // A 550 on CWD fails at once; the whole sink text is searched to show no XCWD fallback was
  // tried.
  EXPECT_FALSE(conn().changeFolder(server->remotePath("missing")));
  EXPECT_EQ(conn().replyCode(), 550);
  EXPECT_EQ(rig.sink.all().find("XCWD"), std::string::npos) << "550 is not retried";

  // RMD on a folder that still holds the UTF-8 subfolder fails and leaves it on disk.
  EXPECT_FALSE(conn().removeFolder(server->remotePath("sub"))) << "not empty";
  EXPECT_TRUE(fs::is_directory(local("sub")));
  // A bare name resolves against the current folder, which the CWD above made "sub".
  ASSERT_TRUE(conn().removeFolder(korean)) << "relative to the current folder";
  ASSERT_TRUE(conn().changeFolder(server->remoteRoot()));
  // Back at the root, the now empty "sub" can go by its relative name.
  ASSERT_TRUE(conn().removeFolder("sub"));
  EXPECT_FALSE(fs::exists(local("sub")));
}

TEST_F(FtpConnectionVsftpdTest, RenameAndDeleteFiles) {
  test::writeFileBytes(local("a.txt"), "alpha");
  logOn();
  ASSERT_TRUE(conn().rename(server->remotePath("a.txt"), server->remotePath("b.txt")));
  EXPECT_FALSE(fs::exists(local("a.txt")));
  EXPECT_EQ(test::readFileBytes(local("b.txt")), "alpha");

  // The sink is cleared so the search for RNTO below sees only the failing rename.
  rig.sink.clear();
  EXPECT_FALSE(conn().rename(server->remotePath("gone.txt"), server->remotePath("c.txt")));
  EXPECT_EQ(conn().replyCode(), 550);
  EXPECT_EQ(rig.sink.all().find("RNTO"), std::string::npos) << "RNTO only after RNFR succeeded";

  ASSERT_TRUE(conn().deleteFile(server->remotePath("b.txt")));
  EXPECT_FALSE(fs::exists(local("b.txt")));
  // A second DELE of the same file finds nothing and gets 550.
  EXPECT_FALSE(conn().deleteFile(server->remotePath("b.txt")));
  EXPECT_EQ(conn().replyCode(), 550);
}

TEST_F(FtpConnectionVsftpdTest, MultiLineRepliesAreReadWholeAndKeepCommandsInStep) {
  logOn();
  struct Case {
    const char* verb;
    int code;
  };
  // After each multi-line answer, a DELE must get its own 550. A line left unread from the long
  // reply would otherwise be taken as DELE's answer.
  for (const Case& c : {Case{"HELP", 214}, Case{"FEAT", 211}, Case{"STAT", 211}}) {
    SCOPED_TRACE(c.verb);
    ASSERT_TRUE(conn().raw(c.verb, ""));
    EXPECT_EQ(conn().replyCode(), c.code);
    const std::string& text = conn().replyText();
    // The first line uses the continuation form, "code-".
    EXPECT_EQ(text.rfind(std::to_string(c.code) + "-", 0), 0u) << text;
    // Starting at size()-2 skips the final '\n'. For "211-a\r\n211 End\r\n" this finds the newline
    // ending "211-a", so last+1 is where "211 End" begins.
    const std::size_t last = text.rfind('\n', text.size() - 2);
    ASSERT_NE(last, std::string::npos) << text;
    // The last line carries the code and a space, which is what ends the reply.
    EXPECT_EQ(text.compare(last + 1, 4, std::to_string(c.code) + " "), 0) << text;
    EXPECT_FALSE(conn().deleteFile(server->remotePath("missing.txt")));
    EXPECT_EQ(conn().replyCode(), 550);
  }
}

TEST_F(FtpConnectionVsftpdTest, TypeNoopAndQuit) {
  logOn();
  // A lower-case type letter is accepted; the reply names ASCII.
  ASSERT_TRUE(conn().setType('a'));
  EXPECT_NE(conn().replyText().find("ASCII"), std::string::npos) << conn().replyText();
  ASSERT_TRUE(conn().setType('I'));
  EXPECT_NE(conn().replyText().find("Binary"), std::string::npos) << conn().replyText();
  EXPECT_TRUE(conn().raw("NOOP", ""));
  EXPECT_EQ(conn().replyCode(), 200);
  // raw returns false when the server answers 500.
  EXPECT_FALSE(conn().raw("BOGUS", "x")) << "answered 500";
  EXPECT_EQ(conn().replyCode(), 500);
  // QUIT gets 221 and leaves the control socket closed.
  EXPECT_TRUE(conn().quit());
  EXPECT_EQ(conn().replyCode(), 221);
  EXPECT_FALSE(conn().controlSocket().isOpen());
}

}  // namespace
}  // namespace velkaro
