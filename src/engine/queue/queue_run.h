#pragma once
// The queue run (the RunQueue job): takes the transfer queue's items head
// first, expands folder items into their entries, asks about files that are
// already there, decides resume and transfer type for each file, transfers
// it, counts and logs the outcome, and at the end logs a summary, carries out
// the after-transfer action and puts the panes back where they were.
//
// Runs on the session worker. The queue, the panes, the prompts and the
// status bar belong to the UI thread and are reached through
// UiDispatcher::call only; the transfers use the session's connection.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/front_end/queue_prompts.h"
#include "engine/transfer/data_transfer.h"

namespace velkaro {

class FtpSession;
class PowerOff;
class QueueRunPanes;
class TransferQueue;
class TransferStatus;
struct PendingTransfer;

// What a run works with besides the session. All of these outlive the
// session's worker.
struct QueueRunLinks {
  TransferQueue& queue;
  QueueRunPanes& panes;
  QueuePrompts& prompts;
  PowerOff& powerOff;
  TransferStatus* status = nullptr;  // progress bar and rate; may be null
};

class QueueRun {
 public:
  QueueRun(FtpSession& session, const QueueRunLinks& links);
  QueueRun(const QueueRun&) = delete;
  QueueRun& operator=(const QueueRun&) = delete;

  // The whole run. Always returns 1: failures are counted, logged and left
  // marked in the queue, and the run itself has ended in order.
  int run();

 private:
  enum class Next { Item, EndRun };

  Next downloadFile(const PendingTransfer& item);
  Next uploadFile(const PendingTransfer& item);
  void finishRun();
  // After a stop: clears the stop once the run has acted on it, and reads
  // the stopped transfer's final reply, so that the panes can be put back.
  void settleStop();
  // Seconds to wait for the final reply of a stopped transfer.
  static constexpr unsigned kStoppedReplyWait = 2;
  void afterTransferAction();

  // Queue access on the UI thread. take() returns -1 when nothing is left or
  // the UI is gone. The panes' folders come along in the same trip
  // (paneFolders_), so that a file costs one wait for the UI thread.
  int take(bool finishCurrent, PendingTransfer& item);
  // Marks the item "Error" if it is still the queue's current item (a folder
  // expansion may already have moved on to the next one).
  void markFailed(std::uint64_t itemId);

  // Whether an upload's target is on the server now and, when the server
  // can tell, its size: SIZE of the exact name, else a fresh listing.
  struct RemoteTarget {
    bool exists = false;
    std::optional<std::uint64_t> size;
  };
  RemoteTarget remoteTarget(const std::u16string& folder, const std::u16string& name,
                            const std::string& wireName);
  // After an upload in binary mode: whether the server's copy has the local
  // file's size, where the server can tell. A mismatch is logged.
  bool arrivedWhole(const std::string& wireName, std::uint64_t localSize);

  FileExistsAnswer askFileExists(FileExistsAnswer& kept, FileExistsQuestion question);
  std::u16string askRename(const std::u16string& path);
  void beginTransfer();
  void endTransfer();
  // After a failed transfer: whether the control connection is gone (the
  // run cannot go on), in which case everything is closed and logged.
  bool connectionLost(int result);

  FtpSession& session_;
  QueueRunLinks links_;
  DataTransfer transfer_;

  std::u16string startLocal_;
  std::u16string startRemote_;
  // The local and remote panes' folders when the current item was taken.
  struct PaneFolders {
    std::u16string local;
    std::u16string remote;
  };
  PaneFolders paneFolders_;
  // The last file-exists answers, per direction; "전부" keeps them.
  FileExistsAnswer downloadAnswer_{FileExistsChoice::Overwrite, false};
  FileExistsAnswer uploadAnswer_{FileExistsChoice::Overwrite, false};
  bool anyDownload_ = false;
};

// The hook that makes `links` the RunQueue body of a session.
std::function<int(FtpSession&)> queueRunHook(QueueRunLinks links);

// Path rule of the run, exposed for tests.
// Splits a remote file path as splitRemoteFile does; a bare name is taken
// from the root ("/").
void splitRemoteFilePath(std::u16string_view path, std::u16string& folder, std::u16string& name);
}  // namespace velkaro
