#pragma once
// A UiDispatcher for programs without a GUI toolkit (the command-line front
// end, tests): one thread drains a task queue and plays the UI thread.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <cstdint>
#include <thread>

#include "engine/front_end/ui_dispatcher.h"

namespace velkaro {

class TaskQueueDispatcher : public UiDispatcher {
 public:
  // Starts its own thread that serves as the UI thread.
  TaskQueueDispatcher();
  ~TaskQueueDispatcher() override;

  bool call(const std::function<void()>& fn) override;
  void post(std::function<void()> fn) override;

  // From now on call() refuses and post() drops; waiting callers are released
  // with false. Queued posts that have not run are discarded.
  void shutdown();
  bool isShutDown() const;

  // Waits until every task queued so far has run (for tests).
  void drain();

  bool onUiThread() const override { return std::this_thread::get_id() == thread_.get_id(); }
  // Functions queued and not yet started (for tests and diagnostics).
  std::size_t queuedCount() const { return queued_.load(); }
  // Hand-offs so far: calls from other threads (each waits for this thread)
  // and posts (for benchmarks: what a run costs in trips between threads).
  std::uint64_t crossThreadCalls() const { return crossThreadCalls_.load(); }
  std::uint64_t posts() const { return posts_.load(); }

 private:
  // For call(): 0 queued, 1 done, -1 dropped unrun, plus what fn threw. The
  // UI thread fills error before it publishes the state, so a caller that saw
  // the state change may read error without the lock.
  struct CallResult {
    std::atomic<int> state{0};
    std::exception_ptr error;
  };
  struct Task {
    std::function<void()> fn;
    std::shared_ptr<CallResult> result;  // null for post()
  };
  void loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  bool busy_ = false;
  std::atomic<std::size_t> queued_{0};  // tasks_.size(), readable without the lock
  std::atomic<std::uint64_t> crossThreadCalls_{0};
  std::atomic<std::uint64_t> posts_{0};
  std::thread thread_;
};

}  // namespace velkaro
