/*
 * Builds the general settings page: retry count and delay, the e-mail text, and the download
 * folder with a browse button that calls the injected folder picker. Values flow from AppSettings
 * into the edits in the constructor. They are checked by check() in field order and copied back
 * and persisted by store() through saveGeneralSettings.
 */
#include "ui/settings/general_settings_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/strings_settings.h"
#include "store/app_settings.h"
#include "store/app_settings_store.h"
#include "ui/qt_text.h"

namespace velkaro {

CGeneralSet::CGeneralSet(const AppSettings& settings, FolderPicker picker, QWidget* parent)
    : SettingsPage(parent), picker_(std::move(picker)) {
  setObjectName(QStringLiteral("generalPage"));
  retry_ = digitsEdit(this, "retryEdit");
  retryTime_ = digitsEdit(this, "retryTimeEdit");
  email_ = new QLineEdit(this);
  email_->setObjectName(QStringLiteral("emailEdit"));
  download_ = new QLineEdit(this);
  download_->setObjectName(QStringLiteral("downloadEdit"));
  auto* browse = new QPushButton(toQString(str::kBrowseButton), this);
  browse->setObjectName(QStringLiteral("browseButton"));
  // Without auto-default, Enter on the page does not press Browse, and the sheet's default OK
  // button keeps it.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &CGeneralSet::browse);

  retry_->setText(QString::number(settings.retry));
  retryTime_->setText(QString::number(settings.retryTime));
  email_->setText(toQString(settings.email));
  download_->setText(toQString(settings.download));
  retry_->setMaximumWidth(80);
  retryTime_->setMaximumWidth(80);

  auto* grid = new QGridLayout;
  // Setting the buddy lets a label's mnemonic move focus to its field.
  auto label = [this](std::u16string_view text, QWidget* buddy) {
    auto* l = new QLabel(toQString(text), this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(str::kRetryLabel, retry_), 0, 0);
  grid->addWidget(retry_, 0, 1);
  grid->addWidget(new QLabel(toQString(str::kRetryUnit), this), 0, 2);
  grid->addWidget(label(str::kRetryTimeLabel, retryTime_), 1, 0);
  grid->addWidget(retryTime_, 1, 1);
  grid->addWidget(new QLabel(toQString(str::kSecondsUnit), this), 1, 2);
  // Column 3 takes the spare width, so the short number fields stay narrow while the e-mail edit
  // spans columns 1 to 3.
  grid->setColumnStretch(3, 1);
  grid->addWidget(label(str::kEMailLabel, email_), 2, 0);
  grid->addWidget(email_, 2, 1, 1, 3);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(download_, 1);
  folderRow->addWidget(browse);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addSpacing(8);
  top->addWidget(label(str::kDownloadLabel, download_));
  top->addLayout(folderRow);
  top->addStretch(1);
  // Tab order follows the visual order, with the Browse button last.
  setTabOrder(retry_, retryTime_);
  setTabOrder(retryTime_, email_);
  setTabOrder(email_, download_);
  setTabOrder(download_, browse);
}

void CGeneralSet::browse() {
  // An empty answer, such as a cancelled picker, keeps the current text.
  const QString chosen = picker_(this, download_->text());
  if (!chosen.isEmpty()) download_->setText(chosen);
}

std::optional<FieldProblem> CGeneralSet::check() const {
  int ignored = 0;
  // Checks run top to bottom and stop at the first problem, which is the one the sheet shows.
  if (auto problem = checkWholeNumber(retry_, 0, kMaxRetry, &ignored)) return problem;
  if (auto problem = checkWholeNumber(retryTime_, 0, kMaxRetryTime, &ignored)) return problem;
  if (auto problem = checkLength(email_, kMaxEMail)) return problem;
  return checkLength(download_, kMaxDownload);
}

void CGeneralSet::store(AppSettings& settings) const {
  settings.retry = retry_->text().trimmed().toInt();
  settings.retryTime = retryTime_->text().trimmed().toInt();
  settings.email = toU16(email_->text());
  settings.download = toU16(download_->text());
  saveGeneralSettings(settings);
}

}  // namespace velkaro
