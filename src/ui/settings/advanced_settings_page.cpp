/*
 * Builds the advanced settings page and moves its six values between the widgets and AppSettings.
 * The constructor fills the widgets, check() validates the keep-alive minutes and the length of
 * the ASCII extension list, and store() copies every value back before calling
 * saveAdvancedSettings. The after-transfer radio buttons are numbered by their order in the
 * choices table, and those numbers are cast directly to and from AfterTransferAction.
 */
#include "ui/settings/advanced_settings_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "res/strings_settings.h"
#include "store/app_settings.h"
#include "store/app_settings_store.h"
#include "ui/qt_text.h"

namespace velkaro {
namespace {

QCheckBox* checkBox(QWidget* parent, std::u16string_view text, const char* name, bool on) {
  auto* box = new QCheckBox(toQString(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

}  // namespace

CSpecialSet::CSpecialSet(const AppSettings& settings, QWidget* parent) : SettingsPage(parent) {
  setObjectName(QStringLiteral("advancedPage"));
  auto* group = new QGroupBox(toQString(str::kAfterTransferGroup), this);
  afterTransfer_ = new QButtonGroup(this);
  auto* groupRows = new QVBoxLayout(group);
  const std::pair<std::u16string_view, const char*> choices[] = {
      {str::kAfterNone, "afterNone"},
      {str::kAfterDisconnect, "afterDisconnect"},
      {str::kAfterShutDown, "afterShutDown"}};
  // Ids run 0, 1, 2 in table order. The casts in the constructor and store() depend on these ids
  // matching the enum's values.
  int id = 0;
  for (const auto& [text, name] : choices) {
    auto* radio = new QRadioButton(toQString(text), group);
    radio->setObjectName(QString::fromLatin1(name));
    afterTransfer_->addButton(radio, id++);
    groupRows->addWidget(radio);
  }
  afterTransfer_->button(static_cast<int>(settings.afterTransferAction))->setChecked(true);

  keepConnect_ = checkBox(this, str::kKeepConnectBox, "keepConnectBox", settings.keepConnect);
  keepTime_ = digitsEdit(this, "keepTimeEdit");
  keepTime_->setText(QString::number(settings.keepTime));
  keepTime_->setMaximumWidth(60);
  bell_ = checkBox(this, str::kBellBox, "bellBox", settings.bell);
  passive_ = checkBox(this, str::kPassiveSettingBox, "passiveBox", settings.passive);
  asciiFile_ = new QLineEdit(toQString(settings.asciiFile), this);
  asciiFile_->setObjectName(QStringLiteral("asciiFileEdit"));

  auto* keepRow = new QHBoxLayout;
  keepRow->addWidget(keepConnect_);
  keepRow->addSpacing(16);
  auto* keepLabel = new QLabel(toQString(str::kKeepTimeLabel), this);
  keepLabel->setBuddy(keepTime_);
  keepRow->addWidget(keepLabel);
  keepRow->addWidget(keepTime_);
  keepRow->addWidget(new QLabel(toQString(str::kMinutesUnit), this));
  keepRow->addStretch(1);
  auto* asciiLabel = new QLabel(toQString(str::kAsciiFileLabel), this);
  asciiLabel->setBuddy(asciiFile_);

  auto* top = new QVBoxLayout(this);
  top->addWidget(group);
  top->addLayout(keepRow);
  top->addWidget(bell_);
  top->addWidget(passive_);
  top->addSpacing(8);
  top->addWidget(asciiLabel);
  top->addWidget(asciiFile_);
  top->addStretch(1);
}

std::optional<FieldProblem> CSpecialSet::check() const {
  int ignored = 0;
  // Keep-alive must be a whole number from 0 to 60. The ASCII list length is tested only if that
  // passes, so the first problem found is the one reported.
  if (auto problem = checkWholeNumber(keepTime_, 0, kMaxKeepTime, &ignored)) return problem;
  return checkLength(asciiFile_, kMaxAsciiFile);
}

void CSpecialSet::store(AppSettings& settings) const {
  settings.afterTransferAction = static_cast<AfterTransferAction>(afterTransfer_->checkedId());
  settings.keepConnect = keepConnect_->isChecked();
  // check() has already limited the text to at most nine digits within 0 to 60, so toInt cannot
  // overflow here.
  settings.keepTime = keepTime_->text().trimmed().toInt();
  settings.bell = bell_->isChecked();
  settings.passive = passive_->isChecked();
  settings.asciiFile = toU16(asciiFile_->text());
  saveAdvancedSettings(settings);
}

}  // namespace velkaro
