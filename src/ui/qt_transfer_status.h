#pragma once
// The running transfer as the main window shows it: the status bar's progress
// bar and its bytes and rate panes, and the window title while the window is
// minimized.
//
// The session worker calls, per file of a queue run: beginTransfer, then any
// number of showProgress and showRate (at most every 100 or 500 ms, and none
// at all for a quick file), then endTransfer, whether the file succeeded or
// not. A stopped job ends the same way; endTransfer may come twice then (the
// stop command clears the status bar too), which is harmless. At the end of
// the run the frame calls restoreTitle.
//
// The title: while the window is minimized, each progress report puts the
// count and percentage ("1,234 [45%]") there, for the task bar. The normal
// title comes back when the transfer ends, so that a minimized window never
// keeps a finished file's count while the next one starts or a prompt waits,
// and at the next report after the window was restored.
#include <QString>

#include <functional>

#include "engine/front_end/transfer_status.h"

class QWidget;

namespace velkaro {

class MainStatusBar;

class QtTransferStatus : public TransferStatus {
 public:
  // The title the window has when no progress is in it; the frame decides it
  // (the program's name, and the server while connected). Without one, the
  // program's name.
  using NormalTitle = std::function<QString()>;

  QtTransferStatus(MainStatusBar& statusBar, QWidget& window, NormalTitle normalTitle);

  void beginTransfer() override;
  void showProgress(int percent, std::u16string_view bytesText,
                    std::u16string_view minimizedTitle) override;
  void showRate(std::u16string_view rateText) override;
  void endTransfer() override;

  // Puts the normal title back if a progress report replaced it.
  void restoreTitle();

 private:
  MainStatusBar& statusBar_;
  QWidget& window_;
  NormalTitle normalTitle_;
  bool titleReplaced_ = false;
};

}  // namespace velkaro
