/*
 * Drives FtpSession's worker end to end. SessionRig wires the session to a UI thread run by a
 * TaskQueueDispatcher, a recording log sink, beeps, settings, a fake host, remote pane and
 * prompts. Each job is submitted and then awaited through the host's record of finished jobs. Most
 * tests talk to a ScriptedFtpServer, which answers command verbs with canned replies and records
 * what it received; hooks stand in for listing, queue runs and the like. The last test runs
 * against vsftpd and checks each command's effect on the disk.
 */
#include "engine/session/ftp_session.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/connection/blocking_socket.h"
#include "engine/front_end/task_queue_dispatcher.h"
#include "fixtures/engine/front_end_fakes.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/temp_dir.h"
#include "fixtures/vsftpd_server.h"
#include "platform/codepage.h"
#include "store/app_settings.h"

namespace velkaro::test::session {
namespace {

using Kind = SessionJobKind;

// Log lines the tests count: a refusal while another job runs, an exception from a job body, and a
// connection the watch found lost.
constexpr std::u16string_view kBusyLine = u"다른 작업중입니다.\n";
constexpr std::u16string_view kExceptionLine = u"예외 오류가 발생했습니다!\n";
constexpr std::u16string_view kLostLine = u"연결이 끊어졌습니다.\n";

// A TCP listener on 127.0.0.1 that accepts (through its backlog) and never
// sends: a data peer that keeps a receive waiting, or, once closed, a port
// nobody listens on.
class LoopbackListener {
 public:
  // The zeroed address has port 0, so bind lets the kernel pick a free port and getsockname reads
  // it back. If any step fails, port_ stays 0, which the tests assert against.
  LoopbackListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname reads the buffer size from this and writes back the size it filled.
    socklen_t length = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~LoopbackListener() { close(); }
  // Resetting fd_ to -1 makes a second close, such as the destructor's after an explicit one, do
  // nothing.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  unsigned port() const { return port_; }

 private:
  int fd_ = -1;
  unsigned port_ = 0;
};

// Greeting and a log-on that ends in the folder "/home/u".
Script loggedInScript() {
  // The canned exchange: USER gets 331, PASS gets 230, and PWD names "/home/u" in quotes.
  Script script;
  script.greet("220 Scripted server ready\r\n")
      .on("USER", "331 Password please\r\n")
      .on("PASS", "230 Welcome\r\n")
      .on("PWD", "257 \"/home/u\" is the current folder\r\n");
  return script;
}

// Everything the worker talks to, with a UI thread of its own.
struct SessionRig {
  TaskQueueDispatcher ui;
  RecordingLogSink sink;
  BeepRecord beeps;
  AppSettings settings;
  // The log takes ui, sink, settings and the beeper, and members are built in declaration order,
  // so those must be declared above it.
  SessionLog log{ui, sink, settings, beeps.beeper()};
  RecordingHost host;
  RecordingRemotePane remote;
  ScriptedPrompts prompts;
  std::unique_ptr<FtpSession> session;

  SessionRig() {
    // Every read of the sink first runs log.flush(), so a test sees the lines the log has handed
    // over up to that moment.
    sink.setReadBarrier([this] { log.flush(); });
    // The anonymous log-on sends this address as its password, as the first test's PASS shows.
    settings.email = u"me@example.kr";
    session = std::make_unique<FtpSession>(ui, log, settings, host, remote, prompts);
  }
  ~SessionRig() { session.reset(); }  // before the dispatcher it calls into

