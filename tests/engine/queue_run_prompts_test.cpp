// The self-confirming dialogs of the queue run and the transfer type rules.
#include <gtest/gtest.h>

#include <string>

#include "engine/queue/queue_dialogs.h"
#include "engine/transfer/transfer_type.h"
#include "fixtures/engine/front_end_fakes.h"

namespace velkaro::test {
namespace {

FileExistsQuestion question(bool resumePossible,
                            TransferDirection direction = TransferDirection::Download) {
  return {u"a.bin", direction, resumePossible};
}

// When nobody answers, open() arms a 60000 ms timer and the dialog stays open; the timer firing
// finishes it with Resume and no apply-to-all, and leaves the timer disarmed.
TEST(QueueRunFileExistsDialog, ArmsTheMinuteAndTakesResumeWhenNobodyAnswers) {
  FakeTimer timer;
  FileExistsDialogModel dialog(question(false), timer);
  dialog.open();
  EXPECT_TRUE(timer.armed);
  EXPECT_EQ(timer.lastMs, 60000u);
  EXPECT_FALSE(dialog.finished());

  dialog.timerFired();
  EXPECT_TRUE(dialog.finished());
  EXPECT_FALSE(timer.armed);
  // Resume even though it is not possible here: the run turns it into a
  // fresh transfer.
  EXPECT_EQ(dialog.answer(), (FileExistsAnswer{FileExistsChoice::Resume, false}));
}

// With resume impossible, the apply-to-all box alone switches the Resume button on and off;
// press() on a disabled button returns false and leaves the dialog open.
TEST(QueueRunFileExistsDialog, ResumeButtonFollowsPossibilityAndTheApplyToAllBox) {
  FakeTimer timer;
  FileExistsDialogModel dialog(question(false), timer);
  dialog.open();
  EXPECT_FALSE(dialog.resumeEnabled());
  EXPECT_FALSE(dialog.press(FileExistsChoice::Resume));  // disabled: nothing happens
  EXPECT_FALSE(dialog.finished());

  dialog.setApplyToAll(true);
  EXPECT_TRUE(dialog.resumeEnabled());
  dialog.setApplyToAll(false);
  EXPECT_FALSE(dialog.resumeEnabled());
  dialog.setApplyToAll(true);
  // A successful press returns true, records the box state with the choice and disarms the timer.
  EXPECT_TRUE(dialog.press(FileExistsChoice::Resume));
  EXPECT_EQ(dialog.answer(), (FileExistsAnswer{FileExistsChoice::Resume, true}));
  EXPECT_FALSE(timer.armed);

  // Finished: later input and a late timer change nothing.
  dialog.setApplyToAll(false);
  // Once finished, press() returns false and a late timerFired() is ignored, so the first answer
  // stands.
  EXPECT_FALSE(dialog.press(FileExistsChoice::Skip));
  dialog.timerFired();
  EXPECT_EQ(dialog.answer(), (FileExistsAnswer{FileExistsChoice::Resume, true}));
}

// With resume possible, each of the four real choices closes the dialog and becomes its answer;
// None is no button, and only close() finishes with None.
TEST(QueueRunFileExistsDialog, ButtonsCloseAndTexts) {
  struct Case {
    FileExistsChoice press;
    FileExistsChoice expected;
  };
  for (Case c : {Case{FileExistsChoice::Overwrite, FileExistsChoice::Overwrite},
                 Case{FileExistsChoice::Rename, FileExistsChoice::Rename},
                 Case{FileExistsChoice::Skip, FileExistsChoice::Skip},
                 Case{FileExistsChoice::Resume, FileExistsChoice::Resume}}) {
    // A fresh timer and dialog per case, so no press carries over into the next case.
    FakeTimer timer;
    FileExistsDialogModel dialog(question(true), timer);
    dialog.open();
    EXPECT_TRUE(dialog.press(c.press));
    EXPECT_EQ(dialog.answer().choice, c.expected);
  }
  FakeTimer timer;
  FileExistsDialogModel closed(question(true, TransferDirection::Upload), timer);
  closed.open();
  // None is refused as a press: the dialog stays open until close() below.
  EXPECT_FALSE(closed.press(FileExistsChoice::None));
  closed.close();
  EXPECT_EQ(closed.answer().choice, FileExistsChoice::None);
  EXPECT_FALSE(timer.armed);

  // The text carries the file name from the question; the resume label depends only on the
  // direction, upload here and download below.
  EXPECT_EQ(closed.text(), u"a.bin 파일이 이미 존재합니다.");
  EXPECT_EQ(closed.resumeLabel(), u"이어 올리기");
  // The timer is reused because the labels are read without open(), so nothing arms it.
  FileExistsDialogModel download(question(true), timer);
  EXPECT_EQ(download.resumeLabel(), u"이어 받기");
}

// Three scopes, each with its own timer: an unanswered prompt, a declined one and a closed one.
TEST(QueueRunAfterTransferDialog, MinuteConfirmsAndAnswersDecide) {
  {
    FakeTimer timer;
    AfterTransferDialogModel dialog(AfterTransferQuestion::ShutDown, timer);
    dialog.open();
    EXPECT_EQ(timer.lastMs, 60000u);
    EXPECT_EQ(
        dialog.text(),
        u"파일 전송후 윈도우 시스템 종료가 설정되어 있습니다. 지금 윈도우를 종료하시겠습니까?");
    // Unanswered, the same 60000 ms timer confirms the action.
    dialog.timerFired();
    EXPECT_TRUE(dialog.finished());
    EXPECT_TRUE(dialog.confirmed());
  }
  {
    FakeTimer timer;
    AfterTransferDialogModel dialog(AfterTransferQuestion::Disconnect, timer);
    dialog.open();
    EXPECT_EQ(dialog.text(), u"파일 전송후 접속 끊기가 설정되어 있습니다. 접속을 끊으시겠습니까?");
    // A "no" finishes the dialog, so the later timer cannot turn it into a confirmation.
    dialog.answer(false);
    dialog.timerFired();  // too late
    EXPECT_FALSE(dialog.confirmed());
    EXPECT_FALSE(timer.armed);
  }
  {
    FakeTimer timer;
    AfterTransferDialogModel dialog(AfterTransferQuestion::Disconnect, timer);
    dialog.open();
    // Closing finishes the dialog as a refusal, not as a confirmation.
    dialog.close();
    EXPECT_TRUE(dialog.finished());
    EXPECT_FALSE(dialog.confirmed());
  }
}

// 'A' when the last extension, compared without letter case, is in the comma-separated list, else
// 'I'. Traces: "notes.txt.bak" has extension "bak", so 'I'; in ".txt" the dot is at position 0, so
// there is no extension; "a." has an empty extension, which even the list "C" does not match; with
// "C,,TXT" the list stops at the empty entry, so TXT is never compared, while a trailing comma as
// in "C,TXT," changes nothing.
TEST(QueueRunTransferType, AutomaticTypeFromThePath) {
  const std::u16string defaults = u"HTM,HTML,C,CPP,H,CGI,TXT,NFO,PAS,XML,PHP,SQL,JS";
  struct Case {
    std::u16string path;
    std::u16string asciiFile;
    char expected;
  };
  const Case cases[] = {
      {u"/down/notes.TXT", defaults, 'A'},  // letter case ignored
      {u"/down/main.cpp", defaults, 'A'},
      {u"/down/archive.tar.gz", defaults, 'I'},
      {u"/down/notes.txt.bak", defaults, 'I'},  // only the last extension counts
      {u"/down/README", defaults, 'I'},
      {u".txt", defaults, 'I'},  // the only "." is the first character
      {u"a.txt", defaults, 'A'},
      {u"/down/notes.txt", u"", 'I'},        // no list: everything binary
      {u"/down/notes.txt", u"C,,TXT", 'I'},  // the list ends at its first empty entry
      {u"/down/notes.txt", u"C,TXT,", 'A'},
      {u"/down/a.c", u"C", 'A'},
      {u"/down/a.", u"C", 'I'},
  };
  for (const Case& c : cases) {
    // The failure message narrows the path one code unit at a time, which keeps these all-ASCII
    // paths readable.
    EXPECT_EQ(autoTypeForPath(c.path, c.asciiFile), c.expected)
        << std::string(c.path.begin(), c.path.end());
  }
}

// Automatic passes the letter from the path through unchanged; Binary always gives 'I' and Ascii
// always gives 'A', whatever the path said.
TEST(QueueRunTransferType, ModeOverridesTheAutomaticType) {
  EXPECT_EQ(transferTypeLetter(TransferMode::Automatic, 'A'), 'A');
  EXPECT_EQ(transferTypeLetter(TransferMode::Automatic, 'I'), 'I');
  EXPECT_EQ(transferTypeLetter(TransferMode::Binary, 'A'), 'I');
  EXPECT_EQ(transferTypeLetter(TransferMode::Ascii, 'I'), 'A');
}

}  // namespace
}  // namespace velkaro::test
