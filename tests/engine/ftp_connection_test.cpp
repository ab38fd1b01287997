// The control connection against the scripted server: greetings, reply
// judgement, the command table, failures of the connection and the refusal
// of unsafe command lines.
#include "engine/connection/ftp_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine/ftp_test_support.h"
#include "engine/session/session_error.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/scripted_ftp_server_hostile.h"
#include "res/strings_engine.h"

namespace velkaro {
namespace {

using namespace std::chrono_literals;
using test::Action;
using test::ConnectionRig;
using test::Script;
using test::ScriptedFtpServer;
using Lines = std::vector<std::string>;

constexpr const char* kGreeting = "220 Test server ready\r\n";

std::string utf8(std::u16string_view text) {
  return toUtf8(text);
}

// Each test gets a fresh ConnectionRig whose sink keeps log lines by colour. The checks below show
// blue for status, black for server text, green for commands sent, and red for error messages.
class FtpConnectionTest : public ::testing::Test {
 protected:
  // Connects to the server and checks the greeting was taken.
  void open(ScriptedFtpServer& server) {
    // openControl connects and then reads the greeting, so a true result means both the TCP
    // connect and the greeting check succeeded.
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  }
  FtpConnection& conn() { return rig.connection; }
  std::vector<std::string> red() const { return rig.sink.linesIn(LogColor::Red); }
  std::vector<std::string> green() const { return rig.sink.linesIn(LogColor::Green); }
  std::vector<std::string> black() const { return rig.sink.linesIn(LogColor::Black); }
  std::vector<std::string> blue() const { return rig.sink.linesIn(LogColor::Blue); }

