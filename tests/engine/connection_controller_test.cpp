// The window's connection logic against real sessions: the job chain after
// each report, retries on the retry timer, the stop and disconnect handlers.
#include "engine/session/connection_controller.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/session/ftp_session.h"
#include "engine/session/session_run_state.h"
#include "fixtures/engine/engine_rig.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/virtual_tree.h"
#include "platform/codepage.h"
#include "store/app_settings.h"
#include "store/directory_cache.h"
#include "store/transfer_queue.h"

namespace velkaro::test {
namespace {

using Kind = SessionJobKind;

// A port on loopback where nothing listens: connections are refused at once.
std::uint16_t refusedPort() {
  // Binding to port 0 makes the system pick a free loopback port, which getsockname reads back.
  // Because the socket is closed without ever listening, later connects to that port are refused
  // instead of waiting for a timeout.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// fire clears armed before it runs the controller's callback. A callback that re-arms the timer
// therefore leaves it armed, and one that does not leaves it off, which lets the tests tell the
// two apart.
class TestTimer : public FakeTimer {
 public:
  explicit TestTimer(std::function<void()> fired) : fired_(std::move(fired)) {}
  void fire() {
    armed = false;
    fired_();
  }

 private:
  std::function<void()> fired_;
};

// Counts each call the controller makes on the view. stopAnswer is the value confirmStopTransfer
// returns, so a test can answer No or Yes to the stop question.
class RecordingView : public ConnectionView {
 public:
  void openSiteList() override { ++siteListOpened; }
  void showTitle(std::u16string_view title) override { titles.emplace_back(title); }
  bool confirmStopTransfer() override {
    ++stopQuestions;
    return stopAnswer;
  }
  void refreshPanes() override { ++paneRefreshes; }
  void remoteListingEnded(bool succeeded) override { listingsEnded.push_back(succeeded); }

  int siteListOpened = 0;
  std::vector<std::u16string> titles;
  int stopQuestions = 0;
  bool stopAnswer = true;
  int paneRefreshes = 0;
  std::vector<bool> listingsEnded;
};

// The engine rig with the controller in the window's place: reports from
// the worker reach the controller on the UI thread.
struct ControllerRig {
  EngineRig rig;
  RecordingView view;
  // The controller's factory is called once per timer. The accessors below depend on it creating
  // the retry, keep-alive and watch timers in that order, and at() throws if fewer were made.
  std::vector<TestTimer*> timers;  // retry, keep-alive, watch (creation order)
  std::unique_ptr<ConnectionController> controller;

  // Retry 3 with retryTime 1 keeps each retry wait at 1000 ms. The download folder is the rig's
  // temporary folder, so the fallback for a missing local folder lands on a folder that exists.
  ControllerRig() {
    rig.settings.retry = 3;
    rig.settings.retryTime = 1;
    rig.settings.bell = true;
    rig.settings.download = fromUtf8(rig.dir.str());
    // The controller is made on the UI thread, and every call on it below also goes through onUi.
    rig.onUi([&] {
      controller = std::make_unique<ConnectionController>(
          ConnectionLinks{*rig.session, rig.settings, rig.engine.cache(), *rig.remote, *rig.local,
                          *rig.ops, *rig.queue, &rig.status},
          view, [this](std::function<void()> fired) {
            auto timer = std::make_unique<TestTimer>(std::move(fired));
            timers.push_back(timer.get());
            return timer;
          });
    });
    // Each finished worker job is passed to jobFinished, which decides what the chain does next:
    // log on, list, arm timers or retry.
    rig.host.onJobFinished = [this](Kind kind, int result) {
      controller->jobFinished(kind, result);
    };
  }
  // The hook is cleared first so that no report reaches a controller being destroyed; the
  // controller is then destroyed on the UI thread, where it was made.
  ~ControllerRig() {
    rig.host.onJobFinished = nullptr;
    rig.onUi([&] { controller.reset(); });
  }

  TestTimer& retryTimer() { return *timers.at(0); }
  TestTimer& keepAliveTimer() { return *timers.at(1); }
  TestTimer& watchTimer() { return *timers.at(2); }

  // Runs a controller command on the UI thread and returns once it has run there.
  void command(void (ConnectionController::*fn)()) {
    rig.onUi([&] { (controller.get()->*fn)(); });
  }
  // Waits for the jobs started so far (and what they start) to end.
  RecordingHost::Finished waitJobs(std::size_t total) { return rig.host.waitFinished(total); }
  // Drains the UI thread: posts made before this call have run.
  void settle() {
    rig.onUi([] {});
  }
  // Keeps only the blue lines that contain 연결, which picks the retry messages out from other
  // status lines.
  std::vector<std::u16string> blueLines() {
    std::vector<std::u16string> out;
    for (const auto& [text, color] : rig.sink.lines()) {
      if (color == LogColor::Blue && text.find(u"연결") != std::u16string::npos) out.push_back(text);
    }
    return out;
  }
};

// There are four attempts: the first plus retry 3. After each of the first three failures, the
// retry timer is armed for 1000 ms and canStop is true. Firing the timer on the UI thread submits
// the next Connect. After the fourth failure nothing is armed, the counter is 0, and one red
// closing line and one beep appear.
TEST(ConnectionController, RetriesOnTheTimerUntilTheAttemptsAreUsedUp) {
  ControllerRig c;
  c.rig.settings.lastServer = u"127.0.0.1";
  c.rig.settings.lastPort = refusedPort();

  c.command(&ConnectionController::connectCommand);
  for (int attempt = 1; attempt <= 4; ++attempt) {
    // waitJobs(n) waits until n jobs have finished in total, so each round waits for exactly one
    // more Connect.
    ASSERT_EQ(c.waitJobs(attempt).kind, Kind::Connect);
    c.settle();
    if (attempt < 4) {
      ASSERT_TRUE(c.retryTimer().armed) << "attempt " << attempt;
      EXPECT_EQ(c.retryTimer().lastMs, 1000u);
      EXPECT_TRUE(c.rig.onUi([&] { return c.controller->canStop(); }));
      c.rig.onUi([&] { c.retryTimer().fire(); });
    }
  }
  c.settle();
  EXPECT_FALSE(c.retryTimer().armed);
  EXPECT_EQ(c.rig.onUi([&] { return c.controller->attemptCounter(); }), 0);
  EXPECT_EQ(c.rig.count(u"1초 후 다시 연결 시도함...\n", LogColor::Blue), 3);
  for (const char16_t* line : {u"연결 재시도 (1/3)...\n", u"연결 재시도 (2/3)...\n",
                               u"연결 재시도 (3/3)...\n"}) {
    EXPECT_EQ(c.rig.count(line, LogColor::Blue), 1) << toUtf8(line);
  }
  EXPECT_EQ(c.rig.count(u"3번의 연결 시도 실패... 127.0.0.1 에 연결할 수 없음\n", LogColor::Red), 1);
  const std::vector<BeepKind> beeps = c.rig.beeps.all();
  EXPECT_EQ(std::count(beeps.begin(), beeps.end(), BeepKind::Exclamation), 1);
}

TEST(ConnectionController, StopDuringAPendingRetryEndsTheCycle) {
  ControllerRig c;
  c.rig.settings.lastServer = u"127.0.0.1";
  c.rig.settings.lastPort = refusedPort();

  c.command(&ConnectionController::connectCommand);
  c.waitJobs(1);
  c.settle();
  ASSERT_TRUE(c.retryTimer().armed);

  // Here the stop comes while only the retry timer is pending. It disarms the timer and clears
  // canStop, but does not ask the stop question or log the cancel line, both of which belong to a
  // running job.
  c.command(&ConnectionController::stopCommand);
  c.settle();
  EXPECT_FALSE(c.retryTimer().armed);
  EXPECT_FALSE(c.rig.onUi([&] { return c.controller->canStop(); }));
  // A stop with no job running asks nothing and logs nothing.
  EXPECT_EQ(c.view.stopQuestions, 0);
  EXPECT_EQ(c.rig.count(u"작업 취소\n", LogColor::Blue), 0);
  EXPECT_EQ(c.rig.host.finishedCount(), 1u) << "no further attempt";
}

// With retry 0, the failed connect still writes its own red error lines, but the counted closing
// line is left out.
TEST(ConnectionController, RetryZeroMeansOneAttemptAndNoFinalLine) {
  ControllerRig c;
  c.rig.settings.retry = 0;
  c.rig.settings.lastServer = u"127.0.0.1";
  c.rig.settings.lastPort = refusedPort();

  c.command(&ConnectionController::connectCommand);
  c.waitJobs(1);
  c.settle();
  EXPECT_FALSE(c.retryTimer().armed);
  EXPECT_TRUE(c.rig.redLines().size() >= 1u);
  for (const std::string& line : c.rig.redLines()) {
    EXPECT_EQ(line.find("번의 연결 시도 실패"), std::string::npos) << line;
  }
}

// With no last server, the command opens the site list and submits no job at all.
TEST(ConnectionController, ConnectWithoutAServerOpensTheSiteList) {
  ControllerRig c;
  c.rig.settings.lastServer.clear();
  c.command(&ConnectionController::connectCommand);
  c.settle();
  EXPECT_EQ(c.view.siteListOpened, 1);
  EXPECT_EQ(c.rig.host.finishedCount(), 0u);
}

// This test follows the log-on chain: Connect, then LogOn, then a ListFolder of the last remote
// folder /pub, which lists a.txt and caches the folder. The last local folder does not exist, so
// the local pane falls back to the download folder the rig set.
TEST(ConnectionController, LogOnChainListsTheStartFolderAndArmsTheTimers) {
  VirtualTree tree;
  tree.folder("/pub");
  tree.file("/pub/a.txt");
  ScriptedFtpServer server(tree.script());
  ControllerRig c;
  c.rig.pointAt(server);
  c.rig.settings.lastRemote = u"/pub";
  c.rig.settings.lastLocal = u"/no/such/folder";

  c.command(&ConnectionController::connectCommand);
  // Connect, LogOn, then the listing the log-on asked for.
  EXPECT_EQ(c.waitJobs(1).kind, Kind::Connect);
  EXPECT_EQ(c.waitJobs(2).kind, Kind::LogOn);
  const RecordingHost::Finished listing = c.waitJobs(3);
  EXPECT_EQ(listing.kind, Kind::ListFolder);
  EXPECT_EQ(listing.result, 1);
  c.settle();

  EXPECT_EQ(c.rig.rowNames(), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(c.view.listingsEnded, (std::vector<bool>{true}));
  // A missing last local folder gives way to the download folder.
  EXPECT_EQ(c.rig.onUi([&] { return c.rig.local->currentFolder(); }), c.rig.settings.download);
  EXPECT_TRUE(c.rig.onUi([&] { return c.rig.engine.cache().IsCached(u"/pub"); }));
  // Once logged on, the watch timer runs at kWatchMs and the keep-alive timer is armed.
  EXPECT_TRUE(c.watchTimer().armed);
  EXPECT_EQ(c.watchTimer().lastMs, ConnectionController::kWatchMs);
  EXPECT_TRUE(c.keepAliveTimer().armed);
  EXPECT_EQ(c.rig.host.title(), u"127.0.0.1 - Velkaro 0.9.7");
  // While connected, connect is disabled and disconnect enabled.
  EXPECT_FALSE(c.rig.onUi([&] { return c.controller->canConnect(); }));
  EXPECT_TRUE(c.rig.onUi([&] { return c.controller->canDisconnect(); }));
  // Nothing queued: nothing to start.
  EXPECT_FALSE(c.rig.onUi([&] { return c.controller->canStartTransfer(); }));

  // The watch re-arms itself while the connection lives.
  c.rig.onUi([&] { c.watchTimer().fire(); });
  EXPECT_TRUE(c.watchTimer().armed);
}

TEST(ConnectionController, DisconnectSendsQuitOnTheWorkerAndLogsIt) {
  VirtualTree tree;
  ScriptedFtpServer server(tree.script());
  ControllerRig c;
  c.rig.pointAt(server);
  c.command(&ConnectionController::connectCommand);
  c.waitJobs(3);
  c.settle();

  c.command(&ConnectionController::disconnectCommand);
  // Disconnect submits Quit as a worker job, so QUIT is sent on the worker thread. Afterwards the
  // title no longer shows the host, both timers are off, and connected() is false.
  EXPECT_EQ(c.waitJobs(4).kind, Kind::Quit);
  c.settle();
  EXPECT_EQ(c.view.titles.back(), u"Velkaro 0.9.7");
  EXPECT_EQ(c.rig.count(u"연결 해제\n", LogColor::Blue), 1);
  EXPECT_EQ(tree.commandsLike("QUIT").size(), 1u);
  EXPECT_FALSE(c.watchTimer().armed);
  EXPECT_FALSE(c.keepAliveTimer().armed);
  EXPECT_FALSE(c.rig.onUi([&] { return c.controller->connected(); }));
}

TEST(ConnectionController, ReportsAfterAStopAreIgnored) {
  VirtualTree tree;
  ScriptedFtpServer server(tree.script());
  ControllerRig c;
  c.rig.pointAt(server);
  // The stop comes while Connect runs: its success must not log on.
  c.rig.onUi([&] {
    c.controller->connectCommand();
    c.controller->stopCommand();
  });
  EXPECT_EQ(c.waitJobs(1).kind, Kind::Connect);
  c.settle();
  // The second settle lets anything posted while the first one ran also run, so a LogOn started
  // late would still show in the count.
  c.settle();
  EXPECT_EQ(c.rig.host.finishedCount(), 1u);
  EXPECT_TRUE(tree.commandsLike("USER").empty());
}

TEST(ConnectionController, StopDuringAQueueRunAsksFirst) {
  ControllerRig c;
  // A queue run that waits until it is stopped.
  std::atomic<bool> release{false};
  // This worker body does the job's work. It marks the queue as running and then polls every 5 ms
  // until release is set or the connection is aborted, and reports 1 when it ends.
  c.rig.workerBody = [&] {
    c.rig.session->runState().queueRunning = true;
    while (!release && !c.rig.session->connection().aborted()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 1;
  };
  VirtualTree tree;
  ScriptedFtpServer server(tree.script());
  c.rig.pointAt(server);
  c.command(&ConnectionController::connectCommand);
  c.waitJobs(3);  // Connect, LogOn, the listing
  c.settle();
  const std::size_t before = c.rig.host.finishedCount();
  // RunQueue is submitted directly on the session, not through the controller. The loop waits
  // until the worker body has marked the run as started.
  ASSERT_TRUE(c.rig.onUi([&] { return c.rig.session->submitJob(Kind::RunQueue); }));
  while (!c.rig.session->runState().queueRunning) std::this_thread::yield();

  // The first stop is answered No. Nothing is aborted, so busy() stays true and mayClose() stays
  // false.
  c.view.stopAnswer = false;
  c.command(&ConnectionController::stopCommand);
  c.settle();
  EXPECT_EQ(c.view.stopQuestions, 1);
  EXPECT_TRUE(c.rig.onUi([&] { return c.controller->busy(); })) << "No leaves the run going";
  EXPECT_FALSE(c.rig.onUi([&] { return c.controller->mayClose(); }));

  // The second stop is answered Yes. The abort ends the worker loop and the RunQueue report
  // arrives; the cancel line is then logged once and the panes are refreshed once.
  c.view.stopAnswer = true;
  c.command(&ConnectionController::stopCommand);
  EXPECT_EQ(c.waitJobs(before + 1).kind, Kind::RunQueue);
  c.settle();
  EXPECT_EQ(c.view.stopQuestions, 2);
  EXPECT_EQ(c.rig.count(u"작업 취소\n", LogColor::Blue), 1);
  EXPECT_EQ(c.view.paneRefreshes, 1);
  EXPECT_FALSE(c.rig.session->runState().queueRunning);
  EXPECT_TRUE(c.rig.onUi([&] { return c.controller->mayClose(); }));
  // Setting release lets the worker loop end in every case before the rig is torn down.
  release = true;
}

TEST(ConnectionController, ChoosingASiteWhileConnectedReconnects) {
  VirtualTree tree;
  // EveryConnection plays the same script on each new connection, so the reconnect gets a fresh
  // greeting.
  ScriptedFtpServer server(tree.script(), ScriptedFtpServer::EveryConnection{});
  ControllerRig c;
  c.rig.pointAt(server);
  c.command(&ConnectionController::connectCommand);
  c.waitJobs(3);
  c.settle();

  // Choosing a site while connected gives Quit, then Connect and LogOn. Only six jobs finish and
  // only one LIST reaches the server, because the start folder is already cached from the first
  // log-on.
  c.command(&ConnectionController::siteChosen);
  // Quit, then Connect and LogOn of the new connection; the start folder
  // comes from the cache this time.
  EXPECT_EQ(c.waitJobs(4).kind, Kind::Quit);
  EXPECT_EQ(c.waitJobs(5).kind, Kind::Connect);
  EXPECT_EQ(c.waitJobs(6).kind, Kind::LogOn);
  c.settle();
  EXPECT_EQ(c.rig.host.finishedCount(), 6u);
  EXPECT_EQ(tree.commandsLike("LIST").size(), 1u);
  EXPECT_TRUE(c.rig.onUi([&] { return c.controller->connected(); }));
  EXPECT_EQ(c.rig.count(u"연결 해제\n", LogColor::Blue), 1);
}

}  // namespace
}  // namespace velkaro::test
