// Crashes on purpose, in the way named on the command line, after installing
// the crash report for the given program folder:
//   diag_crasher <kind> <program folder> [--as-nobody]
// --as-nobody drops root to the unprivileged "nobody" ids first, so that a
// read-only folder really cannot be written (root writes anywhere).
// Exit status 3 means it did not crash. The kind "exit" ends normally and
// checks that the report put back the previous handlers at exit.
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>

#include "diag/crash_report.h"

#define CRASHER_NOINLINE __attribute__((noinline, no_sanitize("address", "undefined")))

namespace {

volatile int g_zero = 0;
volatile int g_depthLimit = -1;  // never reached: keeps the recursion unbounded
sigjmp_buf g_recover;

CRASHER_NOINLINE void writeNull() {
  volatile int* volatile target = nullptr;
  *target = 42;
}

volatile int g_quotient = 0;

CRASHER_NOINLINE void divideByZero() {
  volatile int numerator = 7;
  g_quotient = numerator / g_zero;
}

CRASHER_NOINLINE int recurse(int depth) {
  volatile char pad[512];
  pad[depth % sizeof pad] = static_cast<char>(depth);
  if (depth == g_depthLimit) return 0;
  return recurse(depth + 1) + pad[(depth * 7) % sizeof pad];
}

CRASHER_NOINLINE void callNull() {
  void (*volatile function)() = nullptr;
  function();
}

CRASHER_NOINLINE void throwUncaught() {
  throw std::runtime_error("nobody catches this");
}

CRASHER_NOINLINE void illegalInstruction() {
  __builtin_trap();
}

CRASHER_NOINLINE void breakpoint() {
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("int3");
#else
  raise(SIGTRAP);
#endif
}

// Touching a page of a shared mapping that lies beyond the end of its file.
CRASHER_NOINLINE void busError() {
  int fd = memfd_create("crasher", 0);
  if (fd < 0) return;
  auto* page =
      static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  if (page == MAP_FAILED) return;
  page[0] = 1;
}

void recoverFromFault(int) {
  siglongjmp(g_recover, 1);
}

// A fault that a handler installed before the report recovers from, then a
// second fault of another kind: only the first may be reported.
void twoFaults() {
  if (sigsetjmp(g_recover, 1) == 0) {
    writeNull();
    return;
  }
  divideByZero();
}

// Two threads fault at the same moment.
void twoThreads() {
  pthread_barrier_t barrier;
  pthread_barrier_init(&barrier, nullptr, 2);
  auto body = [&barrier] {
    pthread_barrier_wait(&barrier);
    writeNull();
  };
  std::thread first(body), second(body);
  first.join();
  second.join();
}

void threadOverflow() {
  std::thread worker([] {
    velkaro::prepareCrashReportThread();
    recurse(0);
  });
  worker.join();
}

// For "exit": what was in place before the report was installed, checked by
// an exit handler that runs after every handler registered later (the
// report's own among them). Exit status 0 when all of it is back, 5 if not.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
struct sigaction g_before[sizeof kFaultSignals / sizeof kFaultSignals[0]];
std::terminate_handler g_terminateBefore = nullptr;
bool g_altStackBefore = false;

bool hasAltStack() {
  stack_t current;
  return sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
}

void checkRestoredAtExit() {
  bool restored = std::get_terminate() == g_terminateBefore && hasAltStack() == g_altStackBefore;
  for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
    struct sigaction now = {};
    sigaction(kFaultSignals[i], nullptr, &now);
    restored = restored && now.sa_handler == g_before[i].sa_handler &&
               (now.sa_flags & SA_SIGINFO) == (g_before[i].sa_flags & SA_SIGINFO);
  }
  if (!restored) std::fputs("crasher: the crash report is still installed at exit\n", stderr);
  _exit(restored ? 0 : 5);
}

void recordBeforeInstall() {
  for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
    sigaction(kFaultSignals[i], nullptr, &g_before[i]);
  }
  g_terminateBefore = std::get_terminate();
  g_altStackBefore = hasAltStack();
  std::atexit(checkRestoredAtExit);
}

void dropRoot() {
  if (geteuid() != 0) return;
  const uid_t nobody = 65534;
  if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
    std::perror("crasher: cannot drop root");
    _exit(4);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <kind> <program folder> [--as-nobody]\n", argv[0]);
    return 2;
  }
  const char* kind = argv[1];
  // No core files from the crashes.
  struct rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  prctl(PR_SET_DUMPABLE, 0);
  if (argc > 3 && std::strcmp(argv[3], "--as-nobody") == 0) dropRoot();
  if (std::strcmp(kind, "twofaults") == 0) {
    struct sigaction recover = {};
    recover.sa_handler = recoverFromFault;
    sigemptyset(&recover.sa_mask);
    sigaction(SIGSEGV, &recover, nullptr);
  }
  if (std::strcmp(kind, "exit") == 0) recordBeforeInstall();
  if (!velkaro::installCrashReport(argv[2])) {
    std::fprintf(stderr, "crasher: installCrashReport failed\n");
    return 2;
  }

  const struct {
    const char* name;
    void (*crash)();
  } kinds[] = {
      {"nullwrite", writeNull},
      {"divzero", divideByZero},
      {"stackoverflow", [] { recurse(0); }},
      {"abort", [] { std::abort(); }},
      {"uncaught", throwUncaught},
      {"nullcall", callNull},
      {"illegal", illegalInstruction},
      {"trap", breakpoint},
      {"buserror", busError},
      {"twofaults", twoFaults},
      {"twothreads", twoThreads},
      {"threadoverflow", threadOverflow},
      // Ends normally; the exit handler above reports what it finds.
      {"exit", [] { std::exit(3); }},
  };
  for (const auto& entry : kinds) {
    if (std::strcmp(kind, entry.name) == 0) {
      entry.crash();
      return 3;
    }
  }
  std::fprintf(stderr, "crasher: unknown kind %s\n", kind);
  return 2;
}
