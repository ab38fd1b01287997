#include "engine/connection/ftp_connection.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <initializer_list>

#include "engine/connection/ftp_reply.h"
#include "engine/session/session_error.h"
#include "platform/codepage.h"
#include "res/strings_engine.h"
#include "store/app_settings.h"

namespace velkaro {

namespace {

// Readiness wait step of the reply loop: short enough that a cancel is seen
// at once.
constexpr long kWaitStepMicros = 20000;
// Stray input before a command is dropped for at most this long: a server
// that trickles bytes must not hold the command back for as long as it likes.
constexpr long long kStaleInputLimitMs = 100;

constexpr std::string_view kMaskedPassword = "PASS xxxxxxxxxx\r\n";

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Puts the arguments, in order, where the template has %s, %u or %d.
std::u16string fillIn(std::u16string_view templ, std::initializer_list<std::u16string> args) {
  std::u16string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] == u'%' && i + 1 < templ.size() &&
        (templ[i + 1] == u's' || templ[i + 1] == u'u' || templ[i + 1] == u'd') &&
        next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += templ[i];
    }
  }
  return out;
}

std::u16string asciiToWide(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

bool hasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool isTypeCommand(std::string_view verb) {
  return verb.size() == 4 && std::toupper(static_cast<unsigned char>(verb[0])) == 'T' &&
         std::toupper(static_cast<unsigned char>(verb[1])) == 'Y' &&
         std::toupper(static_cast<unsigned char>(verb[2])) == 'P' &&
         std::toupper(static_cast<unsigned char>(verb[3])) == 'E';
}

}  // namespace

FtpConnection::FtpConnection(SessionLog& log) : log_(log) {}

// --- Connection -------------------------------------------------------------

bool FtpConnection::openControl(const std::string& host, unsigned port) {
  serverKind_ = ServerKind::Generic;
  timeout_ = kConnectTimeout;
  // Whatever a previous session left on the data side is released here
  // rather than forgotten, so no handle leaks from one connection to the next.
  listening_.close();
  data_.close();
  data_.reset();
  forgetOwedReplies();
  transferType_ = 'A';

  if (control_.create() && control_.connectTo(host, port, timeout_)) {
    std::string ip;
    control_.peerAddressText(ip);
    const CodePage page = serverCodePage(log_.settings().useUtf8);
    log_.append(fillIn(str::kConnectedTo,
                       {toWide(host, page), asciiToWide(ip), asciiToWide(std::to_string(port))}),
                LogColor::Blue);
    if (readReply("220 ")) {
      timeout_ = kCommandTimeout;
      serverKind_ = kindFromGreeting(reply_);
      logReply();
      return true;
    }
    control_.close();
    if (!reply_.empty()) logReply();
  }
  // A socket that never got connected is of no use to anyone.
  control_.close();
  log_.error(control_.errorCode());
  return false;
}

void FtpConnection::closeAll() {
  listening_.close();
  data_.shutdownClose();
  control_.close();
}

bool FtpConnection::readUnsolicited() {
  if (aborted()) {
    control_.close();
    control_.setErrorCode(kErrPeerClosed);
    return false;
  }
  char buffer[kControlReadSize];
  long n = control_.receiveSome(buffer, sizeof buffer);
  if (n <= 0) return false;  // closed, code -5 or -11 left by the receive
  reply_.assign(buffer, static_cast<std::size_t>(n));
  // A late reply to a stopped command may well turn up here while idle.
  noteOwedBytes(buffer, static_cast<std::size_t>(n));
  logReply();
  return true;
}

// --- Exchange ---------------------------------------------------------------

