#pragma once
// What the help commands show the user. The window's implementation shows
// modal dialogs; tests record the calls and answer from a script.
#include <QString>

#include "ui/dialogs/upgrade_dialog.h"

namespace velkaro {

class HelpPresenter {
 public:
  virtual ~HelpPresenter() = default;

  // A newer program is offered; which button the user pressed.
  virtual UpgradeChoice offerUpgrade(const QString& versionText, const QString& releaseText) = 0;
  virtual void tellNoUpgrade() = 0;
  // Every failure of the upgrade check.
  virtual void tellCannotReachHomePage() = 0;
  // The desktop could not open the help page or an address; `text` says which.
  virtual void tellCannotOpen(const QString& text) = 0;
  virtual void showAbout() = 0;
};

// Modal dialogs over `parent`.
class QtHelpPresenter final : public HelpPresenter {
 public:
  explicit QtHelpPresenter(QWidget* parent) : parent_(parent) {}

  UpgradeChoice offerUpgrade(const QString& versionText, const QString& releaseText) override;
  void tellNoUpgrade() override;
  void tellCannotReachHomePage() override;
  void tellCannotOpen(const QString& text) override;
  void showAbout() override;

 private:
  QWidget* parent_;
};

}  // namespace velkaro
