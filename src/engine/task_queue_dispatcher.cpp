#include "engine/task_queue_dispatcher.h"

namespace velkaro {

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
  auto state = std::make_shared<int>(0);
  tasks_.push_back(Task{fn, state});
  wake_.notify_all();
  // A task that already started always runs to its end before we return, so
  // fn may safely refer to this caller's frame.
  finished_.wait(lock, [&] { return *state != 0; });
  return *state > 0;
}

void TaskQueueDispatcher::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  tasks_.push_back(Task{std::move(fn), nullptr});
  wake_.notify_all();
}

void TaskQueueDispatcher::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  for (Task& task : tasks_) {
    if (task.state) *task.state = -1;
  }
  tasks_.clear();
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
    wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
    if (stopping_) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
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
