#include "engine/front_end/task_queue_dispatcher.h"

#include <chrono>
#include <cstdio>

namespace velkaro {

namespace {

// A call is a round trip between two threads, made for every log line. Both
// sides spin for a few microseconds before they sleep, because waking a
// sleeping thread costs far more than the short tasks themselves.
constexpr auto kSpin = std::chrono::microseconds(50);

template <typename Ready>
bool spinUntil(Ready ready) {
  const auto end = std::chrono::steady_clock::now() + kSpin;
  do {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
    }
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

}  // namespace

TaskQueueDispatcher::TaskQueueDispatcher() : thread_([this] { loop(); }) {}

TaskQueueDispatcher::~TaskQueueDispatcher() {
  shutdown();
  if (thread_.joinable()) thread_.join();
}

bool TaskQueueDispatcher::call(const std::function<void()>& fn) {
  if (onUiThread()) {
    if (isShutDown()) return false;
    fn();
    return true;
  }
  std::unique_lock lock(mutex_);
  if (stopping_) return false;
  ++crossThreadCalls_;
  auto result = std::make_shared<CallResult>();
  tasks_.push_back(Task{fn, result});
  queued_ = tasks_.size();
  wake_.notify_all();
  lock.unlock();
  // A task that already started always runs to its end before we return, so
  // fn may safely refer to this caller's frame.
  if (!spinUntil([&] { return result->state.load() != 0; })) {
    lock.lock();
    finished_.wait(lock, [&] { return result->state.load() != 0; });
    lock.unlock();
  }
  if (result->state.load() < 0) return false;
  if (result->error) std::rethrow_exception(result->error);
  return true;
}

void TaskQueueDispatcher::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  ++posts_;
  tasks_.push_back(Task{std::move(fn), nullptr});
  queued_ = tasks_.size();
  wake_.notify_all();
}

void TaskQueueDispatcher::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  for (Task& task : tasks_) {
    if (task.result) task.result->state = -1;
  }
  tasks_.clear();
  queued_ = 0;
  wake_.notify_all();
  finished_.notify_all();
}

bool TaskQueueDispatcher::isShutDown() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void TaskQueueDispatcher::drain() {
  if (onUiThread()) return;
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return stopping_ || (tasks_.empty() && !busy_); });
}

void TaskQueueDispatcher::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (tasks_.empty() && !stopping_) {
      lock.unlock();
      spinUntil([&] { return queued_.load() != 0; });
      lock.lock();
    }
    wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
    if (stopping_) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    queued_ = tasks_.size();
    busy_ = true;
    lock.unlock();
    std::exception_ptr error;
    try {
      task.fn();
    } catch (...) {
      // A call hands the exception to its caller; a post has nobody to tell,
      // and one failed update must not take the whole program down.
      error = std::current_exception();
      if (!task.result) std::fputs("velkaro: exception in a posted UI task was dropped\n", stderr);
    }
    lock.lock();
    busy_ = false;
    if (task.result) {
      task.result->error = std::move(error);
      task.result->state = 1;
    }
    finished_.notify_all();
  }
}

}  // namespace velkaro
