/*
 * Does the local pane's disk edits through Qt and std::filesystem. Names are checked with
 * isPlainEntryName, and localEntryExists is consulted before an entry is created or renamed, so an
 * existing entry is never overwritten. Deleting a tree first lists every entry, then removes them
 * in the reverse of the listing order, so each folder is already empty when its turn comes.
 */
#include "ui/local/local_file_ops.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

#include "ui/local/local_paths.h"

namespace velkaro {

namespace fs = std::filesystem;

namespace {

fs::path diskPath(const QString& path) {
  return fs::path(path.toStdString());
}

QString joined(const QString& folder, const QString& name) {
  // This avoids a doubled slash. For example, "/" and "tmp" give "/tmp", not "//tmp".
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

bool localEntryExists(const QString& path) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link counts as present. An entry that
  // cannot be examined reads as absent.
  return fs::exists(fs::symlink_status(diskPath(path), error));
}

EntryEditResult renameLocalEntry(const QString& folder, const QString& oldName,
                                 const QString& newName) {
  if (!isPlainEntryName(newName) || !isPlainEntryName(oldName)) return EntryEditResult::BadName;
  // The comparison is exact, so a change of letter case alone is a real rename.
  if (newName == oldName) return EntryEditResult::Unchanged;
  const QString target = joined(folder, newName);
  // rename() would silently replace a file of the new name; QDir::rename
  // refuses to, and the check gives the user the reason.
  if (localEntryExists(target)) return EntryEditResult::NameInUse;
  return QDir().rename(joined(folder, oldName), target) ? EntryEditResult::Done
                                                        : EntryEditResult::Failed;
}

EntryEditResult makeLocalFolder(const QString& folder, const QString& name) {
  if (!isPlainEntryName(name)) return EntryEditResult::BadName;
  const QString target = joined(folder, name);
  if (localEntryExists(target)) return EntryEditResult::NameInUse;
  // mkdir makes a single level, so `folder` itself must already exist.
  return QDir().mkdir(target) ? EntryEditResult::Done : EntryEditResult::Failed;
}

bool moveToDesktopTrash(const QString& path) {
  return QFile::moveToTrash(path);
}

bool deleteLocalTree(const QString& path, QString* failedAt) {
  std::error_code error;
  const fs::path root = diskPath(path);
  // A link, even one to a folder, is removed as the link itself.
  if (fs::is_symlink(fs::symlink_status(root, error))) {
    if (fs::remove(root, error)) return true;
    if (failedAt) *failedAt = path;
    return false;
  }
  // Depth first, children before their folder; the iterator does not enter
  // linked folders, so nothing outside the tree is touched.
  std::vector<fs::path> order;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, error), end;
       !error && it != end; it.increment(error)) {
    order.push_back(it->path());
  }
  if (error) {
    if (failedAt) *failedAt = path;
    return false;
  }
  // Parents are listed before their children, so the reversed order removes children first.
  for (auto entry = order.rbegin(); entry != order.rend(); ++entry) {
    if (!fs::remove(*entry, error)) {
      if (failedAt) *failedAt = QString::fromStdString(entry->string());
      return false;
    }
  }
  // The root is removed last, once it is empty.
  if (!fs::remove(root, error)) {
    if (failedAt) *failedAt = path;
    return false;
  }
  return true;
}

}  // namespace velkaro
