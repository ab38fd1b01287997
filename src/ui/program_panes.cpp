#include "ui/program_panes.h"

#include "ui/local/local_wnd.h"
#include "ui/main_frame.h"
#include "ui/queue/queue_wnd.h"
#include "ui/remote/remote_wnd.h"
#include "ui/settings/settings_sheet.h"
#include "ui/sites/site_manager_dialog.h"

namespace velkaro {

void plugProgramPanes(CMainFrame& frame) {
  // One line per pane or window, each a view of the engine's models:
  //   frame.plugPane(CMainFrame::PaneSlot::..., new ...(frame, ...));
  // and the frame's dialogs through frame.setDialogs(...).
  AppSettings& settings = frame.settings();
  frame.setDialogs({[&settings](QWidget* parent) { return chooseSite(settings, parent); },
                    [&settings](QWidget* parent) { runSettingsSheet(settings, parent); }});
  frame.plugPane(CMainFrame::PaneSlot::Local, new CLocalWnd(frame));
  frame.plugPane(CMainFrame::PaneSlot::Remote, new CRemoteWnd(frame));
  frame.plugPane(CMainFrame::PaneSlot::Queue, new CQueueWnd(frame));
}

}  // namespace velkaro
