#pragma once
// Runs a prompt dialog modally and reads its answer. The dialog lives on the
// heap under its parent: should the parent be destroyed while the modal loop
// runs, the dialog goes with it and the caller gets `closed` instead of an
// answer read from a dead object.
#include <QPointer>

#include <utility>

namespace velkaro {

template <class Dialog, class Read, class Answer>
Answer runModal(Dialog* dialog, Read read, Answer closed) {
  QPointer<Dialog> alive(dialog);
  dialog->exec();
  if (!alive) return closed;
  Answer answer = read(*dialog);
  delete dialog;
  return answer;
}

}  // namespace velkaro
