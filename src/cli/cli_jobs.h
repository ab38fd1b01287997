#pragma once
// The bodies velkaro-cli runs on the session worker through the job hooks.
// Every hook runs the body the program set for the next job; the job kind
// only decides what a stop does (a listing or a transfer loses its data
// connection, anything else the whole session). Two bodies are the CLI's
// own: the raw listing of ls (rows in the server's order) and one file
// transfer for get and put, built from the engine's data transfers and
// listing parser the way the queue run and the remote pane use them. Each
// body prints its own failure message.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/session/ftp_session.h"
#include "engine/transfer/data_transfer.h"
#include "store/remote_row.h"

namespace velkaro {
class TransferStatus;
}

namespace velkaro::cli {

class Console;

struct TransferPlan {
  enum class Direction { Download, Upload };
  Direction direction = Direction::Download;
  std::u16string remotePath;  // absolute, from the current folder
  std::u16string localPath;   // the local file (UTF-16 of its UTF-8 name)
  bool resume = false;
};

class CliJobs {
 public:
  CliJobs(Console& console, TransferStatus* status) : console_(console), status_(status) {}

  using Body = std::function<int(FtpSession&)>;

  // Hooks for the session: each runs the body set with setBody.
  SessionJobHooks hooks();

  // Set while no job runs.
  void setBody(Body body) { body_ = std::move(body); }
  void setCurrentPath(std::u16string path) { currentPath_ = std::move(path); }
  void setPlan(TransferPlan plan) { plan_ = std::move(plan); }

  // Read after the job has ended: ls's output, one listingLine per row in
  // the server's order.
  const std::string& listingText() const { return listingText_; }
  const std::u16string& currentPath() const { return currentPath_; }

  // The bodies (public for the hooks).
  int listBody(FtpSession& session);
  int transferBody(FtpSession& session);

 private:
  // LIST of the current folder, each row handed to `take` as it is built
  // (no list of them is kept); 0 or a SessionError code. A listing of more
  // entries than a folder may have fails before any row is built.
  int listEach(FtpSession& session, const std::function<void(RemoteRow&)>& take);
  // listEach into a list of rows.
  int listRows(FtpSession& session, std::vector<RemoteRow>& rows);
  // CWD unless the folder is the current one already.
  bool enterFolder(FtpSession& session, const std::u16string& folder);
  int download(FtpSession& session);
  int upload(FtpSession& session);
  void failed(FtpSession& session, const std::string& what, int code);

  Console& console_;
  TransferStatus* status_;
  Body body_;
  std::u16string currentPath_;
  TransferPlan plan_;
  std::string listingText_;
};

}  // namespace velkaro::cli
