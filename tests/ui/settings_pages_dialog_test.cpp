// The settings sheet against a real settings file: what each page shows,
// the range and length checks with their messages, which keys a confirmation
// writes, and that cancelling writes nothing.
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fixtures/temp_dir.h"
#include "modal_box_answer.h"
#include "modal_test_support.h"
#include "store/app_settings.h"
#include "store/app_settings_store.h"
#include "ui/settings/settings_sheet.h"

namespace velkaro::test {
namespace {

// Turns a UTF-16 literal into a QString so the Korean titles, tab texts and messages can be
// compared with widget text.
QString q(const char16_t* text) {
  return QString::fromUtf16(text);
}

// Each test gets its own program folder holding a settings file with keys the sheet does not own.
// settings_ is what the sheet reads and, on a confirmed close, updates. The picker members let a
// test script the folder dialog and see where it started.
class SettingsSheetTest : public ::testing::Test {
 protected:
  // programFolder points at the temporary folder so settingsIniPath resolves inside it. The three
  // seeded keys lie outside the sheet's set, so the exact-text checks later show that a write
  // keeps them and their order.
  SettingsSheetTest() {
    settings_.programFolder = dir_.str();
    settings_.download = u"/srv/down";
    // Keys the sheet must never touch.
    writeFileBytes(iniPath(), "[ApplSet]\nLastServer=ftp.example.com\nPane0=80\nRetry=5\n");
  }
  std::string iniPath() const { return settingsIniPath(dir_.str()); }
  // Raw bytes, so a test can compare the whole file before and after and catch any write at all.
  std::string ini() const { return readFileBytes(iniPath()); }

