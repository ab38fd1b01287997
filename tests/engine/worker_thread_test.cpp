#include "engine/session/worker_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velkaro::test {
namespace {

using namespace std::chrono_literals;

// A one-way gate a job body can wait at; it lives in a shared_ptr so that a
// body left running on an abandoned thread still finds it.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return open_; });
  }
  bool waitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// What the worker did, in order, readable from the test thread.
struct Record {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<int> jobs;          // event codes seen by onEvent
  std::vector<bool> busyInAfter;  // busy() as afterJob saw it
  std::vector<bool> failedInAfter;
  int entered = 0;  // bodies started
  int timeouts = 0;
  std::vector<bool> timeoutFailedSeen;  // timeoutHandlerFailed() at each onTimeout

  template <typename Pred>
  bool waitUntil(Pred pred) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, 10s, pred);
  }
};

class ProbeWorker : public WorkerThread {
 public:
  explicit ProbeWorker(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  ~ProbeWorker() override { stop(); }

  std::shared_ptr<Gate> holdJobs;  // when set, every job waits here first
  int throwOnJob = -1;             // job kind whose body throws
  bool throwOnTimeout = false;

 protected:
  void onEvent() override {
    const int code = eventCode();
    {
      std::lock_guard lock(record_->mutex);
      ++record_->entered;
      record_->cv.notify_all();
    }
    if (auto gate = holdJobs) gate->wait();
    {
      std::lock_guard lock(record_->mutex);
      record_->jobs.push_back(code);
      record_->cv.notify_all();
    }
    if (code == throwOnJob) throw std::runtime_error("body failed");
  }
  void afterJob() override {
    std::lock_guard lock(record_->mutex);
    record_->busyInAfter.push_back(busy());
    record_->failedInAfter.push_back(eventHandlerFailed());
    record_->cv.notify_all();
  }
  void onTimeout() override {
    std::lock_guard lock(record_->mutex);
    record_->timeoutFailedSeen.push_back(timeoutHandlerFailed());
    ++record_->timeouts;
    record_->cv.notify_all();
    if (throwOnTimeout) throw std::runtime_error("timer failed");
  }

 private:
  std::shared_ptr<Record> record_;
};

TEST(WorkerThread, RunsOneJobAtATimeAndRefusesWhileBusy) {
  auto record = std::make_shared<Record>();
  ProbeWorker worker(record);
  auto gate = std::make_shared<Gate>();
  worker.holdJobs = gate;
  ASSERT_TRUE(worker.start(0));
  EXPECT_FALSE(worker.start(0)) << "a running worker cannot be started twice";

  ASSERT_TRUE(worker.signal(3));
  EXPECT_TRUE(worker.busy());
  EXPECT_FALSE(worker.signal(4)) << "a second job while one runs must be refused";
  EXPECT_EQ(worker.eventCode(), 3);
  gate->open();
  ASSERT_TRUE(record->waitUntil([&] { return record->busyInAfter.size() == 1; }));
  EXPECT_EQ(record->jobs, std::vector<int>{3});
  EXPECT_FALSE(record->busyInAfter[0]) << "busy must be clear before afterJob runs";

  // busy is clear once afterJob has been entered, so the next job is accepted.
  ASSERT_TRUE(worker.signal(7));
  ASSERT_TRUE(record->waitUntil([&] { return record->busyInAfter.size() == 2; }));
  EXPECT_EQ(record->jobs, (std::vector<int>{3, 7}));
  worker.stop();
  EXPECT_FALSE(worker.running());
  EXPECT_FALSE(worker.forcedEnd());
}

TEST(WorkerThread, ExceptionInBodyIsFlaggedAndTheLoopGoesOn) {
  auto record = std::make_shared<Record>();
  ProbeWorker worker(record);
  worker.throwOnJob = 5;
  ASSERT_TRUE(worker.start(0));
  ASSERT_TRUE(worker.signal(5));
  ASSERT_TRUE(record->waitUntil([&] { return record->failedInAfter.size() == 1; }));
  ASSERT_TRUE(worker.signal(6));
  ASSERT_TRUE(record->waitUntil([&] { return record->failedInAfter.size() == 2; }));
  EXPECT_EQ(record->failedInAfter, (std::vector<bool>{true, false}));
  EXPECT_EQ(record->jobs, (std::vector<int>{5, 6}));
  EXPECT_TRUE(worker.running());
}

TEST(WorkerThread, WaitPeriodCallsOnTimeoutAndSurvivesItsExceptions) {
  auto record = std::make_shared<Record>();
  ProbeWorker worker(record);
  worker.throwOnTimeout = true;
  ASSERT_TRUE(worker.start(20));
  ASSERT_TRUE(record->waitUntil([&] { return record->timeouts >= 3; }));
  // The failure flag is cleared before every call, so each call sees it clear.
  for (bool seen : record->timeoutFailedSeen) EXPECT_FALSE(seen);
  // Jobs are still served between the time-outs.
  ASSERT_TRUE(worker.signal(2));
  ASSERT_TRUE(record->waitUntil([&] { return record->jobs.size() == 1; }));
  worker.stop();
  EXPECT_FALSE(worker.forcedEnd());
  // The last onTimeout threw and nothing ran after it to clear the flag.
  EXPECT_TRUE(worker.timeoutHandlerFailed());
}

TEST(WorkerThread, StopWithoutStartAndRestartAfterStop) {
  auto record = std::make_shared<Record>();
  ProbeWorker worker(record);
  worker.stop();  // not running: nothing to do
  EXPECT_FALSE(worker.running());
  ASSERT_TRUE(worker.start(0));
  worker.stop();
  ASSERT_TRUE(worker.start(0));
  ASSERT_TRUE(worker.signal(9));
  ASSERT_TRUE(record->waitUntil([&] { return !record->jobs.empty(); }));
  EXPECT_EQ(record->jobs.back(), 9);
}

TEST(WorkerThread, StopGivesUpOnAHangingBodyAndNeverTouchesTheObjectAgain) {
  auto record = std::make_shared<Record>();
  auto gate = std::make_shared<Gate>();
  ProbeWorker worker(record);
  worker.holdJobs = gate;
  ASSERT_TRUE(worker.start(0));
  ASSERT_TRUE(worker.signal(1));
  ASSERT_TRUE(record->waitUntil([&] { return record->entered == 1; }));

  auto begin = std::chrono::steady_clock::now();
  worker.stop();
  auto waited = std::chrono::steady_clock::now() - begin;
  std::printf("stop_hanging_body_ms %lld ms\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
  EXPECT_TRUE(worker.forcedEnd());
  EXPECT_FALSE(worker.running());
  EXPECT_GE(waited, 5000ms) << "stop must be patient for about five seconds first";

  // Let the abandoned body finish: its afterJob must never run.
  gate->open();
  ASSERT_TRUE(record->waitUntil([&] { return record->jobs.size() == 1; }));
  std::this_thread::sleep_for(200ms);
  {
    std::lock_guard lock(record->mutex);
    EXPECT_TRUE(record->busyInAfter.empty());
  }

  // The object is usable again with a fresh thread.
  worker.holdJobs.reset();
  ASSERT_TRUE(worker.start(0));
  ASSERT_TRUE(worker.signal(2));
  ASSERT_TRUE(record->waitUntil([&] { return record->busyInAfter.size() == 1; }));
  EXPECT_EQ(record->jobs, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace velkaro::test
