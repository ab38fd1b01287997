#pragma once
// What the control-connection tests share: a log that records every line with
// its colour, and a connection wired to it through a real UI-thread
// dispatcher.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/ftp_connection.h"
#include "engine/log_sink.h"
#include "engine/session_log.h"
#include "engine/task_queue_dispatcher.h"
#include "platform/codepage.h"
#include "store/app_settings.h"

namespace velkaro::test {

class LogCapture : public LogSink {
 public:
  void append(std::u16string_view text, LogColor color) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(std::u16string(text), color);
  }
  std::vector<std::pair<std::u16string, LogColor>> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The lines of one colour, as UTF-8 for readable failure messages.
  std::vector<std::string> linesIn(LogColor color) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [text, c] : lines_) {
      if (c == color) out.push_back(toUtf8(text));
    }
    return out;
  }
  // Everything logged, as UTF-8.
  std::string all() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& line : lines_) out += toUtf8(line.first);
    return out;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::u16string, LogColor>> lines_;
};

// A connection whose log lines go through a dispatcher thread into a
// LogCapture, as they would go to the log window.
struct ConnectionRig {
  TaskQueueDispatcher ui;
  LogCapture sink;
  AppSettings settings;
  SessionLog log{ui, sink, settings};
  FtpConnection connection{log};
};

}  // namespace velkaro::test
