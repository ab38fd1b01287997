// Installing and restoring the handlers in this process (no crash here).
#include "diag/crash_report.h"

#include <signal.h>

#include <exception>
#include <thread>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.h"

namespace velkaro::test {
namespace {

void markerHandler(int) {}
void markerTerminate() {
  std::abort();
}

TEST(CrashReportInstall, RestorePutsBackWhatWasThere) {
  struct sigaction marker = {}, saved = {};
  marker.sa_handler = markerHandler;
  sigemptyset(&marker.sa_mask);
  ASSERT_EQ(sigaction(SIGBUS, &marker, &saved), 0);
  const std::terminate_handler savedTerminate = std::set_terminate(markerTerminate);

  stack_t altStack;
  ASSERT_EQ(sigaltstack(nullptr, &altStack), 0);
  const bool hadAltStack = (altStack.ss_flags & SS_DISABLE) == 0;  // a sanitizer may set one

  TempDir dir;
  EXPECT_FALSE(installCrashReport(""));
  ASSERT_TRUE(installCrashReport(dir.str().c_str()));
  EXPECT_FALSE(installCrashReport(dir.str().c_str())) << "already installed";
  struct sigaction current = {};
  ASSERT_EQ(sigaction(SIGBUS, nullptr, &current), 0);
  EXPECT_NE(current.sa_flags & SA_SIGINFO, 0);
  EXPECT_NE(current.sa_flags & SA_ONSTACK, 0);
  EXPECT_NE(std::get_terminate(), markerTerminate);
  ASSERT_EQ(sigaltstack(nullptr, &altStack), 0);
  EXPECT_EQ(altStack.ss_flags & SS_DISABLE, 0) << "a signal stack for stack overflows";

  restoreCrashReport();
  ASSERT_EQ(sigaction(SIGBUS, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, markerHandler);
  EXPECT_EQ(std::get_terminate(), markerTerminate);
  ASSERT_EQ(sigaltstack(nullptr, &altStack), 0);
  EXPECT_EQ((altStack.ss_flags & SS_DISABLE) == 0, hadAltStack);

  // And it can be installed again afterwards.
  EXPECT_TRUE(installCrashReport(dir.str().c_str()));
  restoreCrashReport();
  sigaction(SIGBUS, &saved, nullptr);
  std::set_terminate(savedTerminate);
}

TEST(CrashReportInstall, ThreadGetsItsOwnSignalStack) {
  bool prepared = false, active = false, again = false;
  void* first = nullptr;
  void* second = nullptr;
  std::thread worker([&] {
    // A sanitizer runtime gives threads a signal stack of its own; set it
    // aside so that the thread starts without one, and put it back after.
    stack_t inherited = {}, off = {}, s = {};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, &inherited);
    prepared = prepareCrashReportThread();
    sigaltstack(nullptr, &s);
    active = (s.ss_flags & SS_DISABLE) == 0;
    first = s.ss_sp;
    again = prepareCrashReportThread();
    sigaltstack(nullptr, &s);
    second = s.ss_sp;
    if ((inherited.ss_flags & SS_DISABLE) == 0) sigaltstack(&inherited, nullptr);
  });
  worker.join();
  EXPECT_TRUE(prepared);
  EXPECT_TRUE(active);
  EXPECT_NE(first, nullptr);
  EXPECT_TRUE(again);
  EXPECT_EQ(second, first) << "a second call keeps the stack it has";
}

}  // namespace
}  // namespace velkaro::test
