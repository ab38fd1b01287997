#pragma once
// The state of the queue run's two self-confirming dialogs, without any
// widgets: which buttons are enabled, what the answer is, and the rule that a
// dialog nobody answers ends by itself after kPromptSelfConfirmMs. The GUI's
// dialogs are views of these; tests drive them with a fake timer, so the
// minute never has to pass for real.
//
// Both live on the UI thread. The owner starts the dialog with open(), which
// arms the timer, and calls timerFired() when it fires. Once finished, a
// model ignores further input and has disarmed its timer.
#include <string>
#include <string_view>

#include "engine/front_end/queue_prompts.h"

namespace velkaro {

class UiTimer;

class FileExistsDialogModel {
 public:
  FileExistsDialogModel(FileExistsQuestion question, UiTimer& timer);

  void open();

  const FileExistsQuestion& question() const { return question_; }
  // "<name> 파일이 이미 존재합니다."
  std::u16string text() const;
  // "이어 받기" or "이어 올리기": only the button of the direction is shown.
  std::u16string_view resumeLabel() const;
  // The resume button works when resuming is possible, or once "전부" is
  // ticked (a later file may allow it).
  bool resumeEnabled() const;

  void setApplyToAll(bool on);
  bool applyToAll() const { return applyToAll_; }

  // A button. None is not a button; a disabled resume button does nothing.
  // Returns whether the dialog ended.
  bool press(FileExistsChoice choice);
  // Closed any other way (Esc, the window's close box): no choice.
  void close();
  // Nobody answered in time: the dialog takes "resume", which the run turns
  // into a resume where one is possible and a fresh transfer otherwise.
  void timerFired();

  bool finished() const { return finished_; }
  FileExistsAnswer answer() const { return {choice_, applyToAll_}; }

 private:
  void finish(FileExistsChoice choice);

  FileExistsQuestion question_;
  UiTimer& timer_;
  bool applyToAll_ = false;
  bool finished_ = false;
  FileExistsChoice choice_ = FileExistsChoice::None;
};

class AfterTransferDialogModel {
 public:
  AfterTransferDialogModel(AfterTransferQuestion question, UiTimer& timer);

  void open();

  AfterTransferQuestion question() const { return question_; }
  std::u16string_view text() const;

  // "예" (true) or "아니오" (false).
  void answer(bool yes);
  // Closed any other way: not confirmed.
  void close();
  // Nobody answered in time: confirmed, so an unattended run still ends the
  // way the user chose before leaving it.
  void timerFired();

  bool finished() const { return finished_; }
  bool confirmed() const { return confirmed_; }

 private:
  void finish(bool confirmed);

  AfterTransferQuestion question_;
  UiTimer& timer_;
  bool finished_ = false;
  bool confirmed_ = false;
};

}  // namespace velkaro
