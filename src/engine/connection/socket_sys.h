#pragma once
// The few calls of the platform's sockets interface that BlockingSocket needs,
// so that the socket logic itself is the same on every platform. Only IPv4
// TCP. Each platform has its own socket_sys_<platform>.cpp.
#include <cstddef>
#include <cstdint>
#include <string>

namespace velkaro::sys {

#ifdef _WIN32
using Handle = std::uintptr_t;
inline constexpr Handle kInvalidHandle = ~Handle(0);
#else
using Handle = int;
inline constexpr Handle kInvalidHandle = -1;
#endif

// Receive flags understood by recvSome (this program's own bits).
inline constexpr int kRecvPeek = 1;

// What the last failing call on this thread reported.
enum class Error { None, WouldBlock, InProgress, Interrupted, NotSocket, Other };
Error lastError();

// Readiness bits for waitFor.
inline constexpr int kReadable = 1;
inline constexpr int kWritable = 2;
inline constexpr int kFailed = 4;   // error or hang-up reported on the socket
inline constexpr int kInvalid = 8;  // the handle is not an open socket

// Starts and stops the sockets library for the process; true when ready.
bool startup();
void cleanup();

Handle openTcp();
int closeHandle(Handle h);
int shutdownBoth(Handle h);
int setLinger(Handle h, int seconds);
int setNonBlocking(Handle h, bool on);
int setOption(Handle h, int level, int option, const void* value, unsigned length);
int setReuseAddress(Handle h, bool on);
// A blocking send that cannot hand over any byte for this long returns with
// the would-block error (0: wait for ever).
int setSendTimeout(Handle h, int timeoutMs);

// 0 when connected at once; otherwise negative with lastError() InProgress
// or WouldBlock for a connect that goes on in the background.
int connectIpv4(Handle h, const std::uint8_t address[4], std::uint16_t port);
// The error a background connect ended with; 0 when it succeeded.
int pendingError(Handle h);

long recvSome(Handle h, char* buffer, std::size_t length, int flags);
// Never raises SIGPIPE on a peer that is gone.
long sendSome(Handle h, const char* buffer, std::size_t length);

// Waits up to timeoutMs for the events (kReadable/kWritable). Returns >0 with
// *ready set to the bits seen (kFailed, kInvalid included), 0 on time-out, <0
// when the wait itself failed.
int waitFor(Handle h, int events, int timeoutMs, int* ready);

int bindIpv4(Handle h, const std::uint8_t address[4], std::uint16_t port);
int listenOn(Handle h, int backlog);
Handle acceptOne(Handle h);
// The same, also telling the peer's address (known even when the connection
// was reset before the accept).
Handle acceptOne(Handle h, std::uint8_t peer[4]);
int localName(Handle h, std::uint8_t address[4], std::uint16_t* port);
int peerName(Handle h, std::uint8_t address[4], std::uint16_t* port);

// Four decimal numbers 0..255 separated by dots, nothing else.
bool parseDotted(const std::string& host, std::uint8_t address[4]);
// First IPv4 address of the name; false when the resolver does not know it.
bool resolveIpv4(const std::string& host, std::uint8_t address[4]);

}  // namespace velkaro::sys