  // Hooks must be in place before start(0) launches the worker.
  void start(SessionJobHooks hooks = {}) {
    session->setHooks(std::move(hooks));
    ASSERT_TRUE(session->start(0));
  }
  // Connect reads the server and port from settings when it runs, so this can change the target
  // between jobs.
  void pointAt(const ScriptedFtpServer& server) {
    settings.lastServer = u"127.0.0.1";
    settings.lastPort = server.port();
  }
  // Submits a job and waits for its WM_JOB_FINISHED.
  RecordingHost::Finished run(Kind kind, std::u16string_view a1 = {}, std::u16string_view a2 = {}) {
    std::size_t before = host.finishedCount();
    EXPECT_TRUE(session->submitJob(kind, a1, a2)) << static_cast<int>(kind);
    RecordingHost::Finished finished = host.waitFinished(before + 1);
    EXPECT_EQ(finished.kind, kind);
    return finished;
  }
  void logIn() {
    ASSERT_EQ(run(Kind::Connect).result, 1);
    ASSERT_EQ(run(Kind::LogOn).result, 1);
  }
  // Each matching line adds one, since the comparison yields a bool.
  int count(std::u16string_view text, LogColor color) {
    int n = 0;
    for (const auto& line : sink.lines()) n += line.first == text && line.second == color;
    return n;
  }
};

// ---------------------------------------------------------------------------
// Connect and log on

TEST(FtpSessionLogOn, ConnectsLogsOnAndFillsThePaneAndTitle) {
  ScriptedFtpServer server(loggedInScript());
  SessionRig rig;
  rig.pointAt(server);
  rig.settings.bell = true;
  rig.start();
  rig.logIn();

  // No user is set, so the log-on is anonymous with the configured email as password, and PWD
  // follows.
  EXPECT_EQ(server.received(),
            (std::vector<std::string>{"USER anonymous", "PASS me@example.kr", "PWD"}));
  EXPECT_TRUE(server.mismatches().empty());
  EXPECT_TRUE(rig.session->connected());
  EXPECT_EQ(rig.remote.path(), u"/home/u");
  EXPECT_EQ(rig.host.title(), u"127.0.0.1 - Velkaro 0.9.7");
  // Log-on leaves ASCII both as the last type sent and as the automatic type.
  EXPECT_EQ(rig.session->runState().lastTypeSent.load(), 'A');
  EXPECT_EQ(rig.session->runState().autoType.load(), 'A');

  auto lines = rig.sink.lines();
  ASSERT_GE(lines.size(), 3u);
  // The first log line is a blue separator of 40 asterisks, followed by the line naming the host
  // being connected.
  EXPECT_EQ(lines[0].first, std::u16string(40, u'*') + u"\n");
  EXPECT_EQ(lines[0].second, LogColor::Blue);
  EXPECT_EQ(lines[1].first, u"127.0.0.1 에 연결하는 중...\n");
  EXPECT_EQ(lines[1].second, LogColor::Blue);
  EXPECT_EQ(rig.count(u"로그온 하는 중...\n", LogColor::Blue), 1);
  // With the bell setting on, a successful log-on gives exactly one default beep.
  EXPECT_EQ(rig.beeps.all(), std::vector<BeepKind>{BeepKind::Default});

  // A first log-on is a new site: history, search word and results go.
  EXPECT_EQ(rig.remote.count("clearFolderHistory"), 1);
  EXPECT_EQ(rig.remote.count("clearSearchWord"), 1);
  EXPECT_EQ(rig.remote.count("clearRows"), 1);
  EXPECT_GE(rig.remote.count("repaint"), 2);  // connect and log-on both repaint
  auto events = rig.host.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "clearSearchResults"), events.end());
}

// One log-on rule. typed is what the password prompt returns; wireUser and wirePassword are the
// exact bytes expected after USER and PASS; prompts is how many times the password dialog should
// be asked.
struct CredentialCase {
  const char* name;
  std::u16string user;
  std::u16string password;
  bool anonymous;
  bool utf8;
  std::u16string typed;  // the password dialog's answer
  std::string wireUser;
  std::string wirePassword;
  int prompts;
};

class FtpSessionCredentials : public ::testing::TestWithParam<CredentialCase> {};

TEST_P(FtpSessionCredentials, UserAndPasswordSent) {
  const CredentialCase& c = GetParam();
  ScriptedFtpServer server(loggedInScript());
  SessionRig rig;
  rig.pointAt(server);
  rig.settings.lastUser = c.user;
  rig.settings.lastPassword = c.password;
  rig.settings.lastLogin = c.anonymous;
  rig.settings.useUtf8 = c.utf8;
  rig.prompts.password = c.typed;
  rig.start();
  rig.logIn();
  auto received = server.received();
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[0], "USER " + c.wireUser);
  EXPECT_EQ(received[1], "PASS " + c.wirePassword);
  // The prompt is asked only for a named, non-anonymous user with no stored password.
  EXPECT_EQ(rig.prompts.passwordAsked, c.prompts);
  // The log never shows the password itself.
  EXPECT_EQ(rig.count(u"PASS xxxxxxxxxx\r\n", LogColor::Green), 1);
}

