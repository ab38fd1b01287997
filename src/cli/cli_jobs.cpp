/*
 * Runs the CLI's own job bodies on the session worker: listing the current folder into text, and
 * downloading or uploading the one file that the main thread put in the plan. hooks() sends the
 * list, queue and search jobs to whichever body was set last, so the main thread sets a body and
 * then starts the matching job. listBody, download and upload return 1 on success, 0 for a failure
 * already reported on the console, and a negative engine error to end the job. currentPath_
 * follows each folder change that the server accepts, and listings go through listEach, which the
 * transfers also use to see what is already on the server.
 */
#include "cli/cli_jobs.h"

#include "cli/cli_console.h"
#include "cli/cli_paths.h"
#include "cli/cli_text.h"
#include "engine/front_end/transfer_status.h"
#include "engine/front_end/ui_dispatcher.h"
#include "engine/listing/listing_parser.h"
#include "engine/remote/remote_file_size.h"
#include "engine/remote/remote_path.h"
#include "engine/session/session_error.h"
#include "engine/session/session_log.h"
#include "engine/session/session_run_state.h"
#include "engine/transfer/data_transfer.h"
#include "engine/transfer/transfer_policy.h"
#include "platform/codepage.h"
#include "store/app_settings.h"
#include "store/file_type_info.h"

