#pragma once
// One blocking IPv4 TCP socket. Time-outs come from readiness waits and from a
// no-progress clock around the send and receive loops. Every failure leaves a
// negative SessionError code in the socket, and most failures close it, so a
// closed socket is the normal state after an error.
//
// One thread uses a socket at a time, with one exception: another thread may
// close it (close, shutdownClose) while the owner is blocked in a wait, send
// or receive on it. That is how a running job is cancelled: the blocked call
// returns at once with an error and the owner takes its normal failure path.
// The handle is only released once the blocked call has left it, so the
// number can never be reused under the owner's feet.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/connection/socket_sys.h"

namespace velkaro {

struct Ipv4Address {
  std::uint8_t bytes[4] = {0, 0, 0, 0};  // in network order: bytes[0] is the first number
  std::uint16_t port = 0;                // host order
};

class BlockingSocket {
 public:
  // Flags for receiveExact/receiveSome.
  static constexpr int kPeek = sys::kRecvPeek;

  BlockingSocket() = default;
  virtual ~BlockingSocket();
  BlockingSocket(const BlockingSocket&) = delete;
  BlockingSocket& operator=(const BlockingSocket&) = delete;

  // New TCP socket (a handle still held is closed first); errorCode := 0.
  // Failure: -8.
  bool create();
  // Forgets the handle without closing it, connected := false, errorCode := 0.
  void reset();

  // Dotted hosts are taken as they are; other names are resolved (IPv4, first
  // answer). Name not found: -7 and the socket stays open. Connect refused,
  // failed or not done within timeoutSeconds: the socket is closed, -4.
  bool connectTo(const std::string& host, unsigned port, unsigned timeoutSeconds);

  // >0 readable (also when the peer closed or reset: the next receive tells),
  // 0 time-out, <0 error or no socket.
  int waitReadable(long seconds, long microseconds);
  // Waits up to 20 ms; readable with nothing to peek, or a wait error, means
  // the peer is gone: the socket is closed and true returned.
  bool isPeerClosed();

  // Receives exactly n bytes. With useWait, each receive is preceded by a
  // wait of waitSeconds; a wait that times out ends the loop. Returns n, the
  // bytes received so far after a failure, or -1 (-5, -11, -12, -18).
  long receiveExact(char* buffer, std::size_t n, long waitSeconds, bool useWait, int flags = 0);
  // One receive. 0 (peer closed, -5) or an error (-11) closes the socket.
  long receiveSome(char* buffer, std::size_t capacity, int flags = 0);
  // Sends everything. Returns the length or -1 (-16 error, -17 no progress
  // for 5 seconds). Never raises SIGPIPE.
  long sendAll(const char* buffer, std::size_t length, int flags = 0);

  // Shuts both directions down, lingers at most 1 second, closes. -1 when
  // there is no socket.
  int shutdownClose();
  // Idempotent: -1 when there is no socket, and nothing changes.
  int close();

  // Binds to any local address with a port the system picks. Failure closes
  // the socket (no code).
  bool bindAny();
  // Binds to 127.0.0.1 with a system-picked port (tests and local helpers).
  bool bindLoopback();
  // Binds to one local address with a system-picked port. Failure closes the
  // socket (no code).
  bool bindTo(const std::uint8_t address[4]);
  bool listen(int backlog);
  // On a listening socket: waits up to timeoutSeconds for a connection and
  // hands it to target (connected). target gets -12 on time-out, -1 when the
  // accept fails. This socket stays open.
  bool acceptInto(BlockingSocket& target, unsigned timeoutSeconds);
  // The same, but only a connection from the address `from` is taken: any
  // other is closed at once, reported to `refused` (its dotted address), and
  // the wait goes on until the time-out.
  bool acceptFrom(BlockingSocket& target, unsigned timeoutSeconds, const std::uint8_t from[4],
                  const std::function<void(const std::string&)>& refused);

  // A negative result sets -13.
  int setOption(int level, int option, const void* value, unsigned length);
  int setReuseAddress(bool on);
  // sendAll gives up (-17) after this long without progress instead of 5 s,
  // also when the peer has stopped reading and a send blocks in the system
  // (without it, such a send waits for ever). 0 restores the 5 s and the
  // unbounded system wait. A negative result sets -13.
  int setSendTimeout(unsigned seconds);

  // Port of the local name in host order, 0 when unknown.
  unsigned localPort();
  // Zeroes address, then fills it from the local name. 0 or the platform's
  // negative result.
  int localAddress(Ipv4Address& address);
  // The peer's address as dotted decimal ("" when unknown). Always true.
  bool peerAddressText(std::string& text);

  bool isOpen() const;
  bool connected() const { return connected_.load(); }
  int errorCode() const { return errorCode_; }
  void setErrorCode(int code) { errorCode_ = code; }

 private:
  class Use;                              // pins the handle for the duration of one system call
  sys::Handle adopt(sys::Handle handle);  // installs a new handle, returns the old one
  sys::Handle takeHandle();               // detaches the handle for closing
  int releaseHandle(sys::Handle handle, bool gracefulLinger);

  mutable std::mutex mutex_;  // guards handle_, users_, deferred_
  sys::Handle handle_ = sys::kInvalidHandle;
  int users_ = 0;                               // system calls in progress on handle_
  sys::Handle deferred_ = sys::kInvalidHandle;  // closed while in use: freed by the last user
  bool closedInUse_ = false;   // the handle went away while a call was running on it
  long long sendLimitMs_ = 0;  // sendAll's no-progress limit; 0: the 5 s default
  std::atomic<bool> connected_{false};
  int errorCode_ = 0;
};

// How many host names were looked up by connectTo in this process (dotted
// addresses never count).
int nameLookupCount();

}  // namespace velkaro
