#pragma once
// Every operation that reads or changes the remote file tree outside file
// transfers: changing folder, listing, making, deleting, renaming and moving
// entries, permissions, the recursive delete, the server search walk and the
// expansion of queued folders.
//
// Threads. The short operations run inline on the UI thread while the worker
// is idle (the pane checks that), the listing and the search walk are job
// bodies on the worker (installHooks), and the folder expansions run inside
// the queue run on the worker. Whatever thread they are on, they use the
// session's connection directly and touch the panes, the cache and the queue
// only through UiDispatcher::call, so the same code serves every caller.
//
// Results follow the job bodies: more than 0 for success, 0 or a negative
// SessionError code for failure. Every failure has been logged (red) by the
// time it is returned.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/listing/listing_clock.h"
#include "engine/remote/remote_walk_guard.h"
#include "store/queue_item.h"
#include "store/remote_row.h"

namespace velkaro {

class FileTypeInfo;
class FtpSession;
class LocalFolderModel;
class RemoteFolderModel;
class TransferQueue;
struct SessionJobHooks;

// What the operations work on besides the session. All of them belong to the
// UI thread and outlive the operations.
struct RemoteOperationLinks {
  RemoteFolderModel& remote;
  LocalFolderModel& local;
  TransferQueue& queue;
  FileTypeInfo& types;  // callable from any thread
};

// Where the last recursive delete or search walk stopped short.
struct RemoteWalkStop {
  std::u16string path;   // the entry it stopped at; empty when the walk went through
  int code = 0;          // the control connection's code then (0 or negative)
  std::u16string reply;  // the server's reply then
};

class RemoteOperations {
 public:
  RemoteOperations(FtpSession& session, const RemoteOperationLinks& links,
                   const ListingClock& clock = systemListingClock());
  RemoteOperations(const RemoteOperations&) = delete;
  RemoteOperations& operator=(const RemoteOperations&) = delete;

  // Makes the ListFolder and SearchServer jobs (and the LIST case of the raw
  // command) run here. The RunQueue hook is left as it is.
  void installHooks(SessionJobHooks& hooks);
  // How the debug dump of a listing is opened (the desktop's default
  // application). Called on the UI thread; without one the file is only
  // written.
  void setFileOpener(std::function<void(const std::string& path)> opener) {
    fileOpener_ = std::move(opener);
  }
  void setWalkLimits(const RemoteWalkLimits& limits) {
    limits_ = limits;
    expandGuard_.setLimits(limits);
  }

  // --- Folder change and listing --------------------------------------------
  // CWD to the target, or with relative paths CDUP and CWD steps from the
  // pane's current path. Offline it succeeds without a command (the cache may
  // serve the listing). Failure logs "지정한 디렉토리로 이동할 수 없습니다."
  int changeRemoteFolder(std::u16string_view target);
  // The pane's list request: the cache first (unless skipCacheOnce, which it
  // consumes and which drops the cached copy), then, connected, a listing:
  // inline when called inside a job on the worker, else as a ListFolder job
  // (the rows arrive when the job ends). Refused while listingBusy is set.
  int listRemoteFolder(std::u16string_view path);
  // changeRemoteFolder, then listRemoteFolder; true when both succeeded and
  // the pane shows the folder. What the queue run uses to enter a folder.
  bool enterRemoteFolder(std::u16string_view path);
  // The ListFolder body: PWD, LIST (with "-la" once after listWithAll), rows
  // into the pane in one call, sorted; the folder's cached copy is replaced
  // unless a queue run is going on. Always a fresh listing.
  int listCurrentFolder();

  // --- Pane commands (inline) ------------------------------------------------
  // MKD of a new entry of the current folder, then a fresh listing.
  int makeFolder(std::u16string_view name);
  // Deletes the selected rows one by one (RMD for folders, DELE otherwise);
  // link rows are only deselected. Stops at the first failure.
  int deleteSelection();
  // RNFR/RNTO of one entry of the current folder; the row takes the new name.
  int renameEntry(std::u16string_view oldName, std::u16string_view newName);
  // Moves the selected rows into another folder with RNFR/RNTO.
  int moveSelection(std::u16string_view targetFolder);
  // "SITE CHMOD <mode> <name>" for the focused row and the selected rows after
  // it; mode is 0..777 whose digits are the octal digits. Re-lists on success.
  int setPermissions(int mode);
  // Deletes a folder with everything below it, depth first, and ends with a
  // listing of the folder that held it. Never climbs above the folder it
  // started in, and ends when a folder cannot be removed or the server keeps
  // showing entries that were already deleted.
  int deleteTree(std::u16string_view folder);

  // --- Jobs -------------------------------------------------------------------
  // The SearchServer body: walks the tree from the pane's current folder,
  // listing each folder (cache first) so that matches reach the search sink,
  // then returns the pane to where it was. Link cycles end: a folder is
  // entered once, and depth and followed links are bounded.
  int searchServer();
  // How the last deleteTree or searchServer walk ended: the file or folder
  // whose command failed (or that a walk limit ended it at), with the reply.
  // The search job succeeds either way; this tells whether it saw everything.
  const RemoteWalkStop& lastWalkStop() const { return walkStop_; }

