#pragma once
// Raised once, when the main window begins to go away. From then on the panes
// ignore late updates (log lines of a worker that is still winding down).
//
// The frame hands it to its panes as a shared pointer rather than keeping a
// plain member: Qt destroys the frame's child widgets after the frame's own
// members are gone, and a pane must still be able to read the flag then.
#include <atomic>
#include <memory>

namespace velkaro {

class ClosingFlag {
 public:
  void raise() { raised_.store(true); }
  bool raised() const { return raised_.load(); }

 private:
  std::atomic<bool> raised_{false};
};

using ClosingFlagPtr = std::shared_ptr<ClosingFlag>;

}  // namespace velkaro
