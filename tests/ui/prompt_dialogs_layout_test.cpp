// The prompts as the user sees them: nothing cut off, the dialog inside the
// screen even for a very long file name; and, when VELKARO_SCREENSHOT_DIR is
// set, a picture of each.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/dialogs/after_transfer_dialog.h"
#include "ui/dialogs/file_exists_dialog.h"
#include "ui/dialogs/password_dialog.h"
#include "ui/dialogs/rename_dialog.h"

namespace velkaro::test {
namespace {

// A run of 120 identical syllables with no space makes one word wider than any dialog, which can
// be shown in full only by breaking it mid-word.
const std::u16string kLongName =
    u"아주_긴_파일_이름_" + std::u16string(120, u'가') + u"_끝까지_보여야_합니다.tar.gz";

// A named dialog factory; the name labels each test instance and names its screenshot file.
struct Shown {
  const char* name;
  std::function<std::unique_ptr<QDialog>()> make;
};
// Lets gtest print a failing parameter as its name instead of raw bytes.
void PrintTo(const Shown& c, std::ostream* os) {
  *os << c.name;
}

// Each factory builds a fresh dialog per test, so no state carries over from one instance to the
// next.
const Shown kDialogs[] = {
    {"file_exists_download",
     [] {
       return std::make_unique<FileExistsDialog>(
           FileExistsQuestion{u"보고서 2024.hwp", TransferDirection::Download, true});
     }},
    {"file_exists_upload_no_resume",
     [] {
       return std::make_unique<FileExistsDialog>(
           FileExistsQuestion{u"index.html", TransferDirection::Upload, false});
     }},
    {"file_exists_long_name",
     [] {
       return std::make_unique<FileExistsDialog>(
           FileExistsQuestion{kLongName, TransferDirection::Download, true});
     }},
    {"after_transfer_disconnect",
     [] { return std::make_unique<AfterTransferDialog>(AfterTransferQuestion::Disconnect); }},
    {"after_transfer_shutdown",
     [] { return std::make_unique<AfterTransferDialog>(AfterTransferQuestion::ShutDown); }},
    {"password",
     [] {
       auto dialog = std::make_unique<PasswordDialog>();
       // A filled edit makes the rendered picture show masked input instead of an empty field.
       dialog->edit()->setText(QStringLiteral("secret"));
       return dialog;
     }},
    {"rename", [] { return std::make_unique<RenameDialog>(u"/home/사용자/받은 파일/보고서.hwp"); }},
};

class PromptLayout : public ::testing::TestWithParam<Shown> {
 protected:
  // processEvents after show lets the layout settle before the tests read any geometry. The
  // unique_ptr destroys the dialog after each test.
  void SetUp() override {
    dialog = GetParam().make();
    dialog->show();
    QApplication::processEvents();
  }
  std::unique_ptr<QDialog> dialog;
};

TEST_P(PromptLayout, NothingIsCutOff) {
  const QRect screen = dialog->screen()->availableGeometry();
  EXPECT_LE(dialog->frameGeometry().width(), screen.width());
  EXPECT_LE(dialog->frameGeometry().height(), screen.height());
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    SCOPED_TRACE(button->text().toStdString());
    // A button smaller than its size hint may clip its text.
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_GE(button->height(), button->sizeHint().height());
    EXPECT_TRUE(dialog->rect().contains(button->geometry()));
  }
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;  // the icon
    SCOPED_TRACE(label->text().toStdString());
    // A 100000-pixel-tall rect leaves height unbounded, so boundingRect returns the height the
    // text needs when wrapped at the label's real width. TextWrapAnywhere lets the long name break
    // mid-word.
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                          Qt::TextWordWrap | Qt::TextWrapAnywhere, label->text());
    EXPECT_LE(needed.width(), label->contentsRect().width());
    EXPECT_LE(needed.height(), label->contentsRect().height());
    EXPECT_TRUE(dialog->rect().contains(label->geometry()));
  }
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
    EXPECT_TRUE(dialog->rect().contains(edit->geometry()));
  }
}

TEST_P(PromptLayout, Render) {
  const QByteArray dir = qgetenv("VELKARO_SCREENSHOT_DIR");
  // Normal runs skip this test and write no files.
  if (dir.isEmpty()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR is not set";
  ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(dir)));
  const QString path =
      QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(GetParam().name) + ".png");
  ASSERT_TRUE(dialog->grab().save(path));
  std::cout << "rendered " << path.toStdString() << "\n";
}

// Test names may hold only letters, digits and underscores, which every name in kDialogs keeps to.
INSTANTIATE_TEST_SUITE_P(Each, PromptLayout, ::testing::ValuesIn(kDialogs),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velkaro::test
