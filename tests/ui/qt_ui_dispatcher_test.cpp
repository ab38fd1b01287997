#include "ui/qt_ui_dispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include "fixtures/ui_dispatcher_contract.h"

#include <atomic>
#include <memory>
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

// The test thread is the UI thread; it serves only while runWorker spins the
// event loop, so a call made at any other time stays queued.
class QtHarness {
 public:
  UiDispatcher& dispatcher() { return ui_; }
  void shutdown() { ui_.shutdown(); }
  std::size_t queuedCount() { return ui_.queuedCount(); }
  void runWorker(std::function<void()> body) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      body();
      done = true;
    });
    serveUntilDone(worker, done);
  }
  void onUiThread(const std::function<void()>& fn) { fn(); }
  std::shared_ptr<void> holdUiThread() { return nullptr; }

 private:
  QtUiDispatcher ui_;
};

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

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, UiDispatcherContract, QtHarness);

}  // namespace velkaro::test
