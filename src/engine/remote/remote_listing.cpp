// Folder changes and listings of the remote operations, and the helpers the
// other operations share.
#include "engine/front_end/ui_dispatcher.h"
#include "engine/listing/listing_parser.h"
#include "engine/listing/text_pattern.h"
#include "engine/models/remote_folder_model.h"
#include "engine/remote/remote_operations.h"
#include "engine/remote/remote_path.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_error.h"
#include "engine/session/session_log.h"
#include "engine/models/remote_row_sort.h"
#include "engine/transfer/data_transfer.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "res/strings_remote.h"
#include "store/app_settings.h"

namespace velkaro {

namespace {

// The debug dump of a raw listing, kept in the program folder.
constexpr char kDumpFileName[] = "DBGLIST.TXT";

}  // namespace

RemoteOperations::RemoteOperations(FtpSession& session, const RemoteOperationLinks& links,
                                   const ListingClock& clock)
    : session_(session), links_(links), clock_(clock) {}

void RemoteOperations::installHooks(SessionJobHooks& hooks) {
  hooks.listFolder = [this](FtpSession&) { return listCurrentFolder(); };
  hooks.searchServer = [this](FtpSession&) { return searchServer(); };
}

// --- Shared helpers -------------------------------------------------------------

bool RemoteOperations::ui(const std::function<void()>& fn) {
  return session_.ui().call(fn);
}

void RemoteOperations::logBlue(std::u16string_view text) {
  session_.log().append(text, LogColor::Blue);
}

void RemoteOperations::logRed(std::u16string_view text) {
  session_.log().append(text, LogColor::Red);
}

void RemoteOperations::failBeep() {
  session_.log().beep(BeepKind::Exclamation);
}

bool RemoteOperations::relative() const {
  return session_.settings().relative;
}

std::optional<std::string> RemoteOperations::wire(std::u16string_view text) {
  return session_.toWire(text);
}

std::u16string RemoteOperations::entryServerForm(const std::u16string& currentPath,
                                                 std::u16string_view name) const {
  return serverPath(joinRemotePath(currentPath, name), relative());
}

int RemoteOperations::commandFailure() {
  const int code = session_.connection().errorCode();
  return code < 0 ? code : 0;
}

void RemoteOperations::noteWalkEnd(bool wentThrough) {
  if (wentThrough) {
    walkStop_ = RemoteWalkStop{};
    return;
  }
  FtpConnection& connection = session_.connection();
  walkStop_.code = connection.errorCode();
  walkStop_.reply = session_.fromWire(connection.replyText());
}

void RemoteOperations::storeEditedRows() {
  // A stored listing does not replace an older one of the same folder (the
  // older one would keep being shown), so the old copy goes first.
  RemoteFolderModel& remote = links_.remote;
  remote.dropCachedFolder(remote.currentPath(), false);
  remote.storeRows();
}

// --- Folder change --------------------------------------------------------------

int RemoteOperations::changeRemoteFolder(std::u16string_view target) {
  const int outcome = tryChangeRemoteFolder(target);
  if (outcome > 0) return outcome;
  logRed(str::kRemoteChangeFolderFailed);
  failBeep();
  return outcome;
}

int RemoteOperations::tryChangeRemoteFolder(std::u16string_view target) {
  if (!session_.connected()) return 1;
  if (relative()) return changeRelative(target);
  if (std::optional<std::string> path = wire(target)) {
    return session_.connection().changeFolder(*path) ? 1 : commandFailure();
  }
  return 0;
}

int RemoteOperations::changeRelative(std::u16string_view target) {
  std::u16string current;
  if (!ui([&] { current = links_.remote.currentPath(); })) return 0;
  const std::vector<std::u16string> from = remotePathComponents(current);
  const std::vector<std::u16string> to = remotePathComponents(target);
  // Components are compared exactly: on a server that tells "Pub" from
  // "pub", stopping at the wrong one would land in another folder.
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) {
    ++common;
  }
  FtpConnection& connection = session_.connection();
  for (std::size_t i = common; i < from.size(); ++i) {
    if (!connection.raw("CDUP", {})) return commandFailure();
  }
  for (std::size_t i = common; i < to.size(); ++i) {
    std::optional<std::string> step = wire(to[i]);
    if (!step) return 0;
    if (!connection.changeFolder(*step)) return commandFailure();
  }
  return 1;
}

// --- List request -----------------------------------------------------------------

int RemoteOperations::listRemoteFolder(std::u16string_view path) {
  if (session_.runState().listingBusy) return 0;
  const std::u16string folder(path);
  bool fromCache = false;
  const bool called = ui([&] {
    RemoteFolderModel& remote = links_.remote;
    if (remote.takeSkipCacheOnce()) {
      remote.dropCachedFolder(folder, false);
    } else if (remote.showCachedFolder(folder)) {
      fromCache = true;
      remote.listingDone();
    }
  });
  if (!called) return 0;
  if (fromCache) {
    logBlue(fillPattern(str::kRemoteCachedListing, {std::u16string_view(folder)}));
    return 1;
  }
  if (!session_.connected()) {
    logRed(str::kRemoteFolderNotCached);
    return 0;
  }
  // Inside a job the connection is this thread's to use; anywhere else the
  // worker has to do it.
  if (session_.onWorkerThread()) return listCurrentFolder();
  return session_.submitJob(SessionJobKind::ListFolder, folder) ? 1 : 0;
}