  // Builds a new sheet on every call, replacing the last one. The lambda is the folder picker the
  // sheet calls: it records the folder it starts in and returns pickerAnswer_, so no real dialog
  // opens. The sheet must be active before keys are sent to it.
  void open() {
    sheet_ =
        std::make_unique<SettingsSheet>(settings_, nullptr, [this](QWidget*, const QString& start) {
          pickerStart_ = start;
          return pickerAnswer_;
        });
    sheet_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
  }
  // A missing child is reported with its name, but null is still returned to the caller.
  template <class T>
  T* find(const char* name) {
    auto* found = sheet_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
  // Clears and types key by key, as a person does, so the field's input rules and edit signals see
  // real keystrokes rather than a setText.
  void retype(const char* name, const QString& text) {
    QLineEdit* e = edit(name);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
  }
  // Index 1 is the advanced page, whose tab reads 고급.
  void showAdvanced() { find<QTabWidget>("settingsTabs")->setCurrentIndex(1); }
  void clickOk() { QTest::mouseClick(find<QPushButton>("okButton"), Qt::LeftButton); }

  TempDir dir_;
  AppSettings settings_;
  std::unique_ptr<SettingsSheet> sheet_;
  QString pickerStart_;
  QString pickerAnswer_;
};

// Non-default values go in before opening, so each control is seen to load from settings_. E-mail,
// the ASCII list and passive are left alone and show their defaults.
TEST_F(SettingsSheetTest, PagesShowTheSettings) {
  settings_.retry = 7;
  settings_.retryTime = 30;
  settings_.keepConnect = false;
  settings_.keepTime = 12;
  settings_.bell = true;
  settings_.afterTransferAction = AfterTransferAction::Disconnect;
  open();
  EXPECT_EQ(sheet_->windowTitle(), q(u"환경 설정"));
  auto* tabs = find<QTabWidget>("settingsTabs");
  EXPECT_EQ(tabs->tabText(0), q(u"일반"));
  EXPECT_EQ(tabs->tabText(1), q(u"고급"));
  EXPECT_EQ(edit("retryEdit")->text(), QStringLiteral("7"));
  EXPECT_EQ(edit("retryTimeEdit")->text(), QStringLiteral("30"));
  EXPECT_EQ(edit("emailEdit")->text(), q(kDefaultEMail));
  EXPECT_EQ(edit("downloadEdit")->text(), QStringLiteral("/srv/down"));
  EXPECT_FALSE(find<QCheckBox>("keepConnectBox")->isChecked());
  EXPECT_EQ(edit("keepTimeEdit")->text(), QStringLiteral("12"));
  EXPECT_TRUE(find<QCheckBox>("bellBox")->isChecked());
  EXPECT_TRUE(find<QCheckBox>("passiveBox")->isChecked());
  EXPECT_TRUE(find<QRadioButton>("afterDisconnect")->isChecked());
  EXPECT_EQ(edit("asciiFileEdit")->text(), q(kDefaultAsciiFile));
  // Numbers take digits only.
  QTest::keyClicks(edit("retryEdit"), QStringLiteral("x-1"));
  // The cursor is after the 7, so x and - are dropped and only the 1 is appended.
  EXPECT_EQ(edit("retryEdit")->text(), QStringLiteral("71"));
}

// Each case opens a fresh sheet, puts in one bad value, starts on the other page and presses OK.
// The refusal must bring the field's page forward, return focus to the field, keep the sheet open
// and leave the file byte for byte as it was.
TEST_F(SettingsSheetTest, OutOfRangeNumbersAndLongTextsAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* field;
    QString text;
    bool advanced;
    const char16_t* message;
  };
  // Each text is one past its limit: retries 0 to 100, retry time 0 to 90000, keep time 0 to 60,
  // e-mail and ASCII list 256 characters, download folder 500. An empty number gets its own
  // message.
  const Case cases[] = {
      {"retryEdit", QStringLiteral("101"), false, u"0에서 100 사이의 정수를 입력하십시오."},
      {"retryEdit", QString(), false, u"정수를 입력하십시오."},
      {"retryTimeEdit", QStringLiteral("90001"), false, u"0에서 90000 사이의 정수를 입력하십시오."},
      {"emailEdit", QString(257, QLatin1Char('a')), false, u"256자 이하로 입력하십시오."},
      {"downloadEdit", QString(501, QLatin1Char('d')), false, u"500자 이하로 입력하십시오."},
      {"keepTimeEdit", QStringLiteral("61"), true, u"0에서 60 사이의 정수를 입력하십시오."},
      {"asciiFileEdit", QString(257, QLatin1Char('X')), true, u"256자 이하로 입력하십시오."},
  };
  const std::string before = ini();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    open();
    if (c.advanced) showAdvanced();
    edit(c.field)->setText(c.text);
    // The refusal names the page of the field: start on the other one.
    find<QTabWidget>("settingsTabs")->setCurrentIndex(c.advanced ? 0 : 1);
    // The answer is armed before OK, so the modal box named fieldProblemBox is pressed as soon as
    // it appears instead of blocking the test.
    BoxAnswer refusal(QStringLiteral("fieldProblemBox"), pressingBoxButton(QMessageBox::Ok));
    clickOk();
    ASSERT_TRUE(refusal.answered());
    EXPECT_EQ(refusal.text(), q(c.message));
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(find<QTabWidget>("settingsTabs")->currentIndex(), c.advanced ? 1 : 0);
    EXPECT_EQ(sheet_->focusWidget(), edit(c.field)) << "the focus goes back to the field";
    EXPECT_EQ(ini(), before);
    // Cancels, so the next case starts from a new sheet.
    sheet_->reject();
  }
  // Neither field was ever set in settings_, so 3 is what construction gave, and no refused value
  // replaced it.
  EXPECT_EQ(settings_.retry, 3);
  EXPECT_EQ(settings_.keepTime, 3);
}

// Drives the sheet through runSettingsSheet, its modal entry point. A refused OK followed by
// Escape must leave settings_ and the file as they were, including the changes made on the
// advanced page.
TEST_F(SettingsSheetTest, TypedHundredAndOneRetriesAreRefusedThenCancelWritesNothing) {
  const std::string before = ini();
  const AppSettings old = settings_;
  const bool done = answerModal(
      [&](QDialog& dialog) {
        auto* retry = dialog.findChild<QLineEdit*>(QStringLiteral("retryEdit"));
        retry->selectAll();
        QTest::keyClicks(retry, QStringLiteral("101"));
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("settingsTabs"));
        tabs->setCurrentIndex(1);
        dialog.findChild<QCheckBox*>(QStringLiteral("bellBox"))->click();
        dialog.findChild<QRadioButton*>(QStringLiteral("afterShutDown"))->click();
        BoxAnswer refusal(QStringLiteral("fieldProblemBox"), pressingBoxButton(QMessageBox::Ok));
        // Return on whatever has focus on the advanced page acts as OK, which the retry value then
        // refuses.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(refusal.answered());
        EXPECT_EQ(refusal.text(), q(u"0에서 100 사이의 정수를 입력하십시오."));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), retry);
        // Escape cancels the still-open sheet and ends the modal run.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
      },
      [&] {
        // The lambda returns true, so done only shows that the modal run finished; the sheet's
        // outcome is checked through settings_ and the file.
        runSettingsSheet(settings_, nullptr);
        return true;
      });
  EXPECT_TRUE(done);
  EXPECT_EQ(ini(), before);
  EXPECT_EQ(settings_.retry, old.retry);
  EXPECT_EQ(settings_.bell, old.bell);
  EXPECT_EQ(settings_.afterTransferAction, AfterTransferAction::None);
}