  ConnectionRig rig;
};

// --- Greeting ---------------------------------------------------------------

TEST_F(FtpConnectionTest, TwoLineGreetingEndsAfterItsSecondLine) {
  // The delay splits the greeting into two reads. The reply only ends at the line that starts with
  // 220 and a space, so the first read must not count as complete.
  ScriptedFtpServer server(Script().then(
      {Action::send("220-Welcome\r\n"), Action::delay(150), Action::send("220 Ready\r\n")}));
  open(server);
  EXPECT_EQ(conn().replyText(), "220-Welcome\r\n220 Ready\r\n");
  EXPECT_EQ(conn().replyCode(), 220);
  EXPECT_EQ(conn().serverKind(), ServerKind::Generic);
  EXPECT_EQ(conn().timeout(), 10u) << "10 s after a good greeting";
  std::string connected =
      "127.0.0.1 (ip=127.0.0.1) 포트 " + std::to_string(server.port()) + " 에 연결됨\n";
  EXPECT_EQ(blue(), Lines{connected});
  EXPECT_EQ(black(), Lines{"220-Welcome\r\n220 Ready\r\n"});
  EXPECT_TRUE(red().empty());
}

// A 421 greeting fails openControl with kErrBadReply and closes the socket; the reply text is
// still logged in black.
TEST_F(FtpConnectionTest, RefusedGreetingFailsAtOnceAndLogsTheReplyWithoutMessage) {
  ScriptedFtpServer server(Script().greet("421 Too many users\r\n"));
  EXPECT_FALSE(conn().openControl(server.host(), server.port()));
  EXPECT_EQ(conn().errorCode(), kErrBadReply);
  EXPECT_FALSE(conn().controlSocket().isOpen());
  EXPECT_EQ(black(), Lines{"421 Too many users\r\n"});
  EXPECT_TRUE(red().empty()) << "-102 has no message";
}

// openControl runs on another thread and is still waiting after 300 ms. setAbort then ends the
// wait within 10 s, and the result is kErrTimeout with the timed-out message.
TEST_F(FtpConnectionTest, CancelEndsTheWaitForAGreeting) {
  ScriptedFtpServer server(Script().then({Action::delay(30000)}));
  auto result = std::async(std::launch::async,
                           [&] { return conn().openControl(server.host(), server.port()); });
  ASSERT_EQ(result.wait_for(300ms), std::future_status::timeout);
  conn().setAbort(true);
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(result.get());
  EXPECT_EQ(conn().errorCode(), kErrTimeout);
  EXPECT_EQ(red(), Lines{utf8(str::kTimedOut)});
}

// kindFromGreeting looks at the whole greeting, continuation lines included. Its rules are tried
// in a fixed order and the first match decides, so a greeting with text for both kinds gives
// ServerKind::Microsoft.
TEST_F(FtpConnectionTest, ServerKindComesFromTheGreeting) {
  struct Case {
    const char* greeting;
    ServerKind kind;
  };
  const Case cases[] = {
      {"220 ProFTPD Server ready\r\n", ServerKind::Generic},
      {"220 host FTP server (EXOS 1.0) ready\r\n", ServerKind::Exos},
      {"220 Microsoft FTP Service\r\n", ServerKind::Microsoft},
      {"220 host FTP server (WindowsNT) ready\r\n", ServerKind::Microsoft},
      {"220 Serv-U FTP Server v6.4 ready...\r\n", ServerKind::ServU},
      // First match wins: no slash rule here.
      {"220 Microsoft FTP Service behind Serv-U\r\n", ServerKind::Microsoft},
      {"220-Welcome\r\n220 Serv-U FTP Server\r\n", ServerKind::ServU},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FtpConnection::kindFromGreeting(c.greeting), c.kind) << c.greeting;
  }
}

TEST_F(FtpConnectionTest, EveryOpenStartsAfreshWithGenericKindAndLongTimeOut) {
  // The server plays one script per connection, in turn. After a ServU greeting and quit, which
  // leaves the timeout at 2 s, reopening sets the kind back to Generic and the timeout back to 10.
  // The next CWD is then sent without the slash that the ServU kind adds.
  ScriptedFtpServer server({Script().greet("220 Serv-U FTP Server\r\n").on("QUIT", "221 Bye\r\n"),
                            Script().greet(kGreeting).on("CWD /pub", "250 OK\r\n")});
  open(server);
  EXPECT_EQ(conn().serverKind(), ServerKind::ServU);
  EXPECT_TRUE(conn().quit());
  EXPECT_FALSE(conn().controlSocket().isOpen());
  open(server);
  EXPECT_EQ(conn().serverKind(), ServerKind::Generic);
  EXPECT_EQ(conn().timeout(), 10u);
  EXPECT_TRUE(conn().changeFolder("/pub"));
  EXPECT_EQ(server.received(), (Lines{"QUIT", "CWD /pub"}));
}

// --- Connect failures -------------------------------------------------------

TEST_F(FtpConnectionTest, RefusedConnectionFailsWithMinusFourAndItsMessage) {
  // The port is bound but nothing listens on it, so the connect is refused. openControl reports
  // kErrConnect with its red message and logs no blue connected line.
  BlockingSocket bound;  // bound but not listening: connections are refused
  ASSERT_TRUE(bound.create());
  ASSERT_TRUE(bound.bindAny());
  EXPECT_FALSE(conn().openControl("127.0.0.1", bound.localPort()));
  EXPECT_EQ(conn().errorCode(), kErrConnect);
  EXPECT_EQ(red(), Lines{utf8(str::kConnectFailed)});
  EXPECT_TRUE(blue().empty());
}

TEST_F(FtpConnectionTest, UnknownHostFailsWithMinusSevenAndItsMessage) {
  // The .invalid top-level name is reserved and never resolves, so the failure comes from the name
  // lookup as kErrHostNotFound.
  EXPECT_FALSE(conn().openControl("no-such-host.invalid", 21));
  EXPECT_EQ(conn().errorCode(), kErrHostNotFound);
  EXPECT_EQ(red(), Lines{utf8(str::kHostNotFound)});
}

// --- Log-on and the password mask ------------------------------------------

TEST_F(FtpConnectionTest, LogOnSendsUserThenPassAndMasksThePassword) {
  // Script steps match commands by their start, so "pass " answers only the lower-case raw
  // command. Its 502 makes raw return false.
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("USER ", "331 Password required\r\n")
                               .on("PASS ", "230 Logged in\r\n")
                               .on("pass ", "502 What?\r\n"));
  open(server);
  EXPECT_TRUE(conn().logOn("kim", "s3cret-password"));
  EXPECT_EQ(conn().errorCode(), 0);
  // The mask is case-sensitive: a raw command typed in lower case is logged
  // as typed.
  EXPECT_FALSE(conn().raw("pass", "visible"));

  EXPECT_EQ(server.received(), (Lines{"USER kim", "PASS s3cret-password", "pass visible"}));
  // The masked line shows ten x characters here for a fifteen-character password, so the mask does
  // not follow the password's length.
  EXPECT_EQ(green(), (Lines{"USER kim\r\n", "PASS xxxxxxxxxx\r\n", "pass visible\r\n"}));
  EXPECT_EQ(rig.sink.all().find("s3cret"), std::string::npos);
  // Colours in order: status, greeting, then command/reply pairs.
  std::vector<LogColor> colors;
  for (const auto& line : rig.sink.lines()) colors.push_back(line.second);
  EXPECT_EQ(colors, (std::vector<LogColor>{LogColor::Blue, LogColor::Black, LogColor::Green,
                                           LogColor::Black, LogColor::Green, LogColor::Black,
                                           LogColor::Green, LogColor::Black}));
}

