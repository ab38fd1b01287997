/*
 * Turns bursts of queue edits into single saves. queueChanged marks the file stale and starts the
 * timer once; timerFired and flush write through save_ only when stale; the destructor flushes.
 */
#include "engine/queue/queue_auto_save.h"

#include <utility>

#include "engine/front_end/ui_timer.h"

namespace velkaro {

QueueAutoSave::QueueAutoSave(TransferQueue& queue, SaveFunction save, const TimerFactory& makeTimer)
    : save_(std::move(save)),
      timer_(makeTimer([this] { timerFired(); })),
      subscription_(queue.subscribe(*this)) {}

QueueAutoSave::~QueueAutoSave() {
  // Unsubscribing first means no queue change can arrive while the final flush runs.
  subscription_.reset();
  flush();
}

QueueAutoSave::SaveFunction QueueAutoSave::automaticFile(TransferQueue& queue) {
  return [&queue] { return queue.SaveFile(kAutoQueueFileName); };
}

void QueueAutoSave::queueChanged(const QueueChange& change) {
  using Kind = QueueChange::Kind;
  if (change.kind == Kind::Updated || change.kind == Kind::HasItems) return;
  stale_ = true;
  if (armed_) return;
  armed_ = true;
  timer_->start(kDelayMs);
}

void QueueAutoSave::timerFired() {
  // Cleared before flush so that flush does not stop the timer that just fired.
  armed_ = false;
  flush();
}

void QueueAutoSave::flush() {
  if (armed_) {
    armed_ = false;
    timer_->stop();
  }
  if (!stale_) return;
  stale_ = false;
  // A failed write is tried again with the next change; the queue itself is
  // untouched either way.
  save_();
}

}  // namespace velkaro
