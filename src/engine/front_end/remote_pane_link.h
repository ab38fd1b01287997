#pragma once
// The part of the remote pane's state that the session worker changes while
// it logs on and connects. The remote pane (or its model) implements it; the
// worker calls it only through UiDispatcher::call, so every method runs on
// the UI thread and is finished before the worker goes on.
#include <string_view>

namespace velkaro {

class RemotePaneLink {
 public:
  virtual ~RemotePaneLink() = default;

  // Redraw at once (the list is about to change).
  virtual void repaint() = 0;
  // Remove every row.
  virtual void clearRows() = 0;
  // Forget the folders visited on the previous site.
  virtual void clearFolderHistory() = 0;
  // Forget the search word, so that rows are no longer marked as matches.
  virtual void clearSearchWord() = 0;
  // The folder the rows belong to, as the server reported it.
  virtual void setCurrentPath(std::u16string_view path) = 0;
};

}  // namespace velkaro
