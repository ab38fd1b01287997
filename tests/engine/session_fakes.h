#pragma once
// Recording stand-ins for what the session engine talks to on the UI side.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/front_end/log_sink.h"
#include "engine/front_end/remote_pane_link.h"
#include "engine/front_end/session_host.h"
#include "engine/front_end/session_prompts.h"
#include "engine/front_end/ui_timer.h"
#include "engine/session/session_log.h"
#include "log_capture.h"

namespace velkaro::test::session {

// Keeps every appended log line with its colour.
using RecordingLogSink = LogCapture;

// Records beeps handed to SessionLog.
struct BeepRecord {
  std::mutex mutex;
  std::vector<BeepKind> beeps;
  SessionLog::Beeper beeper() {
    return [this](BeepKind kind) {
      std::lock_guard lock(mutex);
      beeps.push_back(kind);
    };
  }
  std::vector<BeepKind> all() {
    std::lock_guard lock(mutex);
    return beeps;
  }
};

// A timer the test fires by hand.
class FakeTimer : public UiTimer {
 public:
  void start(unsigned ms) override {
    armed = true;
    lastMs = ms;
    ++starts;
  }
  void stop() override { armed = false; }

  bool armed = false;
  unsigned lastMs = 0;
  int starts = 0;
};

// The main frame as the worker sees it: records what was posted and called.
class RecordingHost : public SessionHost {
 public:
  struct Finished {
    SessionJobKind kind;
    int result;
  };

  void jobFinished(SessionJobKind kind, int result) override {
    std::lock_guard lock(mutex_);
    finished_.push_back({kind, result});
    events_.push_back("finished");
    cv_.notify_all();
  }
  void refreshRemote() override {
    std::lock_guard lock(mutex_);
    events_.push_back("refresh");
  }
  void disconnectCommand() override {
    std::lock_guard lock(mutex_);
    events_.push_back("disconnect");
    cv_.notify_all();
  }
  void setConnectedTitle(std::u16string_view title) override {
    std::lock_guard lock(mutex_);
    title_ = title;
  }
  void clearSearchResults() override {
    std::lock_guard lock(mutex_);
    events_.push_back("clearSearchResults");
  }

  // Waits until `count` jobs have finished in all; returns the last one.
  Finished waitFinished(std::size_t count) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::seconds(60), [&] { return finished_.size() >= count; })) {
      return {SessionJobKind::Unused13, -1};
    }
    return finished_[count - 1];
  }
  bool waitEvent(const std::string& name) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(30), [&] {
      for (const auto& e : events_) {
        if (e == name) return true;
      }
      return false;
    });
  }
  std::size_t finishedCount() {
    std::lock_guard lock(mutex_);
    return finished_.size();
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::u16string title() {
    std::lock_guard lock(mutex_);
    return title_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Finished> finished_;
  std::vector<std::string> events_;
  std::u16string title_;
};

// The remote pane's state as the worker changes it.
class RecordingRemotePane : public RemotePaneLink {
 public:
  void repaint() override { record("repaint"); }
  void clearRows() override { record("clearRows"); }
  void clearFolderHistory() override { record("clearFolderHistory"); }
  void clearSearchWord() override { record("clearSearchWord"); }
  void setCurrentPath(std::u16string_view path) override {
    std::lock_guard lock(mutex_);
    path_ = path;
    calls_.push_back("setCurrentPath");
  }
  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  int count(const std::string& name) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& c : calls_) n += c == name;
    return n;
  }
  std::u16string path() {
    std::lock_guard lock(mutex_);
    return path_;
  }

 private:
  void record(const char* name) {
    std::lock_guard lock(mutex_);
    calls_.push_back(name);
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::u16string path_;
};

// Answers the password prompt from the test.
class ScriptedPrompts : public SessionPrompts {
 public:
  std::u16string askPassword() override {
    ++passwordAsked;
    return password;
  }
  std::u16string password;
  int passwordAsked = 0;  // only touched on the UI thread and after jobs end
};

}  // namespace velkaro::test::session
