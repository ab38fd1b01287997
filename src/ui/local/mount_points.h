#pragma once
// The places the folder box offers besides the folders shown so far: the
// home folder, the root and the mounted media a person would pick (USB
// sticks, other disks), never the system's pseudo file systems.
#include <QString>
#include <QStringList>

#include <vector>

namespace velkaro {

struct MountedVolume {
  QString rootPath;
  QString fileSystemType;
  QString device;
};

// The pick from a list of mounted volumes, without duplicates.
QStringList userMountPoints(const std::vector<MountedVolume>& volumes, const QString& home);
// The same for this machine (QStorageInfo).
QStringList userMountPoints();

}  // namespace velkaro
