// The password and rename prompts, and every prompt whose window goes away
// while it is open.
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "modal_test_support.h"
#include "ui/dialogs/password_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/qt_queue_prompts.h"
#include "ui/qt_session_prompts.h"
#include "ui/qt_text.h"

namespace velkaro::test {
namespace {

QLineEdit& editOf(QDialog& dialog) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("promptEdit"));
  EXPECT_NE(edit, nullptr);
  return *edit;
}

// Key by key, as typed; characters without a key of their own (Korean) come
// with the key press's text, as the keyboard layout delivers them.
DialogAct typing(const QString& text) {
  return [text](QDialog& dialog) {
    for (const QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, &editOf(dialog), Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
    }
  };
}

const QString kPassword = QStringLiteral("비밀 pass1!");

// However the dialog ends, the log-on goes on with what was typed.
struct PasswordCase {
  const char* name;
  DialogAct end;
};
void PrintTo(const PasswordCase& c, std::ostream* os) {
  *os << c.name;
}

class PasswordAnswers : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordAnswers, ReturnTheTypedText) {
  QWidget window;
  QtSessionPrompts prompts(&window);
  const DialogAct masked = [](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("passwordDialog"));
    QLineEdit& edit = editOf(dialog);
    EXPECT_EQ(dialog.focusWidget(), &edit);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.text(), kPassword);
    EXPECT_FALSE(edit.displayText().contains(QStringLiteral("pass")));
  };
  const std::u16string password = answerModal(then(typing(kPassword), then(masked, GetParam().end)),
                                              [&] { return prompts.askPassword(); });
  EXPECT_EQ(toQString(password), kPassword);
}

const PasswordCase kPasswordCases[] = {
    {"Ok", clicking("okButton")},
    {"Enter", pressing(Qt::Key_Return)},
    {"Escape", pressing(Qt::Key_Escape)},
    {"CloseBox", closingBox()},
};

INSTANTIATE_TEST_SUITE_P(Each, PasswordAnswers, ::testing::ValuesIn(kPasswordCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PasswordDialog, LabelsTheBoxAndStartsEmpty) {
  PasswordDialog dialog;
  auto* label = dialog.findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("사용자 암호:"));
  EXPECT_EQ(label->buddy(), &editOf(dialog));
  EXPECT_TRUE(editOf(dialog).text().isEmpty());
}

struct RenameCase {
  const char* name;
  const char16_t* path;
  const char16_t* selected;  // what typing replaces first
  DialogAct act;
  const char16_t* expected;
};
void PrintTo(const RenameCase& c, std::ostream* os) {
  *os << c.name;
}

class RenameAnswers : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenameAnswers, ReturnTheEditedPathOnlyWhenConfirmed) {
  const RenameCase& c = GetParam();
  QWidget window;
  QtQueuePrompts prompts(&window);
  const DialogAct prefilled = [&c](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("이름 바꾸기"));
    QLineEdit& edit = editOf(dialog);
    EXPECT_EQ(dialog.focusWidget(), &edit);
    EXPECT_EQ(edit.text(), QString::fromUtf16(c.path));
    EXPECT_EQ(edit.selectedText(), QString::fromUtf16(c.selected));
  };
  const std::u16string answer =
      answerModal(then(prefilled, c.act), [&] { return prompts.askRename(c.path); });
  EXPECT_EQ(toQString(answer), QString::fromUtf16(c.expected));
}

const RenameCase kRenameCases[] = {
    {"Ok", u"/home/u/b.bin", u"b.bin",
     then(typing(QStringLiteral("b-2.bin")), clicking("okButton")), u"/home/u/b-2.bin"},
    {"EnterKeepsThePath", u"/pub/보고서.txt", u"보고서.txt", pressing(Qt::Key_Return),
     u"/pub/보고서.txt"},
    {"BackslashFolder", u"\\pub\\f.txt", u"f.txt",
     then(typing(QStringLiteral("g.txt")), pressing(Qt::Key_Enter)), u"\\pub\\g.txt"},
    {"BareName", u"f.txt", u"f.txt", then(typing(QStringLiteral("g")), clicking("okButton")), u"g"},
    // Closed without "확인": no new name, so the existing file is left alone.
    {"Escape", u"/home/u/b.bin", u"b.bin",
     then(typing(QStringLiteral("b-2.bin")), pressing(Qt::Key_Escape)), u""},
    {"CloseBox", u"/home/u/b.bin", u"b.bin", closingBox(), u""},
};

INSTANTIATE_TEST_SUITE_P(Each, RenameAnswers, ::testing::ValuesIn(kRenameCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The window the prompts belong to is destroyed while a prompt is open (the
// program is going away): the prompt ends as closed, nothing is read from the
// dead dialog.
TEST(PromptWindowGoes, EveryPromptEndsAsClosed) {
  const struct {
    const char* name;
    std::function<bool(QWidget*)> askIsClosedAnswer;
  } cases[] = {
      {"fileExists",
       [](QWidget* w) {
         return QtQueuePrompts(w).askFileExists({u"a", TransferDirection::Download, true}) ==
                FileExistsAnswer{};
       }},
      {"rename", [](QWidget* w) { return QtQueuePrompts(w).askRename(u"/a").empty(); }},
      {"afterTransfer",
       [](QWidget* w) {
         return !QtQueuePrompts(w).confirmAfterTransfer(AfterTransferQuestion::ShutDown);
       }},
      {"password", [](QWidget* w) { return QtSessionPrompts(w).askPassword().empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = new QWidget;
    const DialogAct destroyWindow = [window](QDialog& dialog) {
      EXPECT_EQ(dialog.parentWidget(), window);
      delete window;
    };
    EXPECT_TRUE(answerModal(destroyWindow, [&] { return c.askIsClosedAnswer(window); }));
  }
}

}  // namespace
}  // namespace velkaro::test