// Confirming writes Retry, RetryTime, EMail and Download after the seeded keys, which stay where
// they were.
TEST_F(SettingsSheetTest, ConfirmingTheGeneralPageWritesItsFourKeysOnly) {
  open();
  retype("retryEdit", QStringLiteral("100"));
  retype("retryTimeEdit", QStringLiteral("0"));
  retype("emailEdit", QStringLiteral("me@example.org"));
  pickerAnswer_ = q(u"/home/kim/받은 파일");
  QTest::mouseClick(find<QPushButton>("browseButton"), Qt::LeftButton);
  // The picker starts at the download folder currently in the settings.
  EXPECT_EQ(pickerStart_, QStringLiteral("/srv/down"));
  EXPECT_EQ(edit("downloadEdit")->text(), pickerAnswer_);
  clickOk();
  EXPECT_FALSE(sheet_->isVisible());
  EXPECT_EQ(settings_.retry, 100);
  EXPECT_EQ(settings_.retryTime, 0);
  EXPECT_EQ(settings_.email, u"me@example.org");
  EXPECT_EQ(settings_.download, u"/home/kim/받은 파일");
  EXPECT_EQ(ini(),
            "[ApplSet]\nLastServer=ftp.example.com\nPane0=80\nRetry=100\nRetryTime=0\n"
            "EMail=me@example.org\nDownload=/home/kim/받은 파일\n");
  // A picked folder is only stored; nothing is created on disk.
  EXPECT_FALSE(std::filesystem::exists("/home/kim/받은 파일")) << "the folder is not created";
}