// The 230- continuation lines come in separate reads with pauses between them. The reply ends only
// at "230 ", and replyText keeps all three lines.
TEST_F(FtpConnectionTest, MultiLineReplyEndsWithItsLastLine) {
  ScriptedFtpServer server(
      Script()
          .greet(kGreeting)
          .on("USER ", "331 Password required\r\n")
          .on("PASS ", {Action::send("230-Welcome\r\n"), Action::delay(100),
                        Action::send("230-Rules apply\r\n"), Action::delay(100),
                        Action::send("230 Logged in\r\n")}));
  open(server);
  EXPECT_TRUE(conn().logOn("kim", "pw"));
  EXPECT_EQ(conn().replyText(), "230-Welcome\r\n230-Rules apply\r\n230 Logged in\r\n");
  EXPECT_EQ(conn().replyCode(), 230);
}

TEST_F(FtpConnectionTest, LogOnFollowsWhatTheServerAsksFor) {
  // 230 to USER: no password needed (anonymous on many servers), so no PASS.
  // 332: the server wants an account, which is refused with its own line.
  struct Case {
    const char* name;
    const char* userReply;
    const char* passReply;  // nullptr: PASS must not be sent
    bool loggedOn;
    bool accountLine;
  };
  const Case cases[] = {
      {"password asked", "331 Password required\r\n", "230 Logged in\r\n", true, false},
      {"no password needed", "230 Login successful.\r\n", nullptr, true, false},
      {"account for the user", "332 Need account for login.\r\n", nullptr, false, true},
      {"account after the password", "331 Password required\r\n", "332 Need account.\r\n", false,
       true},
      {"user refused", "530 Not allowed\r\n", nullptr, false, false},
      {"password refused", "331 Password required\r\n", "530 Login incorrect\r\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionRig fresh;
    Script script;
    script.greet(kGreeting).on("USER ", c.userReply);
    if (c.passReply) script.on("PASS ", c.passReply);
    script.on("NOOP", "200 OK\r\n");
    ScriptedFtpServer server(std::move(script));
    ASSERT_TRUE(fresh.connection.openControl(server.host(), server.port()));
    fresh.connection.setTimeout(5);
    // logOn sends USER, and sends PASS only after a 331. A 230 to USER ends it with success. A 332
    // at either step logs the account line and fails with kErrBadReply. Any other refusal fails
    // with no red line of its own.
    EXPECT_EQ(fresh.connection.logOn("anonymous", "me@example.kr"), c.loggedOn);
    EXPECT_EQ(fresh.connection.errorCode(), c.loggedOn ? 0 : kErrBadReply);
    Lines sent{"USER anonymous"};
    if (c.passReply) sent.push_back("PASS me@example.kr");
    EXPECT_EQ(server.received(), sent);
    const Lines red = fresh.sink.linesIn(LogColor::Red);
    EXPECT_EQ(red, c.accountLine ? Lines{utf8(str::kAccountRequired)} : Lines{});
    EXPECT_EQ(fresh.connection.sendCommand("NOOP", "200 "), 0) << "the connection is kept in step";
  }
}

// --- Reply judgement --------------------------------------------------------

TEST_F(FtpConnectionTest, PreliminaryReplies125And225SatisfyAnyExpectedText) {
  // 125 and 225 count as success whatever reply was expected: sendCommand returns 0 and replyCode
  // keeps 125 or 225.
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("RETR", "125 Data connection already open\r\n")
                               .on("STOR", "225 Data connection open\r\n"));
  open(server);
  // No final reply follows the preliminary one here; the next command waits
  // for it only this long.
  conn().setTimeout(1);
  EXPECT_EQ(conn().sendCommand("RETR", "150 ", "a.bin"), 0);
  EXPECT_EQ(conn().replyCode(), 125);
  EXPECT_EQ(conn().sendCommand("STOR", "150 ", "b.bin"), 0);
  EXPECT_EQ(conn().replyCode(), 225);
}

