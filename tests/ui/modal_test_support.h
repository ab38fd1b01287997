#pragma once
// Answering modal dialogs from a test: the prompt under test runs its own
// modal loop, and the test acts on the dialog from inside that loop.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "engine/front_end/queue_prompts.h"
#include "ui/dialogs/self_confirming_dialog.h"

namespace velkaro::test {

using DialogAct = std::function<void(QDialog&)>;

// Runs ask(), which shows a modal dialog and waits for it, and calls act on
// that dialog once it is up and active. A dialog still open after a generous
// bound is closed, so a test that fails to end it fails instead of hanging.
template <class Ask>
auto answerModal(const DialogAct& act, Ask ask) -> decltype(ask()) {
  bool acted = false;
  QTimer actTimer;
  actTimer.setSingleShot(true);
  QObject::connect(&actTimer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    acted = true;
    act(*dialog);
  });
  bool timedOut = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timedOut = true;
    if (QWidget* open = QApplication::activeModalWidget()) open->close();
  });
  actTimer.start(0);
  guard.start(30000);
  auto result = ask();
  EXPECT_TRUE(acted) << "no modal dialog came up";
  EXPECT_FALSE(timedOut) << "the dialog was still open and had to be closed";
  return result;
}

inline void clickButton(QDialog& dialog, const char* name) {
  auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// A key as the user presses it: to the widget with the focus.
inline void pressKey(QDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QTest::keyClick(target, key, modifiers);
}

inline DialogAct clicking(const char* name) {
  return [name](QDialog& dialog) { clickButton(dialog, name); };
}

inline DialogAct pressing(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  return [key, modifiers](QDialog& dialog) { pressKey(dialog, key, modifiers); };
}

inline DialogAct closingBox() {
  return [](QDialog& dialog) { dialog.close(); };
}

// Nobody answers: the dialog's own timer, armed for the whole minute when the
// dialog came up, is made to fire now.
inline DialogAct timeRunsOut() {
  return [](QDialog& dialog) {
    auto* timer = dialog.findChild<QTimer*>(QString::fromLatin1(SelfConfirmingDialog::kTimerName));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), static_cast<int>(kPromptSelfConfirmMs));
    timer->start(0);
  };
}

// Acts one after the other, all while the dialog is open.
inline DialogAct then(DialogAct first, DialogAct second) {
  return [first, second](QDialog& dialog) {
    first(dialog);
    ASSERT_TRUE(dialog.isVisible()) << "the dialog ended too early";
    second(dialog);
  };
}

}  // namespace velkaro::test
