/*
 * Each question opens its own dialog over the stored window. It passes runModal a reader for the
 * answer along with a default answer: an empty FileExistsAnswer, an empty path, or false.
 */
#include "ui/qt_queue_prompts.h"

#include "ui/dialogs/after_transfer_dialog.h"
#include "ui/dialogs/file_exists_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/run_modal.h"

namespace velkaro {

// parent_ is a QPointer, so it reads as null once the window has been destroyed.
QtQueuePrompts::QtQueuePrompts(QWidget* parent) : parent_(parent) {}

FileExistsAnswer QtQueuePrompts::askFileExists(const FileExistsQuestion& question) {
  return runModal(
      new FileExistsDialog(question, parent_),
      [](const FileExistsDialog& dialog) { return dialog.answer(); }, FileExistsAnswer{});
}

std::u16string QtQueuePrompts::askRename(std::u16string_view path) {
  return runModal(
      new RenameDialog(path, parent_), [](const RenameDialog& dialog) { return dialog.newPath(); },
      std::u16string());
}

bool QtQueuePrompts::confirmAfterTransfer(AfterTransferQuestion question) {
  return runModal(
      new AfterTransferDialog(question, parent_),
      [](const AfterTransferDialog& dialog) { return dialog.confirmed(); }, false);
}

}  // namespace velkaro
