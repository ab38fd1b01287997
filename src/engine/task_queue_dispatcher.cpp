#include "engine/task_queue_dispatcher.h"

#include <chrono>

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
    fn();
    return true;
  }
  std::unique_lock lock(mutex_);
  if (stopping_) return false;
  auto state = std::make_shared<std::atomic<int>>(0);
  tasks_.push_back(Task{fn, state});
  queued_ = tasks_.size();
  wake_.notify_all();
  lock.unlock();
  // A task that already started always runs to its end before we return, so
  // fn may safely refer to this caller's frame.
  if (!spinUntil([&] { return state->load() != 0; })) {
    lock.lock();
    finished_.wait(lock, [&] { return state->load() != 0; });
  }
  return state->load() > 0;
}

void TaskQueueDispatcher::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  tasks_.push_back(Task{std::move(fn), nullptr});
  queued_ = tasks_.size();
  wake_.notify_all();
}

void TaskQueueDispatcher::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  for (Task& task : tasks_) {
    if (task.state) *task.state = -1;
  }
  tasks_.clear();
  queued_ = 0;
  wake_.notify_all();
  finished_.notify_all();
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
    task.fn();
    lock.lock();
    busy_ = false;
    if (task.state) *task.state = 1;
    finished_.notify_all();
  }
}

}  // namespace velkaro
