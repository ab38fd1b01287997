#include "ui/qt_ui_dispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velkaro::test {
namespace {

// Runs the UI thread's event loop until the worker has finished. The worker
// posts the quit itself; the timer only keeps a broken dispatcher from
// hanging the test program.
void serveUntilDone(std::thread& worker, std::atomic<bool>& done) {
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
    ADD_FAILURE() << "the worker did not finish";
    loop.quit();
  });
  guard.start(30000);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done) loop.quit();
  });
  poll.start(5);
  loop.exec();
  worker.join();
}

TEST(QtUiDispatcherTest, CallFromWorkerRunsOnTheUiThreadAndWaits) {
  QtUiDispatcher ui;
  const std::thread::id uiThread = std::this_thread::get_id();
  std::atomic<bool> done{false};
  std::thread::id ranOn;
  bool sawResultOnReturn = false;
  bool result = false;
  bool onUiFromWorker = true;

  std::thread worker([&] {
    onUiFromWorker = ui.onUiThread();
    int value = 0;
    result = ui.call([&] {
      ranOn = std::this_thread::get_id();
      value = 42;
    });
    // call() returned: fn must have finished by now.
    sawResultOnReturn = value == 42;
    done = true;
  });
  serveUntilDone(worker, done);

  EXPECT_FALSE(onUiFromWorker);
  EXPECT_TRUE(result);
  EXPECT_TRUE(sawResultOnReturn);
  EXPECT_EQ(ranOn, uiThread);
}

TEST(QtUiDispatcherTest, CallsAndPostsRunInTheOrderTheyWereMade) {
  QtUiDispatcher ui;
  std::vector<int> order;  // touched only on the UI thread
  std::atomic<bool> done{false};
  std::thread worker([&] {
    ui.post([&] { order.push_back(1); });
    ui.post([&] { order.push_back(2); });
    ui.call([&] { order.push_back(3); });
    ui.post([&] { order.push_back(4); });
    ui.call([&] { order.push_back(5); });
    done = true;
  });
  serveUntilDone(worker, done);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(QtUiDispatcherTest, CallOnTheUiThreadRunsInline) {
  QtUiDispatcher ui;
  EXPECT_TRUE(ui.onUiThread());
  bool ran = false;
  // No event loop runs here: only an inline call can have run fn.
  EXPECT_TRUE(ui.call([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(QtUiDispatcherTest, ExceptionOfACallReachesTheCaller) {
  QtUiDispatcher ui;
  std::atomic<bool> done{false};
  bool caught = false;
  std::thread worker([&] {
    try {
      ui.call([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error& e) {
      caught = std::string(e.what()) == "boom";
    }
    done = true;
  });
  serveUntilDone(worker, done);
  EXPECT_TRUE(caught);
}

// The UI thread stops the worker while the worker waits in call(): shutdown
// must release it with false, and its fn must never run.
TEST(QtUiDispatcherTest, ShutdownReleasesAWaitingCallerWithFalse) {
  QtUiDispatcher ui;
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread worker([&] { result = ui.call([&] { ran = true; }) ? 1 : 0; });
  // Not serving the event loop, so the call can only wait in the queue.
  while (ui.queuedCount() == 0) std::this_thread::yield();

  ui.shutdown();
  worker.join();
  EXPECT_EQ(result, 0);

  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  EXPECT_EQ(ui.queuedCount(), 0u);
}

TEST(QtUiDispatcherTest, DestroyingTheDispatcherReleasesAWaitingCaller) {
  auto ui = std::make_unique<QtUiDispatcher>();
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread worker(
      [&, dispatcher = ui.get()] { result = dispatcher->call([&] { ran = true; }) ? 1 : 0; });
  while (ui->queuedCount() == 0) std::this_thread::yield();
  ui.reset();
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(ran);
}

TEST(QtUiDispatcherTest, AfterShutdownCallsRefuseAndPostsAreDropped) {
  QtUiDispatcher ui;
  int ran = 0;
  ui.post([&] { ++ran; });  // queued before shutdown, never served
  ui.shutdown();
  EXPECT_TRUE(ui.isShutDown());
  ui.post([&] { ++ran; });
  EXPECT_FALSE(ui.call([&] { ++ran; }));  // on the UI thread

  std::atomic<int> workerResult{-1};
  std::thread worker([&] { workerResult = ui.call([&] { ++ran; }) ? 1 : 0; });
  worker.join();
  EXPECT_EQ(workerResult, 0);

  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(ui.queuedCount(), 0u);
}

TEST(QtUiDispatcherTest, LeavingTheApplicationEventLoopShutsDown) {
  QtUiDispatcher ui;
  QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_TRUE(ui.isShutDown());
}

TEST(QtUiDispatcherTest, PostedFunctionsRunWhenTheEventLoopServes) {
  QtUiDispatcher ui;
  int ran = 0;
  ui.post([&] { ++ran; });
  ui.post([&] { ++ran; });
  EXPECT_EQ(ran, 0);  // post never runs inline
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace velkaro::test
