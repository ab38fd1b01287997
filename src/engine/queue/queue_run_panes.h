#pragma once
// What the queue run needs from the panes around it: the remote pane's and
// the local pane's folders, the remote rows, the directory cache and the two
// folder expansions. The program implements it over the remote and local
// folder models and the remote operations; tests may use a fake.
//
// Every method is called on the session worker, the folder getters also on
// the UI thread inside a call the worker made (they then answer at once).
// Implementations reach the UI-owned models through UiDispatcher::call (or
// post, where nothing is waited for) and run network commands on the calling
// (worker) thread.
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

class QueueRunPanes {
 public:
  virtual ~QueueRunPanes() = default;

  // --- Remote pane
  // The folder the remote rows belong to, as the server named it.
  virtual std::u16string remoteFolder() = 0;
  // Changes the server's folder and lists it (from the cache or fresh), so
  // that the remote rows show it afterwards. false when either failed.
  virtual bool enterRemoteFolder(std::u16string_view path) = 0;
  // The size text of the row with exactly this name (letter case included:
  // "REPORT.BIN" is not "report.bin"); nullopt when there is no such row.
  virtual std::optional<std::u16string> remoteSizeText(std::u16string_view name) = 0;

  // --- Local pane
  virtual std::u16string localFolder() = 0;
  virtual void goToLocalFolder(std::u16string_view path) = 0;
  virtual void refreshLocal() = 0;

  // --- Directory cache: forgets the cached listing of this folder (not of
  // its subfolders), which an upload is about to change.
  virtual void dropCachedFolder(std::u16string_view path) = 0;

  // --- Folder items: the expansion of the queue's current item into its
  // entries at the head of the queue. false when it failed; the item may or
  // may not have left the queue by then.
  virtual bool expandDownloadFolder() = 0;
  virtual bool expandUploadFolder() = 0;

  // --- Main window: after a run, redraws the status bar and, when the window
  // is minimized, puts back the title that the progress replaced.
  virtual void restoreAfterRun() = 0;
};

}  // namespace velkaro
