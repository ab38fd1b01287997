#include "ui/program_panes.h"

#include "ui/main_frame.h"
#include "ui/queue/queue_wnd.h"

namespace velkaro {

void plugProgramPanes(CMainFrame& frame) {
  // One line per pane or window, each a view of the engine's models:
  //   frame.plugPane(CMainFrame::PaneSlot::..., new ...(frame, ...));
  // and the frame's dialogs through frame.setDialogs(...).
  frame.plugPane(CMainFrame::PaneSlot::Queue, new CQueueWnd(frame));
}

}  // namespace velkaro
