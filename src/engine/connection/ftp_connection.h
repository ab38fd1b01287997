#pragma once
// The session's protocol object: it owns the control connection and the two
// data-side sockets, sends FTP commands, reads and judges the replies and logs
// every line it sends and receives. It lives for the whole program run and is
// reused for every connection.
//
// Commands travel as narrow text: arguments arrive already encoded (UTF-8 or
// the ANSI code page), command words are plain ASCII.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/connection/blocking_socket.h"
#include "engine/connection/ftp_reply.h"
#include "engine/session/session_log.h"

namespace velkaro {

enum class ServerKind : std::int32_t {
  Generic = 6000,
  Exos = 6009,
  Microsoft = 6014,
  ServU = 6018,
};

class FtpConnection {
 public:
  // The largest command line, CR LF included. Longer lines are refused, not
  // cut: a cut path would name another file.
  static constexpr std::size_t kLineBufferSize = 512;
  // The control connection is read this much at a time at most.
  static constexpr std::size_t kControlReadSize = 512;
  // A reply (all its lines), and the stale input dropped before a command,
  // may not grow past this: a server that keeps sending without ending its
  // reply fails the exchange with -11 and loses the connection (logged in
  // red) instead of filling memory.
  static constexpr std::size_t kMaxReplySize = 64 * 1024;
  // Reply buffer growth step.
  static constexpr std::size_t kReplyGrowStep = 4096;

  static constexpr unsigned kConnectTimeout = 20;
  static constexpr unsigned kCommandTimeout = 10;
  static constexpr unsigned kQuitTimeout = 2;

  explicit FtpConnection(SessionLog& log);
  FtpConnection(const FtpConnection&) = delete;
  FtpConnection& operator=(const FtpConnection&) = delete;

  // --- Connection ---------------------------------------------------------
  // Connects, reads the "220 " greeting and picks the server kind. true when
  // connected and greeted; on failure the control socket holds the code and
  // its message has been logged.
  bool openControl(const std::string& host, unsigned port);
  // Closes the listening socket, shuts down and closes the data socket and
  // closes the control socket. Safe to call from another thread while a
  // command waits (that is how a job is cancelled).
  void closeAll();
  // One blocking read of whatever the server sent unasked (up to 512 bytes);
  // logs it in black. false when the peer is gone (-5/-11, socket closed).
  bool readUnsolicited();

  // --- Exchange -----------------------------------------------------------
  // Sends "verb[ argument]\r\n" and waits for the reply with the code that
  // `expected` starts with ("331 "; empty: whatever reply comes). 0 on
  // success, -1 when the abort flag was set, else the negative code left in
  // the control socket.
  // A verb or argument holding CR, LF or NUL, or a line longer than
  // kLineBufferSize, is refused with -102 before anything is sent.
  int sendCommand(std::string_view verb, std::string_view expected = {},
                  std::string_view argument = {});
  // Waits for one whole reply (a multi-line reply ends only at its last
  // line). Codes from 400 up, 110, 120, 202 and 332 fail with -102; 125 and
  // 225 succeed whatever was expected; another positive code is taken for a
  // late reply to something earlier and the wait goes on. true on success,
  // false with the code in the control socket.
  bool readReply(std::string_view expected = {});

  // --- Single commands (true when the exchange succeeded) ------------------
  // USER, then PASS when the server asks for a password (331). A 230 to
  // USER is a log-on without password; a 332 (account wanted) is refused
  // with a line in red.
  bool logOn(std::string_view user, std::string_view password);
  bool quit();  // always true; everything is closed afterwards
  bool setType(char letter);
  bool changeFolder(std::string_view path);
  bool printFolder();
  bool makeFolder(std::string_view path);  // 550 counts as success (may exist)
  bool removeFolder(std::string_view path);
  bool deleteFile(std::string_view path);
  bool rename(std::string_view from, std::string_view to);
  bool raw(std::string_view verb, std::string_view argument);

  // --- State --------------------------------------------------------------
  // The current reply: every line read by the last reply wait.
  const std::string& replyText() const { return reply_; }
  std::string& replyBuffer() { return reply_; }
  int replyCode() const { return replyCode_; }
  // The text between the first two double quotes of the reply (a PWD or MKD
  // answer); nullopt without two quotes.
  std::optional<std::string> quotedReplyText() const;
  // The last command line as sent (masked or not, exactly the wire bytes).
  const std::string& commandLine() const { return commandLine_; }

  BlockingSocket& controlSocket() { return control_; }
  BlockingSocket& dataSocket() { return data_; }
  BlockingSocket& listeningSocket() { return listening_; }
  // The control socket's code after the last operation (0 = fine).
  int errorCode() const { return control_.errorCode(); }
  // Final replies the server still owes: a command whose reply wait was
  // stopped or timed out, or a transfer that ended without its "226". The
  // next command reads them first, so that it is not answered with them.
  int owedReplies() const { return owedReplies_; }

  ServerKind serverKind() const { return serverKind_; }
  // Seconds for reply waits, data connects and accepts.
  unsigned timeout() const { return timeout_; }
  void setTimeout(unsigned seconds) { timeout_ = seconds; }
  // The representation type the server last accepted: 'A' (its default)
  // until a TYPE command succeeds, then that command's letter.
  char transferType() const { return transferType_; }
  bool passive() const { return passive_; }
  void setPassive(bool on) { passive_ = on; }

  // While set, no command is sent and reply waits end at once. Written by the
  // UI thread to cancel, read by the worker.
  bool aborted() const { return abort_.load(); }
  void setAbort(bool on) { abort_.store(on); }

  // Buffers of the data side (filled by the transfer code).
  std::string& transferCommand() { return transferCommand_; }
  std::string& listingBuffer() { return listing_; }
  std::u16string& rateText() { return rateText_; }

  SessionLog& log() { return log_; }

  // "/" appended for Serv-U, which otherwise mistakes a folder for a file.
  std::string serverPath(std::string_view path) const;
  // The server kind a greeting announces.
  static ServerKind kindFromGreeting(std::string_view greeting);

 private:
  // Reads the final replies still owed, within the time-out, and drops them.
  // A wait that runs out forgets them; a lost connection is left to the send.
  void settleOwedReplies();
  // Counts the replies that end in these bytes against the owed ones.
  void noteOwedBytes(const char* bytes, std::size_t count);
  void forgetOwedReplies();
  // Drops what the server sent since the last exchange (a reply that came
  // after its wait had given up). false when the control connection had to
  // be given up (peer gone or flooding).
  bool discardStaleInput();
  // Appends received bytes; false (connection closed, -102) past kMaxReplySize.
  bool appendReply(const char* bytes, std::size_t count);
  // Sends cmd; on -102 with reply code 500 sends the X-variant once.
  int sendWithFallback(std::string_view verb, std::string_view fallback, std::string_view expected,
                       std::string_view argument);
  void logReply();
  void logProblem(std::u16string_view message);

  SessionLog& log_;

  BlockingSocket listening_;
  BlockingSocket data_;
  std::string transferCommand_;
  std::string commandLine_;
  std::int32_t replyCode_ = 0;
  unsigned timeout_ = kConnectTimeout;
  bool passive_ = true;
  ServerKind serverKind_ = ServerKind::Generic;
  std::atomic<bool> abort_{false};
  std::u16string rateText_;
  BlockingSocket control_;
  std::string reply_;
  std::string listing_;
  char transferType_ = 'A';
  int owedReplies_ = 0;
  ReplyLines owedReply_;  // the owed reply being read
  std::string owedLine_;  // a line of it received only in part
};

}  // namespace velkaro
