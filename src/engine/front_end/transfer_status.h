#pragma once
// Where a running transfer shows itself: the status bar's progress bar, its
// transfer and rate panes, and the main window's title while the window is
// minimized. The GUI implements it; tests record the calls. Every method is
// called on the UI thread (the engine goes through UiDispatcher::call).
#include <string_view>

namespace velkaro {

class TransferStatus {
 public:
  virtual ~TransferStatus() = default;

  // Before a transfer: progress bar at 0 and shown.
  virtual void beginTransfer() = 0;
  // percent is 0..100 (progress bar); bytesText is "1,234 bytes" for the
  // transfer pane; minimizedTitle ("1,234 [45%]") becomes the window title
  // only while the main window is minimized.
  virtual void showProgress(int percent, std::u16string_view bytesText,
                            std::u16string_view minimizedTitle) = 0;
  // "1.5 MB/s  0:01:05" for the rate pane.
  virtual void showRate(std::u16string_view rateText) = 0;
  // After a transfer, and when a job is stopped: both panes emptied, progress
  // bar reset.
  virtual void endTransfer() = 0;
};

}  // namespace velkaro
