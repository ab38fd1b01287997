#pragma once
// The local pane's file operations on the disk, without any dialog: the pane
// asks its questions first and tells the user what failed.
#include <QString>

namespace velkaro {

enum class EntryEditResult {
  Done,
  Unchanged,  // the new name is the old one
  BadName,    // empty, ".", "..", or holding "/"
  NameInUse,  // something of that name is there already; nothing was touched
  Failed,     // the system refused (rights, a vanished entry)
};

// Renames an entry of `folder`; never replaces an entry of the new name.
EntryEditResult renameLocalEntry(const QString& folder, const QString& oldName,
                                 const QString& newName);
// Makes a folder in `folder`.
EntryEditResult makeLocalFolder(const QString& folder, const QString& name);

// To the desktop's trash (freedesktop trash under $XDG_DATA_HOME/Trash, or
// the trash of the disk the entry is on).
bool moveToDesktopTrash(const QString& path);

// Deletes a folder and everything in it for good. A link is removed as a
// link; what it points to is left alone. Stops at the first entry that
// cannot be removed and names it in *failedAt.
bool deleteLocalTree(const QString& path, QString* failedAt);

// True when something of that path is there, a dangling link included.
bool localEntryExists(const QString& path);

}  // namespace velkaro