namespace velkaro::cli {

namespace {

// Sets a run flag for the length of a body, so that a stop closes only the
// data connection and the session stays for the QUIT.
class FlagScope {
 public:
  explicit FlagScope(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
  // Cleared in the destructor, so the flag drops on every way out of the scope, early returns
  // included.
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  std::atomic<bool>& flag_;
};

// A linear search on the exact name; the first matching row wins, and nullptr means the listing
// has no such name.
const RemoteRow* findRow(const std::vector<RemoteRow>& rows, std::u16string_view name) {
  for (const RemoteRow& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// A link is never taken as a folder, even one that may be entered, so the name of a link is used
// as a file.
bool isFolderRow(const RemoteRow* row) {
  return row && row->mayEnter() && !row->isLink();
}

// No row, or a row with an empty size text, gives nullopt rather than 0, so an unknown size stays
// apart from an empty file.
std::optional<std::uint64_t> knownSize(const RemoteRow* row) {
  if (!row || row->sizeText.empty()) return std::nullopt;
  return row->sizeValue();
}

}  // namespace

SessionJobHooks CliJobs::hooks() {
  SessionJobHooks hooks;
  // With no body set, the job body does nothing and returns 0.
  auto run = [this](FtpSession& session) { return body_ ? body_(session) : 0; };
  hooks.listFolder = run;
  hooks.runQueue = run;
  hooks.searchServer = run;
  return hooks;
}

int CliJobs::listBody(FtpSession& session) {
  // The output is written as the rows come: a row costs far more than its
  // line of text.
  std::string().swap(listingText_);
  int rc = listEach(session, [this](RemoteRow& row) { listingText_ += listingLine(row); });
  if (rc != 0) {
    // A failed listing leaves no partial text behind for the caller to print.
    std::string().swap(listingText_);
    failed(session, "listing " + toUtf8(currentPath_), rc);
    // A negative engine error is passed on and ends the job; any other non-zero code becomes 0, a
    // failure that has already been reported.
    return rc < 0 ? rc : 0;
  }
  return 1;
}

int CliJobs::listEach(FtpSession& session, const std::function<void(RemoteRow&)>& take) {
  FtpConnection& connection = session.connection();
  int rc;
  {
    // The flag is set only while the data connection runs, and it is cleared at the end of the
    // block, before the parse starts.
    FlagScope active(session.runState().listingActive);
    DataTransfer transfer(connection, nullptr);
    rc = transfer.listData(true);
  }
  if (rc != 0) return rc;
  std::string& bytes = connection.listingBuffer();
  const ListingParser parser;
  // The entries are counted before any row is built, so an oversized listing fails with
  // kErrListingTooLarge, and its buffer is freed and its error code set on the control socket.
  if (!parser.entriesWithin(bytes, ListingParser::kMaxEntries)) {
    std::string().swap(bytes);
    connection.controlSocket().setErrorCode(kErrListingTooLarge);
    return kErrListingTooLarge;
  }
  PlainFileTypeInfo types;
  const bool utf8 = session.settings().useUtf8;
  parser.forEachEntry(bytes, [&](RemoteEntry& entry) {
    RemoteRow row = buildRemoteRow(entry, utf8, types);
    take(row);
    // Returning true keeps the parser going to the last entry.
    return true;
  });
  std::string().swap(bytes);  // the raw listing is not kept
  return 0;
}

int CliJobs::listRows(FtpSession& session, std::vector<RemoteRow>& rows) {
  return listEach(session, [&rows](RemoteRow& row) { rows.push_back(std::move(row)); });
}

bool CliJobs::enterFolder(FtpSession& session, const std::u16string& folder) {
  // An empty folder or the current one sends no change-folder command at all.
  if (folder.empty() || folder == currentPath_) return true;
  std::optional<std::string> wire = session.toWire(folder);
  if (!wire) {
    console_.message("cannot name the folder " + toUtf8(folder) + " in the server's code page");
    return false;
  }
  if (!session.connection().changeFolder(*wire)) {
    failed(session, "cannot change to the folder " + toUtf8(folder),
           session.connection().errorCode());
    return false;
  }
  // currentPath_ changes only after the server accepts the change, so it keeps naming the folder
  // the server is in.
  currentPath_ = folder;
  return true;
}

int CliJobs::transferBody(FtpSession& session) {
  // The flag stays set for the whole transfer, both listing and data, and drops on every return.
  FlagScope running(session.runState().queueRunning);
  int rc =
      plan_.direction == TransferPlan::Direction::Download ? download(session) : upload(session);
  // Runs on the UI thread after either direction, whether it succeeded or failed, so the progress
  // display is always closed.
  if (status_) session.ui().call([this] { status_->endTransfer(); });
  return rc;
}

void CliJobs::failed(FtpSession& session, const std::string& what, int code) {
  // RETR, APPE and REST refusals log their own message already.
  if (code != kErrRetrRefused && code != kErrAppendRefused && code != kErrRestRefused) {
    session.log().error(code);
  }
  console_.message(what + ": " +
                   failureText(code, session.fromWire(session.connection().replyText())));
}

int CliJobs::download(FtpSession& session) {
  SessionRunState& state = session.runState();
  const RemoteSplit split = splitRemote(plan_.remotePath);
  if (!isPlainName(split.name)) {
    console_.message(toUtf8(plan_.remotePath) + " names no file");
    // Returns 0: the message is the whole report, and the job ends without an engine error.
    return 0;
  }
  if (!enterFolder(session, split.folder)) return 0;

  std::vector<RemoteRow> rows;
  // The folder is listed to learn whether the name is a folder and, when the server gives one, the
  // remote size.
  if (int rc = listRows(session, rows); rc != 0) {
    failed(session, "listing " + toUtf8(currentPath_), rc);
    return rc < 0 ? rc : 0;
  }
  const RemoteRow* row = findRow(rows, split.name);
  if (isFolderRow(row)) {
    console_.message(toUtf8(plan_.remotePath) + " is a folder");
    return 0;
  }
  const std::optional<std::uint64_t> remoteSize = knownSize(row);
  // An unknown remote size goes into transferSize as 0.
  state.transferSize = remoteSize.value_or(0);
  state.resumeOffset = 0;

  const char type = chooseTransferType(session, plan_.localPath);
  if (plan_.resume) {
    const std::optional<std::uint64_t> have = localFileSize(plan_.localPath);
    switch (resumeVerdict(have, remoteSize, type)) {
      case ResumeVerdict::NothingThere: break;
      case ResumeVerdict::Complete:
        console_.message(toUtf8(plan_.localPath) + " is complete already");
        return 1;
      case ResumeVerdict::TextType:
        console_.message("ASCII transfers cannot resume; fetching the whole file");
        break;
      case ResumeVerdict::TargetLarger:
        console_.message("the local file is larger than the remote one; fetching the whole file");
        break;
      // Resuming starts after the bytes already on disk: with 400 local bytes, the offset is 400.
      case ResumeVerdict::Resume: state.resumeOffset = *have; break;
    }
  }

  // With the relative setting only the bare name is sent, since the worker has already entered its
  // folder; otherwise the full path is sent.
  std::optional<std::string> remote =
      session.toWire(session.settings().relative ? split.name : plan_.remotePath);
  if (!remote) {
    console_.message("cannot name " + toUtf8(plan_.remotePath) + " in the server's code page");
    return 0;
  }
  sendTransferType(session);
  if (status_) session.ui().call([this] { status_->beginTransfer(); });
  DataTransfer transfer(session.connection(), status_);
  TransferRequest request{*remote, plan_.localPath, state.resumeOffset, state.transferSize};
  markTextRequest(state, request);
  const int rc =
      transferWithFallback(transfer, request, TransferDirection::Download, state, session.log());
  if (rc != 0) {
    failed(session, "get " + toUtf8(plan_.remotePath), rc);
    return rc < 0 ? rc : 0;
  }
  return 1;
}

int CliJobs::upload(FtpSession& session) {
  SessionRunState& state = session.runState();
  // The local size is read before any network step, so a missing or unreadable file is reported
  // before anything goes to the server.
  const std::optional<std::uint64_t> localSize = localFileSize(plan_.localPath);
  if (!localSize) {
    console_.message("cannot open the local file " + toUtf8(plan_.localPath));
    return 0;
  }

  RemoteSplit split = splitRemote(plan_.remotePath);
  if (!isPlainName(split.name)) {
    console_.message(toUtf8(plan_.remotePath) + " names no file");
    return 0;
  }
  if (!enterFolder(session, split.folder)) return 0;
  std::vector<RemoteRow> rows;
  if (int rc = listRows(session, rows); rc != 0) {
    failed(session, "listing " + toUtf8(currentPath_), rc);
    return rc < 0 ? rc : 0;
  }
  const RemoteRow* row = findRow(rows, split.name);
  if (isFolderRow(row)) {
    // "put file folder" puts the file into that folder under its own name.
    split.folder = joinRemotePath(currentPath_, split.name);
    split.name = fromUtf8(localBaseName(toUtf8(plan_.localPath)));
    if (!enterFolder(session, split.folder)) return 0;
    rows.clear();
    if (int rc = listRows(session, rows); rc != 0) {
      failed(session, "listing " + toUtf8(currentPath_), rc);
      return rc < 0 ? rc : 0;
    }
    row = findRow(rows, split.name);
    // Only one level is followed: a folder of the local file's name inside the target folder is
    // refused.
    if (isFolderRow(row)) {
      console_.message(toUtf8(joinRemotePath(split.folder, split.name)) + " is a folder");
      return 0;
    }
  }
  // Built from currentPath_ after the folder is entered, so it names the folder actually used,
  // including the one chosen when the target was a folder.
  const std::u16string remotePath = joinRemotePath(currentPath_, split.name);
  state.transferSize = *localSize;
  state.resumeOffset = 0;

  const char type = chooseTransferType(session, plan_.localPath);
  if (plan_.resume) {
    // The roles swap for an upload: the remote row's size is what is already there, and the local
    // size is the full length.
    const std::optional<std::uint64_t> there = knownSize(row);
    switch (resumeVerdict(there, localSize, type)) {
      case ResumeVerdict::NothingThere: break;
      case ResumeVerdict::Complete:
        console_.message(toUtf8(remotePath) + " is complete already");
        return 1;
      case ResumeVerdict::TextType:
        console_.message("ASCII transfers cannot resume; sending the whole file");
        break;
      case ResumeVerdict::TargetLarger:
        console_.message("the remote file is larger than the local one; sending the whole file");
        break;
      case ResumeVerdict::Resume: state.resumeOffset = *there; break;
    }
  }

  std::optional<std::string> remote =
      session.toWire(session.settings().relative ? split.name : remotePath);
  if (!remote) {
    console_.message("cannot name " + toUtf8(remotePath) + " in the server's code page");
    return 0;
  }
  sendTransferType(session);
  if (status_) session.ui().call([this] { status_->beginTransfer(); });
  DataTransfer transfer(session.connection(), status_);
  TransferRequest request{*remote, plan_.localPath, state.resumeOffset, state.transferSize};
  markTextRequest(state, request);
  const int rc = transferWithFallback(
      transfer, request, TransferDirection::Upload, state, session.log(),
      [this] { console_.message("the server refuses to append; sending the whole file"); });
  if (rc != 0) {
    failed(session, "put " + toUtf8(remotePath), rc);
    return rc < 0 ? rc : 0;
  }
  // Where the server can tell, its copy must have the local file's size (in
  // binary mode; ASCII changes line ends).
  if (state.lastTypeSent == 'I') {
    // Only a known SIZE answer is compared; a mismatch is reported and returns 0, and any other
    // answer leaves the upload counted as a success.
    const RemoteFileSize there = queryRemoteFileSize(session.connection(), *remote);
    if (there.kind == RemoteFileSize::Kind::Known && there.bytes != *localSize) {
      console_.message("put " + toUtf8(remotePath) + ": the server holds " +
                       std::to_string(there.bytes) + " bytes, the local file has " +
                       std::to_string(*localSize));
      return 0;
    }
  }
  return 1;
}

}  // namespace velkaro::cli
