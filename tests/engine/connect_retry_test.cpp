/*
 * Drives ConnectRetry against fake collaborators. RetryRig wires a session log, a fake timer and
 * an attempt counter into it, then plays a server where every connect fails and fires the timer
 * each time it is armed. A parameter table checks, for each pair of retry and retryTime settings,
 * how many attempts run, which log lines appear and in which colour, and whether the closing beep
 * sounds. Separate tests cover the bell switch, a success partway through the cycle, and cancel.
 * The calls follow one order: begin, then connectFinished with each result, then timerFired only
 * while the timer is armed.
 */
#include "engine/connection/connect_retry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/front_end/task_queue_dispatcher.h"
#include "fixtures/engine/front_end_fakes.h"
#include "store/app_settings.h"

namespace velkaro::test::session {
namespace {

// Members are built in declaration order, so each one comes after everything it uses: the log
// after ui, sink, settings and beeps, and retry after settings, log and timer. The callback given
// to retry counts every attempt, including the first one, which begin starts.
struct RetryRig {
  TaskQueueDispatcher ui;
  RecordingLogSink sink;
  BeepRecord beeps;
  AppSettings settings;
  SessionLog log{ui, sink, settings, beeps.beeper()};
  FakeTimer timer;
  int attempts = 0;
  ConnectRetry retry{settings, log, timer, [this] { ++attempts; }};

  // Each read of the sink first flushes the log, so lines still queued through the dispatcher are
  // seen by texts() and lines().
  RetryRig() { sink.setReadBarrier([this] { log.flush(); }); }

  // Every attempt fails; fires the timer whenever it is armed.
  void runAgainstDeadServer() {
    retry.begin();
    // The guard caps the loop at 1000 rounds, so a cycle that never ends fails the test instead of
    // hanging it.
    for (int guard = 0; guard < 1000; ++guard) {
      ASSERT_FALSE(retry.connectFinished(false));
      // An unarmed timer after a failure means the cycle is over, either because the retries are
      // used up or because retry or retryTime is 0.
      if (!timer.armed) return;
      // The wait is retryTime seconds in milliseconds; for example, retryTime 10 gives 10000.
      EXPECT_EQ(timer.lastMs, static_cast<unsigned>(settings.retryTime) * 1000u);
      retry.timerFired();
      EXPECT_FALSE(timer.armed) << "the timer is stopped before the next attempt";
    }
    FAIL() << "retries never ended";
  }
};

// attempts counts every connect attempt, the first included. lines is the exact log text in order.
// finalLine says whether the last line is the red closing line that comes with an exclamation
// beep.
struct RetryCase {
  int retry;
  int retryTime;
  int attempts;
  std::vector<std::u16string> lines;
  bool finalLine;
};

class ConnectRetryTable : public ::testing::TestWithParam<RetryCase> {};

TEST_P(ConnectRetryTable, AttemptsAndLogLines) {
  const RetryCase& c = GetParam();
  RetryRig rig;
  rig.settings.retry = c.retry;
  rig.settings.retryTime = c.retryTime;
  rig.settings.lastServer = u"ftp.example.kr";
  rig.settings.bell = true;
  rig.runAgainstDeadServer();

  EXPECT_EQ(rig.attempts, c.attempts);
  EXPECT_EQ(rig.sink.texts(), c.lines);
  // The attempt counter is back at 0 once the cycle ends, whether it failed or not.
  EXPECT_EQ(rig.retry.attemptCounter(), 0);
  auto lines = rig.sink.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool last = i + 1 == lines.size();
    // Every line is blue, except the last line when finalLine is set, which is red.
    EXPECT_EQ(lines[i].second, c.finalLine && last ? LogColor::Red : LogColor::Blue) << i;
  }
  EXPECT_EQ(rig.beeps.all(),
            c.finalLine ? std::vector<BeepKind>{BeepKind::Exclamation} : std::vector<BeepKind>{});
}

// Retry 3 with retryTime 10 gives 4 attempts, the first plus three retries, with a wait line
// before each retry. Retry 0 gives one attempt and no lines at all. RetryTime 0 with retry 3 makes
// no retries but still writes a closing line that counts 3, so the number in that line comes from
// the setting, not from the attempts made.
INSTANTIATE_TEST_SUITE_P(
    Settings, ConnectRetryTable,
    ::testing::Values(
        RetryCase{3,
                  10,
                  4,
                  {u"10초 후 다시 연결 시도함...\n", u"연결 재시도 (1/3)...\n",
                   u"10초 후 다시 연결 시도함...\n", u"연결 재시도 (2/3)...\n",
                   u"10초 후 다시 연결 시도함...\n", u"연결 재시도 (3/3)...\n",
                   u"3번의 연결 시도 실패... ftp.example.kr 에 연결할 수 없음\n"},
                  true},
        RetryCase{0, 10, 1, {}, false},
        RetryCase{3, 0, 1, {u"3번의 연결 시도 실패... ftp.example.kr 에 연결할 수 없음\n"}, true},
        RetryCase{1,
                  2,
                  2,
                  {u"2초 후 다시 연결 시도함...\n", u"연결 재시도 (1/1)...\n",
                   u"1번의 연결 시도 실패... ftp.example.kr 에 연결할 수 없음\n"},
                  true}));

TEST(ConnectRetry, NoBeepWithoutBell) {
  RetryRig rig;
  rig.settings.retry = 2;
  rig.settings.retryTime = 0;
  rig.settings.bell = false;
  rig.runAgainstDeadServer();
  EXPECT_EQ(rig.sink.lines().size(), 1u);
  EXPECT_TRUE(rig.beeps.all().empty());
}

// A success on the second attempt returns true, stops the armed timer and resets the counter, so
// no further attempt starts.
TEST(ConnectRetry, SuccessDuringRetriesEndsTheCycle) {
  RetryRig rig;
  rig.retry.begin();
  EXPECT_EQ(rig.retry.attemptCounter(), 1);
  EXPECT_FALSE(rig.retry.connectFinished(false));
  ASSERT_TRUE(rig.timer.armed);
  rig.retry.timerFired();
  EXPECT_EQ(rig.retry.attemptCounter(), 2);
  EXPECT_TRUE(rig.retry.connectFinished(true));
  EXPECT_FALSE(rig.timer.armed);
  EXPECT_EQ(rig.retry.attemptCounter(), 0);
  EXPECT_EQ(rig.attempts, 2);
}

TEST(ConnectRetry, CancelEndsAPendingRetry) {
  RetryRig rig;
  rig.retry.begin();
  rig.retry.connectFinished(false);
  ASSERT_TRUE(rig.timer.armed);
  rig.retry.cancel();
  EXPECT_FALSE(rig.timer.armed);
  // A timer event that was already on its way, and a late result, change nothing.
  rig.retry.timerFired();
  // After cancel, a late failure returns false and neither re-arms the timer, starts an attempt
  // nor logs a line.
  EXPECT_FALSE(rig.retry.connectFinished(false));
  EXPECT_EQ(rig.attempts, 1);
  EXPECT_FALSE(rig.timer.armed);
  EXPECT_EQ(rig.sink.lines().size(), 1u);  // only the first "10초 후" line
}

}  // namespace
}  // namespace velkaro::test::session
