#pragma once
// "환경 설정": the pages "일반" and "고급" on tabs, with 확인 and 취소.
// Confirming checks every page that was shown, and on success each shown page
// stores its values and writes its keys; a page never shown writes nothing.
// A refused value keeps the sheet open on that field. Cancel changes nothing.
#include <QDialog>

#include "ui/dialogs/folder_picker.h"

class QTabWidget;

namespace velkaro {

struct AppSettings;
class CGeneralSet;
class CSpecialSet;
class SettingsPage;

class SettingsSheet : public QDialog {
  Q_OBJECT

 public:
  SettingsSheet(AppSettings& settings, QWidget* parent = nullptr, FolderPicker picker = pickFolder);

  void accept() override;

 private:
  void pageShown(int index);

  AppSettings& settings_;
  QTabWidget* tabs_;
  SettingsPage* pages_[2];
  bool shown_[2] = {true, false};
};

// The frame's settings command: the sheet, modally.
void runSettingsSheet(AppSettings& settings, QWidget* parent);

}  // namespace velkaro
