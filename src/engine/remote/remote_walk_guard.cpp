/*
 * Checks depth, then links, then the folder count; only an Enter verdict raises the count, so
 * refusals use up nothing.
 */
#include "engine/remote/remote_walk_guard.h"

namespace velkaro {

RemoteWalkGuard::Verdict RemoteWalkGuard::admit(int depth, int links) {
  if (depth > limits_.maxDepth) return Verdict::TooDeep;
  if (links > limits_.maxLinksFollowed) return Verdict::TooManyLinks;
  if (folders_ >= limits_.maxFolders) return Verdict::TooManyFolders;
  ++folders_;
  return Verdict::Enter;
}

}  // namespace velkaro
