/*
 * Drives KeepAlive through a fake timer, counting how often its send callback runs while the
 * minute ticks are fired by hand. Each test writes keepTime or keepConnect into the settings
 * before calling restart or firing a tick, because the keep-alive reads them from there. Together
 * the tests show a send after keepTime idle minutes, a count that starts again after each due
 * minute whether or not canSend allowed the send, and no armed timer while keep-alive is switched
 * off.
 */
#include "engine/connection/keep_alive.h"

#include <gtest/gtest.h>

#include "fixtures/engine/front_end_fakes.h"
#include "store/app_settings.h"

namespace velkaro::test::session {
namespace {

struct KeepAliveRig {
  AppSettings settings;
  FakeTimer timer;
  bool canSend = true;
  int sent = 0;
  // Declared last, so settings, timer, canSend and sent already exist when the keep-alive is built
  // with references to them and lambdas capturing this.
  KeepAlive keepAlive{settings, timer, [this] { return canSend; }, [this] { ++sent; }};

  // Lets the minute timer fire n times; returns the NOOPs sent meanwhile.
  int minutes(int n) {
    int before = sent;
    for (int i = 0; i < n; ++i) {
      // Each tick first checks that the timer was re-armed for 60,000 ms, so a tick that failed to
      // re-arm shows up at the next minute.
      EXPECT_TRUE(timer.armed) << "minute " << i;
      EXPECT_EQ(timer.lastMs, 60000u);
      keepAlive.timerFired();
    }
    return sent - before;
  }
};

TEST(KeepAlive, KeepTimeZeroSendsEveryMinute) {
  KeepAliveRig rig;
  rig.settings.keepTime = 0;
  rig.keepAlive.restart();
  EXPECT_EQ(rig.minutes(5), 5);
}

TEST(KeepAlive, KeepTimeThreeSendsAfterThreeIdleMinutes) {
  KeepAliveRig rig;
  rig.settings.keepTime = 3;
  rig.keepAlive.restart();
  EXPECT_EQ(rig.minutes(2), 0);
  EXPECT_EQ(rig.minutes(1), 1);
  // Minutes four to six hold exactly one send, at minute six, because the count started again
  // after the send at minute three.
  EXPECT_EQ(rig.minutes(3), 1);
  // A finished job starts the count again.
  EXPECT_EQ(rig.minutes(2), 0);
  rig.keepAlive.restart();
  EXPECT_EQ(rig.minutes(2), 0);
  EXPECT_EQ(rig.minutes(1), 1);
}

TEST(KeepAlive, BusyOrDisconnectedAtTheDueMinuteSkipsThatRound) {
  KeepAliveRig rig;
  rig.settings.keepTime = 2;
  rig.keepAlive.restart();
  rig.canSend = false;
  EXPECT_EQ(rig.minutes(2), 0);
  EXPECT_EQ(rig.keepAlive.minuteCount(), 0) << "the count restarts even when nothing was sent";
  rig.canSend = true;
  // The skipped round still reset the count, so this is minute one of a new round of two and sends
  // nothing.
  EXPECT_EQ(rig.minutes(1), 0);
  EXPECT_EQ(rig.minutes(1), 1);
}

TEST(KeepAlive, OffMeansNoTimer) {
  KeepAliveRig rig;
  rig.settings.keepConnect = false;
  rig.keepAlive.restart();
  EXPECT_FALSE(rig.timer.armed);

  // Switched off while running: the next tick does not re-arm.
  rig.settings.keepConnect = true;
  rig.keepAlive.restart();
  ASSERT_TRUE(rig.timer.armed);
  rig.settings.keepConnect = false;
  // The tick reads keepConnect itself, so switching it off takes effect at the next tick without a
  // stop call.
  rig.keepAlive.timerFired();
  EXPECT_FALSE(rig.timer.armed);

  rig.settings.keepConnect = true;
  rig.keepAlive.restart();
  rig.keepAlive.stop();
  EXPECT_FALSE(rig.timer.armed);
  EXPECT_EQ(rig.sent, 0);
}

}  // namespace
}  // namespace velkaro::test::session