int FtpConnection::sendCommand(std::string_view verb, std::string_view expected,
                               std::string_view argument) {
  if (aborted()) return -1;

  // A line break inside an argument would end this command early and make
  // the rest a second command of the server's choosing; refuse it whole.
  if (hasLineBreakOrNul(verb) || hasLineBreakOrNul(argument)) {
    reply_.clear();
    replyCode_ = 0;
    logProblem(str::kCommandHasLineBreak);
    control_.setErrorCode(kErrBadReply);
    return kErrBadReply;
  }
  std::string line(verb);
  if (!argument.empty()) {
    line += ' ';
    line += argument;
  }
  line += "\r\n";
  if (line.size() > kLineBufferSize) {
    reply_.clear();
    replyCode_ = 0;
    logProblem(str::kCommandTooLong);
    control_.setErrorCode(kErrBadReply);
    return kErrBadReply;
  }

  settleOwedReplies();
  if (aborted()) return -1;
  if (!discardStaleInput()) return control_.errorCode();

  commandLine_ = std::move(line);
  log_.line(verb == "PASS" ? kMaskedPassword : std::string_view(commandLine_), LogColor::Green);

  if (control_.sendAll(commandLine_.data(), commandLine_.size()) < 0) return control_.errorCode();
  ++owedReplies_;

  if (readReply(expected)) {
    logReply();
    control_.setErrorCode(0);
    // Raw commands may change the type as well as setType does.
    if (isTypeCommand(verb) && !argument.empty()) {
      transferType_ = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[0])));
    }
    return 0;
  }
  if (!reply_.empty()) logReply();
  return control_.errorCode();
}

bool FtpConnection::readReply(std::string_view expected) {
  reply_.clear();
  replyCode_ = 0;
  if (aborted()) {
    control_.setErrorCode(kErrAborted);
    return false;
  }

  const long long deadline = nowMs() + static_cast<long long>(timeout_) * 1000;
  bool received = false;
  char buffer[kControlReadSize];
  ReplyLines lines;
  std::size_t lineStart = 0;   // first byte of reply_ not yet judged as a line
  std::size_t replyStart = 0;  // where the reply being read starts in reply_

  for (;;) {
    // Wait for data in short steps, so that both the time-out and a cancel
    // are noticed promptly. The time-out bounds the whole reply.
    for (;;) {
      int ready = control_.waitReadable(0, kWaitStepMicros);
      // A cancel sets the flag before it closes the sockets, so a wait broken
      // by that close still reads as the cancel it is.
      if (aborted()) {
        control_.setErrorCode(kErrTimeout);
        return false;
      }
      if (ready < 0) {
        control_.close();
        control_.setErrorCode(received ? kErrReceive : kErrPeerClosed);
        return false;
      }
      if (ready > 0) break;
      if (nowMs() >= deadline) {
        control_.setErrorCode(kErrTimeout);
        return false;
      }
    }

    // Take one line at a time when a whole line is waiting, so that what
    // follows the reply stays in the socket.
    long peeked = control_.receiveSome(buffer, sizeof buffer, BlockingSocket::kPeek);
    if (peeked <= 0) return false;  // closed; -5 or -11 left by the receive
    std::size_t amount = sizeof buffer;
    if (const void* lf = std::memchr(buffer, '\n', static_cast<std::size_t>(peeked))) {
      amount = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer) + 1;
    }
    long got = control_.receiveSome(buffer, amount);
    if (got <= 0) return false;
    received = true;
    if (!appendReply(buffer, static_cast<std::size_t>(got))) return false;

    // Judge each line that is now whole. A reply counts once its last line
    // is in: text inside a multi-line reply never ends it, whatever it says.
    for (std::size_t lf; (lf = reply_.find('\n', lineStart)) != std::string::npos;) {
      const std::string_view line(reply_.data() + lineStart, lf + 1 - lineStart);
      if (!lines.inReply()) replyStart = lineStart;
      lineStart = lf + 1;
      if (lines.feed(line) != ReplyLines::Line::Complete) continue;

      replyCode_ = lines.code();
      if (replyCode_ >= 200 && owedReplies_ > 0) --owedReplies_;
      if (replyCode_ >= 400 || replyCode_ == 110 || replyCode_ == 120 || replyCode_ == 202 ||
          replyCode_ == 332) {
        control_.setErrorCode(kErrBadReply);
        return false;
      }
      if (replyCode_ == 125 || replyCode_ == 225) return true;
      if (expected.empty() || reply_.compare(replyStart, 3, expected.substr(0, 3)) == 0) {
        return true;
      }
      // A positive reply with another code is a late answer to something
      // earlier (a transfer's "226" before a PASV reply): ours is still due.
    }
    if (aborted()) {
      control_.setErrorCode(kErrAborted);
      return false;
    }
  }
}

