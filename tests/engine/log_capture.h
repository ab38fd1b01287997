#pragma once
// A log sink that keeps every appended line with its colour, for checks of
// what the engine logged.
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/front_end/log_sink.h"
#include "platform/codepage.h"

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
  std::vector<std::u16string> texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> out;
    for (const auto& line : lines_) out.push_back(line.first);
    return out;
  }
  bool contains(std::u16string_view text, LogColor color) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
      if (line.first == text && line.second == color) return true;
    }
    return false;
  }
  // All log text in one string, for substring checks.
  std::u16string joined() const {
    std::lock_guard lock(mutex_);
    std::u16string all;
    for (const auto& line : lines_) all += line.first;
    return all;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::u16string, LogColor>> lines_;
};

}  // namespace velkaro::test
