#pragma once
// "업그레이드": a newer program is available. Shows the version and release
// texts from the version file and offers to download it or to open the home
// page; either button closes the dialog, Esc closes it without a choice.
#include <QDialog>
#include <QString>

namespace velkaro {

enum class UpgradeChoice { None, Download, HomePage };

class UpgradeDialog : public QDialog {
  Q_OBJECT

 public:
  // The texts are shown as plain text, cut short with "…" when too wide.
  UpgradeDialog(const QString& versionText, const QString& releaseText, QWidget* parent = nullptr);

  UpgradeChoice choice() const { return choice_; }

 private:
  void choose(UpgradeChoice choice);

  UpgradeChoice choice_ = UpgradeChoice::None;
};

}  // namespace velkaro
