#pragma once
// A UiDispatcher for programs without a GUI toolkit (the command-line front
// end, tests): one thread drains a task queue and plays the UI thread.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/ui_dispatcher.h"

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

  // Waits until every task queued so far has run (for tests).
  void drain();

  bool onUiThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Task {
    std::function<void()> fn;
    // For call(): 0 queued, 1 done, -1 dropped unrun. Guarded by mutex_.
    std::shared_ptr<std::atomic<int>> state;
  };
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  bool busy_ = false;
  std::atomic<std::size_t> queued_{0};  // tasks_.size(), readable without the lock
  std::thread thread_;
};

}  // namespace velkaro