// An empty user or a ticked anonymous box both send "anonymous" with the email as password. A
// stored password is sent as is, and an empty one is asked for once. Korean credentials go out in
// the ANSI code page although UTF-8 is on.
INSTANTIATE_TEST_SUITE_P(
    Rules, FtpSessionCredentials,
    ::testing::Values(
        CredentialCase{"NoUserMeansAnonymous", u"", u"pw", false, false, u"", "anonymous",
                       "me@example.kr", 0},
        CredentialCase{"AnonymousTicked", u"kim", u"pw", true, false, u"", "anonymous",
                       "me@example.kr", 0},
        CredentialCase{"StoredPassword", u"kim", u"secret", false, false, u"", "kim", "secret", 0},
        CredentialCase{"AskedPassword", u"kim", u"", false, false, u"typed", "kim", "typed", 1},
        // User name and password travel in the ANSI code page even in UTF-8 mode.
        CredentialCase{"AnsiEvenInUtf8Mode", u"김철수", u"비밀", false, true, u"",
                       toNarrow(u"김철수", CodePage::Ansi), toNarrow(u"비밀", CodePage::Ansi), 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(FtpSessionLogOn, RefusedLogOnClosesTheSession) {
  Script script;
  // The password is refused with 530 after the USER step succeeded.
  script.greet("220 ready\r\n").on("USER", "331 pw\r\n").on("PASS", "530 Login incorrect\r\n");
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  ASSERT_EQ(rig.run(Kind::Connect).result, 1);
  // A refused log-on reports 0, logs the failure in red, closes the connection the server saw, and
  // leaves the title empty.
  EXPECT_EQ(rig.run(Kind::LogOn).result, 0);
  EXPECT_EQ(rig.count(u"로그온 실패\n", LogColor::Red), 1);
  EXPECT_FALSE(rig.session->connected());
  EXPECT_TRUE(server.waitForEndedConnections(1));
  EXPECT_TRUE(rig.host.title().empty());
}

TEST(FtpSessionLogOn, ServerThatNeedsNoPasswordLogsOnWithoutPass) {
  Script script;
  script.greet("220 ready\r\n")
      .on("USER", "230 Login successful.\r\n")
      .on("PWD", "257 \"/pub\" is the current directory\r\n");
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  rig.logIn();
  // A 230 on USER means no PASS is sent; PWD follows at once and no failure is logged.
  EXPECT_EQ(server.received(), (std::vector<std::string>{"USER anonymous", "PWD"}));
  EXPECT_EQ(rig.count(u"로그온 실패\n", LogColor::Red), 0);
  EXPECT_EQ(rig.remote.path(), u"/pub");
  EXPECT_TRUE(rig.session->connected());
}

TEST(FtpSessionLogOn, StartFolderThatFailsIsLoggedAndTheLogOnGoesOn) {
  Script script;
  script.greet("220 ready\r\n")
      .on("USER", "331 pw\r\n")
      .on("PASS", "230 ok\r\n")
      .on("CWD", "550 No such folder\r\n")
      .on("PWD", "257 \"/\"\r\n");
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  // lastRemote becomes a CWD after log-on, sent as UTF-8 because of the setting below.
  rig.settings.lastRemote = u"/pub/없는곳";
  rig.settings.useUtf8 = true;
  rig.start();
  rig.logIn();
  auto received = server.received();
  // Four commands in all: USER, PASS, CWD for the stored folder, then PWD.
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[2], "CWD " + toUtf8(u"/pub/없는곳"));
  EXPECT_EQ(rig.count(u"지정한 디렉토리로 이동할 수 없습니다.\n", LogColor::Red), 1);
  // The failed CWD is logged, yet the log-on completes and the pane shows the folder PWD reports.
  EXPECT_EQ(rig.remote.path(), u"/");
}

// folder is what the pane should show after PWD answers with reply, decoded per utf8.
struct PwdCase {
  const char* name;
  std::string reply;
  bool utf8;
  std::u16string folder;
};

class FtpSessionPwd : public ::testing::TestWithParam<PwdCase> {};

TEST_P(FtpSessionPwd, FolderTakenFromTheReply) {
  const PwdCase& c = GetParam();
  Script script;
  script.greet("220 ready\r\n")
      .on("USER", "331 pw\r\n")
      .on("PASS", "230 ok\r\n")
      .on("PWD", c.reply);
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  rig.settings.useUtf8 = c.utf8;
  rig.start();
  rig.logIn();
  EXPECT_EQ(rig.remote.path(), c.folder);
}

// The folder is taken between the quotes. Without a closing quote it runs to the line's end.
// Without any quote the whole reply text, code included, becomes the path. Names are decoded as
// UTF-8 or ANSI per the setting.
INSTANTIATE_TEST_SUITE_P(
    Replies, FtpSessionPwd,
    ::testing::Values(PwdCase{"Quoted", "257 \"/a b/c\" is current\r\n", false, u"/a b/c"},
                      PwdCase{"NoClosingQuote", "257 \"/open\r\n", false, u"/open"},
                      PwdCase{"NoQuotes", "257 /plain\r\n", false, u"257 /plain"},
                      PwdCase{"Utf8Name", "257 \"/" + toUtf8(u"자료") + "\"\r\n", true, u"/자료"},
                      PwdCase{"AnsiName", "257 \"/" + toNarrow(u"자료", CodePage::Ansi) + "\"\r\n",
                              false, u"/자료"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(FtpSessionLogOn, ConnectFailureIsReported) {
  // A port nobody listens on: bind one, learn its number, close it.
  LoopbackListener probe;
  const unsigned port = probe.port();
  ASSERT_NE(port, 0u);
  // Closing the probe frees its port, so a connect to it is refused.
  probe.close();

  SessionRig rig;
  rig.settings.lastServer = u"127.0.0.1";
  rig.settings.lastPort = static_cast<int>(port);
  rig.start();
  EXPECT_EQ(rig.run(Kind::Connect).result, 0);
  EXPECT_EQ(rig.count(u"서버에 연결할 수 없습니다.\n", LogColor::Red), 1);

  // 70000 is above the largest TCP port, 65535.
  rig.settings.lastPort = 70000;  // out of range: refused without trying
  EXPECT_EQ(rig.run(Kind::Connect).result, 0);
  // Each failure logs the line once, so two failures give two.
  EXPECT_EQ(rig.count(u"서버에 연결할 수 없습니다.\n", LogColor::Red), 2);
  EXPECT_FALSE(rig.session->connected());
}

// ---------------------------------------------------------------------------
// Submission, busy refusal and cancelling

TEST(FtpSessionJobs, WithoutConnectionOnlyConnectAndIdleAreTaken) {
  SessionRig rig;
  rig.start();
  // With no connection, KeepAlive and DeleteFile are refused before reaching the queue. Idle is
  // still taken and finishes with 0.
  EXPECT_FALSE(rig.session->submitJob(Kind::KeepAlive));
  EXPECT_FALSE(rig.session->submitJob(Kind::DeleteFile, u"/x"));
  EXPECT_TRUE(rig.sink.lines().empty()) << "the refusal without a connection is silent";
  EXPECT_EQ(rig.run(Kind::Idle).result, 0);
  EXPECT_EQ(rig.host.finishedCount(), 1u);
}

TEST(FtpSessionJobs, BusyRefusalThenCancelOfAPlainCommandEndsTheSession) {
  Script script = loggedInScript();
  // An empty action list records SITE but never answers, so the job stays blocked on the reply.
  script.on("SITE", std::vector<Action>{});  // never answered
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  rig.logIn();

  const std::size_t before = rig.host.finishedCount();
  ASSERT_TRUE(rig.session->submitJob(Kind::RawCommand, u"SITE", u"WAIT"));
  // Five steps: greeting, USER, PASS, PWD, and the unanswered SITE.
  ASSERT_TRUE(server.waitForSteps(5));  // greeting, USER, PASS, PWD, SITE
  ASSERT_TRUE(rig.session->busy());

  // A second job while one runs is refused, and the busy line is logged once.
  EXPECT_FALSE(rig.session->submitJob(Kind::DeleteFile, u"/other"));
  EXPECT_EQ(rig.count(kBusyLine, LogColor::Red), 1);
  // Idle skips the checks (no busy line) and is dropped; the running job's
  // arguments are left alone.
  EXPECT_FALSE(rig.session->submitJob(Kind::Idle));
  EXPECT_EQ(rig.count(kBusyLine, LogColor::Red), 1);
  EXPECT_EQ(rig.session->argument1(), u"SITE");
  EXPECT_EQ(rig.session->argument2(), u"WAIT");

  // Cancelling a job blocked on a plain command ends the whole session. The job reports 0, the
  // connection closes, and a later KeepAlive is refused.
  rig.session->cancelJob();
  RecordingHost::Finished finished = rig.host.waitFinished(before + 1);
  EXPECT_EQ(finished.kind, Kind::RawCommand);
  EXPECT_EQ(finished.result, 0);
  EXPECT_FALSE(rig.session->connected());
  EXPECT_TRUE(server.waitForEndedConnections(1));
  EXPECT_EQ(rig.host.finishedCount(), before + 1) << "the dropped Idle never ran";
  EXPECT_FALSE(rig.session->submitJob(Kind::KeepAlive));
}

// A pane's command runs on the worker: the window's thread stays free while
// the server takes its time, and the command is refused like any job while
// another runs.
TEST(FtpSessionJobs, PaneCommandRunsOnTheWorkerWhileTheWindowStaysFree) {
  ScriptedFtpServer server(loggedInScript());
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  rig.logIn();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread::id ranOn;
  bool taken = false;
  // Submitted from the UI thread, as a pane would. The command blocks until the test releases it.
  rig.ui.call([&] {
    taken = rig.session->submitPaneCommand([&] {
      ranOn = std::this_thread::get_id();
      released.wait();
      return 1;
    });
  });
  ASSERT_TRUE(taken);
  // The UI thread answers while the command waits, and a second command is
  // refused with the busy message.
  bool second = true;
  // This call returning true shows the UI thread answered while the first command was still
  // waiting.
  ASSERT_TRUE(rig.ui.call([&] { second = rig.session->submitPaneCommand([] { return 1; }); }));
  EXPECT_FALSE(second);
  EXPECT_EQ(rig.count(u"다른 작업중입니다.\n", LogColor::Red), 1);
  release.set_value();
  // Three reports in all: connect, log-on, then the pane command with its result of 1.
  const RecordingHost::Finished finished = rig.host.waitFinished(3);
  EXPECT_EQ(finished.kind, Kind::PaneCommand);
  EXPECT_EQ(finished.result, 1);
  std::thread::id uiThread;
  rig.ui.call([&] { uiThread = std::this_thread::get_id(); });
  // The command ran on the worker, neither on the UI thread nor on the test's thread.
  EXPECT_NE(ranOn, uiThread);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

// A stop can come while the job is handed over, before its body runs. The
// Connect body clears what earlier jobs left of the abort flag; it must not
// clear this stop and connect anyway (the window's "작업 중지" would then do
// nothing until the greeting time-out).
TEST(FtpSessionJobs, StopBeforeTheConnectBodyRunsEndsItWithoutConnecting) {
  Script silent;
  // The only step reads a line and sends nothing, so the server never greets.
  silent.then({Action::call([](const std::string&, ScriptedConnection& c) { c.readLine(-1); })});
  ScriptedFtpServer server(silent);
  SessionRig rig;
  // pointAt may come after start because Connect reads the settings only when it runs.
  rig.start();
  rig.pointAt(server);
  // On the UI thread the body's first step (a call to this thread) waits
  // until both are done.
  rig.ui.call([&] {
    ASSERT_TRUE(rig.session->submitJob(Kind::Connect));
    rig.session->cancelJob();
  });
  const RecordingHost::Finished finished = rig.host.waitFinished(1);
  EXPECT_EQ(finished.kind, Kind::Connect);
  EXPECT_EQ(finished.result, 0);
  // No accepted connection shows the stop was seen before any connect was tried.
  EXPECT_EQ(server.connectionsAccepted(), 0);
  EXPECT_FALSE(rig.session->connected());
  // The next Connect is not affected by the stop of the last one.
  Script greeting;
  greeting.greet("220 Ready\r\n");
  ScriptedFtpServer next(greeting);
  rig.pointAt(next);
  // A fresh server with a greeting connects, so the earlier stop left nothing behind.
  EXPECT_EQ(rig.run(Kind::Connect).result, 1);
}

TEST(FtpSessionJobs, CancelOfAListingClosesOnlyTheDataConnection) {
  Script script = loggedInScript();
  script.on("NOOP", "200 Still here\r\n");
  ScriptedFtpServer server(std::move(script));

  // A data peer that accepts (through its backlog) and never sends a byte.
  LoopbackListener listener;
  const unsigned dataPort = listener.port();
  ASSERT_NE(dataPort, 0u);

  std::atomic<bool> reading{false};
  // It starts at 1, so a value of 0 or less afterwards shows the receive ended without data.
  std::atomic<long> received{1};
  SessionJobHooks hooks;
  // Stands in for a listing: it connects the data socket to the silent listener, sets the listing
  // flags as a real listing would, and blocks in receiveSome until the cancel closes the socket.
  hooks.listFolder = [&](FtpSession& s) {
    BlockingSocket& data = s.connection().dataSocket();
    if (!data.create() || !data.connectTo("127.0.0.1", dataPort, 5)) return -4;
    s.runState().listingActive = true;
    s.runState().listingBusy = true;
    reading = true;
    char buffer[256];
    long n = data.receiveSome(buffer, sizeof buffer);
    received = n;
    s.runState().listingActive = false;
    s.runState().listingBusy = false;
    return n > 0 ? 1 : -11;
  };

  SessionRig rig;
  rig.pointAt(server);
  rig.start(std::move(hooks));
  rig.logIn();

  const std::size_t before = rig.host.finishedCount();
  ASSERT_TRUE(rig.session->submitJob(Kind::ListFolder, u"/home/u"));
  // Polls for at most 1000 × 5 ms, that is 5 s, until the hook has begun reading.
  for (int i = 0; i < 1000 && !reading; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(reading);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it block in the receive
  rig.session->cancelJob();

  RecordingHost::Finished finished = rig.host.waitFinished(before + 1);
  EXPECT_EQ(finished.kind, Kind::ListFolder);
  EXPECT_EQ(finished.result, 0);
  EXPECT_LE(received.load(), 0);
  // A stopped listing reports 0 and closes only the data socket; the control connection stays up.
  EXPECT_TRUE(rig.session->connected()) << "a stopped listing keeps the session";
  EXPECT_FALSE(rig.session->connection().dataSocket().isOpen());

  // The control connection still works: the abort flag was cleared at the end.
  EXPECT_EQ(rig.run(Kind::KeepAlive).result, 1);
  EXPECT_EQ(server.received().back(), "NOOP");
}

TEST(FtpSessionJobs, ExceptionInABodyIsLoggedAndTheWorkerGoesOn) {
  Script script = loggedInScript();
  script.on("NOOP", "200 ok\r\n");
  ScriptedFtpServer server(std::move(script));
  SessionJobHooks hooks;
  // The hook sets both listing flags and then throws, so the checks below show the session resets
  // them itself.
  hooks.listFolder = [](FtpSession& s) -> int {
    s.runState().listingBusy = true;
    s.runState().listingActive = true;
    throw std::runtime_error("parser blew up");
  };
  SessionRig rig;
  rig.pointAt(server);
  rig.start(std::move(hooks));
  rig.logIn();

  EXPECT_EQ(rig.run(Kind::ListFolder).result, 0);
  EXPECT_EQ(rig.count(kExceptionLine, LogColor::Red), 1);
  EXPECT_FALSE(rig.session->runState().listingBusy.load());
  EXPECT_FALSE(rig.session->runState().listingActive.load());
  EXPECT_TRUE(rig.session->connected());
  EXPECT_FALSE(rig.session->connection().aborted());
  // The next job is served and is not failed by a left-over abort.
  EXPECT_EQ(rig.run(Kind::KeepAlive).result, 1);
}

TEST(FtpSessionJobs, HooksNotWiredInFailWithoutTouchingTheServer) {
  ScriptedFtpServer server(loggedInScript());
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  rig.logIn();
  // With no hooks, jobs that need one report 0. A raw LIST is among them, so nothing is sent after
  // the three log-on commands.
  EXPECT_EQ(rig.run(Kind::ListFolder).result, 0);
  EXPECT_EQ(rig.run(Kind::RunQueue).result, 0);
  EXPECT_EQ(rig.run(Kind::SearchServer).result, 0);
  EXPECT_EQ(rig.run(Kind::RawCommand, u"LIST", u"-la").result, 0);
  EXPECT_EQ(rig.run(Kind::PaneCommand).result, 0);
  EXPECT_EQ(rig.run(Kind::Unused13).result, 0);
  EXPECT_EQ(server.received().size(), 3u) << "nothing beyond the log-on was sent";
}

// ---------------------------------------------------------------------------
// Single commands

struct CommandCase {
  Kind kind;
  std::u16string argument1;
  std::u16string argument2;
  std::string reply;
  std::string sent;
  int result;
};

TEST(FtpSessionCommands, EachJobSendsItsCommandAndJudgesTheReply) {
  // A 550 on MKD still counts as success. A lower-case "list" goes out as typed and fails on 500.
  // RawCommandThenList reports 0 even after a 200, because no listing hook is set.
  const std::vector<CommandCase> cases = {
      {Kind::DeleteFile, u"/pub/a.txt", u"", "250 Deleted\r\n", "DELE /pub/a.txt", 1},
      {Kind::DeleteFile, u"/pub/none", u"", "550 No such file\r\n", "DELE /pub/none", 0},
      {Kind::ChangeFolder, u"/pub", u"", "250 Okay\r\n", "CWD /pub", 1},
      {Kind::MakeFolder, u"/pub/new", u"", "257 \"/pub/new\" created\r\n", "MKD /pub/new", 1},
      {Kind::MakeFolder, u"/pub/new", u"", "550 Exists\r\n", "MKD /pub/new", 1},
      {Kind::RemoveFolder, u"/pub/old", u"", "250 Removed\r\n", "RMD /pub/old", 1},
      {Kind::RawCommand, u"SITE", u"CHMOD 644 a", "200 Done\r\n", "SITE CHMOD 644 a", 1},
      {Kind::RawCommand, u"list", u"", "500 Unknown\r\n", "list", 0},  // LIST is case-sensitive
      {Kind::KeepAlive, u"", u"", "200 NOOP ok\r\n", "NOOP", 1},
      {Kind::RawCommandThenList, u"SITE", u"X", "200 Done\r\n", "SITE X", 0},  // no listing yet
  };
  Script script = loggedInScript();
  // Each reply is keyed by the first three characters of the command it answers. Entries sharing a
  // key, such as the two DEL and two MKD, are registered in case order, matching the order the
  // loop runs them.
  for (const CommandCase& c : cases) script.on(c.sent.substr(0, 3), c.reply);
  script.on("QUIT", "221 Bye\r\n");
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  rig.logIn();

  for (const CommandCase& c : cases) {
    std::size_t before = server.received().size();
    EXPECT_EQ(rig.run(c.kind, c.argument1, c.argument2).result, c.result) << c.sent;
    auto received = server.received();
    // Each job sends exactly one command, and it is the expected line.
    ASSERT_EQ(received.size(), before + 1) << c.sent;
    EXPECT_EQ(received.back(), c.sent);
  }
  EXPECT_TRUE(server.mismatches().empty());
  // Quit reports 1 and leaves the session disconnected.
  EXPECT_EQ(rig.run(Kind::Quit).result, 1);
  EXPECT_EQ(server.received().back(), "QUIT");
  EXPECT_FALSE(rig.session->connected());
}

TEST(FtpSessionCommands, InlineRenameAndListingAfterARawCommand) {
  Script script = loggedInScript();
  // One SITE answer is registered for each of the two RawCommandThenList runs.
  script.on("RNFR", "350 Ready\r\n")
      .on("RNTO", "250 Renamed\r\n")
      .on("SITE", "200 ok\r\n")
      .on("SITE", "200 ok\r\n");
  ScriptedFtpServer server(std::move(script));
  int listings = 0;
  int listingResult = 1;
  SessionJobHooks hooks;
  hooks.listFolder = [&](FtpSession&) {
    ++listings;
    return listingResult;
  };
  SessionRig rig;
  rig.pointAt(server);
  rig.start(std::move(hooks));
  rig.logIn();

  // Inline on this thread (the worker is idle), as the remote pane does.
  rig.session->setJobArguments(u"/pub/옛이름", u"/pub/새이름");
  EXPECT_EQ(rig.session->rename(), 1);
  auto received = server.received();
  EXPECT_EQ(received[received.size() - 2], "RNFR " + toNarrow(u"/pub/옛이름", CodePage::Ansi));
  EXPECT_EQ(received.back(), "RNTO " + toNarrow(u"/pub/새이름", CodePage::Ansi));

  EXPECT_EQ(rig.run(Kind::RawCommandThenList, u"SITE", u"A").result, 1);
  EXPECT_EQ(listings, 1);
  // With the hook now returning 0, the job's result follows the listing, not the 200.
  listingResult = 0;
  EXPECT_EQ(rig.run(Kind::RawCommandThenList, u"SITE", u"B").result, 0);
  EXPECT_EQ(listings, 2);
  // A raw NLST also goes through the listing hook, and its result is the hook's 0.
  EXPECT_EQ(rig.run(Kind::RawCommand, u"NLST", u"").result, 0);
  EXPECT_EQ(listings, 3);
}

TEST(FtpSessionCommands, ArgumentsThatTheCodePageCannotHoldAreNotSent) {
  Script script = loggedInScript();
  script.on("MKD", "257 \"ok\"\r\n");
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  rig.logIn();

  rig.settings.useUtf8 = false;
  // The emoji has no ANSI form, so the command is refused with a red line and the server still
  // holds only the three log-on commands.
  EXPECT_EQ(rig.run(Kind::MakeFolder, u"/pub/😀").result, 0);
  EXPECT_EQ(rig.count(u"서버 문자셋으로 바꿀 수 없는 문자가 있어 명령을 보내지 않았습니다.\n",
                      LogColor::Red),
            1);
  EXPECT_EQ(server.received().size(), 3u);

  rig.settings.useUtf8 = true;
  // In UTF-8 mode the same name is sent as its UTF-8 bytes.
  EXPECT_EQ(rig.run(Kind::MakeFolder, u"/pub/😀").result, 1);
  EXPECT_EQ(server.received().back(), "MKD " + toUtf8(u"/pub/😀"));
}

TEST(FtpSessionCommands, QueueRunCanAskForARemoteRefreshAfterTheJob) {
  Script script = loggedInScript();
  script.on("NOOP", "200 ok\r\n");
  ScriptedFtpServer server(std::move(script));
  SessionJobHooks hooks;
  // The queue hook asks for a refresh, which the host must get before that job's finished report.
  hooks.runQueue = [](FtpSession& s) {
    s.requestRemoteRefresh();
    return 1;
  };
  SessionRig rig;
  rig.pointAt(server);
  rig.start(std::move(hooks));
  rig.logIn();
  EXPECT_EQ(rig.run(Kind::RunQueue).result, 1);
  EXPECT_EQ(rig.run(Kind::KeepAlive).result, 1);
  std::vector<std::string> tail;
  for (const auto& e : rig.host.events()) {
    // Only refresh and finished events are kept, so their relative order can be compared.
    if (e == "refresh" || e == "finished") tail.push_back(e);
  }
  // connect, log-on, then the queue run's refresh before its report, then
  // the keep-alive without one.
  EXPECT_EQ(tail,
            (std::vector<std::string>{"finished", "finished", "refresh", "finished", "finished"}));
}

// ---------------------------------------------------------------------------
// Connection watch

TEST(FtpSessionWatch, ServerThatClosesIsNoticedAndDisconnects) {
  std::atomic<bool> hangUp{false};
  Script script = loggedInScript();
  // After log-on the server's next step waits for the flag and then hangs up.
  script.then({Action::call([&](const std::string&, ScriptedConnection& conn) {
    while (!hangUp) conn.sleepMs(10);
    conn.close();
  })});
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  rig.logIn();

  // With nothing pending on the control socket, the watch leaves the session up.
  rig.session->watchConnection();  // nothing waiting: nothing happens
  EXPECT_TRUE(rig.session->connected());
  hangUp = true;
  ASSERT_TRUE(server.waitForEndedConnections(1));
  // Up to 100 calls, since the hang-up may not be visible at the first watch.
  for (int i = 0; i < 100 && rig.session->connected(); ++i) rig.session->watchConnection();
  EXPECT_FALSE(rig.session->connected());
  EXPECT_EQ(rig.count(kLostLine, LogColor::Red), 1);
  // Noticing the lost connection logs it once in red and tells the host with a disconnect event.
  EXPECT_TRUE(rig.host.waitEvent("disconnect"));
}

TEST(FtpSessionWatch, UnaskedServerTextIsLoggedAndTheSessionStays) {
  std::atomic<bool> speak{false};
  Script script = loggedInScript();
  script.then({Action::call([&](const std::string&, ScriptedConnection& conn) {
    while (!speak) conn.sleepMs(10);
    // An unasked 421 line, sent without any command before it.
    conn.send("421 Idle too long, closing soon\r\n");
  })});
  ScriptedFtpServer server(std::move(script));
  SessionRig rig;
  rig.pointAt(server);
  rig.start();
  rig.logIn();

  speak = true;
  // The fifth step is the unasked send after greeting, USER, PASS and PWD.
  ASSERT_TRUE(server.waitForSteps(5));
  for (int i = 0; i < 100; ++i) {
    rig.session->watchConnection();
    if (rig.count(u"421 Idle too long, closing soon\r\n", LogColor::Black) > 0) break;
  }
  // The unasked text is logged once in black. Even a 421 does not end the session, and the host
  // gets no disconnect.
  EXPECT_EQ(rig.count(u"421 Idle too long, closing soon\r\n", LogColor::Black), 1);
  EXPECT_TRUE(rig.session->connected());
  auto events = rig.host.events();
  EXPECT_EQ(std::find(events.begin(), events.end(), "disconnect"), events.end());
}

// ---------------------------------------------------------------------------
// Against a real server

TEST(FtpSessionRealServer, LogOnAndFolderCommandsChangeTheDisk) {
  if (!VsftpdServer::available())
    FAIL() << "vsftpd is not installed (scripts/setup.sh installs it)";
  VsftpdServer server;
  // The folder named by lastRemote must exist, so log-on can change into it.
  std::filesystem::create_directory(server.rootPath() / "start");
  SessionRig rig;
  rig.settings.lastServer = u"127.0.0.1";
  rig.settings.lastPort = server.port();
  rig.settings.lastLogin = true;
  // lastLogin ticks anonymous, so the email field carries the password vsftpd expects.
  rig.settings.email = fromUtf8(server.password());
  rig.settings.useUtf8 = true;
  rig.settings.lastRemote = fromUtf8(server.remotePath("start"));
  rig.start();
  rig.logIn();
  EXPECT_EQ(rig.remote.path(), fromUtf8(server.remotePath("start"))) << server.diagnostics();
  EXPECT_EQ(rig.host.title(), u"127.0.0.1 - Velkaro 0.9.7");

  // A UTF-8 name with a space, made, entered and removed by its full remote path.
  const std::u16string folder = fromUtf8(server.remotePath("새 폴더"));
  EXPECT_EQ(rig.run(Kind::MakeFolder, folder).result, 1);
  EXPECT_TRUE(std::filesystem::is_directory(server.rootPath() / toUtf8(u"새 폴더")));
  EXPECT_EQ(rig.run(Kind::ChangeFolder, folder).result, 1);
  // Changing into a missing folder reports 0.
  EXPECT_EQ(rig.run(Kind::ChangeFolder, fromUtf8(server.remotePath("없음"))).result, 0);

  writeFileBytes(server.rootPath() / "a.txt", "hello");
  // The inline rename takes both names from the job arguments.
  rig.session->setJobArguments(fromUtf8(server.remotePath("a.txt")),
                               fromUtf8(server.remotePath("b.txt")));
  EXPECT_EQ(rig.session->rename(), 1);
  EXPECT_EQ(readFileBytes(server.rootPath() / "b.txt"), "hello");
  EXPECT_EQ(rig.run(Kind::DeleteFile, fromUtf8(server.remotePath("b.txt"))).result, 1);
  EXPECT_FALSE(std::filesystem::exists(server.rootPath() / "b.txt"));
  EXPECT_EQ(rig.run(Kind::RemoveFolder, folder).result, 1);
  EXPECT_FALSE(std::filesystem::exists(server.rootPath() / toUtf8(u"새 폴더")));

  EXPECT_EQ(rig.run(Kind::KeepAlive).result, 1);
  EXPECT_EQ(rig.run(Kind::Quit).result, 1);
  EXPECT_FALSE(rig.session->connected());
  // After every job, the password was still logged only once, as the masked PASS line.
  EXPECT_EQ(rig.count(u"PASS xxxxxxxxxx\r\n", LogColor::Green), 1);
}

}  // namespace
}  // namespace velkaro::test::session
