#include "diag/safe_memory.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>

namespace velkaro::crash {

namespace {

enum Method : int { kNone = 0, kProcessVm = 1, kPipe = 2 };

std::atomic<int> g_method{kNone};
int g_pipe[2] = {-1, -1};
size_t g_pageSize = 4096;

// Raw system calls: sanitizer interceptors of the libc wrappers would check
// the source range themselves, which is the very access that must not fault.
ssize_t readOwnMemory(uintptr_t address, void* out, size_t length) {
  struct iovec local = {out, length};
  struct iovec remote = {reinterpret_cast<void*>(address), length};
  return static_cast<ssize_t>(
      syscall(SYS_process_vm_readv, getpid(), &local, 1UL, &remote, 1UL, 0UL));
}

bool readThroughPipe(uintptr_t address, void* out, size_t length) {
  const ssize_t written =
      static_cast<ssize_t>(syscall(SYS_write, g_pipe[1], reinterpret_cast<void*>(address), length));
  if (written != static_cast<ssize_t>(length)) {
    // A partial write leaves bytes behind; drain them so the next read starts clean.
    if (written > 0) {
      unsigned char sink[256];
      size_t left = static_cast<size_t>(written);
      while (left > 0) {
        ssize_t got = static_cast<ssize_t>(
            syscall(SYS_read, g_pipe[0], sink, left < sizeof sink ? left : sizeof sink));
        if (got <= 0) break;
        left -= static_cast<size_t>(got);
      }
    }
    return false;
  }
  size_t done = 0;
  while (done < length) {
    ssize_t got = static_cast<ssize_t>(
        syscall(SYS_read, g_pipe[0], static_cast<unsigned char*>(out) + done, length - done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// One piece that never crosses a page boundary, so it is readable as a whole or not at all.
bool readPiece(uintptr_t address, void* out, size_t length) {
  switch (g_method.load(std::memory_order_acquire)) {
    case kProcessVm: return readOwnMemory(address, out, length) == static_cast<ssize_t>(length);
    case kPipe: return readThroughPipe(address, out, length);
    default: return false;
  }
}

}  // namespace

void initSafeMemory() {
  if (g_method.load() != kNone) return;
  long page = sysconf(_SC_PAGESIZE);
  if (page > 0) g_pageSize = static_cast<size_t>(page);
  static volatile uint64_t probe = 0x5AFE5AFE5AFE5AFEull;
  uint64_t copy = 0;
  if (readOwnMemory(reinterpret_cast<uintptr_t>(&probe), &copy, sizeof copy) == sizeof copy &&
      copy == probe) {
    g_method.store(kProcessVm, std::memory_order_release);
    return;
  }
  // Seccomp or an old kernel refuses process_vm_readv; fall back to the pipe.
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_method.store(kPipe, std::memory_order_release);
  }
}

size_t pageSize() {
  return g_pageSize;
}

size_t readMemory(uintptr_t address, void* out, size_t length) {
  size_t done = 0;
  while (done < length) {
    const uintptr_t at = address + done;
    if (at < address) break;  // wrapped around the top of the address space
    size_t piece = g_pageSize - (at % g_pageSize);
    if (piece > length - done) piece = length - done;
    if (!readPiece(at, static_cast<unsigned char*>(out) + done, piece)) break;
    done += piece;
  }
  return done;
}

}  // namespace velkaro::crash
