#pragma once
// "사이트 정보": the shown site's fields. Each edit the user makes is reported
// as the one element of the site it changes, in the form the site list stores
// it (the password encoded, the port as decimal text, flags "1"/"0"); a port
// that is not a valid number is not reported until it is one.
//
// Cleared (no site): empty texts, port 21, passive on, the other boxes off,
// and every field disabled.
#include <QGroupBox>

#include <optional>

#include "store/site_record.h"
#include "ui/dialogs/field_checks.h"
#include "ui/dialogs/folder_picker.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velkaro {

class SiteFieldsForm : public QGroupBox {
  Q_OBJECT

 public:
  static constexpr int kMaxShortField = 150;  // address, user, password
  static constexpr int kMaxPathField = 255;
  static constexpr int kLowestPort = 1;
  static constexpr int kHighestPort = 65535;

  // `defaultFolder` is where the folder picker starts when the site has no
  // download folder yet.
  SiteFieldsForm(FolderPicker picker, QString defaultFolder, QWidget* parent = nullptr);

  void load(const SiteRecord& site);
  void clear();
  bool loaded() const { return loaded_; }
  // The shown values (name left empty).
  SiteRecord record() const;
  // A port that is no whole number from 1 to 65535.
  std::optional<FieldProblem> portProblem() const;

 signals:
  void fieldEdited(const QString& element, const QString& storedText);

 private:
  void showRecord(const SiteRecord& site);
  void enableFields(bool on);
  void browse();
  void reportText(QLineEdit* edit, std::u16string_view element);
  void reportPort();
  void reportPassword();

  FolderPicker picker_;
  QString defaultFolder_;
  bool loaded_ = false;
  bool showing_ = false;  // setting the controls, not the user
  QLineEdit* address_;
  QLineEdit* userId_;
  QLineEdit* password_;
  QCheckBox* showPassword_;
  QLineEdit* port_;
  QLineEdit* remotePath_;
  QLineEdit* localPath_;
  QPushButton* browse_;
  QCheckBox* anonymous_;
  QCheckBox* relative_;
  QCheckBox* noCache_;
  QCheckBox* passive_;
  QCheckBox* utf8_;
};

}  // namespace velkaro
