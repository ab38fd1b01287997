#pragma once
// The frame of a dialog that answers itself when nobody does: a view over a
// dialog model from the engine that owns the rule and arms the timer. This
// class ties the model to the window's life: showing the dialog opens the
// model (arming its timer), the timer's firing is handed to the model and
// ends the dialog when the model says it has finished, and a dialog ended any
// other way (Esc, the close box) closes the model.
#include <QDialog>

#include "ui/qt_ui_timer.h"

namespace velkaro {

class SelfConfirmingDialog : public QDialog {
  Q_OBJECT

 public:
  // The QTimer among the dialog's children that ends it unanswered.
  static constexpr const char* kTimerName = "selfConfirmTimer";

  void done(int result) override;

 protected:
  explicit SelfConfirmingDialog(QWidget* parent);

  // The timer the derived dialog hands to its model.
  UiTimer& timer() { return timer_; }

  virtual void openModel() = 0;
  virtual void closeModel() = 0;
  virtual void modelTimerFired() = 0;
  virtual bool modelFinished() const = 0;

  // A button answered: ends the dialog when the model took the answer.
  void endIfFinished();

  void showEvent(QShowEvent* event) override;

 private:
  QtUiTimer timer_;
  bool opened_ = false;
};

}  // namespace velkaro
