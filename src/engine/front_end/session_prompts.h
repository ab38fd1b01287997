#pragma once
// The modal questions the session worker asks the user. The GUI shows real
// dialogs; tests and the command-line front end answer from a script. The
// worker calls these through UiDispatcher::call, so they run on the UI thread
// while the worker waits; when that call is refused (the program is closing)
// the worker takes the answer "closed without a choice".
#include <string>

namespace velkaro {

class SessionPrompts {
 public:
  virtual ~SessionPrompts() = default;

  // The password dialog: returns the text of its edit box, however the
  // dialog was closed.
  virtual std::u16string askPassword() = 0;
};

}  // namespace velkaro
