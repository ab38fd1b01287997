/*
 * Builds the list of places offered for picking: the home folder, then the root, then each mounted
 * volume under the usual media roots whose file system type is not in a fixed pseudo list. The
 * overload taking a list does the picking. The other collects this machine's valid, ready volumes
 * from QStorageInfo and passes the user's home folder.
 */
#include "ui/local/mount_points.h"

#include <QDir>
#include <QStorageInfo>

#include <array>

namespace velkaro {

namespace {

bool isPseudoFileSystem(const QString& type) {
  static const std::array<const char*, 26> kPseudo = {
      "proc",       "sysfs",   "devtmpfs", "devpts",      "tmpfs",          "cgroup", "cgroup2",
      "securityfs", "debugfs", "tracefs",  "configfs",    "fusectl",        "mqueue", "hugetlbfs",
      "pstore",     "bpf",     "autofs",   "binfmt_misc", "nsfs",           "ramfs",  "efivarfs",
      "rpc_pipefs", "overlay", "squashfs", "fuse.portal", "fuse.gvfsd-fuse"};
  for (const char* pseudo : kPseudo) {
    // Exact, case-sensitive match, so a FUSE type missing from the table, such as "fuse.sshfs", is
    // kept.
    if (type == QLatin1String(pseudo)) return true;
  }
  return false;
}

// Where desktops mount removable media and where people mount other disks.
bool isMediaMount(const QString& root) {
  // The trailing slash means "/mnt" itself or "/mediafoo" does not count.
  return root.startsWith(QLatin1String("/media/")) ||
         root.startsWith(QLatin1String("/run/media/")) || root.startsWith(QLatin1String("/mnt/"));
}

}  // namespace

QStringList userMountPoints(const std::vector<MountedVolume>& volumes, const QString& home) {
  QStringList picked;
  auto add = [&picked](const QString& path) {
    // Empty paths are dropped and a repeat keeps its first place. With home "/", the list starts
    // with a single "/".
    if (!path.isEmpty() && !picked.contains(path)) picked.push_back(path);
  };
  add(home);
  add(QStringLiteral("/"));
  for (const MountedVolume& volume : volumes) {
    // Both tests must pass. A tmpfs under /run/media and an ext4 volume at /boot are both skipped.
    if (isPseudoFileSystem(volume.fileSystemType) || !isMediaMount(volume.rootPath)) continue;
    add(volume.rootPath);
  }
  return picked;
}

QStringList userMountPoints() {
  std::vector<MountedVolume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid() || !storage.isReady()) continue;
    volumes.push_back({storage.rootPath(), QString::fromLatin1(storage.fileSystemType()),
                       QString::fromLocal8Bit(storage.device())});
  }
  return userMountPoints(volumes, QDir::homePath());
}

}  // namespace velkaro
