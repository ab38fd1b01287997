/*
 * Forwards the worker's transfer reports to the status bar and, while the window is minimized, to
 * the window title. titleReplaced_ records that the title currently holds progress, so
 * restoreTitle rewrites the title only once after each replacement.
 */
#include "ui/qt_transfer_status.h"

#include <QWidget>

#include "res/strings_ui.h"
#include "ui/main_status_bar.h"
#include "ui/qt_text.h"

namespace velkaro {

QtTransferStatus::QtTransferStatus(MainStatusBar& statusBar, QWidget& window,
                                   NormalTitle normalTitle)
    : statusBar_(statusBar), window_(window), normalTitle_(std::move(normalTitle)) {}

void QtTransferStatus::beginTransfer() {
  statusBar_.startProgress();
}

void QtTransferStatus::showProgress(int percent, std::u16string_view bytesText,
                                    std::u16string_view minimizedTitle) {
  statusBar_.setProgress(percent);
  statusBar_.setTransferText(toQString(bytesText));
  if (window_.isMinimized()) {
    window_.setWindowTitle(toQString(minimizedTitle));
    // Setting the flag marks that the next restoreTitle must put the normal title back.
    titleReplaced_ = true;
  } else {
    restoreTitle();
  }
}

void QtTransferStatus::showRate(std::u16string_view rateText) {
  statusBar_.setRateText(toQString(rateText));
}

void QtTransferStatus::endTransfer() {
  statusBar_.clearTransfer();
  restoreTitle();
}

void QtTransferStatus::restoreTitle() {
  // The early return keeps repeated calls, such as the second endTransfer after a stop, from
  // setting the title again when nothing replaced it.
  if (!titleReplaced_) return;
  titleReplaced_ = false;
  window_.setWindowTitle(normalTitle_ ? normalTitle_() : toQString(str::kAppTitle));
}

}  // namespace velkaro
