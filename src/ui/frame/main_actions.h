#pragma once
// The main window's commands as QActions: one per command id, named
// "cmd<id>" and carrying the id as data, with its menu text, accelerator,
// tooltip, status tip and icon; the four menus and the toolbar built from
// them in their fixed order.
//
// Icons come from the desktop's icon theme by their freedesktop names. Each
// command lists a few names, the first one the theme has is taken, and a
// command none of whose names the theme has gets a drawn letter, so that no
// button is ever blank.
#include <QList>
#include <QObject>

#include <map>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

namespace velkaro {

class MainActions : public QObject {
  Q_OBJECT

 public:
  // Creates every action as a child of `owner` (shortcuts work while the
  // window is active) and fills the menu bar and the toolbar.
  MainActions(QWidget* owner, QMenuBar* menuBar, QToolBar* toolBar);

  QAction* action(int id) const;
  const std::map<int, QAction*>& all() const { return actions_; }
  // The toolbar's commands in order; 0 stands for a separator.
  static const QList<int>& toolbarOrder();

 signals:
  // Any command was chosen (menu, toolbar or accelerator).
  void triggered(int id);

 private:
  QAction* make(QWidget* owner, int id);

  std::map<int, QAction*> actions_;
};

}  // namespace velkaro
