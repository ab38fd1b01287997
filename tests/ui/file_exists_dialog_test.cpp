/*
 * Tests the dialog that asks what to do when a transfer's target file already exists: overwrite,
 * rename, resume or skip, with a check box to apply the answer to all later files. Parameterized
 * cases call QtQueuePrompts::askFileExists through answerModal. Each drives the dialog with
 * DialogAct steps chained by then, and compares both the choice and the apply-to-all flag. Small
 * act factories check that the dialog is still visible or whether the resume button is enabled, in
 * the middle of a chain. Other tests check titles and texts per transfer direction, plain-text
 * display of the file name, and when the self-confirming timer runs.
 */
#include "ui/dialogs/file_exists_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

#include "modal_test_support.h"
#include "ui/qt_queue_prompts.h"
#include "ui/qt_text.h"

namespace velkaro::test {
namespace {

// A download question for which resuming is possible.
const FileExistsQuestion kResumable{u"a.bin", TransferDirection::Download, true};
constexpr bool kAll = true;

// The same file name with resuming not possible; the direction defaults to download.
FileExistsQuestion notResumable(TransferDirection direction = TransferDirection::Download) {
  return {u"a.bin", direction, false};
}

// Used after an act that must not answer, to prove the dialog is still open.
DialogAct stillOpen() {
  return [](QDialog& dialog) { EXPECT_TRUE(dialog.isVisible()); };
}

// The ASSERT inside the lambda leaves only the lambda, so a missing button fails the check without
// ending the test.
DialogAct resumeEnabled(bool enabled) {
  return [enabled](QDialog& dialog) {
    auto* resume = dialog.findChild<QPushButton*>(QStringLiteral("resumeButton"));
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->isEnabled(), enabled);
  };
}

struct AnswerCase {
  const char* name;
  FileExistsQuestion question;
  DialogAct act;
  FileExistsAnswer expected;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class FileExistsAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(FileExistsAnswers, DialogGivesTheModelsAnswer) {
  const AnswerCase& c = GetParam();
  QWidget window;
  QtQueuePrompts prompts(&window);
  const FileExistsAnswer answer =
      answerModal(c.act, [&] { return prompts.askFileExists(c.question); });
  EXPECT_EQ(answer.choice, c.expected.choice);
  EXPECT_EQ(answer.applyToAll, c.expected.applyToAll);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

using C = FileExistsChoice;
// The cases show that ticking apply-to-all twice leaves it off. Resume is disabled when not
// resumable unless apply-to-all is ticked. Escape and the close box answer None but keep the check
// box's state. Enter resumes when possible and otherwise skips. An unanswered dialog resumes.
const AnswerCase kAnswerCases[] = {
    {"Overwrite", kResumable, clicking("overwriteButton"), {C::Overwrite, false}},
    {"Rename", kResumable, clicking("renameButton"), {C::Rename, false}},
    {"Resume", kResumable, clicking("resumeButton"), {C::Resume, false}},
    {"ResumeUpload",
     {u"a.bin", TransferDirection::Upload, true},
     clicking("resumeButton"),
     {C::Resume, false}},
    {"Skip", kResumable, clicking("skipButton"), {C::Skip, false}},
    {"ApplyToAll",
     kResumable,
     then(clicking("applyToAllCheck"), clicking("overwriteButton")),
     {C::Overwrite, kAll}},
    {"ApplyToAllTakenBack",
     notResumable(),
     then(then(clicking("applyToAllCheck"), clicking("applyToAllCheck")),
          then(resumeEnabled(false), clicking("skipButton"))),
     {C::Skip, false}},
    // A disabled resume button answers nothing, by mouse or by key.
    {"DisabledResume",
     notResumable(),
     then(then(resumeEnabled(false), clicking("resumeButton")),
          then(pressing(Qt::Key_R, Qt::AltModifier), then(stillOpen(), clicking("skipButton")))),
     {C::Skip, false}},
    // "전부" enables it: a later file may allow resuming.
    {"ApplyToAllEnablesResume",
     notResumable(TransferDirection::Upload),
     then(clicking("applyToAllCheck"), then(resumeEnabled(true), clicking("resumeButton"))),
     {C::Resume, kAll}},
    {"Escape", kResumable, pressing(Qt::Key_Escape), {C::None, false}},
    {"CloseBox", kResumable, then(clicking("applyToAllCheck"), closingBox()), {C::None, kAll}},
    // Enter never replaces the file by surprise.
    {"EnterResumes", kResumable, pressing(Qt::Key_Return), {C::Resume, false}},
    {"EnterSkipsWithoutResume", notResumable(), pressing(Qt::Key_Return), {C::Skip, false}},
    {"AltO", kResumable, pressing(Qt::Key_O, Qt::AltModifier), {C::Overwrite, false}},
    {"AltN", kResumable, pressing(Qt::Key_N, Qt::AltModifier), {C::Rename, false}},
    {"AltR", kResumable, pressing(Qt::Key_R, Qt::AltModifier), {C::Resume, false}},
    {"AltS", kResumable, pressing(Qt::Key_S, Qt::AltModifier), {C::Skip, false}},
    {"AltAThenAltO",
     kResumable,
     then(pressing(Qt::Key_A, Qt::AltModifier), pressing(Qt::Key_O, Qt::AltModifier)),
     {C::Overwrite, kAll}},
    // Unanswered for the minute: "resume", which the run turns into a fresh
    // transfer where resuming is not possible.
    {"TimeRunsOut", kResumable, timeRunsOut(), {C::Resume, false}},
    {"TimeRunsOutWithoutResume", notResumable(), timeRunsOut(), {C::Resume, false}},
    {"TimeRunsOutAfterApplyToAll",
     kResumable,
     then(clicking("applyToAllCheck"), timeRunsOut()),
     {C::Resume, kAll}},
};

// Uses the case names as test suffixes, as in the other parameterized suite.
INSTANTIATE_TEST_SUITE_P(Each, FileExistsAnswers, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Reads the four buttons in a fixed order. A missing button yields a placeholder naming it, so the
// comparison fails readably instead of dereferencing null.
std::vector<QString> buttonTexts(const QDialog& dialog) {
  std::vector<QString> texts;
  for (const char* name : {"overwriteButton", "renameButton", "resumeButton", "skipButton"}) {
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    texts.push_back(button ? button->text() : QStringLiteral("<missing %1>").arg(name));
  }
  return texts;
}

// Only the resume button's label depends on the direction; the title, the other labels and the
// unticked check box are the same for both.
TEST(FileExistsDialog, ShowsTheQuestionWithTheButtonsOfItsDirection) {
  const struct {
    TransferDirection direction;
    const char16_t* resume;
  } cases[] = {{TransferDirection::Download, u"이어 받기"},
               {TransferDirection::Upload, u"이어 올리기"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(toQString(c.resume).toStdString());
    FileExistsDialog dialog({u"보고서 1.hwp", c.direction, true});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("작업 선택"));
    auto* text = dialog.findChild<QLabel*>(QStringLiteral("fileExistsText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("보고서 1.hwp 파일이 이미 존재합니다."));
    EXPECT_EQ(buttonTexts(dialog),
              (std::vector<QString>{QStringLiteral("덮어쓰기"), QStringLiteral("이름 바꾸기"),
                                    toQString(c.resume), QStringLiteral("건너뛰기")}));
    auto* all = dialog.findChild<QCheckBox*>(QStringLiteral("applyToAllCheck"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), QStringLiteral("전부"));
    EXPECT_FALSE(all->isChecked());
  }
}

// With PlainText format the label shows the markup as characters instead of rendering bold text or
// loading an image.
TEST(FileExistsDialog, NameIsShownAsPlainText) {
  // A server may name a file anything, markup included.
  FileExistsDialog dialog({u"<b>x</b><img src=y>.txt", TransferDirection::Upload, false});
  auto* text = dialog.findChild<QLabel*>(QStringLiteral("fileExistsText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_EQ(text->text(), QStringLiteral("<b>x</b><img src=y>.txt 파일이 이미 존재합니다."));
}

// The answer closes the dialog as accepted and stops the timer, so it cannot answer a second time.
TEST(FileExistsDialog, TimerStartsWhenShownAndStopsWithTheAnswer) {
  FileExistsDialog dialog(kResumable);
  auto* timer = dialog.findChild<QTimer*>(QString::fromLatin1(SelfConfirmingDialog::kTimerName));
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isActive());  // the minute runs only once the user can see it
  dialog.show();
  EXPECT_TRUE(timer->isActive());
  clickButton(dialog, "skipButton");
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.answer(), (FileExistsAnswer{C::Skip, false}));
}

}  // namespace
}  // namespace velkaro::test