void FtpConnection::settleOwedReplies() {
  if (owedReplies_ <= 0) return;
  const long long deadline = nowMs() + static_cast<long long>(timeout_) * 1000;
  char buffer[kControlReadSize];
  while (owedReplies_ > 0) {
    int ready = 0;
    while (!aborted() && (ready = control_.waitReadable(0, kWaitStepMicros)) == 0) {
      if (nowMs() >= deadline) break;
    }
    if (ready <= 0) {
      // Given up (time-out or cancel), or the connection is gone and the
      // send will say so. Whatever still comes is stale input.
      forgetOwedReplies();
      return;
    }
    // No command is under way, so everything waiting belongs to the owed
    // replies (or is stray): it may be read in whole pieces.
    long n = control_.receiveSome(buffer, sizeof buffer);
    if (n <= 0) {
      forgetOwedReplies();
      return;
    }
    noteOwedBytes(buffer, static_cast<std::size_t>(n));
  }
}

void FtpConnection::noteOwedBytes(const char* bytes, std::size_t count) {
  if (owedReplies_ <= 0) return;
  owedLine_.append(bytes, count);
  std::size_t start = 0;
  for (std::size_t lf; owedReplies_ > 0 && (lf = owedLine_.find('\n', start)) != std::string::npos;
       start = lf + 1) {
    std::string_view line(owedLine_.data() + start, lf + 1 - start);
    if (owedReply_.feed(line) == ReplyLines::Line::Complete && owedReply_.code() >= 200) {
      --owedReplies_;
    }
  }
  owedLine_.erase(0, start);
  // A line without end is stray input, not a reply worth keeping.
  if (owedLine_.size() > kMaxReplySize) owedLine_.clear();
  if (owedReplies_ <= 0) forgetOwedReplies();
}

void FtpConnection::forgetOwedReplies() {
  owedReplies_ = 0;
  owedReply_.reset();
  owedLine_.clear();
}

bool FtpConnection::discardStaleInput() {
  char buffer[kControlReadSize];
  std::size_t dropped = 0;
  // An idle connection is not waited on: that moment would be paid on every
  // command, and it dominates a queue of small files (two commands per file).
  // Once stale input has shown up, more of it may still be on its way, so the
  // drain then waits a little for each further piece.
  // Whatever still trickles in after kStaleInputLimitMs is left to the
  // reply wait, which passes over lines that are no reply.
  const long long until = nowMs() + kStaleInputLimitMs;
  long waitMicros = 0;
  while (control_.waitReadable(0, waitMicros) > 0) {
    const long long left = until - nowMs();
    if (left <= 0) break;
    waitMicros = static_cast<long>(std::min<long long>(kWaitStepMicros, left * 1000));
    // A peer that has gone leaves the socket closed; the send then fails.
    long n = control_.receiveSome(buffer, sizeof buffer);
    if (n <= 0) return true;
    dropped += static_cast<std::size_t>(n);
    if (dropped > kMaxReplySize) {
      logProblem(str::kReplyTooLong);
      control_.close();
      control_.setErrorCode(kErrReceive);
      return false;
    }
  }
  return true;
}

bool FtpConnection::appendReply(const char* bytes, std::size_t count) {
  if (reply_.size() + count > kMaxReplySize) {
    logProblem(str::kReplyTooLong);
    control_.close();
    control_.setErrorCode(kErrReceive);
    return false;
  }
  std::size_t needed = reply_.size() + count;
  if (needed > reply_.capacity()) {
    reply_.reserve((needed + kReplyGrowStep - 1) / kReplyGrowStep * kReplyGrowStep);
  }
  reply_.append(bytes, count);
  return true;
}

