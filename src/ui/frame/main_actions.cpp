/*
 * Builds one QAction per entry of the command table, then fills the four menus and the toolbar
 * from fixed id lists in which 0 marks a separator. Every action is created before any menu or
 * toolbar is filled, because those look the actions up by id. Each action forwards its triggering
 * as triggered(id), so users of the class see ids rather than actions.
 */
#include "ui/frame/main_actions.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include <initializer_list>
#include <string_view>

#include "res/strings_menu.h"
#include "ui/command_ids.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

// A row of the table; the shortcut string is used only when standardKey is left at UnknownKey.
struct CommandEntry {
  int id;
  std::u16string_view menuText;  // may end in "\t<accelerator>"
  std::u16string_view tips;      // "status tip\ntooltip"
  // An empty list always gets the drawn letter.
  std::initializer_list<const char*> icons;  // freedesktop names, best first
  QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
  const char* shortcut = nullptr;  // when no standard key fits
};

// Actions are created in this order. The two "later" commands share the tips of download and
// upload and have no icon names. The folder-tree delete has no menu text, so its tooltip labels
// it, and it appears on the toolbar but in no menu.
const CommandEntry kCommands[] = {
    {cmd::kSiteList, str::kItemSiteList, str::kTipSiteList, {"network-workgroup", "network-server"}},
    {cmd::kSettings, str::kItemSettings, str::kTipSettings, {"preferences-system", "preferences-desktop"}},
    {cmd::kExit, str::kItemExit, str::kTipExit, {"application-exit", "system-log-out"}},
    {cmd::kConnect, str::kItemConnect, str::kTipConnect, {"network-transmit-receive", "network-wired"}},
    {cmd::kDisconnect, str::kItemDisconnect, str::kTipDisconnect, {"network-offline", "network-idle"}},
    {cmd::kStartTransfer, str::kItemStartTransfer, str::kTipStartTransfer,
     {"media-playback-start", "go-next"}},
    {cmd::kStop, str::kItemStop, str::kTipStop, {"process-stop", "media-playback-stop"}},
    {cmd::kDownload, str::kItemDownload, str::kTipDownload, {"go-down", "go-bottom"}},
    {cmd::kDownloadLater, str::kItemDownloadLater, str::kTipDownload, {}},
    {cmd::kUpload, str::kItemUpload, str::kTipUpload, {"go-up", "go-top"}},
    {cmd::kUploadLater, str::kItemUploadLater, str::kTipUpload, {}},
    {cmd::kRename, str::kItemRename, str::kTipRename, {"edit-rename", "accessories-text-editor"},
     QKeySequence::UnknownKey, "F2"},
    {cmd::kPermissions, str::kItemPermissions, str::kTipPermissions, {"document-properties"}},
    {cmd::kDelete, str::kItemDelete, str::kTipDelete, {"edit-delete"}, QKeySequence::Delete},
    {cmd::kDeleteFolderTree, u"", str::kTipDeleteFolderTree, {"user-trash-full", "user-trash"}},
    {cmd::kMove, str::kItemMove, str::kTipMove, {"edit-cut"}},
    {cmd::kNewFolder, str::kItemNewFolder, str::kTipNewFolder, {"folder-new"}},
    {cmd::kSelectAll, str::kItemSelectAll, str::kTipSelectAll, {"edit-select-all"},
     QKeySequence::SelectAll},
    {cmd::kSearch, str::kItemSearch, str::kTipSearch, {"edit-find"}, QKeySequence::UnknownKey, "F3"},
    {cmd::kRawCommand, str::kItemRawCommand, str::kTipRawCommand, {"utilities-terminal"}},
    {cmd::kModeBinary, str::kItemModeBinary, str::kTipModeBinary,
     {"application-x-executable", "emblem-system"}},
    {cmd::kModeAscii, str::kItemModeAscii, str::kTipModeAscii, {"text-x-generic"}},
    {cmd::kModeAutomatic, str::kItemModeAutomatic, str::kTipModeAutomatic,
     {"format-justify-fill", "emblem-symbolic-link"}},
    {cmd::kRefresh, str::kItemRefresh, str::kTipRefresh, {"view-refresh"}, QKeySequence::UnknownKey,
     "F5"},
    {cmd::kHelp, str::kItemHelp, str::kTipHelp, {"help-browser", "help-contents"},
     QKeySequence::HelpContents},
    {cmd::kHomePage, str::kItemHomePage, str::kTipHomePage, {"internet-web-browser", "go-home"}},
    {cmd::kUpgradeCheck, str::kItemUpgradeCheck, str::kTipUpgradeCheck,
     {"system-software-update", "software-update-available"}},
    {cmd::kAbout, str::kItemAbout, str::kTipAbout, {"help-about", "dialog-information"}},
};

// The four menus; 0 stands for a separator.
const std::initializer_list<int> kFileMenu = {cmd::kSiteList, cmd::kSettings, 0, cmd::kExit};
const std::initializer_list<int> kConnectionMenu = {cmd::kConnect, cmd::kDisconnect, 0,
                                                    cmd::kStartTransfer, cmd::kStop};
const std::initializer_list<int> kFunctionsMenu = {
    cmd::kDownload,   cmd::kDownloadLater, cmd::kUpload,     cmd::kUploadLater, 0,
    cmd::kRename,     cmd::kPermissions,   cmd::kDelete,     cmd::kMove,        cmd::kNewFolder,
    0,                cmd::kSelectAll,     cmd::kSearch,     cmd::kRawCommand,  0,
    cmd::kModeBinary, cmd::kModeAscii,     cmd::kModeAutomatic, 0,              cmd::kRefresh};
