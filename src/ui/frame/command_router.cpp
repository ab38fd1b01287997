/*
 * Keeps the pane list and the active pane, and decides for each command id whether the window's
 * handler or the active pane's PaneCommands owns it. The constructor routes every triggered action
 * into run() and follows the application's focus to pick the active pane. After each run, and
 * whenever the panes change, update() resets every action's enabled state.
 */
#include "ui/frame/command_router.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include "ui/frame/main_actions.h"
#include "ui/frame/pane_commands.h"

namespace velkaro {

CommandRouter::CommandRouter(MainActions& actions, FrameHandler frame, QObject* parent)
    : QObject(parent), actions_(actions), frame_(std::move(frame)) {
  connect(&actions_, &MainActions::triggered, this, [this](int id) { run(id); });
  connect(qApp, &QApplication::focusChanged, this, &CommandRouter::focusChanged);
}

void CommandRouter::setPanes(std::vector<std::pair<QWidget*, PaneCommands*>> panes) {
  panes_ = std::move(panes);
  // A previously active pane that is no longer listed is dropped.
  if (indexOf(active_) < 0) active_ = nullptr;
  update();
}

void CommandRouter::setActivePane(QWidget* pane) {
  // Unknown panes are ignored, and choosing the already active one skips the update.
  if (indexOf(pane) < 0 || pane == active_) return;
  active_ = pane;
  update();
}

PaneCommands* CommandRouter::activeCommands() const {
  const int index = indexOf(active_);
  return index < 0 ? nullptr : panes_[static_cast<std::size_t>(index)].second;
}

int CommandRouter::indexOf(QWidget* pane) const {
  for (std::size_t i = 0; i < panes_.size(); ++i) {
    // A null pane never matches, so indexOf(nullptr) is -1.
    if (pane && panes_[i].first == pane) return static_cast<int>(i);
  }
  return -1;
}

void CommandRouter::focusChanged(QWidget*, QWidget* now) {
  for (const auto& [pane, commands] : panes_) {
    if (now && (pane == now || pane->isAncestorOf(now))) {
      setActivePane(pane);
      return;
    }
  }
}

void CommandRouter::focusNextPane(bool backwards) {
  if (panes_.empty()) return;
  const int count = static_cast<int>(panes_.size());
  int index = indexOf(active_);
  for (int step = 0; step < count; ++step) {
    // Adding count keeps the sum positive: with four panes and the first one active, going
    // backwards gives (0 + 3 + 4) % 4 = 3, the last pane.
    index = (index + (backwards ? count - 1 : 1) + count) % count;
    QWidget* pane = panes_[static_cast<std::size_t>(index)].first;
    if (pane->isVisible() && pane->isEnabled()) {
      // A pane made of several widgets hands the focus to its main one.
      pane->setFocus(Qt::TabFocusReason);
      setActivePane(pane);
      return;
    }
  }
}

bool CommandRouter::isEnabled(int id) const {
  // The window's handler wins; with no enabled function, its commands are always on.
  if (frame_.handles && frame_.handles(id)) return frame_.enabled ? frame_.enabled(id) : true;
  PaneCommands* commands = activeCommands();
  return commands && commands->handlesCommand(id) && commands->commandEnabled(id);
}

bool CommandRouter::run(int id) {
  // A stale enabled state is refreshed before refusing.
  if (!isEnabled(id)) {
    update();
    return false;
  }
  if (frame_.handles && frame_.handles(id)) {
    frame_.run(id);
  } else {
    activeCommands()->runCommand(id);
  }
  update();
  return true;
}

void CommandRouter::update() {
  for (const auto& [id, action] : actions_.all()) action->setEnabled(isEnabled(id));
}

}  // namespace velkaro
