/*
 * Tests the dialog that asks, after transfers end, whether to disconnect or to shut the system
 * down. Each parameterized case calls QtQueuePrompts::confirmAfterTransfer through answerModal,
 * which performs the case's DialogAct on the modal dialog while it runs and returns what the call
 * returned. The case then compares that with the expected confirmation and checks that no modal
 * dialog stays open. Separate tests find the label and buttons by object name to check their
 * texts, and check that rejecting the dialog stops its self-confirming timer without confirming.
 */
#include "ui/dialogs/after_transfer_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "modal_test_support.h"
#include "ui/qt_queue_prompts.h"

namespace velkaro::test {
namespace {

struct AnswerCase {
  const char* name;
  AfterTransferQuestion question;
  DialogAct act;
  bool confirmed;
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class AfterTransferAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AfterTransferAnswers, DialogGivesTheModelsAnswer) {
  const AnswerCase& c = GetParam();
  QWidget window;
  QtQueuePrompts prompts(&window);
  // The prompt blocks in its own modal loop, so the act must be performed from inside that loop;
  // answerModal returns the prompt's result.
  EXPECT_EQ(answerModal(c.act, [&] { return prompts.confirmAfterTransfer(c.question); }),
            c.confirmed);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

using Q = AfterTransferQuestion;
// Yes, Enter and Alt+Y confirm, while No, Escape, the close box and Alt+N decline.
const AnswerCase kAnswerCases[] = {
    {"Yes", Q::Disconnect, clicking("yesButton"), true},
    {"No", Q::ShutDown, clicking("noButton"), false},
    {"Escape", Q::ShutDown, pressing(Qt::Key_Escape), false},
    {"CloseBox", Q::Disconnect, closingBox(), false},
    {"Enter", Q::Disconnect, pressing(Qt::Key_Return), true},
    {"AltY", Q::ShutDown, pressing(Qt::Key_Y, Qt::AltModifier), true},
    {"AltN", Q::Disconnect, pressing(Qt::Key_N, Qt::AltModifier), false},
    // An unattended run still ends the way the user chose before leaving it.
    {"TimeRunsOutDisconnects", Q::Disconnect, timeRunsOut(), true},
    {"TimeRunsOutShutsDown", Q::ShutDown, timeRunsOut(), true},
};

// Each case's name becomes the test's suffix, so the names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Each, AfterTransferAnswers, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(AfterTransferDialog, AsksAboutTheChosenAction) {
  const struct {
    Q question;
    const char16_t* text;
  } cases[] = {
      {Q::Disconnect, u"파일 전송후 접속 끊기가 설정되어 있습니다. 접속을 끊으시겠습니까?"},
      {Q::ShutDown,
       u"파일 전송후 윈도우 시스템 종료가 설정되어 있습니다. 지금 윈도우를 종료하시겠습니까?"},
  };
  for (const auto& c : cases) {
    AfterTransferDialog dialog(c.question);
    auto* text = dialog.findChild<QLabel*>(QStringLiteral("afterTransferText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QString::fromUtf16(c.text));
    auto* yes = dialog.findChild<QPushButton*>(QStringLiteral("yesButton"));
    auto* no = dialog.findChild<QPushButton*>(QStringLiteral("noButton"));
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->text(), QStringLiteral("예"));
    EXPECT_EQ(no->text(), QStringLiteral("아니오"));
  }
}

// Rejecting while the timer runs must stop it, so it cannot confirm later; the model ends finished
// but unconfirmed.
TEST(AfterTransferDialog, ClosedWhileItsTimerRunsStaysUnconfirmed) {
  AfterTransferDialog dialog(Q::ShutDown);
  dialog.show();
  auto* timer = dialog.findChild<QTimer*>(QString::fromLatin1(SelfConfirmingDialog::kTimerName));
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(timer->isActive());
  dialog.reject();
  EXPECT_FALSE(timer->isActive());
  EXPECT_TRUE(dialog.model().finished());
  EXPECT_FALSE(dialog.confirmed());
}

}  // namespace
}  // namespace velkaro::test
