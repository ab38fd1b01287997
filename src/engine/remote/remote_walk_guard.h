#pragma once
// The bounds every walk over a remote tree keeps (the recursive delete, the
// server search and the expansion of queued folders). A server, or a link
// that points back up, can make a tree look endless; these end it.
#include <cstddef>

namespace velkaro {

struct RemoteWalkLimits {
  int maxDepth = 256;                // folders below the start
  int maxLinksFollowed = 8;          // symbolic links on one path
  std::size_t maxFolders = 1000000;  // folders entered in one walk
};

class RemoteWalkGuard {
 public:
  enum class Verdict { Enter, TooDeep, TooManyLinks, TooManyFolders };

  explicit RemoteWalkGuard(const RemoteWalkLimits& limits = {}) : limits_(limits) {}

  // A folder `depth` levels below the start, reached through `links`
  // symbolic links on its path. Counts it when the answer is Enter.
  Verdict admit(int depth, int links);
  // A new walk: nothing entered yet.
  void restart() { folders_ = 0; }
  void setLimits(const RemoteWalkLimits& limits) { limits_ = limits; }
  const RemoteWalkLimits& limits() const { return limits_; }

 private:
  RemoteWalkLimits limits_;
  std::size_t folders_ = 0;
};

}  // namespace velkaro
