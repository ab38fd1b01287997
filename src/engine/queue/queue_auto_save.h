#pragma once
// Keeps the automatic queue file up to date while the program runs, so that a
// crash or a power cut loses at most the last second of queue edits.
//
// Every change of the queue's rows (added, removed, moved, loaded, cleared)
// marks the file stale and arms the timer once; when it fires the queue is
// written. Changes while the timer runs do not re-arm it, so a queue run that
// removes ten thousand items writes the file about once a second, not ten
// thousand times. Status texts are not stored in the file and do not count.
// flush() writes at once (a run ended, the program closes); the destructor
// flushes too.
//
// Lives on the UI thread with the queue. The writes go through the save
// function given (normally the queue's SaveFile of the automatic file, which
// writes atomically and deletes the file once the queue is empty).
#include <functional>
#include <memory>

#include "store/transfer_queue.h"

namespace velkaro {

class UiTimer;

class QueueAutoSave : private QueueListener {
 public:
  static constexpr unsigned kDelayMs = 1000;

  using SaveFunction = std::function<QueueSaveResult()>;
  using TimerFactory = std::function<std::unique_ptr<UiTimer>(std::function<void()> fired)>;

  QueueAutoSave(TransferQueue& queue, SaveFunction save, const TimerFactory& makeTimer);
  ~QueueAutoSave() override;
  QueueAutoSave(const QueueAutoSave&) = delete;
  QueueAutoSave& operator=(const QueueAutoSave&) = delete;

  // Writes now when anything changed since the last write.
  void flush();
  bool stale() const { return stale_; }

  // The automatic file of the queue's program folder.
  static SaveFunction automaticFile(TransferQueue& queue);

 private:
  void queueChanged(const QueueChange& change) override;
  void timerFired();

  SaveFunction save_;
  std::unique_ptr<UiTimer> timer_;
  bool stale_ = false;
  bool armed_ = false;
  Subscription subscription_;
};

}  // namespace velkaro
