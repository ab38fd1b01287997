#pragma once
// The questions the queue run asks the user: what to do with a file that is
// already there, the new name for it, and whether to carry out the action
// chosen for the end of the run. The GUI shows real dialogs; tests answer
// from a script.
//
// The run calls these through UiDispatcher::call, so they run on the UI
// thread while the worker waits. The file-exists and after-transfer dialogs
// answer themselves after kPromptSelfConfirmMs; the dialog models in
// queue_dialogs.h carry that rule, and every implementation is expected to
// drive one of them (with a real timer in the GUI, a fake one in tests).
#include <string>
#include <string_view>

namespace velkaro {

// A prompt nobody answers ends by itself after this long.
inline constexpr unsigned kPromptSelfConfirmMs = 60000;

// The buttons of the file-exists dialog, with the dialog's own numbers.
enum class FileExistsChoice : int {
  None = 0,       // closed without a choice
  Overwrite = 1,  // "덮어쓰기"
  Rename = 2,     // "이름 바꾸기"
  Resume = 3,     // "이어 받기" / "이어 올리기"; also the answer when nobody answers
  Skip = 4,       // "건너뛰기"
};

enum class TransferDirection { Download, Upload };

struct FileExistsQuestion {
  std::u16string fileName;  // shown in "%s 파일이 이미 존재합니다."
  TransferDirection direction = TransferDirection::Download;
  bool resumePossible = false;  // the resume button starts enabled only then
};

struct FileExistsAnswer {
  FileExistsChoice choice = FileExistsChoice::None;
  bool applyToAll = false;  // "전부": keep this choice for the rest of the run's files
                            // of the same direction

  bool operator==(const FileExistsAnswer&) const = default;
};

// What the after-transfer confirmation asks about.
enum class AfterTransferQuestion { Disconnect, ShutDown };

class QueuePrompts {
 public:
  virtual ~QueuePrompts() = default;

  virtual FileExistsAnswer askFileExists(const FileExistsQuestion& question) = 0;
  // The rename dialog, holding `path` for editing. Returns the edited text
  // once the user confirmed it; empty when the dialog was closed without
  // that. An empty answer gives no new name, and the run then leaves the
  // existing file alone (as if skipped) instead of replacing it.
  virtual std::u16string askRename(std::u16string_view path) = 0;
  // "파일 전송후 ... 하시겠습니까?" with "예" and "아니오": true for "예", also when
  // nobody answered in time. The dialog beeps (information sound) as it opens.
  virtual bool confirmAfterTransfer(AfterTransferQuestion question) = 0;
};

}  // namespace velkaro
