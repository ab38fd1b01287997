// Reading replies on the control connection. The input is what the server
// sends (its first byte picks the reply the caller waits for); it arrives on
// a real loopback connection that the server then half-closes. Properties of
// a reply taken as complete: it is made of whole lines, it does not stop
// inside the multi-line reply it starts with ("250-..." up to the line
// "250 ..."), with no particular code awaited it is exactly the first
// complete reply, and nothing is lost or invented: the reply and what stays
// in the socket are the bytes sent, in order.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/connection/ftp_connection.h"
#include "engine/front_end/log_sink.h"
#include "engine/front_end/task_queue_dispatcher.h"
#include "engine/session/session_log.h"
#include "fuzz_support.h"
#include "store/app_settings.h"

namespace {

using velkaro::fuzz::shown;

class NullSink : public velkaro::LogSink {
 public:
  void append(std::u16string_view, velkaro::LogColor) override {}
};

struct Rig {
  velkaro::TaskQueueDispatcher ui;
  NullSink sink;
  velkaro::AppSettings settings;
  velkaro::SessionLog log{ui, sink, settings};
  velkaro::FtpConnection connection{log};
  int listener = -1;
  std::uint16_t port = 0;

  Rig() {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof sa;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
      std::abort();
    }
    port = ntohs(sa.sin_port);
  }
};

bool isCode(std::string_view line) {
  return line.size() >= 4 && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' && line[1] <= '9' &&
         line[2] >= '0' && line[2] <= '9';
}

// Whether the text stops inside the multi-line reply it starts with: after a
// first line "NNN-" and before the line that starts with "NNN " (what comes
// after a first reply, while a particular code is awaited, is not judged).
bool stopsInsideFirstReply(std::string_view text) {
  if (!isCode(text) || text[3] != '-') return false;
  std::size_t lf = text.find('\n');
  while (lf != std::string_view::npos && lf + 1 < text.size()) {
    const std::string_view line = text.substr(lf + 1);
    if (isCode(line) && line.substr(0, 3) == text.substr(0, 3) && line[3] == ' ') return false;
    lf = text.find('\n', lf + 1);
  }
  return true;
}

// The first complete reply of well-formed lines: a line "NNN " alone, or
// "NNN-" through the line "NNN ". Empty when the text does not start so.
std::string_view firstReply(std::string_view text) {
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string_view::npos || !isCode(text)) return {};
  if (text[3] == ' ') return text.substr(0, firstEnd + 1);
  if (text[3] != '-') return {};
  std::size_t pos = firstEnd + 1;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) return {};
    const std::string_view line = text.substr(pos, lf - pos);
    if (isCode(line) && line.substr(0, 3) == text.substr(0, 3) && line[3] == ' ') {
      return text.substr(0, lf + 1);
    }
    pos = lf + 1;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig* rig = new Rig;  // kept for the whole run; the worker thread never ends
  if (size == 0) return 0;
  static constexpr std::string_view kExpected[] = {"", "", "", "", "226 ", "150 ", "250 ", "227 "};
  const std::string_view expected = kExpected[data[0] % 8];
  // Small enough to sit in the socket buffers before anything is read.
  const std::string_view sent(reinterpret_cast<const char*>(data + 1),
                              std::min<std::size_t>(size - 1, 16 * 1024));

  velkaro::FtpConnection& conn = rig->connection;
  velkaro::BlockingSocket& control = conn.controlSocket();
  conn.setAbort(false);
  conn.setTimeout(5);
  if (!control.create() || !control.connectTo("127.0.0.1", rig->port, 5)) std::abort();
  const int server = ::accept4(rig->listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (server < 0) std::abort();
  std::size_t written = 0;
  while (written < sent.size()) {
    const ssize_t n = ::send(server, sent.data() + written, sent.size() - written, MSG_NOSIGNAL);
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  ::shutdown(server, SHUT_WR);

  const bool ok = conn.readReply(expected);
  const std::string reply = conn.replyText();
  const std::string context = "awaiting \"" + std::string(expected) + "\" in " + shown(sent);
  FUZZ_CHECK(std::string_view(sent).substr(0, reply.size()) == reply, context);
  if (ok) {
    std::string rest;
    char buffer[4096];
    for (;;) {
      const long n = control.receiveSome(buffer, sizeof buffer);
      if (n <= 0) break;
      rest.append(buffer, static_cast<std::size_t>(n));
    }
    FUZZ_CHECK(reply + rest == sent, context + "\n  reply: " + shown(reply));
    FUZZ_CHECK(!reply.empty() && reply.back() == '\n', context + "\n  reply: " + shown(reply));
    FUZZ_CHECK(!stopsInsideFirstReply(reply), context + "\n  reply: " + shown(reply));
    const std::string_view first = firstReply(sent);
    if (expected.empty() && !first.empty()) {
      FUZZ_CHECK(reply == first, context + "\n  reply: " + shown(reply));
    }
  }

  // Reset rather than close, so no TIME_WAIT piles up over a long run.
  linger abortive{1, 0};
  ::setsockopt(server, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  ::close(server);
  control.close();
  return 0;
}
