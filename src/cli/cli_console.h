#pragma once
// Standard output and standard error of velkaro-cli, shared by the UI thread
// (log lines, progress) and the main thread (results, messages). A progress
// line is drawn only on a terminal and is wiped before anything else is
// written, so that it never mixes with other output.
#include <mutex>
#include <string>
#include <string_view>

#include "engine/front_end/log_sink.h"
#include "engine/front_end/transfer_status.h"

namespace velkaro::cli {

class Console {
 public:
  // logAll: every log line, prefixed with its colour; otherwise only the red
  // ones (the errors), as they are. progress: whether a progress line may be
  // drawn (standard error is a terminal).
  Console(bool logAll, bool progress);

  void log(std::u16string_view text, LogColor color);
  // A message of the program's own on standard error: "velkaro-cli: text".
  void message(std::string_view text);
  // Result output on standard output (UTF-8, written as it is).
  void out(std::string_view text);

  bool progressEnabled() const { return progress_; }
  // Replaces the progress line.
  void showProgress(std::string_view line);
  // Wipes the progress line.
  void clearProgress();

 private:
  void wipeLocked();
  void writeErr(std::string_view text);

  std::mutex mutex_;
  bool logAll_;
  bool progress_;
  bool progressShown_ = false;
};

// The session log, written to the console.
class ConsoleLogSink : public LogSink {
 public:
  explicit ConsoleLogSink(Console& console) : console_(console) {}
  void append(std::u16string_view text, LogColor color) override { console_.log(text, color); }

 private:
  Console& console_;
};

// Transfer progress as one line on standard error.
class ConsoleTransferStatus : public TransferStatus {
 public:
  explicit ConsoleTransferStatus(Console& console) : console_(console) {}
  void beginTransfer() override;
  void showProgress(int percent, std::u16string_view bytesText,
                    std::u16string_view minimizedTitle) override;
  void showRate(std::u16string_view rateText) override;
  void endTransfer() override;

 private:
  void draw();

  Console& console_;
  std::u16string bytes_;
  std::u16string rate_;
  int percent_ = 0;
};

}  // namespace velkaro::cli
