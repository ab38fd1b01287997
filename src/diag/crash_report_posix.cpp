#include "diag/crash_report.h"

#include <cxxabi.h>
#include <errno.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>

#include "diag/crash_fault.h"
#include "diag/crash_writer.h"
#include "diag/memory_map.h"
#include "diag/module_table.h"
#include "diag/safe_memory.h"
#include "diag/system_info.h"

namespace velkaro {

namespace {

using namespace crash;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
// Big enough for the handler and a signal frame with the largest register
// state the machine may save.
constexpr size_t kAltStackSize = 128 * 1024;

enum Phase : int { kArmed = 0, kWriting = 1, kWritten = 2 };

// Everything the handler touches is static and constant-initialized: it
// cannot allocate, and a guarded first-use initialization would take a lock.
constinit SystemInfo g_system;
constinit MemoryMap g_map;
constinit ModuleTable g_modules;
char g_mapText[4 << 20];
struct sigaction g_previous[kSignalCount];
std::terminate_handler g_previousTerminate = nullptr;
alignas(16) char g_altStack[kAltStackSize];
bool g_ownAltStack = false;
bool g_installed = false;
std::atomic<int> g_phase{kArmed};
std::atomic<bool> g_cppException{false};

int signalIndex(int signal) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) return i;
  }
  return -1;
}

// Another thread is writing the report; killing the process now would cut
// it short, so wait for it (bounded, in case that thread is stuck).
void waitForWriter() {
  struct timespec pause = {0, 10 * 1000 * 1000};
  for (int i = 0; i < 3000 && g_phase.load() == kWriting; ++i) nanosleep(&pause, nullptr);
}

// Hands the signal to whatever handled it before. A fault re-executes the
// faulting instruction on return and meets that handling; a signal that was
// sent (abort, raise, kill) or a trap that already moved past its
// instruction is raised again, pending until this handler returns.
void passOn(int signal, const siginfo_t* info) {
  const int index = signalIndex(signal);
  if (index >= 0) sigaction(signal, &g_previous[index], nullptr);
  if (info == nullptr || info->si_code <= 0 || signal == SIGTRAP || signal == SIGABRT) {
    raise(signal);
  }
}

void report(int signal, siginfo_t* info, void* context) {
  g_map.load(g_mapText, sizeof g_mapText);
  g_modules.collect(g_map);
  FaultInfo fault;
  describeFault(signal, info, context, g_cppException.load(), g_map, &fault);
  struct timespec now = {0, 0};
  clock_gettime(CLOCK_REALTIME, &now);
  const CrashScene scene{g_system, g_map, g_modules, fault, static_cast<int64_t>(now.tv_sec)};
  writeCrashReport(scene);
}

void onSignal(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  int expected = kArmed;
  if (g_phase.compare_exchange_strong(expected, kWriting)) {
    report(signal, info, context);
    g_phase.store(kWritten);
  } else {
    waitForWriter();
  }
  passOn(signal, info);
  errno = savedErrno;
}

// An uncaught exception ends in abort(); the flag makes that abort's report
// name a C++ exception. The previous handler still prints what was thrown.
[[noreturn]] void onTerminate() {
  if (abi::__cxa_current_exception_type() != nullptr) g_cppException.store(true);
  if (g_previousTerminate != nullptr && g_previousTerminate != onTerminate) g_previousTerminate();
  std::abort();
}

bool useSignalStack(void* base, size_t size) {
  stack_t stack = {};
  stack.ss_sp = base;
  stack.ss_size = size;
  stack.ss_flags = 0;
  return sigaltstack(&stack, nullptr) == 0;
}

bool hasSignalStack() {
  stack_t current;
  return sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
}

// A thread's own signal stack, released when the thread ends.
struct ThreadSignalStack {
  void* base = MAP_FAILED;
  bool active = false;

  ThreadSignalStack() {
    base = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    active = base != MAP_FAILED && useSignalStack(base, kAltStackSize);
  }
  ~ThreadSignalStack() {
    stack_t current;
    // Only switch it off while it is still ours; someone may have set another since.
    if (active && sigaltstack(nullptr, &current) == 0 && current.ss_sp == base) {
      stack_t off = {};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    if (base != MAP_FAILED) munmap(base, kAltStackSize);
  }
};

// Registered once, with the first installation, so that it runs after every
// exit handler registered later (Qt's and the static objects' destructors
// among them): a fault in those is still reported.
void restoreAtExit() {
  restoreCrashReport();
}

}  // namespace

bool installCrashReport(const char* programFolder) {
  if (g_installed || !collectSystemInfo(programFolder, &g_system)) return false;
  initSafeMemory();
  // Without its own stack the handler could not run after a stack overflow.
  g_ownAltStack = !hasSignalStack() && useSignalStack(g_altStack, sizeof g_altStack);

  struct sigaction action = {};
  action.sa_sigaction = onSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // A fault inside the handler must not re-enter it: the kernel then ends the process.
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < kSignalCount; ++i) {
    if (sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
      while (--i >= 0) sigaction(kSignals[i], &g_previous[i], nullptr);
      return false;
    }
  }
  g_previousTerminate = std::set_terminate(onTerminate);
  g_installed = true;
  static const bool restoreRegistered = std::atexit(restoreAtExit) == 0;
  (void)restoreRegistered;
  return true;
}

void restoreCrashReport() {
  if (!g_installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  std::set_terminate(g_previousTerminate);
  g_previousTerminate = nullptr;
  if (g_ownAltStack) {
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == g_altStack &&
        (current.ss_flags & SS_ONSTACK) == 0) {
      stack_t off = {};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    g_ownAltStack = false;
  }
  g_installed = false;
}

bool prepareCrashReportThread() {
  if (hasSignalStack()) return true;
  thread_local ThreadSignalStack stack;
  return stack.active;
}

}  // namespace velkaro