TEST_F(FtpConnectionTest, NegativeAndUnusableRepliesFailWithMinus102) {
  // These are 1xx replies other than 125, a 2xx that is not the expected 200, and 3xx, 4xx and 5xx
  // replies. Each makes sendCommand return kErrBadReply while keeping the reply code, logging the
  // reply in black, and adding no red line.
  const char* replies[] = {"110 Restart marker\r\n", "120 Ready in 5 minutes\r\n",
                           "202 Superfluous\r\n",    "332 Need account\r\n",
                           "421 Closing\r\n",        "450 Busy\r\n",
                           "530 Not logged in\r\n",  "550 No such file\r\n"};
  Script script;
  script.greet(kGreeting);
  for (const char* reply : replies) script.on("NOOP", reply);
  // Each scripted NOOP step answers one command in order. The closing 200 shows that the refusals
  // left the connection in step.
  script.on("NOOP", "200 Fine\r\n");
  ScriptedFtpServer server(std::move(script));
  open(server);
  // 110 and 120 announce a final reply that never comes here; the next
  // command waits for it only this long.
  conn().setTimeout(1);
  for (const char* reply : replies) {
    EXPECT_EQ(conn().sendCommand("NOOP", "200 "), kErrBadReply) << reply;
    EXPECT_EQ(conn().replyCode(), std::stoi(reply)) << reply;
    EXPECT_EQ(black().back(), reply);
  }
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), 0) << "the connection is kept";
  EXPECT_TRUE(red().empty());
}

TEST_F(FtpConnectionTest, WithoutExpectedTextTheReplyEndsAtItsOwnCode) {
  ScriptedFtpServer server(
      Script().greet(kGreeting).on("HELP", {Action::send("214-Commands:\r\n USER PASS\r\n"),
                                            Action::delay(100), Action::send("214 End\r\n")}));
  open(server);
  // With an empty expected text, raw reads until a line that starts with the first line's code and
  // a space. " USER PASS" starts with a space, so it is a continuation line.
  EXPECT_TRUE(conn().raw("HELP", ""));
  EXPECT_EQ(conn().replyText(), "214-Commands:\r\n USER PASS\r\n214 End\r\n");
}

TEST_F(FtpConnectionTest, MultiLineReplyThatLooksFinishedEarlyKeepsTheNextCommandInStep) {
  // Each reply's first line holds its code and a space in its text; the last
  // line comes later. Read short, that last line would answer the DELE, and
  // the DELE's refusal would answer the command after it.
  struct Case {
    const char* verb;
    int code;
    bool (*run)(FtpConnection&);
  };
  const Case cases[] = {
      {"CWD", 250, [](FtpConnection& c) { return c.changeFolder("/pub"); }},
      {"MKD", 257, [](FtpConnection& c) { return c.makeFolder("new"); }},
      {"HELP", 214, [](FtpConnection& c) { return c.raw("HELP", ""); }},  // no expected text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb);
    ConnectionRig fresh;
    ScriptedFtpServer server(Script()
                                 .greet(kGreeting)
                                 .on(c.verb, test::hostile::desyncingReply(c.code, 200))
                                 .on("DELE", "550 Permission denied.\r\n")
                                 .on("NOOP", "200 OK\r\n"));
    ASSERT_TRUE(fresh.connection.openControl(server.host(), server.port()));
    // The command succeeds only on the full reply. replyText holding both lines shows the reader
    // did not stop at the first line, even though it has the code and a space inside its text.
    EXPECT_TRUE(c.run(fresh.connection));
    EXPECT_EQ(fresh.connection.replyCode(), c.code);
    const std::string code = std::to_string(c.code);
    EXPECT_EQ(fresh.connection.replyText(),
              code + "-Reply " + code + " continues\r\n" + code + " Done.\r\n");
    // DELE then gets its own 550 and NOOP its own 200, which shows no reply has shifted onto the
    // wrong command.
    EXPECT_FALSE(fresh.connection.deleteFile("/locked.txt"));
    EXPECT_EQ(fresh.connection.replyCode(), 550);
    EXPECT_EQ(fresh.connection.sendCommand("NOOP", "200 "), 0);
    EXPECT_EQ(fresh.connection.replyCode(), 200);
  }
}

