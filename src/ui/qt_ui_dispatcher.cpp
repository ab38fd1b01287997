#include "ui/qt_ui_dispatcher.h"

#include <QCoreApplication>
#include <QObject>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace velkaro {

namespace {

enum class TaskState { Queued, Done, Dropped };

struct Task {
  std::function<void()> fn;
  // Set for call(): the caller waits on it. Guarded by Shared::mutex.
  std::shared_ptr<TaskState> state;
  std::shared_ptr<std::exception_ptr> error;
};

}  // namespace

// Everything a waiting worker touches lives here, so that it stays valid
// even when the dispatcher is destroyed while the worker is still waking up.
struct QtUiDispatcher::Shared {
  std::thread::id uiThread = std::this_thread::get_id();
  mutable std::mutex mutex;
  std::condition_variable finished;
  std::deque<Task> tasks;
  bool stopping = false;

  void shutdown() {
    std::lock_guard lock(mutex);
    stopping = true;
    for (Task& task : tasks) {
      if (task.state) *task.state = TaskState::Dropped;
    }
    tasks.clear();
    finished.notify_all();
  }

  // One queued invocation per task, so that tasks run in order even when a
  // task opens a nested event loop (a modal dialog).
  void runOne() {
    Task task;
    {
      std::lock_guard lock(mutex);
      if (stopping || tasks.empty()) return;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    try {
      task.fn();
    } catch (...) {
      if (task.error) {
        *task.error = std::current_exception();
      } else {
        qWarning("velkaro: exception in a posted UI task was dropped");
      }
    }
    if (task.state) {
      std::lock_guard lock(mutex);
      *task.state = TaskState::Done;
      finished.notify_all();
    }
  }
};

QtUiDispatcher::QtUiDispatcher()
    : shared_(std::make_shared<Shared>()), receiver_(std::make_unique<QObject>()) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    std::weak_ptr<Shared> weak = shared_;
    QObject::connect(app, &QCoreApplication::aboutToQuit, receiver_.get(), [weak] {
      if (auto shared = weak.lock()) shared->shutdown();
    });
  }
}

QtUiDispatcher::~QtUiDispatcher() {
  shared_->shutdown();
  // Nobody can queue to the receiver any more (that happens under the lock
  // and after checking stopping); destroying it removes pending invocations.
  receiver_.reset();
}

bool QtUiDispatcher::call(const std::function<void()>& fn) {
  if (onUiThread()) {
    if (isShutDown()) return false;
    fn();
    return true;
  }
  std::shared_ptr<Shared> shared = shared_;
  std::unique_lock lock(shared->mutex);
  if (shared->stopping) return false;
  auto state = std::make_shared<TaskState>(TaskState::Queued);
  auto error = std::make_shared<std::exception_ptr>();
  // Referring to fn is safe: we do not return before it ran or was dropped.
  shared->tasks.push_back(Task{[&fn] { fn(); }, state, error});
  QMetaObject::invokeMethod(
      receiver_.get(), [shared] { shared->runOne(); }, Qt::QueuedConnection);
  shared->finished.wait(lock, [&] { return *state != TaskState::Queued; });
  if (*state == TaskState::Dropped) return false;
  lock.unlock();
  if (*error) std::rethrow_exception(*error);
  return true;
}

void QtUiDispatcher::post(std::function<void()> fn) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->stopping) return;
  shared_->tasks.push_back(Task{std::move(fn), nullptr, nullptr});
  std::shared_ptr<Shared> shared = shared_;
  QMetaObject::invokeMethod(
      receiver_.get(), [shared] { shared->runOne(); }, Qt::QueuedConnection);
}

void QtUiDispatcher::shutdown() {
  shared_->shutdown();
}

bool QtUiDispatcher::isShutDown() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->stopping;
}

bool QtUiDispatcher::onUiThread() const {
  return std::this_thread::get_id() == shared_->uiThread;
}

std::size_t QtUiDispatcher::queuedCount() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->tasks.size();
}

}  // namespace velkaro
