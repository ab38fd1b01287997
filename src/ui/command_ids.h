#pragma once
// Command identifiers of menus, toolbar buttons and accelerators. They are
// kept as the data of each QAction so that commands can be posted by number.

namespace velkaro::cmd {

// Log window context menu
inline constexpr int kLogCopy = 32794;
inline constexpr int kLogDelete = 32795;
inline constexpr int kLogDeleteAll = 32796;

}  // namespace velkaro::cmd