// Each control is flipped from its default: keep-connect and passive go off, and bell goes on. The
// after-transfer choice reaches settings_ but not the file.
TEST_F(SettingsSheetTest, ConfirmingTheAdvancedPageWritesItsKeysAndKeepsTheActionInMemory) {
  open();
  showAdvanced();
  find<QRadioButton>("afterShutDown")->click();
  find<QCheckBox>("keepConnectBox")->click();
  retype("keepTimeEdit", QStringLiteral("60"));
  find<QCheckBox>("bellBox")->click();
  find<QCheckBox>("passiveBox")->click();
  retype("asciiFileEdit", QStringLiteral("TXT,MD"));
  clickOk();
  EXPECT_FALSE(sheet_->isVisible());
  EXPECT_EQ(settings_.afterTransferAction, AfterTransferAction::ShutDown);
  EXPECT_FALSE(settings_.keepConnect);
  EXPECT_EQ(settings_.keepTime, 60);
  EXPECT_TRUE(settings_.bell);
  EXPECT_FALSE(settings_.passive);
  EXPECT_EQ(settings_.asciiFile, u"TXT,MD");
  // The general page was shown too (it is the first page), so its keys are
  // written with the values it showed.
  const std::string text = ini();
  // The advanced keys are written in this order, flags as 0 or 1.
  EXPECT_NE(text.find("KeepConnect=0\nBell=1\nPassive=0\nKeepTime=60\nAsciiFile=TXT,MD\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Retry=3\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("After"), std::string::npos) << "the action is never stored";
  // Reloading from disk gives None, since the choice never reached the file.
  EXPECT_EQ(loadAppSettings(dir_.str()).afterTransferAction, AfterTransferAction::None);
}

// Only a page that was shown writes. The box ticked on the unseen advanced page is ignored both in
// memory and on disk, while the first page still writes its keys.
TEST_F(SettingsSheetTest, AnAdvancedPageNeverShownWritesNothing) {
  open();
  sheet_->findChild<QCheckBox*>(QStringLiteral("bellBox"))->setChecked(true);  // hidden page
  clickOk();
  EXPECT_FALSE(settings_.bell);
  EXPECT_EQ(ini().find("Bell="), std::string::npos) << ini();
  EXPECT_NE(ini().find("Retry=3"), std::string::npos);
}

// Cancel drops the edits on both pages: the file bytes and settings_ stay as they were.
TEST_F(SettingsSheetTest, CancelAfterChangingBothPagesWritesNothing) {
  const std::string before = ini();
  open();
  retype("retryEdit", QStringLiteral("9"));
  retype("emailEdit", QStringLiteral("x@y.z"));
  showAdvanced();
  find<QCheckBox>("bellBox")->click();
  find<QRadioButton>("afterDisconnect")->click();
  QTest::mouseClick(find<QPushButton>("cancelButton"), Qt::LeftButton);
  EXPECT_FALSE(sheet_->isVisible());
  EXPECT_EQ(ini(), before);
  EXPECT_EQ(settings_.retry, 3);
  EXPECT_FALSE(settings_.bell);
  EXPECT_EQ(settings_.afterTransferAction, AfterTransferAction::None);
}

// Tab is pressed 16 times on each page and the name of each focus owner is collected. Ctrl+Tab
// moves to the advanced page between the two walks.
TEST_F(SettingsSheetTest, TabAndControlTabReachEveryControl) {
  open();
  std::set<QString> reached;
  auto walk = [&] {
    for (int i = 0; i < 16; ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      reached.insert(focus->objectName());
      QTest::keyClick(focus, Qt::Key_Tab);
    }
  };
  walk();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(find<QTabWidget>("settingsTabs")->currentIndex(), 1);
  walk();
  for (const char* name :
       {"retryEdit", "retryTimeEdit", "emailEdit", "downloadEdit", "browseButton", "keepConnectBox",
        "keepTimeEdit", "bellBox", "passiveBox", "asciiFileEdit", "okButton", "cancelButton"}) {
    EXPECT_TRUE(reached.count(QString::fromLatin1(name))) << name;
  }
  // The radio group is one stop; the arrows choose within it.
  EXPECT_TRUE(reached.count(QStringLiteral("afterNone")));
  // Focus goes to afterNone directly, and Down moves the check to afterDisconnect.
  find<QRadioButton>("afterNone")->setFocus();
  QTest::keyClick(find<QRadioButton>("afterNone"), Qt::Key_Down);
  EXPECT_TRUE(find<QRadioButton>("afterDisconnect")->isChecked());
  sheet_->reject();
}

}  // namespace
}  // namespace velkaro::test