const std::initializer_list<int> kHelpMenu = {cmd::kHelp, cmd::kHomePage, cmd::kUpgradeCheck, 0,
                                              cmd::kAbout};

// A letter on a rounded square, for a command whose icons the theme lacks.
QIcon letterIcon(const QString& text) {
  // 44 by 44 pixels at a device pixel ratio of 2 make a 22 by 22 icon, in which the square leaves
  // one logical pixel of margin on each side.
  QPixmap pixmap(44, 44);
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(70, 110, 170));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 20, 20), 4, 4);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  // Only the first character of the text is drawn; an empty text leaves the square blank.
  painter.drawText(QRectF(1, 1, 20, 20), Qt::AlignCenter, text.left(1));
  return QIcon(pixmap);
}

QIcon themeIcon(std::initializer_list<const char*> names, const QString& label) {
  // The fallback letter is the first character of label, which make() passes as the tooltip.
  for (const char* name : names) {
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  }
  return letterIcon(label);
}

void fillMenu(QMenu* menu, std::initializer_list<int> ids, const MainActions& actions) {
  for (int id : ids) {
    // A 0 adds a separator; every other id is looked up among the actions already made.
    if (id == 0) {
      menu->addSeparator();
    } else {
      menu->addAction(actions.action(id));
    }
  }
}

}  // namespace

const QList<int>& MainActions::toolbarOrder() {
  // Built once on the first call and shared afterwards. It leaves out the help commands, exit,
  // select all, search and the two "later" commands, which only the menus offer, and it holds the
  // folder-tree delete, which no menu has.
  static const QList<int> order = {
      cmd::kSiteList,  cmd::kConnect,        cmd::kDisconnect, 0,
      cmd::kSettings,  0,                    cmd::kUpload,     cmd::kDownload,
      cmd::kStartTransfer, cmd::kStop,       0,                cmd::kRefresh,
      0,               cmd::kRename,         cmd::kPermissions, cmd::kDelete,
      cmd::kDeleteFolderTree, cmd::kMove,    cmd::kNewFolder,  cmd::kRawCommand,
      0,               cmd::kModeBinary,     cmd::kModeAscii,  cmd::kModeAutomatic};
  return order;
}

MainActions::MainActions(QWidget* owner, QMenuBar* menuBar, QToolBar* toolBar) : QObject(owner) {
  // make() registers each action in actions_, so the menus and toolbar below can find it.
  for (const CommandEntry& entry : kCommands) make(owner, entry.id);

  fillMenu(menuBar->addMenu(toQString(str::kMenuFile)), kFileMenu, *this);
  fillMenu(menuBar->addMenu(toQString(str::kMenuConnection)), kConnectionMenu, *this);
  fillMenu(menuBar->addMenu(toQString(str::kMenuFunctions)), kFunctionsMenu, *this);
  fillMenu(menuBar->addMenu(toQString(str::kMenuHelp)), kHelpMenu, *this);

  for (int id : toolbarOrder()) {
    if (id == 0) {
      toolBar->addSeparator();
    } else {
      toolBar->addAction(action(id));
    }
  }
}

QAction* MainActions::make(QWidget* owner, int id) {
  const CommandEntry* entry = nullptr;
  // A linear search over the table; should an id appear twice, the last row wins.
  for (const CommandEntry& candidate : kCommands) {
    if (candidate.id == id) entry = &candidate;
  }
  const QString tips = toQString(entry->tips);
  // A tip "Open\nOpen a site" gives the status tip "Open" and the tooltip "Open a site"; without a
  // newline the tooltip is empty.
  const QString statusTip = tips.section(QLatin1Char('\n'), 0, 0);
  const QString toolTip = tips.section(QLatin1Char('\n'), 1);
  // The accelerator after the tab is set as a real shortcut, which the menu
  // then shows in its own column.
  QString text = toQString(entry->menuText).section(QLatin1Char('\t'), 0, 0);
  // An empty menu text, as the folder-tree delete has, falls back to the tooltip; a text such as
  // "Rename\tF2" has already been cut to "Rename".
  if (text.isEmpty()) text = toolTip;

  auto* action = new QAction(text, owner);
  // An object name such as "cmd12" and the id as data let an action be found from its id.
  action->setObjectName(QStringLiteral("cmd%1").arg(id));
  action->setData(id);
  action->setToolTip(toolTip);
  action->setStatusTip(statusTip);
  action->setIcon(themeIcon(entry->icons, toolTip));
  action->setIconVisibleInMenu(true);
  if (entry->standardKey != QKeySequence::UnknownKey) {
    // A standard key may stand for several platform bindings, hence setShortcuts; it takes
    // precedence over the shortcut string.
    action->setShortcuts(entry->standardKey);
  } else if (entry->shortcut) {
    action->setShortcut(QKeySequence(QString::fromLatin1(entry->shortcut)));
  }
  // Shortcuts work wherever the focus is in the window; a line edit that
  // wants the same key (Del, Ctrl+A) still gets it first.
  action->setShortcutContext(Qt::WindowShortcut);
  // Added to the owner widget so that its shortcuts fire under the window-wide context.
  owner->addAction(action);
  connect(action, &QAction::triggered, this, [this, id] { emit triggered(id); });
  // A repeated id would replace the earlier action in the map.
  actions_[id] = action;
  return action;
}

QAction* MainActions::action(int id) const {
  const auto it = actions_.find(id);
  // Null for an id that has no action.
  return it == actions_.end() ? nullptr : it->second;
}

}  // namespace velkaro
