#pragma once
// What a pane offers the main window: the commands of the menus, toolbar and
// accelerators that the window does not handle itself go to the pane that
// last had the focus, through this. A command the active pane does not
// handle shows disabled.
namespace velkaro {

class PaneCommands {
 public:
  virtual ~PaneCommands() = default;

  virtual bool handlesCommand(int id) const = 0;
  // Asked only for commands the pane handles.
  virtual bool commandEnabled(int id) const = 0;
  virtual void runCommand(int id) = 0;
};

}  // namespace velkaro