TEST_F(FtpConnectionTest, StrayBytesHoldTheNextCommandBackOnlyBriefly) {
  // A byte every 10 ms for up to 10 s: dropping stray input until it stops
  // would hold the command back that long.
  auto duringTrickle = std::make_shared<std::atomic<bool>>(false);
  ScriptedFtpServer server(Script().greet(kGreeting).on(
      "NOOP", test::hostile::strayTrickle("200 NOOP ok.\r\n", "257 \"/pub\" is current\r\n", 10,
                                          1000, duringTrickle)));
  open(server);
  // The 200 ends the NOOP. The stray bytes start afterwards, and the PWD reply follows them.
  ASSERT_EQ(conn().sendCommand("NOOP", "200 "), 0);
  ASSERT_GT(conn().controlSocket().waitReadable(5, 0), 0) << "the trickle has begun";
  // PWD is sent while stray bytes still arrive. Input waiting before a command is dropped only for
  // a short time, so the command goes out and its 257 is still read correctly.
  EXPECT_TRUE(conn().printFolder());
  EXPECT_EQ(conn().replyCode(), 257);
  // quotedReplyText takes the text between the double quotes of the reply: /pub here.
  EXPECT_EQ(conn().quotedReplyText(), std::optional<std::string>("/pub"));
  EXPECT_TRUE(duringTrickle->load()) << "the command waited for the stray bytes to stop";
}

TEST_F(FtpConnectionTest, LateReplyIsDiscardedByTheNextCommand) {
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("NOOP", Action::late(1500, "200 Late NOOP\r\n"))
                               .on("PWD", "257 \"/home/kim\" is current\r\n"));
  open(server);
  // With a 1 s timeout the NOOP fails with kErrTimeout, and its 200 comes later. waitForSteps(2)
  // makes sure that late line has reached the socket before PWD is sent.
  conn().setTimeout(1);
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), kErrTimeout);
  ASSERT_TRUE(server.waitForSteps(2)) << "the late reply has been sent";
  conn().setTimeout(10);
  // The next command drops the leftover line before sending PWD. The 257 is therefore read as
  // PWD's reply, and the late line is neither kept nor logged.
  EXPECT_TRUE(conn().printFolder());
  EXPECT_EQ(conn().replyCode(), 257);
  EXPECT_EQ(conn().replyText(), "257 \"/home/kim\" is current\r\n");
  EXPECT_EQ(conn().quotedReplyText(), std::optional<std::string>("/home/kim"));
  EXPECT_EQ(server.received(), (Lines{"NOOP", "PWD"}));
  EXPECT_EQ(rig.sink.all().find("Late NOOP"), std::string::npos) << "dropped, not logged";
}

// --- The command table ------------------------------------------------------

TEST_F(FtpConnectionTest, FolderCommandsRetryTheXFormOnlyAfter500) {
  struct Case {
    const char* name;
    bool (*run)(FtpConnection&);
    const char* verb;
    const char* xverb;
    const char* success;
  };
  const Case cases[] = {
      {"cwd", [](FtpConnection& c) { return c.changeFolder("/pub"); }, "CWD /pub", "XCWD /pub",
       "250 OK\r\n"},
      {"pwd", [](FtpConnection& c) { return c.printFolder(); }, "PWD", "XPWD", "257 \"/\"\r\n"},
      {"mkd", [](FtpConnection& c) { return c.makeFolder("new"); }, "MKD new", "XMKD new",
       "257 \"/new\" created\r\n"},
      {"rmd", [](FtpConnection& c) { return c.removeFolder("old"); }, "RMD old", "XRMD old",
       "250 Removed\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionRig fresh;
    ScriptedFtpServer server(Script()
                                 .greet(kGreeting)
                                 .on(c.verb, "500 Unknown command\r\n")
                                 .on(c.xverb, c.success)
                                 .on(c.verb, "500 Unknown command\r\n")
                                 .on(c.xverb, "500 Unknown command\r\n"));
    ASSERT_TRUE(fresh.connection.openControl(server.host(), server.port()));
    // On the first run, a 500 to the plain verb makes the method resend it once in its X form,
    // which succeeds. On the second run both forms get 500 and the method fails, showing that only
    // one extra try is made.
    EXPECT_TRUE(c.run(fresh.connection));
    EXPECT_FALSE(c.run(fresh.connection)) << "the X-form is tried once";
    EXPECT_EQ(server.received(), (Lines{c.verb, c.xverb, c.verb, c.xverb}));
    EXPECT_TRUE(server.mismatches().empty());
  }
}

TEST_F(FtpConnectionTest, FolderChangeRefusedWith550IsNotRetried) {
  ScriptedFtpServer server(
      Script().greet(kGreeting).on("CWD", "550 No such folder\r\n").on("NOOP", "200 OK\r\n"));
  open(server);
  // A 550 refuses the command but does not trigger the X-form retry, so only CWD is sent, and NOOP
  // then gets its own reply.
  EXPECT_FALSE(conn().changeFolder("/missing"));
  EXPECT_EQ(conn().replyCode(), 550);
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), 0);
  EXPECT_EQ(server.received(), (Lines{"CWD /missing", "NOOP"}));
}

