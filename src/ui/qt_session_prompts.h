#pragma once
// The session worker's questions as modal Qt dialogs on the UI thread.
#include <QPointer>
#include <QWidget>

#include "engine/front_end/session_prompts.h"

namespace velkaro {

class QtSessionPrompts : public SessionPrompts {
 public:
  // parent: the window the dialogs belong to (null for none). If it goes away
  // while the dialog is open, the answer is an empty password.
  explicit QtSessionPrompts(QWidget* parent);

  std::u16string askPassword() override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace velkaro