  // --- Folder items of the queue run (worker) -------------------------------
  // Each works on the queue's current item; a file item succeeds untouched.
  // On failure the folder item may have left the queue already (then the
  // queue's current item is another one, and it must not be marked).
  //
  // Download: enters the remote folder, creates <local folder>/<name>, moves
  // the local pane there and puts the folder's entries at the head of the
  // queue in row order. Entries whose names cannot be a local file name
  // ("..", "a/b", ...) are skipped with a red log line.
  //
  // The folders a queued folder brings along are walked with the bounds of
  // the other walks: a link back to a folder above it is skipped (red line),
  // and a folder too deep, behind too many links or past the walk's folder
  // count is marked failed (red line, counted) while the run goes on. A link
  // that cannot be entered is a link to a file: it is queued as a file.
  bool expandDownloadFolder();
  // Upload: the local pane shows the folder, the remote pane enters the
  // destination, MKD <name> (550: already there), enters it and puts the
  // local folder's entries at the head of the queue in row order.
  bool expandUploadFolder();

 private:
  struct SearchState;
  // One folder of the search walk and, depth first, everything below it.
  // false ends the whole walk. A link that cannot be entered is a file, and
  // is passed over.
  bool walkSearchFolder(SearchState& state, const std::u16string& path, int depth, int links,
                        bool viaLink);
  int deleteTreeSteps(std::u16string_view start);
  // Ends walkStop_: cleared after a walk that went through, else given the
  // connection's code and reply (walkStop_.path was set step by step).
  void noteWalkEnd(bool wentThrough);

  // What the folder expansion knows of a queued folder it brought along.
  struct ExpandedFolder {
    std::u16string parentKey;  // the queued folder that brought it; empty at the top
    std::u16string reported;   // the folder as the server named it once entered
    int depth = 0;             // folders below the queued top folder
    int links = 0;             // symbolic links on the way from there
    bool viaLink = false;      // listed as a link
  };
  // The steps of expandDownloadFolder. admitToExpandWalk: false when the
  // walk's bounds refuse the folder (logged, marked failed, counted).
  bool admitToExpandWalk(const ExpandedFolder& folderInWalk, const std::u16string& remotePath,
                         QueueItemId itemId);
  enum class ExpandEntry {
    Entered,  // the pane shows the folder
    Done,     // a link to a file, queued as a file in the folder's place
    Failed,
  };
  ExpandEntry enterFolderToExpand(const ExpandedFolder& folderInWalk,
                                  const std::u16string& remotePath, const QueueItem& item);
  // Creates the local folder and puts the listed entries at the head of the
  // queue (entries whose names cannot be local names are skipped, logged).
  void queueFolderEntries(const QueueItem& item, const std::u16string& name,
                          const std::u16string& key, const ExpandedFolder& folderInWalk);
  // Whether a folder whose server name is `reported` is the folder itself or
  // one of those above it in the walk (a link loop).
  bool loopsBack(const ExpandedFolder& folder, const std::u16string& reported) const;
  // Whether the cached listing of the folder holding `path` shows it as a
  // symbolic link.
  bool cachedAsLink(const std::u16string& path);
  // The folder change without the log line and beep of a failure.
  int tryChangeRemoteFolder(std::u16string_view target);

  // What a listing takes from the pane when it starts.
  struct ListingStart {
    bool listWithAll = false;
    bool dump = false;
    std::u16string searchWord;
    RemoteColumn sortColumn = RemoteColumn::Name;
    bool sortAscending = true;
  };
  // The UI-side part of a listing's start, in one call; nullopt when the UI
  // is gone.
  std::optional<ListingStart> beginListing(const std::u16string& path);
  // The UI-side part of a listing's end: the rows (sorted by start's order)
  // into the pane, and, when `caching`, into the folder cache.
  bool showListing(std::vector<RemoteRow> rows, const ListingStart& start, bool caching);
  void dumpListing(const std::string& bytes);
  // Wire form of a text; nullopt (logged) when the code page cannot hold it.
  std::optional<std::string> wire(std::u16string_view text);
  // The server form of an entry of the current folder.
  std::u16string entryServerForm(const std::u16string& currentPath, std::u16string_view name) const;
  bool relative() const;
  bool ui(const std::function<void()>& fn);
  // Reads the first selected row and the folder it is in, on the UI thread.
  // False when the UI is gone; index stays -1 when nothing is selected.
  bool firstSelectedEntry(int& index, RemoteRow& row, std::u16string& folder);
  void logBlue(std::u16string_view text);
  void logRed(std::u16string_view text);
  void failBeep();
  int changeRelative(std::u16string_view target);
  int commandFailure();
  // Rows after an edit: the current folder's cached copy is replaced.
  void storeEditedRows();

  FtpSession& session_;
  RemoteOperationLinks links_;
  const ListingClock& clock_;
  RemoteWalkLimits limits_;
  RemoteWalkStop walkStop_;
  // The walk of queued folders, which spans one expansion per folder item.
  RemoteWalkGuard expandGuard_;
  std::unordered_map<std::u16string, ExpandedFolder> expanded_;
  std::function<void(const std::string& path)> fileOpener_;
};

}  // namespace velkaro
