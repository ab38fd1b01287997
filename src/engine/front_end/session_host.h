#pragma once
// What the session worker asks of the main frame. The GUI's main frame and
// the command-line front end implement it. Every method runs on the UI
// thread: the worker posts (jobFinished, refreshRemote, disconnectCommand) or
// calls and waits (the rest) through the UiDispatcher.
#include <string_view>

#include "engine/session/session_job.h"

namespace velkaro {

class SessionHost {
 public:
  virtual ~SessionHost() = default;

  // WM_JOB_FINISHED: a job ended; result 1 for success, 0 for failure.
  virtual void jobFinished(SessionJobKind kind, int result) = 0;
  // Command 32789 for the remote pane: re-list its folder. Posted before
  // jobFinished when the job asked for it (after uploads).
  virtual void refreshRemote() = 0;
  // Command 32774: the frame's disconnect command (the server went away).
  virtual void disconnectCommand() = 0;
  // The main window's title while connected; also the title to restore after
  // a transfer has shown its progress there.
  virtual void setConnectedTitle(std::u16string_view title) = 0;
  // Empties the queue window's search results (a new site was logged on).
  virtual void clearSearchResults() = 0;
};

}  // namespace velkaro
