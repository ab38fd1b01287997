#include "engine/queue/queue_run.h"

#include <optional>

#include "engine/connection/ftp_connection.h"
#include "engine/front_end/power_off.h"
#include "engine/front_end/session_host.h"
#include "engine/front_end/transfer_status.h"
#include "engine/front_end/ui_dispatcher.h"
#include "engine/listing/text_pattern.h"
#include "engine/models/local_folder_model.h"
#include "engine/queue/queue_run_panes.h"
#include "engine/remote/remote_file_size.h"
#include "engine/remote/remote_path.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_error.h"
#include "engine/session/session_log.h"
#include "engine/transfer/transfer_policy.h"
#include "platform/codepage.h"
#include "res/strings_queue_run.h"
#include "res/strings_remote.h"
#include "store/app_settings.h"
#include "store/transfer_queue.h"

namespace velkaro {

void splitRemoteFilePath(std::u16string_view path, std::u16string& folder, std::u16string& name) {
  RemoteParent split = splitRemoteFile(path);
  // A bare name is taken from the root.
  folder = split.parent.empty() ? std::u16string(1, u'/') : std::move(split.parent);
  name = std::move(split.child);
}

QueueRun::QueueRun(FtpSession& session, const QueueRunLinks& links)
    : session_(session), links_(links), transfer_(session.connection(), links.status) {}

// --- The run ------------------------------------------------------------------

int QueueRun::run() {
  SessionRunState& state = session_.runState();
  state.queueRunning = true;
  state.downloaded = 0;
  state.uploaded = 0;
  state.downloadFailures = 0;
  state.uploadFailures = 0;
  startLocal_ = links_.panes.localFolder();
  startRemote_ = links_.panes.remoteFolder();
  session_.ui().call([&] { links_.queue.ClearStatuses(); });

  PendingTransfer item;
  int kind = take(false, item);
  while (kind != -1) {
    const bool download = kind == 1;
    state.resumeOffset = 0;
    if (item.isFolder) {
      const bool expanded =
          download ? links_.panes.expandDownloadFolder() : links_.panes.expandUploadFolder();
      if (!expanded) {
        if (download) {
          ++state.downloadFailures;
          markFailed(item.id);
        } else {
          session_.log().append(str::kMakeFolderFailed, LogColor::Red);
          markFailed(item.id);
          ++state.uploadFailures;
        }
        break;
      }
      if (session_.connection().aborted()) break;
      const std::uint64_t folderId = item.id;
      kind = take(false, item);
      // An expansion that reports success must have taken the folder off the
      // queue; taking it again would expand it for ever.
      if (kind != -1 && item.id == folderId) {
        markFailed(folderId);
        ++(download ? state.downloadFailures : state.uploadFailures);
        break;
      }
      continue;
    }

    state.transferSize = static_cast<std::uint64_t>(item.size < 0 ? 0 : item.size);
    const Next next = download ? downloadFile(item) : uploadFile(item);
    if (next == Next::EndRun) break;
    kind = take(true, item);
  }

  finishRun();
  return 1;
}

QueueRun::Next QueueRun::downloadFile(const PendingTransfer& item) {
  SessionRunState& state = session_.runState();
  const AppSettings& settings = session_.settings();
  SessionLog& log = session_.log();
  QueueRunPanes& panes = links_.panes;

  // Where the file goes: the item's folder (the local pane follows it), or
  // the folder the local pane shows. Local names are compared exactly: on
  // this system "Down" and "down" are two folders.
  std::u16string localFolder = paneFolders_.local;
  if (!item.destinationFolder.empty()) {
    if (item.destinationFolder != localFolder) {
      panes.goToLocalFolder(item.destinationFolder);
    }
    localFolder = item.destinationFolder;
  }

  std::u16string remoteFolder, name;
  splitRemoteFilePath(item.sourcePath, remoteFolder, name);
  // A queued remote name such as ".." would put the file outside the chosen
  // folder: refuse it before anything is sent or written.
  // A name read with bytes the code page does not hold would fetch another
  // file, or several files into one.
  if (!isSafeLocalName(name) || !isExactRemoteName(item.sourcePath)) {
    log.append(fillPattern(isSafeLocalName(name) ? str::kRemoteInexactName : str::kRemoteUnsafeName,
                           {std::u16string_view(item.sourcePath)}),
               LogColor::Red);
    ++state.downloadFailures;
    markFailed(item.id);
    return Next::Item;
  }
  if (remoteFolder != paneFolders_.remote && !panes.enterRemoteFolder(remoteFolder)) {
    ++state.downloadFailures;
    markFailed(item.id);
    return Next::EndRun;
  }

  std::u16string localPath = joinLocalPath(localFolder, name);
  log.append(fillPattern(str::kDownloadStart, {std::u16string_view(item.sourcePath)}),
             LogColor::Blue);
  const char type = chooseTransferType(session_, localPath);

  if (std::optional<std::uint64_t> localSize = localFileSize(localPath)) {
    const ResumeVerdict verdict = resumeVerdict(localSize, state.transferSize.load(), type);
    FileExistsAnswer answer = askFileExists(
        downloadAnswer_, {name, TransferDirection::Download, verdict == ResumeVerdict::Resume});
    const ExistingFileStep step = existingFileStep(answer.choice, verdict, *localSize);
    if (step.action == ExistingFileStep::Action::Skip) return Next::Item;
    if (step.action == ExistingFileStep::Action::Rename) {
      // A bare name typed over the path stays in the item's folder rather
      // than landing wherever the program was started.
      std::u16string edited = askRename(localPath);
      // No new name given: the file there stays as it is.
      if (edited.empty()) return Next::Item;
      localPath = edited.front() == u'/' ? std::move(edited) : joinLocalPath(localFolder, edited);
    }
    state.resumeOffset = step.resumeOffset;
  }

  const std::optional<std::string> remote =
      session_.toWire(settings.relative ? name : item.sourcePath);
  int result = kErrBadReply;
  if (remote) {
    sendTransferType(session_);
    beginTransfer();
    TransferRequest request{*remote, localPath, state.resumeOffset, state.transferSize};
    markTextRequest(state, request);
    result = transferWithFallback(transfer_, request, TransferDirection::Download, state, log);
  }

  if (result == 0) {
    ++state.downloaded;
    log.append(str::kDownloadDone, LogColor::Blue);
    anyDownload_ = true;
  } else {
    ++state.downloadFailures;
    log.append(result == kErrLocalFileCreate ? str::kLocalFileCreateFailed
               : result == kErrLocalFileOpen ? str::kLocalFileOpenFailed
                                             : str::kDownloadFailed,
               LogColor::Red);
    markFailed(item.id);
    log.beep(BeepKind::Exclamation);
  }
  endTransfer();
  if (result != 0 && connectionLost(result)) return Next::EndRun;
  return session_.connection().aborted() ? Next::EndRun : Next::Item;
}

QueueRun::Next QueueRun::uploadFile(const PendingTransfer& item) {
  SessionRunState& state = session_.runState();
  const AppSettings& settings = session_.settings();
  SessionLog& log = session_.log();
  QueueRunPanes& panes = links_.panes;

  const std::u16string& current = paneFolders_.remote;
  const std::u16string remoteFolder =
      item.destinationFolder.empty() ? current : item.destinationFolder;
  // Compared exactly: on a server that tells "Up" from "up", a bare name
  // sent from the wrong one of them would land in the wrong folder.
  if (remoteFolder != current && !panes.enterRemoteFolder(remoteFolder)) {
    markFailed(item.id);
    ++state.uploadFailures;
    return Next::EndRun;
  }
  panes.dropCachedFolder(remoteFolder);

  const std::optional<std::uint64_t> localSize = localFileSize(item.sourcePath);
  if (!localSize) {
    log.append(str::kLocalFileOpenFailed, LogColor::Red);
    log.beep(BeepKind::Exclamation);
    markFailed(item.id);  // not counted: nothing was tried
    return Next::Item;
  }
  // The file is sent as it is now. The size queued with it may be stale, and
  // a file that grew would otherwise be cut at the old size and reported as
  // sent.
  state.transferSize = *localSize;

  std::u16string name = localLeafName(item.sourcePath);
  std::u16string remotePath = joinRemotePath(remoteFolder, name);
  log.append(fillPattern(str::kUploadStart, {std::u16string_view(item.sourcePath)}),
             LogColor::Blue);
  const char type = chooseTransferType(session_, item.sourcePath);
  // The type goes first: servers answer SIZE in binary mode.
  sendTransferType(session_);

  std::optional<std::string> remote = session_.toWire(settings.relative ? name : remotePath);
  if (!remote) {
    ++state.uploadFailures;
    log.append(str::kUploadFailed, LogColor::Red);
    markFailed(item.id);
    log.beep(BeepKind::Exclamation);
    return Next::Item;
  }
  // Whether the file is there, and how much of it, is asked of the server
  // for this very name now: rows listed earlier may name another file
  // ("REPORT.BIN") or predate an upload of this run.
  const RemoteTarget there = remoteTarget(remoteFolder, name, *remote);
  if (there.exists) {
    const ResumeVerdict verdict = resumeVerdict(there.size, *localSize, type);
    FileExistsAnswer answer = askFileExists(
        uploadAnswer_, {name, TransferDirection::Upload, verdict == ResumeVerdict::Resume});
    // On resume the server appends what it lacks.
    const ExistingFileStep step = existingFileStep(answer.choice, verdict, there.size.value_or(0));
    if (step.action == ExistingFileStep::Action::Skip) return Next::Item;
    if (step.action == ExistingFileStep::Action::Rename) {
      std::u16string edited = askRename(remotePath);
      if (edited.empty()) return Next::Item;  // no new name: the file there stays
      remotePath = std::move(edited);
      // The name part as the rename dialog may have edited it.
      name = splitRemoteFile(remotePath).child;
      remote = session_.toWire(settings.relative ? name : remotePath);
    }
    state.resumeOffset = step.resumeOffset;
  }

  session_.requestRemoteRefresh();
  int result = kErrBadReply;
  if (remote) {
    sendTransferType(session_);
    beginTransfer();
    TransferRequest request{*remote, item.sourcePath, state.resumeOffset, state.transferSize};
    markTextRequest(state, request);
    result = transferWithFallback(transfer_, request, TransferDirection::Upload, state, log);
    if (result == 0 && !arrivedWhole(*remote, *localSize)) result = kErrSend;
  }

  if (result == 0) {
    ++state.uploaded;
    log.append(str::kUploadDone, LogColor::Blue);
  } else {
    ++state.uploadFailures;
    log.append(result == kErrLocalFileIo || result == kErrLocalFileOpen ? str::kLocalFileOpenFailed
                                                                        : str::kUploadFailed,
               LogColor::Red);
    markFailed(item.id);
    log.beep(BeepKind::Exclamation);
  }
  endTransfer();
  if (result != 0 && connectionLost(result)) return Next::EndRun;
  return session_.connection().aborted() ? Next::EndRun : Next::Item;
}

QueueRun::RemoteTarget QueueRun::remoteTarget(const std::u16string& folder,
                                              const std::u16string& name,
                                              const std::string& wireName) {
  const RemoteFileSize size = queryRemoteFileSize(session_.connection(), wireName);
  if (size.kind == RemoteFileSize::Kind::Known) return {true, size.bytes};
  // A 550 in binary mode means there is no such file. In ASCII mode some
  // servers refuse SIZE with 550 too, and others do not know SIZE at all:
  // then a fresh listing of the folder tells.
  if (size.kind == RemoteFileSize::Kind::Missing && session_.runState().lastTypeSent == 'I') {
    return {};
  }
  if (session_.connection().aborted()) return {};
  QueueRunPanes& panes = links_.panes;
  panes.dropCachedFolder(folder);
  if (!panes.enterRemoteFolder(folder)) return {};
  const std::optional<std::u16string> sizeText = panes.remoteSizeText(name);
  if (!sizeText) return {};
  RemoteTarget target{true, std::nullopt};
  if (!sizeText->empty()) target.size = static_cast<std::uint64_t>(queueSizeValue(*sizeText));
  return target;
}

bool QueueRun::arrivedWhole(const std::string& wireName, std::uint64_t localSize) {
  // In ASCII mode the server's copy has its own line ends and size.
  if (session_.runState().lastTypeSent != 'I') return true;
  const RemoteFileSize size = queryRemoteFileSize(session_.connection(), wireName);
  if (size.kind != RemoteFileSize::Kind::Known || size.bytes == localSize) return true;
  session_.log().append(
      fillPattern(str::kUploadSizeMismatch,
                  {static_cast<std::int64_t>(size.bytes), static_cast<std::int64_t>(localSize)}),
      LogColor::Red);
  return false;
}

void QueueRun::finishRun() {
  SessionRunState& state = session_.runState();
  SessionLog& log = session_.log();
  QueueRunPanes& panes = links_.panes;

  panes.restoreAfterRun();
  log.append(fillPattern(str::kRunSummary, {std::int64_t{state.downloaded.load()},
                                            std::int64_t{state.uploaded.load()}}),
             LogColor::Blue);
  if (state.downloadFailures != 0 || state.uploadFailures != 0) {
    log.append(fillPattern(str::kRunFailureSummary, {std::int64_t{state.downloadFailures.load()},
                                                     std::int64_t{state.uploadFailures.load()}}),
               LogColor::Red);
  }

  afterTransferAction();

  if (anyDownload_) panes.refreshLocal();
  settleStop();
  if (panes.localFolder() != startLocal_) panes.goToLocalFolder(startLocal_);
  if (!startRemote_.empty() && panes.remoteFolder() != startRemote_) {
    panes.enterRemoteFolder(startRemote_);
  }

  log.beep(BeepKind::Default);
  state.queueRunning = false;
}

void QueueRun::settleStop() {
  FtpConnection& connection = session_.connection();
  if (!connection.aborted() || !connection.controlSocket().connected()) return;
  // A stop ends the transfer at hand and leaves the rest pending; by now the
  // run has done both. The flag would otherwise refuse the commands that put
  // the remote pane back where the run found it.
  connection.setAbort(false);
  // The stopped transfer's own final reply (426, or a late 226) may still be
  // on its way; read it now so that it is not taken for the answer to the
  // next command.
  const unsigned timeout = connection.timeout();
  connection.setTimeout(kStoppedReplyWait);
  if (connection.readReply() || !connection.replyText().empty()) {
    connection.log().line(connection.replyText(), LogColor::Black);
  }
  connection.setTimeout(timeout);
}

void QueueRun::afterTransferAction() {
  const AfterTransferAction action = session_.settings().afterTransferAction;
  if (action == AfterTransferAction::None) return;
  const AfterTransferQuestion question = action == AfterTransferAction::ShutDown
                                             ? AfterTransferQuestion::ShutDown
                                             : AfterTransferQuestion::Disconnect;
  bool confirmed = false;
  if (!session_.ui().call([&] { confirmed = links_.prompts.confirmAfterTransfer(question); })) {
    return;  // the program is closing
  }
  if (!confirmed) return;

  if (question == AfterTransferQuestion::Disconnect) {
    SessionHost* host = &session_.host();
    session_.ui().post([host] { host->disconnectCommand(); });
    return;
  }
  bool requested = false;
  session_.ui().call([&] { requested = links_.powerOff.requestPowerOff(); });
  if (!requested) session_.log().append(str::kPowerOffFailed, LogColor::Red);
}

// --- Helpers ----------------------------------------------------------------

int QueueRun::take(bool finishCurrent, PendingTransfer& item) {
  int kind = -1;
  session_.ui().call([&] {
    kind = finishCurrent ? links_.queue.FinishCurrent(&item) : links_.queue.TakeFirstPending(&item);
    // The panes answer at once here: this is the UI thread.
    if (kind != -1) paneFolders_ = {links_.panes.localFolder(), links_.panes.remoteFolder()};
  });
  return kind;
}

void QueueRun::markFailed(std::uint64_t itemId) {
  session_.ui().call([&] {
    if (links_.queue.currentId() == itemId) links_.queue.MarkCurrentFailed();
  });
}

FileExistsAnswer QueueRun::askFileExists(FileExistsAnswer& kept, FileExistsQuestion question) {
  if (kept.applyToAll) return kept;
  // A refused call means the program is closing: leave the file alone.
  FileExistsAnswer answer{FileExistsChoice::Skip, false};
  if (session_.ui().call([&] { answer = links_.prompts.askFileExists(question); })) kept = answer;
  return answer;
}

std::u16string QueueRun::askRename(const std::u16string& path) {
  // A refused call means the program is closing: no new name, so the file
  // is left alone rather than replaced under its old one.
  std::u16string edited;
  session_.ui().call([&] { edited = links_.prompts.askRename(path); });
  return edited;
}

// The status bar need not be waited for: its updates are posted, and run in
// order with everything else the worker asks of the UI thread.
void QueueRun::beginTransfer() {
  if (TransferStatus* status = links_.status) session_.ui().post([status] { status->beginTransfer(); });
}

void QueueRun::endTransfer() {
  if (TransferStatus* status = links_.status) session_.ui().post([status] { status->endTransfer(); });
}

bool QueueRun::connectionLost(int result) {
  FtpConnection& connection = session_.connection();
  // A lost control connection shows as -5, but a reset or a broken final
  // reply leave other codes with the socket closed; either way no further
  // item can succeed, so the rest stays pending for the next run.
  if (result != kErrPeerClosed && connection.controlSocket().connected()) return false;
  connection.closeAll();
  session_.log().error(kErrPeerClosed);
  return true;
}

std::function<int(FtpSession&)> queueRunHook(QueueRunLinks links) {
  return [links](FtpSession& session) { return QueueRun(session, links).run(); };
}

}  // namespace velkaro
