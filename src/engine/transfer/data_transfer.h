#pragma once
// Data connections and file transfers over an FtpConnection: the data side is
// opened per transfer (PASV or PORT), file contents move through one 64 KiB
// buffer between the data connection and a CFile64, downloads resume with
// REST and uploads with APPE, and listings are read into the connection's
// listing buffer. Progress goes to a TransferStatus on the UI thread.
//
// Runs on the session worker (or inline on the UI thread for a listing while
// the worker is idle). Another thread may cancel: it sets the connection's
// abort flag and closes the data socket (closeData), and the transfer then
// ends through its normal failure path.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

class CFile64;
class FtpConnection;
class TransferStatus;
struct ProgressUpdate;

struct TransferRequest {
  std::string remote;  // RETR/STOR/APPE argument, already in wire encoding
  std::u16string localPath;
  std::uint64_t resumeOffset = 0;  // 0: the whole file
  std::uint64_t expectedSize = 0;  // size of the whole file
  // TYPE A is in force: line ends are converted (line_ends.h). Such a
  // transfer is never resumed by byte offset.
  bool asciiText = false;
};

class DataTransfer {
 public:
  static constexpr std::size_t kBufferSize = 65536;
  // A listing larger than this fails with kErrListingTooLarge: the data
  // connection is closed at the limit and what came is dropped, so a server
  // that never ends its listing cannot exhaust memory.
  static constexpr std::size_t kMaxListingSize = 256u << 20;

  // status may be null (no progress shown).
  DataTransfer(FtpConnection& connection, TransferStatus* status);

  // Sets up the data side for the next transfer command: PASV and a connect,
  // or a listening socket announced with PORT. 0 or a SessionError code,
  // which is also left in the control socket.
  int prepareData();
  // Shuts down and closes the data connection. Safe from another thread.
  void closeData();
  // Closes the listening socket, then the data connection.
  void closeListeningAndData();

  // Each returns 0 or a SessionError code (also left in the control socket).
  int download(const TransferRequest& request);
  int upload(const TransferRequest& request);
  // LIST (longList) or NLST, with the argument when one is given and not
  // empty; the output lands in the connection's listing buffer.
  int listData(bool longList, std::optional<std::string_view> argument = std::nullopt);

 private:
  // The steps of download().
  struct DownloadTally {
    std::uint64_t total = 0;  // bytes of the server's file, as they travel
    long received = 0;        // the last receive's result
    bool stalled = false;     // the data connection went silent
    bool ended = false;       // the server closed the data connection
    bool overflow = false;    // more arrived than the whole file announced
  };
  // REST and the local file at the resume offset, or the file created (or
  // opened, emptied only after RETR was accepted).
  int openDownloadTarget(const TransferRequest& request, CFile64& file, bool& created);
  int receiveIntoFile(const TransferRequest& request,
                      const std::optional<std::uint64_t>& announced, CFile64& file,
                      DownloadTally& tally);
  // The server's confirmation and the size checks, once the data has ended.
  int finishDownload(const TransferRequest& request,
                     const std::optional<std::uint64_t>& announced, const DownloadTally& tally,
                     bool closed);
  int preparePassive();
  int prepareActive();
  // After the preliminary reply in active mode: takes the server's data
  // connection. On failure everything (file included) is closed.
  int acceptData(CFile64* file);
  // Sends on the data connection give up after the session's time-out.
  void armDataConnection();
  // One receive on the data connection, waiting at most the session's
  // time-out for data: >0 bytes, 0 at its end, <0 failure; `stalled` tells a
  // time-out from the other failures.
  long receiveData(char* buffer, bool& stalled);
  void logStalled();
  int fail(int code);
  int finalReply(int successResult);
  void report(const ProgressUpdate& update);

  FtpConnection& conn_;
  TransferStatus* status_;
};

}  // namespace velkaro
