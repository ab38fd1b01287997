/*
 * Adapts a TaskQueueDispatcher, which serves tasks on its own thread, to the shared
 * UiDispatcherContract typed suite. Tests reach the UI side only by posting tasks and waiting on
 * promises, with each wait capped at 30 seconds. A test can also park that thread on a Gate that
 * is shared by a posted task and the holder handed back to it.
 */
#include "engine/front_end/task_queue_dispatcher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "fixtures/ui_dispatcher_contract.h"

namespace velkaro::test {
namespace {

// The dispatcher's own thread is the UI thread; it serves by itself.
class TaskQueueHarness {
 public:
  UiDispatcher& dispatcher() { return ui_; }
  void shutdown() { ui_.shutdown(); }
  std::size_t queuedCount() { return ui_.queuedCount(); }

  void runWorker(std::function<void()> body) {
    auto done = std::async(std::launch::async, std::move(body));
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the worker did not finish";
    done.get();
  }

  void onUiThread(std::function<void()> fn) {
    std::promise<void> ran;
    ui_.post([&] {
      fn();
      ran.set_value();
    });
    ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  }

  // A posted task that blocks the UI thread until the holder is released.
  std::shared_ptr<void> holdUiThread() {
    auto gate = std::make_shared<Gate>();
    std::promise<void> started;
    ui_.post([gate, &started] {
      started.set_value();
      std::unique_lock lock(gate->mutex);
      gate->changed.wait(lock, [&] { return gate->open; });
    });
    // The method returns only after the task has started, so the UI thread is already blocked and
    // anything posted next waits behind it.
    started.get_future().wait();
    // The null shared_ptr carries only the deleter. Dropping its last copy opens the gate and
    // wakes the parked task.
    return std::shared_ptr<void>(nullptr, [gate](void*) {
      std::lock_guard lock(gate->mutex);
      gate->open = true;
      gate->changed.notify_all();
    });
  }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
  };
  TaskQueueDispatcher ui_;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TaskQueue, UiDispatcherContract, TaskQueueHarness);

}  // namespace velkaro::test