TEST_F(FtpConnectionTest, MakeFolderAnswered550CountsAsSuccessButRemoveDoesNot) {
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("MKD", "550 Folder exists\r\n")
                               .on("RMD", "550 Not empty\r\n")
                               .on("MKD", "553 Not allowed\r\n"));
  open(server);
  // makeFolder counts 550 as success but fails on 553. removeFolder fails on 550.
  EXPECT_TRUE(conn().makeFolder("exists"));
  EXPECT_FALSE(conn().removeFolder("full"));
  EXPECT_FALSE(conn().makeFolder("bad"));
}

TEST_F(FtpConnectionTest, ServUGetsASlashAfterFolderPaths) {
  ScriptedFtpServer server(Script()
                               .greet("220 Serv-U FTP Server v15 ready\r\n")
                               .on("CWD", "250 OK\r\n")
                               .on("CWD", "250 OK\r\n")
                               .on("MKD", "257 \"/pub/new/\" created\r\n")
                               .on("RMD", "250 OK\r\n")
                               .on("DELE", "250 OK\r\n"));
  open(server);
  EXPECT_EQ(conn().serverKind(), ServerKind::ServU);
  // For ServerKind::ServU, CWD, MKD and RMD paths get a trailing slash unless they already end in
  // one, so /pub and /pub/ are sent the same. DELE paths are left as given.
  EXPECT_TRUE(conn().changeFolder("/pub"));
  EXPECT_TRUE(conn().changeFolder("/pub/"));
  EXPECT_TRUE(conn().makeFolder("new"));
  EXPECT_TRUE(conn().removeFolder("old"));
  EXPECT_TRUE(conn().deleteFile("file.txt"));
  EXPECT_EQ(server.received(),
            (Lines{"CWD /pub/", "CWD /pub/", "MKD new/", "RMD old/", "DELE file.txt"}));
}

TEST_F(FtpConnectionTest, OtherServersGetPathsUnchanged) {
  ScriptedFtpServer server(Script().greet(kGreeting).on("CWD", "250 OK\r\n"));
  open(server);
  EXPECT_TRUE(conn().changeFolder("/pub"));
  EXPECT_EQ(server.received(), Lines{"CWD /pub"});
}

TEST_F(FtpConnectionTest, RenameSendsRntoOnlyAfterRnfrSucceeded) {
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("RNFR a", "350 Ready\r\n")
                               .on("RNTO b", "250 Renamed\r\n")
                               .on("RNFR missing", "550 No such file\r\n")
                               .on("NOOP", "200 OK\r\n"));
  open(server);
  // RNTO is sent only after RNFR gets its 350. A 550 to RNFR fails the rename with nothing more
  // sent, so NOOP is the next command the server sees.
  EXPECT_TRUE(conn().rename("a", "b"));
  EXPECT_FALSE(conn().rename("missing", "c"));
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), 0);
  EXPECT_EQ(server.received(), (Lines{"RNFR a", "RNTO b", "RNFR missing", "NOOP"}));
}

TEST_F(FtpConnectionTest, TypeLetterAndDelete) {
  ScriptedFtpServer server(Script()
                               .greet(kGreeting)
                               .on("TYPE A", "200 ASCII\r\n")
                               .on("TYPE A", "200 ASCII\r\n")
                               .on("TYPE I", "200 Binary\r\n")
                               .on("TYPE I", "200 Binary\r\n")
                               .on("DELE", "250 Deleted\r\n")
                               .on("DELE", "550 No such file\r\n"));
  open(server);
  // setType ignores the letter's case: 'a' and 'A' both send TYPE A. 'I' and also 'x' send TYPE I,
  // and the empty mismatch list confirms the order.
  EXPECT_TRUE(conn().setType('a'));
  EXPECT_TRUE(conn().setType('A'));
  EXPECT_TRUE(conn().setType('I'));
  EXPECT_TRUE(conn().setType('x'));
  EXPECT_TRUE(conn().deleteFile("/a.txt"));
  EXPECT_FALSE(conn().deleteFile("/b.txt"));
  EXPECT_TRUE(server.mismatches().empty()) << server.mismatches().front();
}

