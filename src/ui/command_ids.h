#pragma once
// Command identifiers of menus, toolbar buttons and accelerators. They are
// kept as the data of each QAction (and as its object name, "cmd<id>") so that
// commands can be posted, routed and found by number.

namespace velkaro::cmd {

// File menu
inline constexpr int kSiteList = 32771;
inline constexpr int kSettings = 32772;
inline constexpr int kExit = 57665;

// Connection menu
inline constexpr int kConnect = 32773;
inline constexpr int kDisconnect = 32774;
inline constexpr int kStartTransfer = 32775;
inline constexpr int kStop = 32776;

// Functions menu: handled by the pane that last had the focus
inline constexpr int kDownload = 32777;
inline constexpr int kDownloadLater = 32778;  // menu item without a handler
inline constexpr int kUpload = 32779;
inline constexpr int kUploadLater = 32780;  // menu item without a handler
inline constexpr int kRename = 32781;
inline constexpr int kPermissions = 32782;
inline constexpr int kDelete = 32783;
inline constexpr int kMove = 32784;
inline constexpr int kNewFolder = 32785;
inline constexpr int kSelectAll = 32786;
inline constexpr int kSearch = 32787;
inline constexpr int kRawCommand = 32788;
inline constexpr int kRefresh = 32789;
inline constexpr int kDeleteFolderTree = 32817;

// Transfer modes (the frame)
inline constexpr int kModeBinary = 32813;
inline constexpr int kModeAscii = 32814;
inline constexpr int kModeAutomatic = 32815;

// Help menu
inline constexpr int kHelp = 57667;
inline constexpr int kHomePage = 32790;
inline constexpr int kUpgradeCheck = 32791;
inline constexpr int kAbout = 57664;

// Context menus of the panes
inline constexpr int kOpen = 32792;
inline constexpr int kUploadQueue = 32804;
inline constexpr int kDownloadQueue = 32805;
inline constexpr int kClearFolderCache = 32806;
inline constexpr int kOpenWithEditor = 32812;
inline constexpr int kOpenFolderInFileManager = 32798;

// Log window context menu
inline constexpr int kLogCopy = 32794;
inline constexpr int kLogDelete = 32795;
inline constexpr int kLogDeleteAll = 32796;

}  // namespace velkaro::cmd
