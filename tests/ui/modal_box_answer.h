#pragma once
// Answering a modal box that a dialog opens from inside its own handlers (a
// question, a refused value): polls for the box by object name and acts on it
// once it is the active modal window.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace velkaro::test {

class BoxAnswer {
 public:
  BoxAnswer(QString name, std::function<void(QMessageBox&)> act)
      : name_(std::move(name)), act_(std::move(act)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != name_) return;
      timer_.stop();
      text_ = box->text();
      answered_ = true;
      act_(*box);
    });
    timer_.start();
  }
  bool answered() const { return answered_; }
  const QString& text() const { return text_; }
  // Spins the event loop until the box was answered (false after 10 s).
  bool wait() {
    QElapsedTimer clock;
    clock.start();
    while (!answered_ && clock.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    return answered_;
  }

 private:
  QString name_;
  std::function<void(QMessageBox&)> act_;
  QTimer timer_;
  bool answered_ = false;
  QString text_;
};

inline std::function<void(QMessageBox&)> pressingBoxButton(QMessageBox::StandardButton which) {
  return [which](QMessageBox& box) { box.button(which)->click(); };
}

}  // namespace velkaro::test