TEST_F(FtpConnectionTest, QuitShortensTheTimeOutAndClosesEverything) {
  ScriptedFtpServer server(Script().greet(kGreeting).on("QUIT", "221 Goodbye\r\n"));
  open(server);
  // quit sends QUIT, sets the timeout to 2 s and closes the sockets. A later command then fails
  // with kErrSend because no socket is open.
  EXPECT_TRUE(conn().quit());
  EXPECT_EQ(conn().timeout(), 2u);
  EXPECT_FALSE(conn().controlSocket().isOpen());
  EXPECT_EQ(server.received(), Lines{"QUIT"});
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), kErrSend) << "nothing to send on";
}

// --- Lost connections and cancels -------------------------------------------

TEST_F(FtpConnectionTest, PeerCloseGivesMinusFiveAndResetMinusEleven) {
  struct Case {
    Action action;
    int code;
    std::u16string_view message;
  };
  const Case cases[] = {{Action::close(), kErrPeerClosed, str::kConnectionClosed},
                        {Action::reset(), kErrReceive, str::kSocketReceiveError}};
  // A peer close maps to kErrPeerClosed and a reset to kErrReceive. Both close the control socket,
  // and any command after that fails with kErrSend.
  for (const Case& c : cases) {
    ConnectionRig fresh;
    ScriptedFtpServer server(Script().greet(kGreeting).on("NOOP", {c.action}));
    ASSERT_TRUE(fresh.connection.openControl(server.host(), server.port()));
    EXPECT_EQ(fresh.connection.sendCommand("NOOP", "200 "), c.code);
    EXPECT_FALSE(fresh.connection.controlSocket().isOpen());
    // Callers log the code; its message is the one for the lost connection.
    fresh.log.error(fresh.connection.errorCode());
    EXPECT_EQ(fresh.sink.linesIn(LogColor::Red), Lines{utf8(c.message)});
    EXPECT_EQ(fresh.connection.sendCommand("NOOP", "200 "), kErrSend);
  }
}

TEST_F(FtpConnectionTest, AbortFlagStopsCommandsBeforeAnythingIsSent) {
  ScriptedFtpServer server(Script().greet(kGreeting).on("NOOP", "200 OK\r\n"));
  open(server);
  // With the abort flag set, sendCommand returns -1 without sending anything, and changeFolder and
  // readReply fail as well, leaving errorCode at kErrAborted. Once the flag is cleared, commands
  // work again, and the server only ever sees the last NOOP.
  conn().setAbort(true);
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), -1);
  EXPECT_FALSE(conn().changeFolder("/pub")) << "an aborted command is no success";
  EXPECT_FALSE(conn().readReply("200 "));
  EXPECT_EQ(conn().errorCode(), kErrAborted);
  conn().setAbort(false);
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), 0);
  EXPECT_EQ(server.received(), Lines{"NOOP"});
}

TEST_F(FtpConnectionTest, CancelFromAnotherThreadEndsAReplyWait) {
  ScriptedFtpServer server(Script().greet(kGreeting).on("LIST", {Action::delay(30000)}));
  open(server);
  // The LIST reply never comes. setAbort and closeAll, called from this thread, end the wait on
  // the other thread, which reports kErrTimeout.
  auto result = std::async(std::launch::async, [&] { return conn().sendCommand("LIST", "150 "); });
  ASSERT_TRUE(server.waitForSteps(1));
  ASSERT_EQ(result.wait_for(200ms), std::future_status::timeout);
  conn().setAbort(true);
  conn().closeAll();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(result.get(), kErrTimeout);
  EXPECT_FALSE(conn().controlSocket().isOpen());
}

TEST_F(FtpConnectionTest, UnsolicitedTextIsReadAndLoggedUntilThePeerLeaves) {
  ScriptedFtpServer server(Script().greet(kGreeting).on(
      "NOOP", {Action::send("200 OK\r\n"), Action::delay(100),
               Action::send("421 Idle too long\r\n"), Action::delay(200), Action::close()}));
  open(server);
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), 0);
  // readUnsolicited reads text that arrives between commands: the 421 is kept as replyText and
  // logged in black. The next call meets the close, reports kErrPeerClosed and closes the socket.
  EXPECT_TRUE(conn().readUnsolicited());
  EXPECT_EQ(conn().replyText(), "421 Idle too long\r\n");
  EXPECT_EQ(black().back(), "421 Idle too long\r\n");
  EXPECT_FALSE(conn().readUnsolicited());
  EXPECT_EQ(conn().errorCode(), kErrPeerClosed);
  EXPECT_FALSE(conn().controlSocket().isOpen());
}

