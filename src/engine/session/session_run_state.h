#pragma once
// The run flags and counters that the session's jobs share with the panes.
// One session exists per process, so the session owns one of these and hands
// out references (FtpSession::runState). The worker writes them while a job
// runs; the UI thread reads them and clears the three flags when it stops or
// disconnects. Atomics, because those two threads really do meet here.
#include <atomic>
#include <cstdint>

namespace velkaro {

struct SessionRunState {
  std::atomic<bool> queueRunning{false};   // a RunQueue job is in progress
  std::atomic<bool> listingActive{false};  // a LIST transfer is in progress
  std::atomic<bool> listingBusy{false};    // rows are being filled; refuse new listings

  // Counts of the current queue run.
  std::atomic<int> downloaded{0};
  std::atomic<int> uploaded{0};
  std::atomic<int> downloadFailures{0};
  std::atomic<int> uploadFailures{0};

  // The TYPE letter the server last accepted ('A' after every log-on, 0 before
  // the first one) and the type chosen for the current file ('I' or 'A').
  std::atomic<char> lastTypeSent{0};
  std::atomic<char> autoType{'I'};

  std::atomic<std::uint64_t> resumeOffset{0};  // 0 = from the start
  std::atomic<std::uint64_t> transferSize{0};  // expected size of the current file

  // The stop and disconnect commands end whatever ran.
  void clearRunFlags() {
    listingBusy = false;
    queueRunning = false;
    listingActive = false;
  }
};

}  // namespace velkaro
