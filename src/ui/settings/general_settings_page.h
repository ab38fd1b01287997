#pragma once
// "일반": connection retries, the anonymous password and the default
// download folder.
#include "ui/dialogs/folder_picker.h"
#include "ui/settings/settings_page.h"

class QLineEdit;

namespace velkaro {

class CGeneralSet : public SettingsPage {
  Q_OBJECT

 public:
  static constexpr int kMaxRetry = 100;
  static constexpr int kMaxRetryTime = 90000;  // seconds
  static constexpr int kMaxEMail = 256;
  static constexpr int kMaxDownload = 500;

  CGeneralSet(const AppSettings& settings, FolderPicker picker, QWidget* parent = nullptr);

  std::optional<FieldProblem> check() const override;
  // Retry, RetryTime, EMail and Download. The folder is neither created nor
  // tested here.
  void store(AppSettings& settings) const override;

 private:
  void browse();

  FolderPicker picker_;
  QLineEdit* retry_;
  QLineEdit* retryTime_;
  QLineEdit* email_;
  QLineEdit* download_;
};

}  // namespace velkaro
