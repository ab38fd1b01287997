/*
 * Writes everything that velkaro-cli prints. Every write to standard output or standard error
 * takes the one mutex and first wipes a progress line that is showing. ConsoleTransferStatus keeps
 * the last byte text, percent and rate text it was given, and it redraws the whole progress line
 * from them each time one of them changes.
 */
#include "cli/cli_console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/cli_text.h"

namespace velkaro::cli {

namespace {

// Loops because write may take only part of the text: each short write drops the prefix that was
// written and sends the rest, and a call interrupted by a signal (EINTR) is tried again.
void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed pipe: nothing more can be said there
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

Console::Console(bool logAll, bool progress) : logAll_(logAll), progress_(progress) {}

void Console::log(std::u16string_view text, LogColor color) {
  // Without logAll only red lines pass, and logOutputLines gets false, so those lines carry no
  // colour prefix.
  if (!logAll_ && color != LogColor::Red) return;
  std::string lines = logOutputLines(text, color, logAll_);
  if (lines.empty()) return;
  std::lock_guard lock(mutex_);
  wipeLocked();
  writeErr(lines);
}

void Console::message(std::string_view text) {
  // Messages quote server text (paths from a PWD reply, names).
  std::string line = "velkaro-cli: ";
  line += terminalText(text);
  if (line.back() != '\n') line += '\n';
  std::lock_guard lock(mutex_);
  wipeLocked();
  writeErr(line);
}

void Console::out(std::string_view text) {
  std::lock_guard lock(mutex_);
  wipeLocked();
  writeAll(STDOUT_FILENO, text);
}

void Console::showProgress(std::string_view line) {
  if (!progress_) return;
  std::lock_guard lock(mutex_);
  // A carriage return followed by erase-to-end-of-line redraws the line in place; progressShown_
  // tells the next write that it must wipe the line first.
  std::string text = "\r\x1b[K";
  text += terminalText(line);
  writeErr(text);
  progressShown_ = true;
}

void Console::clearProgress() {
  std::lock_guard lock(mutex_);
  wipeLocked();
}

void Console::wipeLocked() {
  if (!progressShown_) return;
  writeErr("\r\x1b[K");
  progressShown_ = false;
}

void Console::writeErr(std::string_view text) {
  writeAll(STDERR_FILENO, text);
}

// ---------------------------------------------------------------------------

void ConsoleTransferStatus::beginTransfer() {
  bytes_.clear();
  rate_.clear();
  percent_ = 0;
}

void ConsoleTransferStatus::showProgress(int percent, std::u16string_view bytesText,
                                         std::u16string_view /*minimizedTitle*/) {
  // Out-of-range percents are pinned to the ends, so 130 shows as 100 and -5 shows as 0.
  percent_ = std::clamp(percent, 0, 100);
  bytes_.assign(bytesText);
  draw();
}

void ConsoleTransferStatus::showRate(std::u16string_view rateText) {
  rate_.assign(rateText);
  draw();
}

void ConsoleTransferStatus::endTransfer() {
  console_.clearProgress();
  // Resets the stored texts, so the next transfer does not start from this one's numbers.
  beginTransfer();
}

void ConsoleTransferStatus::draw() {
  // Nothing is drawn before the first byte text arrives, so a rate that comes on its own shows no
  // line.
  if (bytes_.empty() || !console_.progressEnabled()) return;
  console_.showProgress(progressLine(bytes_, percent_, rate_));
}

}  // namespace velkaro::cli
