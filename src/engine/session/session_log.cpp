/*
 * Collects the session log's lines from any thread and delivers them to the sink on the UI thread
 * in the order they were written. A worker line joins a shared batch under its mutex. Only the
 * first line after a delivery posts a task, and that task delivers everything waiting when it
 * runs. On the UI thread, waiting lines go first and the new line follows directly. Posted tasks
 * hold the batch by shared_ptr, and the destructor marks it closed, so a late task drops its lines
 * instead of touching the sink.
 */
#include "engine/session/session_log.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/session/session_error.h"
#include "platform/codepage.h"
#include "res/strings_engine.h"
#include "store/app_settings.h"

namespace velkaro {

struct SessionLog::Batch {
  explicit Batch(LogSink& logSink) : sink(logSink) {}
  // On the UI thread: every waiting line into the sink, in order.
  void deliver() {
    // Swapped under the lock and written outside it, so the worker can keep queuing while the sink
    // is busy.
    std::vector<std::pair<std::u16string, LogColor>> lines;
    {
      std::lock_guard lock(mutex);
      lines.swap(waiting);
      // Cleared under the same lock as the swap, so a line added later posts a fresh task and none
      // is stranded.
      deliveryQueued = false;
      if (closed) return;
    }
    for (const auto& [text, color] : lines) sink.append(text, color);
  }

  LogSink& sink;
  std::mutex mutex;
  std::vector<std::pair<std::u16string, LogColor>> waiting;
  bool deliveryQueued = false;
  bool closed = false;  // the log is gone; the sink may be too
};

SessionLog::SessionLog(UiDispatcher& ui, LogSink& sink, const AppSettings& settings, Beeper beeper)
    : ui_(ui),
      sink_(sink),
      batch_(std::make_shared<Batch>(sink)),
      settings_(settings),
      beeper_(std::move(beeper)) {}

SessionLog::~SessionLog() {
  flush();
  std::lock_guard lock(batch_->mutex);
  batch_->closed = true;
}

bool SessionLog::flush() {
  // The task holds its own reference to the batch, and the result is whether the UI thread took
  // the call.
  return ui_.call([batch = batch_] { batch->deliver(); });
}

void SessionLog::append(std::u16string_view text, LogColor color) {
  if (ui_.onUiThread()) {
    // Earlier worker lines are delivered first so that this line cannot overtake them.
    batch_->deliver();
    sink_.append(text, color);
    return;
  }
  bool queueDelivery = false;
  {
    std::lock_guard lock(batch_->mutex);
    batch_->waiting.emplace_back(text, color);
    // Example: three worker lines before the UI thread runs. The first posts a task, the other two
    // only queue, and that one task delivers all three.
    queueDelivery = !batch_->deliveryQueued;
    batch_->deliveryQueued = true;
  }
  if (queueDelivery) ui_.post([batch = batch_] { batch->deliver(); });
}

void SessionLog::line(std::string_view narrow, LogColor color) {
  append(toWide(narrow, serverCodePage(settings_.useUtf8)), color);
}

void SessionLog::error(int code) {
  std::u16string_view message = sessionErrorMessage(code);
  if (!message.empty()) append(message, LogColor::Red);
  if (code == kErrRestRefused || code == kErrAppendRefused) beep(BeepKind::Exclamation);
}

void SessionLog::beep(BeepKind kind) {
  if (!settings_.bell || !beeper_) return;
  // The call waits for the UI thread, so the by-reference capture of kind stays valid.
  ui_.call([&] { beeper_(kind); });
}

std::u16string_view sessionErrorMessage(int code) {
  switch (code) {
    case kErrConnect: return str::kConnectFailed;
    case kErrPeerClosed: return str::kConnectionClosed;
    case kErrHostNotFound: return str::kHostNotFound;
    case kErrSocketCreate: return str::kSocketCreateFailed;
    case kErrReceive: return str::kSocketReceiveError;
    case kErrTimeout: return str::kTimedOut;
    case kErrRestRefused: return str::kNoResumeDownload;
    case kErrRetrRefused: return str::kRetrRefused;
    case kErrAppendRefused: return str::kNoResumeUpload;
    case kErrListingTooLarge: return str::kListingTooLarge;
    // Codes with no case, such as kErrAborted, get no message, and error() logs nothing for them.
    default: return {};
  }
}

}  // namespace velkaro
