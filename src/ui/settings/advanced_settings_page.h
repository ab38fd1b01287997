#pragma once
// "고급": the action after a queue run (for this run of the program only),
// keep-alive, sounds, the passive box and the extensions sent in ASCII mode.
#include "ui/settings/settings_page.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace velkaro {

class CSpecialSet : public SettingsPage {
  Q_OBJECT

 public:
  static constexpr int kMaxKeepTime = 60;  // minutes
  static constexpr int kMaxAsciiFile = 256;

  explicit CSpecialSet(const AppSettings& settings, QWidget* parent = nullptr);

  std::optional<FieldProblem> check() const override;
  // All six values; KeepConnect, Bell, Passive, KeepTime and AsciiFile are
  // written, the after-transfer action stays in memory.
  void store(AppSettings& settings) const override;

 private:
  QButtonGroup* afterTransfer_;
  QCheckBox* keepConnect_;
  QLineEdit* keepTime_;
  QCheckBox* bell_;
  QCheckBox* passive_;
  QLineEdit* asciiFile_;
};

}  // namespace velkaro
