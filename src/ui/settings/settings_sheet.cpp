/*
 * Builds the two-tab settings dialog around the general and advanced pages and commits them on OK.
 * Only pages flagged in shown_ take part; pageShown sets a flag when that tab becomes current. On
 * OK, a failing page is brought to the front with its problem and the dialog stays open. Otherwise
 * each flagged page stores its values and the dialog closes.
 */
#include "ui/settings/settings_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "res/strings_settings.h"
#include "ui/dialogs/run_modal.h"
#include "ui/qt_text.h"
#include "ui/settings/advanced_settings_page.h"
#include "ui/settings/general_settings_page.h"

namespace velkaro {

SettingsSheet::SettingsSheet(AppSettings& settings, QWidget* parent, FolderPicker picker)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("settingsSheet"));
  setWindowTitle(toQString(str::kSettingsTitle));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("settingsTabs"));
  pages_[0] = new CGeneralSet(settings, std::move(picker), tabs_);
  pages_[1] = new CSpecialSet(settings, tabs_);
  tabs_->addTab(pages_[0], toQString(str::kGeneralPage));
  tabs_->addTab(pages_[1], toQString(str::kAdvancedPage));
  connect(tabs_, &QTabWidget::currentChanged, this, &SettingsSheet::pageShown);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(toQString(str::kSettingsOk), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  auto* cancel = buttons->addButton(toQString(str::kSettingsCancel), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &SettingsSheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SettingsSheet::reject);

  auto* top = new QVBoxLayout(this);
  top->addWidget(tabs_);
  top->addWidget(buttons);
  resize(420, 340);
}

void SettingsSheet::pageShown(int index) {
  // Indexes outside the two pages, including -1 for no current tab, are ignored.
  if (index >= 0 && index < 2) shown_[index] = true;
}

void SettingsSheet::accept() {
  // Every flagged page is checked before any is stored, so one refused field leaves all settings
  // unchanged.
  for (int i = 0; i < 2; ++i) {
    if (!shown_[i]) continue;
    if (auto problem = pages_[i]->check()) {
      tabs_->setCurrentIndex(i);
      showFieldProblem(this, *problem);
      return;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (shown_[i]) pages_[i]->store(settings_);
  }
  QDialog::accept();
}

// The result of runModal is not used, and any changes have already been stored by accept().
void runSettingsSheet(AppSettings& settings, QWidget* parent) {
  // On the heap under its parent: should the parent go while the sheet is
  // open, the sheet goes with it.
  runModal(
      new SettingsSheet(settings, parent), [](SettingsSheet&) { return 0; }, 0);
}

}  // namespace velkaro