TEST_F(FtpConnectionTest, UnsolicitedReadWhileAbortedClosesTheConnection) {
  ScriptedFtpServer server(Script().greet(kGreeting));
  open(server);
  conn().setAbort(true);
  // While aborted, readUnsolicited reads nothing. It closes the connection and reports
  // kErrPeerClosed.
  EXPECT_FALSE(conn().readUnsolicited());
  EXPECT_EQ(conn().errorCode(), kErrPeerClosed);
  EXPECT_FALSE(conn().controlSocket().isOpen());
}

// --- Unsafe input -----------------------------------------------------------

TEST_F(FtpConnectionTest, LineBreaksAndNulInCommandsAreRefusedBeforeSending) {
  struct Case {
    std::string verb;
    std::string argument;
  };
  const Case cases[] = {
      {"CWD", "pub\r\nDELE important.txt"},
      {"CWD", "pub\nDELE important.txt"},
      {"CWD", "pub\rx"},
      {"CWD", std::string("pub\0x", 5)},
      {"NO\r\nOP", ""},
  };
  ScriptedFtpServer server(Script().greet(kGreeting).on("NOOP", "200 OK\r\n"));
  open(server);
  // A CR, LF or NUL in the verb or the argument makes sendCommand refuse the whole line with
  // kErrBadReply and a red message. Nothing is sent, and nothing is logged in green.
  for (const Case& c : cases) {
    rig.sink.clear();
    EXPECT_EQ(conn().sendCommand(c.verb, "250 ", c.argument), kErrBadReply);
    EXPECT_EQ(conn().errorCode(), kErrBadReply);
    EXPECT_EQ(red(), Lines{utf8(str::kCommandHasLineBreak)});
    EXPECT_TRUE(green().empty()) << "nothing was sent, so nothing is logged as sent";
  }
  EXPECT_FALSE(conn().changeFolder("a\r\nb")) << "no X-form retry either";
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), 0) << "the connection is untouched";
  EXPECT_EQ(server.received(), Lines{"NOOP"});
}

TEST_F(FtpConnectionTest, CommandLinesLongerThan512BytesAreRefusedNotCut) {
  // "CWD " + argument + CR LF: 512 bytes fit, 513 do not.
  std::string fits(512 - 6, 'a');
  // Four bytes of "CWD ", 506 a's and CR LF make 512. One more character makes 513, which is
  // refused with kErrBadReply and its own red message while the socket stays open.
  std::string tooLong(513 - 6, 'b');
  ScriptedFtpServer server(Script().greet(kGreeting).on("CWD", "250 OK\r\n"));
  open(server);
  EXPECT_TRUE(conn().changeFolder(fits));
  EXPECT_FALSE(conn().changeFolder(tooLong));
  EXPECT_EQ(conn().errorCode(), kErrBadReply);
  EXPECT_EQ(red(), Lines{utf8(str::kCommandTooLong)});
  EXPECT_EQ(server.received(), Lines{"CWD " + fits});
  EXPECT_TRUE(conn().controlSocket().isOpen());
}

TEST_F(FtpConnectionTest, EndlessReplyIsCappedAndDropsTheConnection) {
  // A megabyte without a line feed.
  ScriptedFtpServer server(Script().greet(kGreeting).on(
      "NOOP", {Action::send("200 "), Action::send(std::string(1 << 20, 'x'))}));
  open(server);
  // The reply has a code but never a line feed. Reading stops by kMaxReplySize and returns
  // kErrReceive with the too-long message, and the connection is dropped.
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), kErrReceive);
  EXPECT_LE(conn().replyText().size(), FtpConnection::kMaxReplySize);
  EXPECT_FALSE(conn().controlSocket().isOpen());
  EXPECT_EQ(red(), Lines{utf8(str::kReplyTooLong)});
}

TEST_F(FtpConnectionTest, FloodBetweenCommandsIsCappedToo) {
  // The flood arrives before any command is sent. Clearing that pending input before NOOP hits the
  // same cap, so the connection is dropped with the same message and the server never receives
  // NOOP.
  ScriptedFtpServer server(Script().greet(kGreeting).then(
      {Action::delay(100), Action::send(std::string(1 << 20, 'y'))}));
  open(server);
  ASSERT_TRUE(conn().controlSocket().waitReadable(5, 0) > 0);
  EXPECT_EQ(conn().sendCommand("NOOP", "200 "), kErrReceive);
  EXPECT_FALSE(conn().controlSocket().isOpen());
  EXPECT_EQ(red(), Lines{utf8(str::kReplyTooLong)});
  EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace velkaro
