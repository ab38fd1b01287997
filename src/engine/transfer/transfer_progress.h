#pragma once
// Progress bookkeeping of one transfer and the texts shown for it. Pure: the
// caller passes the clock, so the texts and their timing can be checked
// without a network or real time.
#include <cstddef>
#include <cstdint>
#include <string>

namespace velkaro {

// "1,234,567 bytes": the transferred count for the status bar's transfer pane.
std::u16string progressBytesText(std::uint64_t transferred);
// "1,234,567 [45%]": the main window's title while it is minimized.
std::u16string progressTitleText(std::uint64_t transferred, int percent);
// "1.5 MB/s  0:01:05", "12.0 KB/s  0:00:03" or "4096 bps  0:00:01": the rate
// of `bytes` moved in `millis` milliseconds and the time `remaining` bytes
// will take at that rate. millis must not be 0.
std::u16string rateText(std::uint64_t bytes, std::uint64_t millis, std::uint64_t remaining);

struct ProgressUpdate {
  bool progress = false;  // report transferred and percent
  std::uint64_t transferred = 0;
  int percent = 0;    // 0..100
  bool rate = false;  // report rateText
  std::u16string rateText;
};

class ProgressMeter {
 public:
  enum class Direction { Download, Upload };

  // Transfers of 10 000 bytes or more report progress every 500 ms and the
  // rate every second; smaller ones every 100 ms, so that they show at all.
  static constexpr std::uint64_t kLargeTransfer = 10000;

  // expected is the size of the whole file; the count starts at offset.
  ProgressMeter(Direction direction, std::uint64_t offset, std::uint64_t expected,
                std::int64_t nowMs);

  // Counts a chunk that just moved and says what to report now, if anything.
  ProgressUpdate step(std::size_t count, std::int64_t nowMs);

  std::uint64_t transferred() const { return transferred_; }
  std::uint64_t remaining() const { return remaining_; }
  int progressIntervalMs() const { return progressInterval_; }
  int rateIntervalMs() const { return rateInterval_; }

 private:
  Direction direction_;
  std::uint64_t expected_;
  std::uint64_t transferred_;
  std::uint64_t remaining_;
  std::int64_t stampMs_;
  std::uint64_t rateMs_ = 0;
  std::uint64_t rateBytes_ = 0;
  int progressInterval_;
  int rateInterval_;
};

// Milliseconds of a monotonic clock, for ProgressMeter.
std::int64_t progressClockMs();

}  // namespace velkaro
