/*
 * Builds the site-details group box: line edits and check boxes on a grid, each wired to report
 * user edits through fieldEdited as an element name plus its stored text. showRecord fills every
 * control with showing_ raised, so the textChanged and toggled handlers stay silent while the
 * program, not the user, sets values. load and clear wrap showRecord, switch the controls on or
 * off and set loaded_, while record reads the controls back into a SiteRecord. The password is
 * encoded before it is reported, and the port is reported only once portProblem finds nothing
 * wrong.
 */
#include "ui/sites/site_fields_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "res/strings_sites.h"
#include "store/stored_password.h"
#include "ui/qt_text.h"

namespace velkaro {
namespace {

// Creates an edit whose typed length is capped at maxChars and whose object name is taken from the
// Latin-1 name.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxChars) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxChars);
  return edit;
}

QCheckBox* checkBox(QWidget* parent, std::u16string_view text, const char* name) {
  auto* box = new QCheckBox(toQString(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

SiteFieldsForm::SiteFieldsForm(FolderPicker picker, QString defaultFolder, QWidget* parent)
    : QGroupBox(toQString(str::kSiteInfoGroup), parent),
      picker_(std::move(picker)),
      defaultFolder_(std::move(defaultFolder)) {
  setObjectName(QStringLiteral("siteFields"));
  address_ = lineEdit(this, "addressEdit", kMaxShortField);
  userId_ = lineEdit(this, "userIdEdit", kMaxShortField);
  password_ = lineEdit(this, "passwordEdit", kMaxShortField);
  password_->setEchoMode(QLineEdit::Password);
  showPassword_ = checkBox(this, str::kShowPassword, "showPasswordBox");
  // Nine digits at most, and the validator admits only digits, so the text always fits an int for
  // toInt (999999999 is below 2147483647); the 1 to 65535 range is left to portProblem.
  port_ = lineEdit(this, "portEdit", 9);
  port_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), port_));
  port_->setMaximumWidth(80);
  remotePath_ = lineEdit(this, "remotePathEdit", kMaxPathField);
  localPath_ = lineEdit(this, "localPathEdit", kMaxPathField);
  browse_ = new QPushButton(toQString(str::kBrowseEllipsis), this);
  browse_->setObjectName(QStringLiteral("localPathButton"));
  // With autoDefault off, Enter is not caught by this button when it has focus and goes to the
  // dialog's default button instead.
  browse_->setAutoDefault(false);
  browse_->setMaximumWidth(32);
  anonymous_ = checkBox(this, str::kAnonymousBox, "anonymousBox");
  relative_ = checkBox(this, str::kRelativeBox, "relativeBox");
  noCache_ = checkBox(this, str::kNoCacheBox, "noCacheBox");
  passive_ = checkBox(this, str::kPassiveBox, "passiveBox");
  utf8_ = checkBox(this, str::kUtf8Box, "utf8Box");

  auto* grid = new QGridLayout(this);
  // Places only the label, in column 0, with the field as its buddy so the label's mnemonic moves
  // focus to the field; each caller places the field itself because the spans differ from row to
  // row.
  auto row = [&](int r, std::u16string_view text, QWidget* field) {
    auto* label = new QLabel(toQString(text), this);
    label->setBuddy(field);
    grid->addWidget(label, r, 0);
  };
  row(0, str::kAddressLabel, address_);
  grid->addWidget(address_, 0, 1, 1, 2);
  row(1, str::kUserIdLabel, userId_);
  grid->addWidget(userId_, 1, 1, 1, 2);
  row(2, str::kSitePasswordLabel, password_);
  grid->addWidget(password_, 2, 1);
  grid->addWidget(showPassword_, 2, 2);
  row(3, str::kPortLabel, port_);
  grid->addWidget(port_, 3, 1, Qt::AlignLeft);
  row(4, str::kRemotePathLabel, remotePath_);
  grid->addWidget(remotePath_, 4, 1, 1, 2);
  row(5, str::kLocalPathLabel, localPath_);
  grid->addWidget(localPath_, 5, 1);
  grid->addWidget(browse_, 5, 2, Qt::AlignLeft);
  auto* boxes = new QGridLayout;
  boxes->addWidget(anonymous_, 0, 0);
  boxes->addWidget(relative_, 0, 1);
  boxes->addWidget(noCache_, 1, 0);
  boxes->addWidget(passive_, 1, 1);
  boxes->addWidget(utf8_, 2, 0);
  grid->addLayout(boxes, 6, 0, 1, 3);
  // The empty row 7 takes spare height so the rows stay at the top, and column 1 takes spare
  // width.
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(1, 1);

  using site_xml::kAddress, site_xml::kId, site_xml::kRemotePath, site_xml::kLocalPath;
  // Each handler reads the edit's current text rather than the signal argument, and reportText
  // drops the call while showing_ is set.
  connect(address_, &QLineEdit::textChanged, this, [this] { reportText(address_, kAddress); });
  connect(userId_, &QLineEdit::textChanged, this, [this] { reportText(userId_, kId); });
  connect(password_, &QLineEdit::textChanged, this, &SiteFieldsForm::reportPassword);
  connect(port_, &QLineEdit::textChanged, this, &SiteFieldsForm::reportPort);
  connect(remotePath_, &QLineEdit::textChanged, this,
          [this] { reportText(remotePath_, kRemotePath); });
  connect(localPath_, &QLineEdit::textChanged, this,
          [this] { reportText(localPath_, kLocalPath); });
  // Only switches the echo mode; it is not part of the site and is never reported.
  connect(showPassword_, &QCheckBox::toggled, this, [this](bool on) {
    password_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
  });
  connect(browse_, &QPushButton::clicked, this, &SiteFieldsForm::browse);
  const std::pair<QCheckBox*, std::u16string_view> flags[] = {{anonymous_, site_xml::kAnonymous},
                                                              {relative_, site_xml::kRelative},
                                                              {noCache_, site_xml::kNoCache},
                                                              {passive_, site_xml::kPasvMode},
                                                              {utf8_, site_xml::kUtf8}};
  for (const auto& [box, element] : flags) {
    // The element is copied into the capture, so each lambda keeps its own element after the loop
    // ends.
    connect(box, &QCheckBox::toggled, this, [this, element = element](bool on) {
      if (!showing_) emit fieldEdited(toQString(element), toQString(siteFlagText(on)));
    });
  }
  // A new form therefore starts cleared: every field disabled, passive on and loaded_ false.
  clear();
}

void SiteFieldsForm::showRecord(const SiteRecord& site) {
  // Each setText and setChecked below can fire the report handlers synchronously, so the flag must
  // be held for the whole fill.
  showing_ = true;
  address_->setText(toQString(site.address));
  userId_->setText(toQString(site.userId));
  password_->setText(toQString(site.password));
  // Reset on every fill, so another site's password is never shown in the clear.
  showPassword_->setChecked(false);
  port_->setText(QString::number(site.port));
  remotePath_->setText(toQString(site.remotePath));
  localPath_->setText(toQString(site.localPath));
  anonymous_->setChecked(site.anonymous);
  relative_->setChecked(site.relativePaths);
  noCache_->setChecked(site.noCache);
  passive_->setChecked(site.passive);
  utf8_->setChecked(site.utf8);
  showing_ = false;
}

void SiteFieldsForm::load(const SiteRecord& site) {
  showRecord(site);
  enableFields(true);
  loaded_ = true;
}

void SiteFieldsForm::clear() {
  // A default-built record supplies the empty texts and the port; passive alone is turned on here.
  SiteRecord cleared;
  cleared.passive = true;
  showRecord(cleared);
  enableFields(false);
  loaded_ = false;
}

void SiteFieldsForm::enableFields(bool on) {
  for (QWidget* field : std::initializer_list<QWidget*>{
           address_, userId_, password_, showPassword_, port_, remotePath_, localPath_, browse_,
           anonymous_, relative_, noCache_, passive_, utf8_}) {
    // The list covers the browse button and the show-password box too, so nothing stays usable
    // with no site loaded.
    field->setEnabled(on);
  }
}

SiteRecord SiteFieldsForm::record() const {
  SiteRecord site;
  site.address = toU16(address_->text());
  site.userId = toU16(userId_->text());
  site.password = toU16(password_->text());
  // Empty or invalid text gives 0 from toInt; callers check portProblem before they rely on this
  // value.
  site.port = port_->text().toInt();
  site.remotePath = toU16(remotePath_->text());
  site.localPath = toU16(localPath_->text());
  site.anonymous = anonymous_->isChecked();
  site.relativePaths = relative_->isChecked();
  site.noCache = noCache_->isChecked();
  site.passive = passive_->isChecked();
  site.utf8 = utf8_->isChecked();
  return site;
}

std::optional<FieldProblem> SiteFieldsForm::portProblem() const {
  int ignored = 0;
  // Only the verdict is used; the parsed number is discarded.
  return checkWholeNumber(port_, kLowestPort, kHighestPort, &ignored);
}

void SiteFieldsForm::reportText(QLineEdit* edit, std::u16string_view element) {
  if (!showing_) emit fieldEdited(toQString(element), edit->text());
}

void SiteFieldsForm::reportPassword() {
  if (showing_) return;
  // Reported already encoded, so the receiver can store the text as it comes.
  emit fieldEdited(toQString(site_xml::kPassword),
                   toQString(encodeStoredPassword(toU16(password_->text()))));
}

void SiteFieldsForm::reportPort() {
  // A bad port such as "0", "70000" or an empty field is not reported at all; a valid one is
  // re-formatted through toInt, so "0021" is reported as "21".
  if (showing_ || portProblem()) return;
  emit fieldEdited(toQString(site_xml::kPort), QString::number(port_->text().toInt()));
}

void SiteFieldsForm::browse() {
  // An empty local path starts the picker at the default folder given to the constructor.
  const QString start = localPath_->text().isEmpty() ? defaultFolder_ : localPath_->text();
  const QString chosen = picker_(this, start);
  // An empty result, such as a cancelled picker, leaves the path alone; a chosen folder goes
  // through setText, which fires textChanged and so is reported just like typing.
  if (!chosen.isEmpty()) localPath_->setText(chosen);
}

}  // namespace velkaro