void FtpConnection::logReply() {
  log_.line(reply_, LogColor::Black);
}

void FtpConnection::logProblem(std::u16string_view message) {
  log_.append(message, LogColor::Red);
}

// --- Single commands --------------------------------------------------------

int FtpConnection::sendWithFallback(std::string_view verb, std::string_view fallback,
                                    std::string_view expected, std::string_view argument) {
  int r = sendCommand(verb, expected, argument);
  // Old servers only know the X-forms of the folder commands.
  if (r == kErrBadReply && replyCode_ == 500) r = sendCommand(fallback, expected, argument);
  return r;
}

bool FtpConnection::logOn(std::string_view user, std::string_view password) {
  // USER may be answered 331 (send the password) or 230 (no password
  // needed: anonymous on many servers), so the reply is taken as it comes.
  int rc = sendCommand("USER", {}, user);
  if (rc == 0 && replyCode_ == 230) return true;
  if (rc == 0 && replyCode_ != 331) {
    control_.setErrorCode(kErrBadReply);
    return false;
  }
  if (rc == 0) rc = sendCommand("PASS", "230 ", password);
  // 332 asks for an account (ACCT), which this program does not send.
  if (rc == kErrBadReply && replyCode_ == 332) logProblem(str::kAccountRequired);
  return rc == 0;
}

bool FtpConnection::quit() {
  timeout_ = kQuitTimeout;
  sendCommand("QUIT", "221 ");
  closeAll();
  return true;
}

bool FtpConnection::setType(char letter) {
  return sendCommand("TYPE", "200 ", (letter == 'a' || letter == 'A') ? "A" : "I") == 0;
}

bool FtpConnection::changeFolder(std::string_view path) {
  return sendWithFallback("CWD", "XCWD", "250 ", serverPath(path)) == 0;
}

bool FtpConnection::printFolder() {
  return sendWithFallback("PWD", "XPWD", "257 ", {}) == 0;
}

bool FtpConnection::makeFolder(std::string_view path) {
  int r = sendWithFallback("MKD", "XMKD", "257 ", serverPath(path));
  return r == 0 || (r == kErrBadReply && replyCode_ == 550);
}

bool FtpConnection::removeFolder(std::string_view path) {
  return sendWithFallback("RMD", "XRMD", "250 ", serverPath(path)) == 0;
}

bool FtpConnection::deleteFile(std::string_view path) {
  return sendCommand("DELE", "250 ", path) == 0;
}

bool FtpConnection::rename(std::string_view from, std::string_view to) {
  if (sendCommand("RNFR", "350 ", from) != 0) return false;
  return sendCommand("RNTO", "250 ", to) == 0;
}

bool FtpConnection::raw(std::string_view verb, std::string_view argument) {
  return sendCommand(verb, {}, argument) == 0;
}

// --- Helpers ----------------------------------------------------------------

std::optional<std::string> FtpConnection::quotedReplyText() const {
  std::size_t first = reply_.find('"');
  if (first == std::string::npos) return std::nullopt;
  std::size_t second = reply_.find('"', first + 1);
  if (second == std::string::npos) return std::nullopt;
  return reply_.substr(first + 1, second - first - 1);
}

std::string FtpConnection::serverPath(std::string_view path) const {
  std::string result(path);
  // An empty path stays empty: "/" alone would mean the server's root.
  if (serverKind_ == ServerKind::ServU && !result.empty() && result.back() != '/') result += '/';
  return result;
}

ServerKind FtpConnection::kindFromGreeting(std::string_view greeting) {
  if (greeting.find("(EXOS") != std::string_view::npos) return ServerKind::Exos;
  if (greeting.find("Microsoft FTP") != std::string_view::npos ||
      greeting.find("WindowsNT") != std::string_view::npos) {
    return ServerKind::Microsoft;
  }
  if (greeting.find("Serv-U") != std::string_view::npos) return ServerKind::ServU;
  return ServerKind::Generic;
}

}  // namespace velkaro
