/*
 * Both dialog models share one shape. open arms the timer unless the model is already finished,
 * and each way of ending calls a private finish that stops the timer, stores the answer and sets
 * finished_. Every input after that is ignored. A file-exists dialog ends with None when closed
 * and with Resume on timeout; an after-transfer dialog ends unconfirmed when closed and confirmed
 * on timeout.
 */
#include "engine/queue/queue_dialogs.h"

#include "engine/front_end/ui_timer.h"
#include "engine/listing/text_pattern.h"
#include "res/strings_queue_run.h"

namespace velkaro {

// --- File exists -------------------------------------------------------------

FileExistsDialogModel::FileExistsDialogModel(FileExistsQuestion question, UiTimer& timer)
    : question_(std::move(question)), timer_(timer) {}

void FileExistsDialogModel::open() {
  if (!finished_) timer_.start(kPromptSelfConfirmMs);
}

std::u16string FileExistsDialogModel::text() const {
  return fillPattern(str::kFileExistsText, {std::u16string_view(question_.fileName)});
}

std::u16string_view FileExistsDialogModel::resumeLabel() const {
  return question_.direction == TransferDirection::Upload ? str::kFileExistsResumeUpload
                                                          : str::kFileExistsResumeDownload;
}

bool FileExistsDialogModel::resumeEnabled() const {
  // Ticking apply-to-all enables resume even when this particular file cannot be resumed.
  return question_.resumePossible || applyToAll_;
}

void FileExistsDialogModel::setApplyToAll(bool on) {
  if (!finished_) applyToAll_ = on;
}

bool FileExistsDialogModel::press(FileExistsChoice choice) {
  if (finished_ || choice == FileExistsChoice::None) return false;
  // Resume is refused while it is disabled, so the dialog stays open and the call returns false.
  if (choice == FileExistsChoice::Resume && !resumeEnabled()) return false;
  finish(choice);
  return true;
}

void FileExistsDialogModel::close() {
  if (!finished_) finish(FileExistsChoice::None);
}

void FileExistsDialogModel::timerFired() {
  // Unlike press, this path skips the resumeEnabled check.
  if (!finished_) finish(FileExistsChoice::Resume);
}

void FileExistsDialogModel::finish(FileExistsChoice choice) {
  // Stopping the timer first keeps a pending timeout from firing into a finished model.
  timer_.stop();
  choice_ = choice;
  finished_ = true;
}

// --- After transfer ----------------------------------------------------------

AfterTransferDialogModel::AfterTransferDialogModel(AfterTransferQuestion question, UiTimer& timer)
    : question_(question), timer_(timer) {}

void AfterTransferDialogModel::open() {
  if (!finished_) timer_.start(kPromptSelfConfirmMs);
}

std::u16string_view AfterTransferDialogModel::text() const {
  return question_ == AfterTransferQuestion::ShutDown ? str::kShutdownAfterText
                                                      : str::kDisconnectAfterText;
}

void AfterTransferDialogModel::answer(bool yes) {
  if (!finished_) finish(yes);
}

void AfterTransferDialogModel::close() {
  if (!finished_) finish(false);
}

void AfterTransferDialogModel::timerFired() {
  if (!finished_) finish(true);
}

void AfterTransferDialogModel::finish(bool confirmed) {
  timer_.stop();
  confirmed_ = confirmed;
  finished_ = true;
}

}  // namespace velkaro
