#include "engine/transfer/transfer_progress.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "store/size_text.h"

namespace velkaro {

namespace {

std::u16string widen(const char* ascii) {
  std::u16string out;
  for (const char* p = ascii; *p; ++p) out.push_back(static_cast<char16_t>(*p));
  return out;
}

// Whole seconds, cut toward zero. A crawling transfer of a huge file can
// give absurd times; they are capped instead of overflowing.
std::uint64_t wholeSeconds(double seconds) {
  constexpr double kCap = 1e12;
  if (!(seconds > 0)) return 0;  // also NaN
  if (seconds >= kCap) return static_cast<std::uint64_t>(kCap);
  return static_cast<std::uint64_t>(seconds);
}

}  // namespace

std::u16string progressBytesText(std::uint64_t transferred) {
  return formatSizeText(transferred) + u" bytes";
}

std::u16string progressTitleText(std::uint64_t transferred, int percent) {
  char tail[32];
  std::snprintf(tail, sizeof tail, " [%d%%]", percent);
  return formatSizeText(transferred) + widen(tail);
}

std::u16string rateText(std::uint64_t bytes, std::uint64_t millis, std::uint64_t remaining) {
  const double seconds = static_cast<double>(millis) * 0.001;
  const double b = static_cast<double>(bytes);
  const double r = static_cast<double>(remaining);
  char rate[64];
  double left;
  if (bytes >= 1048576) {
    double mbs = b / 1048576.0 / seconds;
    left = r / 1048576.0 / mbs;
    std::snprintf(rate, sizeof rate, "%0.1f MB/s", mbs);
  } else if (bytes >= 1024) {
    double kbs = b / 1024.0 / seconds;
    left = r / 1024.0 / kbs;
    std::snprintf(rate, sizeof rate, "%0.1f KB/s", kbs);
  } else {
    double bps = b * 8.0 / seconds;
    left = r * 8.0 / bps;
    std::snprintf(rate, sizeof rate, "%" PRIu64 " bps", wholeSeconds(bps));
  }
  std::uint64_t s = wholeSeconds(left);
  char text[128];
  std::snprintf(text, sizeof text, "%s  %" PRIu64 ":%02u:%02u", rate, s / 3600,
                static_cast<unsigned>(s % 3600 / 60), static_cast<unsigned>(s % 60));
  return widen(text);
}

ProgressMeter::ProgressMeter(Direction direction, std::uint64_t offset, std::uint64_t expected,
                             std::int64_t nowMs)
    : direction_(direction),
      expected_(expected),
      transferred_(offset),
      remaining_(expected > offset ? expected - offset : 0),
      stampMs_(nowMs) {
  const bool large = remaining_ >= kLargeTransfer;
  progressInterval_ = large ? 500 : 100;
  rateInterval_ = large ? 1000 : 100;
}

ProgressUpdate ProgressMeter::step(std::size_t count, std::int64_t nowMs) {
  transferred_ += count;
  rateBytes_ += count;
  // A file that grew beyond the size it was queued with has nothing left,
  // rather than wrapping around to an enormous remainder.
  remaining_ = remaining_ > count ? remaining_ - count : 0;

  ProgressUpdate update;
  const std::int64_t elapsed = nowMs - stampMs_;
  if (elapsed < progressInterval_) return update;
  stampMs_ = nowMs;
  rateMs_ += static_cast<std::uint64_t>(elapsed);
  update.progress = true;
  update.transferred = transferred_;
  // An empty expected size only happens for an empty upload; it is complete.
  std::uint64_t percent =
      expected_ == 0 ? 100
                     : transferred_ / expected_ * 100 + transferred_ % expected_ * 100 / expected_;
  update.percent = percent > 100 ? 100 : static_cast<int>(percent);

  if (rateMs_ < static_cast<std::uint64_t>(rateInterval_)) return update;
  update.rate = true;
  update.rateText = rateText(rateBytes_, rateMs_, remaining_);
  // A download shows the rate of the last interval; an upload the average
  // since it started.
  if (direction_ == Direction::Download) {
    rateBytes_ = 0;
    rateMs_ = 0;
  }
  return update;
}

std::int64_t progressClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace velkaro
