/*
 * Tests QtUiTimer: a single shot after start, a later start replacing an earlier one, stop, long
 * intervals, and the parent of its inner QTimer. qtimer() exposes that inner QTimer so the tests
 * can check its interval and parent directly.
 */
#include "ui/qt_ui_timer.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

namespace velkaro::test {
namespace {

TEST(QtUiTimer, FiresOnceAfterStart) {
  int fired = 0;
  QtUiTimer timer([&] { ++fired; });
  timer.start(60000);
  timer.start(1);  // a new start replaces the earlier one
  EXPECT_EQ(timer.qtimer().interval(), 1);
  // qWaitFor spins the event loop for up to 10 s until the callback has run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 10000));
  EXPECT_FALSE(timer.isActive());
  // A further pass shows the timer fired once and did not repeat.
  QCoreApplication::processEvents();
  EXPECT_EQ(fired, 1);
}

TEST(QtUiTimer, StopDisarms) {
  int fired = 0;
  QtUiTimer timer([&] { ++fired; });
  timer.start(0);  // would fire on the next pass of the event loop
  timer.stop();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(timer.isActive());
}

TEST(QtUiTimer, LongTimesAreClampedNotWrapped) {
  QtUiTimer timer([] {});
  // UINT_MAX does not fit in an int; the interval becomes INT_MAX instead of wrapping to a
  // negative value.
  timer.start(UINT_MAX);
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.qtimer().interval(), INT_MAX);
}

TEST(QtUiTimer, BelongsToItsParent) {
  QObject owner;
  QtUiTimer timer([] {}, &owner);
  EXPECT_EQ(timer.qtimer().parent(), &owner);
}

}  // namespace
}  // namespace velkaro::test
