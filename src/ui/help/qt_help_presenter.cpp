/*
 * Shows each help result as a modal dialog over the parent widget. Each call blocks in exec()
 * until the user closes the dialog, so callers get control back only after that.
 */
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/help_messages.h"
#include "ui/dialogs/upgrade_dialog.h"
#include "ui/help/help_presenter.h"

namespace velkaro {

UpgradeChoice QtHelpPresenter::offerUpgrade(const QString& versionText,
                                            const QString& releaseText) {
  // The dialog lives on the stack, so it is still there after exec() returns.
  UpgradeDialog dialog(versionText, releaseText, parent_);
  dialog.exec();
  // The pressed button is read only after exec() has returned, so it is the user's final choice.
  return dialog.choice();
}

void QtHelpPresenter::tellNoUpgrade() {
  makeHelpMessage(HelpMessage::NoUpgrade, parent_)->exec();
}

void QtHelpPresenter::tellCannotReachHomePage() {
  makeHelpMessage(HelpMessage::CannotReachHomePage, parent_)->exec();
}

void QtHelpPresenter::tellCannotOpen(const QString& text) {
  makeHelpMessage(HelpMessage::CannotOpen, parent_, text)->exec();
}

void QtHelpPresenter::showAbout() {
  AboutDialog dialog(parent_);
  dialog.exec();
}

}  // namespace velkaro
