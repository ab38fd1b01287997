#pragma once
// Routes the main window's commands: the ones the window handles itself go
// to its handler; every other one goes to the active pane, the one of the
// four panes that last had the focus (the remote pane at start). Keeps each
// action's enabled state current: the window's rules for its own commands,
// the active pane's for the rest, disabled when the active pane does not
// handle a command.
//
// Enabling is recomputed when the focus moves to another pane and whenever
// the window or a pane says that its state changed (update()); nothing polls.
#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace velkaro {

class MainActions;
class PaneCommands;

class CommandRouter : public QObject {
  Q_OBJECT

 public:
  struct FrameHandler {
    std::function<bool(int id)> handles;
    std::function<bool(int id)> enabled;
    std::function<void(int id)> run;
  };

  CommandRouter(MainActions& actions, FrameHandler frame, QObject* parent = nullptr);

  // The panes in the order F6 walks them; `commands` may be null for a pane
  // that handles none of the window's commands (the log).
  void setPanes(std::vector<std::pair<QWidget*, PaneCommands*>> panes);
  void setActivePane(QWidget* pane);
  QWidget* activePane() const { return active_; }
  PaneCommands* activeCommands() const;

  // F6 and Shift+F6: the focus to the next or previous pane.
  void focusNextPane(bool backwards);

  bool isEnabled(int id) const;
  // Runs the command when it is enabled; false when it was not.
  bool run(int id);

 public slots:
  void update();

 private:
  void focusChanged(QWidget* old, QWidget* now);
  int indexOf(QWidget* pane) const;

  MainActions& actions_;
  FrameHandler frame_;
  std::vector<std::pair<QWidget*, PaneCommands*>> panes_;
  QWidget* active_ = nullptr;
};

}  // namespace velkaro
