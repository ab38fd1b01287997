/*
 * Wraps one blocking IPv4 TCP socket whose handle may be closed from another thread while a call
 * is blocked on it. Every system call goes through a Use, which copies the handle under mutex_ and
 * counts itself in users_. close() and shutdownClose() take the handle out of the object.
 * releaseHandle then closes it at once, or, while Uses are alive, shuts it down to wake them and
 * parks it in deferred_ for the last Use. Most failures close the socket and store a code in
 * errorCode_, so create() must run again before reuse.
 */
#include "engine/connection/blocking_socket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/session/session_error.h"

namespace velkaro {

namespace {

// Counts connectTo calls whose host was not a dotted address, whatever the lookup's outcome.
std::atomic<int> g_nameLookups{0};

// Send and receive loops give up after this long without progress.
constexpr long long kNoProgressMs = 5000;
// With a send time-out set, a blocked send returns this often so that the
// no-progress clock is looked at.
constexpr int kSendSliceMs = 200;
// Long waits are cut into slices so that a close from another thread is seen
// even where the platform does not wake the wait by itself.
constexpr long long kWaitSliceMs = 100;

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int nameLookupCount() {
  return g_nameLookups.load();
}

// Holds the handle for one system call. While any Use is alive, a close from
// another thread only shuts the socket down (which wakes the call) and leaves
// the release of the handle to the last Use.
class BlockingSocket::Use {
 public:
  explicit Use(BlockingSocket& socket) : socket_(socket) {
    // Reading the handle under the lock orders this Use against a concurrent close: either no
    // handle is seen, or the close defers to this Use.
    std::lock_guard lock(socket_.mutex_);
    handle_ = socket_.handle_;
    // An invalid handle is not counted, and the destructor then does nothing.
    if (handle_ != sys::kInvalidHandle) ++socket_.users_;
  }
  ~Use() {
    if (handle_ == sys::kInvalidHandle) return;
    sys::Handle toClose = sys::kInvalidHandle;
    {
      std::lock_guard lock(socket_.mutex_);
      // Only the last Use to leave takes the parked handle. The swap leaves deferred_ invalid, so
      // the handle is closed once, outside the lock.
      if (--socket_.users_ == 0) std::swap(toClose, socket_.deferred_);
    }
    if (toClose != sys::kInvalidHandle) sys::closeHandle(toClose);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  explicit operator bool() const { return handle_ != sys::kInvalidHandle; }
  sys::Handle handle() const { return handle_; }
  // True once the socket was closed (by any thread) after this Use began.
  bool closedMeanwhile() const {
    std::lock_guard lock(socket_.mutex_);
    // Any change counts, including adopt() of a new handle.
    return socket_.handle_ != handle_;
  }

  // Waits in slices; returns like sys::waitFor, or -1 when the socket was
  // closed meanwhile.
  int wait(int events, long long timeoutMs, int* ready) {
    long long deadline = nowMs() + std::max(0LL, timeoutMs);
    for (;;) {
      long long left = deadline - nowMs();
      // Example: a 250 ms timeout waits 100, 100 and then 50 ms, checking for a close after each
      // slice; a zero timeout polls once.
      int slice = static_cast<int>(std::clamp(left, 0LL, kWaitSliceMs));
      int r = sys::waitFor(handle_, events, slice, ready);
      if (closedMeanwhile()) return -1;
      // A ready or failed wait returns at once; 0 comes only after the slice that covered the rest
      // of the deadline.
      if (r != 0 || left <= slice) return r;
    }
  }

  // One receive; a receive ended by a close from another thread counts as an
  // error, as it would on a platform where closing fails the blocked call.
  long recv(char* buffer, std::size_t length, int flags, sys::Error* error) {
    long r = sys::recvSome(handle_, buffer, length, flags);
    *error = r < 0 ? sys::lastError() : sys::Error::None;
    // A zero or negative result after a close becomes NotSocket and -1, so it is never taken for a
    // clean end of stream.
    if (r <= 0 && closedMeanwhile()) {
      *error = sys::Error::NotSocket;
      return -1;
    }
    return r;
  }

  long send(const char* buffer, std::size_t length, sys::Error* error) {
    long r = sys::sendSome(handle_, buffer, length);
    *error = r < 0 ? sys::lastError() : sys::Error::None;
    if (r <= 0 && closedMeanwhile()) {
      *error = sys::Error::NotSocket;
      return -1;
    }
    return r;
  }

 private:
  BlockingSocket& socket_;
  sys::Handle handle_;
};

BlockingSocket::~BlockingSocket() {
  close();
}

sys::Handle BlockingSocket::adopt(sys::Handle handle) {
  std::lock_guard lock(mutex_);
  // The old handle is returned, not closed; callers close the socket first.
  sys::Handle old = handle_;
  handle_ = handle;
  return old;
}

sys::Handle BlockingSocket::takeHandle() {
  std::lock_guard lock(mutex_);
  sys::Handle old = handle_;
  // Taking the handle under the lock gives it to one caller only; a second close finds nothing and
  // returns -1.
  handle_ = sys::kInvalidHandle;
  connected_ = false;
  return old;
}

int BlockingSocket::releaseHandle(sys::Handle handle, bool gracefulLinger) {
  if (gracefulLinger) {
    // A graceful close shuts both directions and sets linger 1 before the handle is closed or
    // parked.
    sys::shutdownBoth(handle);
    sys::setLinger(handle, 1);
  }
  {
    std::lock_guard lock(mutex_);
    if (users_ > 0) {
      // Another thread is blocked on this handle: wake it and let it free the
      // handle when it leaves the call.
      if (!gracefulLinger) sys::shutdownBoth(handle);
      // One handle is parked at a time; one parked by an earlier close is closed here.
      if (deferred_ != sys::kInvalidHandle) sys::closeHandle(deferred_);
      deferred_ = handle;
      // A deferred close reports 0; the real close happens in ~Use.
      return 0;
    }
  }
  return sys::closeHandle(handle);
}

bool BlockingSocket::isOpen() const {
  std::lock_guard lock(mutex_);
  return handle_ != sys::kInvalidHandle;
}

bool BlockingSocket::create() {
  close();
  errorCode_ = 0;
  sendLimitMs_ = 0;
  sys::Handle handle = sys::openTcp();
  if (handle == sys::kInvalidHandle) {
    errorCode_ = kErrSocketCreate;
    return false;
  }
  adopt(handle);
  return true;
}

void BlockingSocket::reset() {
  std::lock_guard lock(mutex_);
  // Forgets the handle without closing or shutting it down.
  handle_ = sys::kInvalidHandle;
  connected_ = false;
  errorCode_ = 0;
  sendLimitMs_ = 0;
}

int BlockingSocket::close() {
  sys::Handle handle = takeHandle();
  if (handle == sys::kInvalidHandle) return -1;
  return releaseHandle(handle, false);
}

int BlockingSocket::shutdownClose() {
  sys::Handle handle = takeHandle();
  if (handle == sys::kInvalidHandle) return -1;
  return releaseHandle(handle, true);
}

bool BlockingSocket::connectTo(const std::string& host, unsigned port, unsigned timeoutSeconds) {
  std::uint8_t address[4];
  if (!sys::parseDotted(host, address)) {
    ++g_nameLookups;
    if (!sys::resolveIpv4(host, address)) {
      errorCode_ = kErrHostNotFound;
      return false;
    }
  }
  bool ok = false;
  // A port above 65535 fails as a connection error and closes the socket.
  if (port <= 0xFFFF) {
    Use use(*this);
    // The connect runs non-blocking so the wait can enforce the timeout and see a close; the
    // socket goes back to blocking once connected.
    if (use && sys::setNonBlocking(use.handle(), true) == 0) {
      int r = sys::connectIpv4(use.handle(), address, static_cast<std::uint16_t>(port));
      if (r == 0) {
        ok = true;
      } else {
        sys::Error error = sys::lastError();
        if (error == sys::Error::InProgress || error == sys::Error::WouldBlock) {
          // Writability together with the error state: a refusal ends the
          // wait early, and only a clean writable socket is a connection.
          int ready = 0;
          int w = use.wait(sys::kWritable, static_cast<long long>(timeoutSeconds) * 1000, &ready);
          ok = w > 0 && (ready & sys::kWritable) && !(ready & (sys::kFailed | sys::kInvalid)) &&
               sys::pendingError(use.handle()) == 0;
        }
      }
      if (ok && sys::setNonBlocking(use.handle(), false) != 0) ok = false;
      // A close from another thread during the connect voids the success.
      if (ok && use.closedMeanwhile()) ok = false;
    }
  }
  if (ok) {
    connected_ = true;
    return true;
  }
  // Any failure closes the socket; the host-not-found case above returns before that and leaves it
  // open.
  close();
  errorCode_ = kErrConnect;
  return false;
}

int BlockingSocket::waitReadable(long seconds, long microseconds) {
  Use use(*this);
  if (!use) return -1;
  // Microseconds round up to whole milliseconds: 20000 µs is 20 ms and 1 µs is 1 ms.
  long long ms = static_cast<long long>(seconds) * 1000 + (microseconds + 999) / 1000;
  int ready = 0;
  int r = use.wait(sys::kReadable, ms, &ready);
  // -1 means no socket, a failed wait or a close meanwhile; 0 means a timeout.
  if (r <= 0) return r;
  if (ready & sys::kInvalid) return -1;
  // A hang-up or an error is reported as readable: the receive that follows
  // tells a clean close from a reset.
  return 1;
}

bool BlockingSocket::isPeerClosed() {
  int w = waitReadable(0, 20000);
  if (w == 0) return false;
  if (w > 0) {
    char byte;
    sys::Error error;
    long r;
    {
      Use use(*this);
      // A peeked byte stays in the stream. A failed wait, a zero-byte peek or an error counts as
      // closed and closes the socket.
      r = use ? use.recv(&byte, 1, sys::kRecvPeek, &error) : -1;
    }
    if (r > 0) return false;
  }
  close();
  return true;
}

long BlockingSocket::receiveExact(char* buffer, std::size_t n, long waitSeconds, bool useWait,
                                  int flags) {
  errorCode_ = 0;
  long long lastProgress = nowMs();
  std::size_t received = 0;
  while (received < n) {
    // With useWait, a wait that times out leaves the loop for the timeout path below.
    if (useWait && waitReadable(waitSeconds, 0) == 0) break;
    sys::Error error = sys::Error::NotSocket;
    long r = -1;
    {
      Use use(*this);
      if (use) r = use.recv(buffer, n - received, flags, &error);
    }
    if (r > 0) {
      received += static_cast<std::size_t>(r);
      buffer += r;
      lastProgress = nowMs();
      continue;
    }
    // A peer close returns what was already read, or -1 when nothing was, and closes the socket
    // either way.
    if (r == 0) {
      close();
      errorCode_ = kErrPeerClosed;
      return received > 0 ? static_cast<long>(received) : -1;
    }
    // A would-block result is retried every millisecond until 5000 ms pass without a byte.
    if (error == sys::Error::WouldBlock) {
      if (nowMs() - lastProgress < kNoProgressMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      close();
      errorCode_ = kErrReceiveStalled;
      return -1;
    }
    close();
    errorCode_ = kErrReceive;
    return received > 0 ? static_cast<long>(received) : -1;
  }
  // A timeout closes the socket. A partial count returns with errorCode_ left at 0; nothing read
  // gives kErrTimeout and -1.
  if (received == n) return static_cast<long>(n);
  close();
  if (received > 0) return static_cast<long>(received);
  errorCode_ = kErrTimeout;
  return -1;
}

long BlockingSocket::receiveSome(char* buffer, std::size_t capacity, int flags) {
  sys::Error error = sys::Error::NotSocket;
  long r = -1;
  {
    Use use(*this);
    if (use) r = use.recv(buffer, capacity, flags, &error);
  }
  if (r > 0) return r;
  // A zero from a peer close and a negative error both close the socket and are returned as they
  // came.
  close();
  errorCode_ = r == 0 ? kErrPeerClosed : kErrReceive;
  return r;
}

// The flags argument is not used; an empty buffer returns 0 without a call.
long BlockingSocket::sendAll(const char* buffer, std::size_t length, int /*flags*/) {
  errorCode_ = 0;
  long long lastProgress = nowMs();
  std::size_t sent = 0;
  while (sent < length) {
    sys::Error error = sys::Error::NotSocket;
    long r = -1;
    {
      Use use(*this);
      if (use) r = use.send(buffer + sent, length - sent, &error);
    }
    if (r > 0) {
      sent += static_cast<std::size_t>(r);
      lastProgress = nowMs();
      continue;
    }
    // The stall limit is the send time-out when one is set, else 5000 ms; "> limit - 1" stalls
    // once limit ms have passed.
    const long long limit = sendLimitMs_ > 0 ? sendLimitMs_ : kNoProgressMs;
    bool stalled = nowMs() - lastProgress > limit - 1;
    if (r == 0 || error == sys::Error::WouldBlock) {
      if (stalled) {
        close();
        errorCode_ = kErrSendStalled;
        return -1;
      }
      // A zero-byte send is retried at once; a would-block is retried after a 1 ms sleep.
      if (r < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    close();
    errorCode_ = kErrSend;
    return -1;
  }
  return static_cast<long>(sent);
}

bool BlockingSocket::bindAny() {
  const std::uint8_t any[4] = {0, 0, 0, 0};
  int r;
  {
    Use use(*this);
    r = use ? sys::bindIpv4(use.handle(), any, 0) : -1;
  }
  // A failed bind closes the socket; the other bind methods and listen() do the same.
  if (r == 0) return true;
  close();
  return false;
}

bool BlockingSocket::bindLoopback() {
  const std::uint8_t loopback[4] = {127, 0, 0, 1};
  int r;
  {
    Use use(*this);
    r = use ? sys::bindIpv4(use.handle(), loopback, 0) : -1;
  }
  if (r == 0) return true;
  close();
  return false;
}

bool BlockingSocket::bindTo(const std::uint8_t address[4]) {
  int r;
  {
    Use use(*this);
    r = use ? sys::bindIpv4(use.handle(), address, 0) : -1;
  }
  if (r == 0) return true;
  close();
  return false;
}

bool BlockingSocket::listen(int backlog) {
  int r;
  {
    Use use(*this);
    r = use ? sys::listenOn(use.handle(), backlog) : -1;
  }
  if (r == 0) return true;
  close();
  return false;
}

bool BlockingSocket::acceptInto(BlockingSocket& target, unsigned timeoutSeconds) {
  // Errors go to target, and this listening socket stays open.
  if (waitReadable(static_cast<long>(timeoutSeconds), 0) <= 0) {
    target.errorCode_ = kErrTimeout;
    return false;
  }
  sys::Handle accepted = sys::kInvalidHandle;
  {
    Use use(*this);
    if (use) accepted = sys::acceptOne(use.handle());
  }
  if (accepted == sys::kInvalidHandle) {
    target.errorCode_ = kErrAccept;
    return false;
  }
  // Target drops any handle it held before adopting the new one, and its send limit returns to the
  // default.
  target.close();
  target.adopt(accepted);
  target.sendLimitMs_ = 0;
  target.connected_ = true;
  return true;
}

bool BlockingSocket::acceptFrom(BlockingSocket& target, unsigned timeoutSeconds,
                                const std::uint8_t from[4],
                                const std::function<void(const std::string&)>& refused) {
  const long long deadline = nowMs() + static_cast<long long>(timeoutSeconds) * 1000;
  for (;;) {
    const long long left = deadline - nowMs();
    if (left <= 0 ||
        waitReadable(static_cast<long>(left / 1000), static_cast<long>(left % 1000) * 1000) <= 0) {
      target.errorCode_ = kErrTimeout;
      return false;
    }
    sys::Handle accepted = sys::kInvalidHandle;
    std::uint8_t peer[4] = {0, 0, 0, 0};
    {
      Use use(*this);
      if (use) accepted = sys::acceptOne(use.handle(), peer);
    }
    if (accepted == sys::kInvalidHandle) {
      target.errorCode_ = kErrAccept;
      return false;
    }
    // Only a connection from `from` is kept. Any other is closed at once and reported through
    // `refused` as dotted text, and the wait goes on until the deadline.
    if (std::equal(peer, peer + 4, from)) {
      target.close();
      target.adopt(accepted);
      target.sendLimitMs_ = 0;
      target.connected_ = true;
      return true;
    }
    sys::closeHandle(accepted);
    if (refused) {
      char text[16];
      std::snprintf(text, sizeof text, "%u.%u.%u.%u", peer[0], peer[1], peer[2], peer[3]);
      refused(text);
    }
  }
}

int BlockingSocket::setOption(int level, int option, const void* value, unsigned length) {
  int r;
  {
    Use use(*this);
    r = use ? sys::setOption(use.handle(), level, option, value, length) : -1;
  }
  // A failed option sets kErrSocketOption but leaves the socket open.
  if (r < 0) errorCode_ = kErrSocketOption;
  return r;
}

int BlockingSocket::setReuseAddress(bool on) {
  int r;
  {
    Use use(*this);
    r = use ? sys::setReuseAddress(use.handle(), on) : -1;
  }
  if (r < 0) errorCode_ = kErrSocketOption;
  return r;
}

int BlockingSocket::setSendTimeout(unsigned seconds) {
  // Seconds are capped at 86400. The option gets the 200 ms slice, or 0 to switch the time-out
  // off, while sendLimitMs_ keeps the full limit. Example: 10 s sets the option to 200 ms and the
  // limit to 10000 ms; on failure the old limit stays.
  const long long limit = static_cast<long long>(std::min(seconds, 86400u)) * 1000;
  int r;
  {
    Use use(*this);
    r = use ? sys::setSendTimeout(use.handle(), limit == 0 ? 0 : kSendSliceMs) : -1;
  }
  if (r < 0) {
    errorCode_ = kErrSocketOption;
    return r;
  }
  sendLimitMs_ = limit;
  return r;
}

unsigned BlockingSocket::localPort() {
  Ipv4Address address;
  return localAddress(address) == 0 ? address.port : 0;
}

int BlockingSocket::localAddress(Ipv4Address& address) {
  address = Ipv4Address{};
  Use use(*this);
  if (!use) return -1;
  return sys::localName(use.handle(), address.bytes, &address.port);
}

bool BlockingSocket::peerAddressText(std::string& text) {
  text.clear();
  std::uint8_t bytes[4];
  std::uint16_t port = 0;
  Use use(*this);
  if (use && sys::peerName(use.handle(), bytes, &port) == 0) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    text = buffer;
  }
  // Always true; text stays empty when there is no socket or the peer cannot be read.
  return true;
}

}  // namespace velkaro