bool RemoteOperations::enterRemoteFolder(std::u16string_view path) {
  return changeRemoteFolder(path) > 0 && listRemoteFolder(path) > 0;
}

// --- The ListFolder body --------------------------------------------------------------

std::optional<RemoteOperations::ListingStart> RemoteOperations::beginListing(
    const std::u16string& path) {
  ListingStart start;
  const bool reached = ui([&] {
    RemoteFolderModel& remote = links_.remote;
    remote.setCurrentPath(path);
    remote.clearRows();
    start.listWithAll = remote.takeListWithAll();
    start.dump = remote.dumpNextListing();
    start.searchWord = remote.searchWord();
    start.sortColumn = remote.sortColumn();
    start.sortAscending = remote.sortAscending();
  });
  if (!reached) return std::nullopt;
  return start;
}

bool RemoteOperations::showListing(std::vector<RemoteRow> rows, const ListingStart& start,
                                   bool caching) {
  // Sorted here, on the worker: a hundred thousand rows take tens of
  // milliseconds that the window would otherwise stand still for.
  sortRemoteRows(rows, start.sortColumn, start.sortAscending);
  std::u16string path;
  const bool shown = ui([&] {
    RemoteFolderModel& remote = links_.remote;
    remote.setSortedRows(std::move(rows), start.sortColumn, start.sortAscending);
    remote.listingDone();
    path = remote.currentPath();
  });
  if (shown && caching) {
    // The cached copy is written in a task of its own, after the window has
    // shown the rows: the two together would be one long stop. Tasks run in
    // order, so anything this job asks of the UI later finds the copy stored.
    session_.ui().post([this, path] {
      if (links_.remote.currentPath() == path) storeEditedRows();
    });
  }
  return shown;
}

int RemoteOperations::listCurrentFolder() {
  FtpConnection& connection = session_.connection();
  SessionRunState& run = session_.runState();
  if (!connection.printFolder()) return commandFailure();
  const std::u16string path = folderFromPwdReply(session_.fromWire(connection.replyText()));

  const std::optional<ListingStart> start = beginListing(path);
  if (!start) return 0;

  run.listingActive = true;
  DataTransfer transfer(connection, nullptr);
  const int rc =
      transfer.listData(true, start->listWithAll ? std::optional<std::string_view>("-la") : std::nullopt);
  if (rc != 0) {
    session_.log().error(rc);
    logRed(str::kRemoteCommandFailed);
    run.listingActive = false;
    return rc < 0 ? rc : 0;
  }

  run.listingBusy = true;
  std::string& bytes = connection.listingBuffer();
  if (start->dump) {
    ui([&] { links_.remote.setDumpNextListing(false); });
    dumpListing(bytes);
  }

  // The rows are built straight from the raw bytes, which are let go once
  // they are read: a large listing is held once as bytes and once as rows,
  // never more. A listing of more entries than a folder may have is
  // refused before any row is built.
  const ListingParser parser(clock_);
  if (!parser.entriesWithin(bytes, ListingParser::kMaxEntries)) {
    std::string().swap(bytes);
    connection.controlSocket().setErrorCode(kErrListingTooLarge);
    session_.log().error(kErrListingTooLarge);
    logRed(str::kRemoteCommandFailed);
    run.listingBusy = false;
    run.listingActive = false;
    return kErrListingTooLarge;
  }
  const bool useUtf8 = session_.settings().useUtf8;
  std::vector<RemoteRow> rows;
  rows.reserve(ListingParser::lineCount(bytes));
  parser.forEachEntry(bytes, [&](RemoteEntry& entry) {
    rows.push_back(buildRemoteRow(entry, useUtf8, links_.types, start->searchWord));
    return true;
  });
  std::string().swap(bytes);

  // A queue run lists folders only to find its way; those listings are
  // neither cached nor announced.
  const bool caching = !run.queueRunning;
  const bool shown = showListing(std::move(rows), *start, caching);
  if (shown && caching) logBlue(str::kRemoteListingDone);
  run.listingBusy = false;
  run.listingActive = false;
  return shown ? 1 : 0;
}

void RemoteOperations::dumpListing(const std::string& bytes) {
  const std::string& folder = session_.settings().programFolder;
  const std::string path = folder.empty() ? kDumpFileName : folder + "/" + kDumpFileName;
  if (!writeFileAtomically(path, bytes)) {
    logRed(fillPattern(str::kRemoteDumpFailed, {std::u16string_view(fromUtf8(path))}));
    return;
  }
  if (fileOpener_) {
    auto opener = fileOpener_;
    session_.ui().post([opener, path] { opener(path); });
  }
}

}  // namespace velkaro
