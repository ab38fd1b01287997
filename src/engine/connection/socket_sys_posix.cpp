/*
 * Implements the sys socket calls with POSIX BSD sockets. Each wrapper translates this program's
 * flags, readiness bits and four-byte IPv4 addresses to and from the native structures, and most
 * retry a call that a signal interrupted. errno is mapped to Error only when lastError() is asked.
 * Addresses are kept in network byte order, and ports are converted with htons and ntohs.
 */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "engine/connection/socket_sys.h"

namespace velkaro::sys {

namespace {

sockaddr_in makeAddress(const std::uint8_t address[4], std::uint16_t port) {
  sockaddr_in sa;
  memset(&sa, 0, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  // The four bytes are copied into s_addr unchanged, so address[0] is the first dotted number;
  // only the port needs byte-order conversion.
  memcpy(&sa.sin_addr.s_addr, address, 4);
  return sa;
}

void splitAddress(const sockaddr_in& sa, std::uint8_t address[4], std::uint16_t* port) {
  memcpy(address, &sa.sin_addr.s_addr, 4);
  if (port) *port = ntohs(sa.sin_port);
}

}  // namespace

Error lastError() {
  switch (errno) {
    case 0: return Error::None;
    // EAGAIN and EWOULDBLOCK may share one value, and the #if keeps the switch from having a
    // duplicate case label.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return Error::WouldBlock;
    case EINPROGRESS: return Error::InProgress;
    case EINTR: return Error::Interrupted;
    // A closed handle (EBADF) and a handle that is not a socket both report NotSocket.
    case EBADF:
    case ENOTSOCK: return Error::NotSocket;
    default: return Error::Other;
  }
}

// POSIX sockets need no library start-up, so startup always succeeds and cleanup has nothing to
// do.
bool startup() {
  return true;
}
void cleanup() {}

Handle openTcp() {
  // SOCK_CLOEXEC keeps the socket from being inherited by programs started through exec.
  return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

int closeHandle(Handle h) {
  return ::close(h);
}

int shutdownBoth(Handle h) {
  return ::shutdown(h, SHUT_RDWR);
}

int setLinger(Handle h, int seconds) {
  // With lingering switched on, close waits up to `seconds` for unsent data, and 0 seconds makes
  // close reset the connection.
  linger value{1, seconds};
  return ::setsockopt(h, SOL_SOCKET, SO_LINGER, &value, sizeof value);
}

int setNonBlocking(Handle h, bool on) {
  // The current flags are read first so that only O_NONBLOCK changes.
  int flags = ::fcntl(h, F_GETFL, 0);
  if (flags < 0) return -1;
  flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(h, F_SETFL, flags);
}

int setOption(Handle h, int level, int option, const void* value, unsigned length) {
  return ::setsockopt(h, level, option, value, static_cast<socklen_t>(length));
}

int setReuseAddress(Handle h, bool on) {
  int value = on ? 1 : 0;
  return ::setsockopt(h, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value);
}

int setSendTimeout(Handle h, int timeoutMs) {
  timeval value{};
  // Milliseconds are split into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
  value.tv_sec = timeoutMs / 1000;
  value.tv_usec = (timeoutMs % 1000) * 1000;
  return ::setsockopt(h, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

int connectIpv4(Handle h, const std::uint8_t address[4], std::uint16_t port) {
  sockaddr_in sa = makeAddress(address, port);
  int r;
  do {
    r = ::connect(h, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  } while (r < 0 && errno == EINTR);
  return r;
}

int pendingError(Handle h) {
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR yields the background connect's result. When getsockopt itself fails, its errno (or
  // -1) is returned instead.
  if (::getsockopt(h, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return errno ? errno : -1;
  return error;
}

long recvSome(Handle h, char* buffer, std::size_t length, int flags) {
  // Only kRecvPeek is translated, and any other bit in flags is ignored.
  int native = (flags & kRecvPeek) ? MSG_PEEK : 0;
  ssize_t r;
  do {
    r = ::recv(h, buffer, length, native);
  } while (r < 0 && errno == EINTR);
  return static_cast<long>(r);
}

long sendSome(Handle h, const char* buffer, std::size_t length) {
  ssize_t r;
  do {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    r = ::send(h, buffer, length, MSG_NOSIGNAL);
  } while (r < 0 && errno == EINTR);
  return static_cast<long>(r);
}

int waitFor(Handle h, int events, int timeoutMs, int* ready) {
  pollfd p{h, 0, 0};
  if (events & kReadable) p.events |= POLLIN;
  if (events & kWritable) p.events |= POLLOUT;
  int r = ::poll(&p, 1, timeoutMs);
  if (r < 0 && errno == EINTR) r = 0;  // the caller's loop waits again
  *ready = 0;
  if (r <= 0) return r;
  // POLLPRI also counts as readable. POLLERR and POLLHUP are reported even when not requested, and
  // they become kFailed.
  if (p.revents & (POLLIN | POLLPRI)) *ready |= kReadable;
  if (p.revents & POLLOUT) *ready |= kWritable;
  if (p.revents & (POLLERR | POLLHUP)) *ready |= kFailed;
  if (p.revents & POLLNVAL) *ready |= kInvalid;
  return r;
}

int bindIpv4(Handle h, const std::uint8_t address[4], std::uint16_t port) {
  sockaddr_in sa = makeAddress(address, port);
  return ::bind(h, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
}

int listenOn(Handle h, int backlog) {
  return ::listen(h, backlog);
}

Handle acceptOne(Handle h) {
  int r;
  do {
    r = ::accept4(h, nullptr, nullptr, SOCK_CLOEXEC);
  } while (r < 0 && errno == EINTR);
  return r;
}

Handle acceptOne(Handle h, std::uint8_t peer[4]) {
  sockaddr_in sa;
  int r;
  do {
    // Both sa and length are reset on each retry, because accept4 may have written to them.
    socklen_t length = sizeof sa;
    memset(&sa, 0, sizeof sa);
    r = ::accept4(h, reinterpret_cast<sockaddr*>(&sa), &length, SOCK_CLOEXEC);
  } while (r < 0 && errno == EINTR);
  // Only the address is kept: the peer's port is dropped through the null pointer.
  if (r >= 0) splitAddress(sa, peer, nullptr);
  return r;
}

int localName(Handle h, std::uint8_t address[4], std::uint16_t* port) {
  sockaddr_in sa;
  socklen_t length = sizeof sa;
  memset(&sa, 0, sizeof sa);
  int r = ::getsockname(h, reinterpret_cast<sockaddr*>(&sa), &length);
  if (r == 0) splitAddress(sa, address, port);
  return r;
}

int peerName(Handle h, std::uint8_t address[4], std::uint16_t* port) {
  sockaddr_in sa;
  socklen_t length = sizeof sa;
  memset(&sa, 0, sizeof sa);
  int r = ::getpeername(h, reinterpret_cast<sockaddr*>(&sa), &length);
  if (r == 0) splitAddress(sa, address, port);
  return r;
}

bool parseDotted(const std::string& host, std::uint8_t address[4]) {
  int part = 0;
  std::size_t i = 0;
  while (part < 4) {
    unsigned value = 0;
    std::size_t digits = 0;
    while (i < host.size() && host[i] >= '0' && host[i] <= '9' && digits < 4) {
      value = value * 10 + static_cast<unsigned>(host[i] - '0');
      ++i;
      ++digits;
    }
    // digits > 3 catches a part cut off at four digits, such as "0001".
    if (digits == 0 || digits > 3 || value > 255) return false;
    address[part++] = static_cast<std::uint8_t>(value);
    if (part < 4) {
      if (i >= host.size() || host[i] != '.') return false;
      ++i;
    }
  }
  return i == host.size();
}

bool resolveIpv4(const std::string& host, std::uint8_t address[4]) {
  if (host.empty()) return false;
  addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  // A failed lookup or an empty list returns false without writing to address.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  bool found = false;
  for (addrinfo* it = list; it; it = it->ai_next) {
    // The first IPv4 entry wins, and any later ones are ignored.
    if (it->ai_family == AF_INET && it->ai_addr) {
      const auto* sa = reinterpret_cast<const sockaddr_in*>(it->ai_addr);
      memcpy(address, &sa->sin_addr.s_addr, 4);
      found = true;
      break;
    }
  }
  ::freeaddrinfo(list);
  return found;
}

}  // namespace velkaro::sys
