#pragma once
// Where a search walk reports what it found: the queue window's search result
// list. Called on the UI thread (the remote folder model reports matches while
// it takes rows; the walk reports its end through UiDispatcher::call).
#include <string_view>

namespace velkaro {

class RemoteSearchSink {
 public:
  virtual ~RemoteSearchSink() = default;
  // A row named `name` in the folder `folder` matched the search word.
  virtual void searchMatch(std::u16string_view name, std::u16string_view folder) = 0;
  // The walk is over: the results are complete (the window shows them).
  virtual void searchFinished() = 0;
};

}  // namespace velkaro
