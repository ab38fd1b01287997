/*
 * Finds the help page by trying two places relative to a program folder, in order, and returning
 * the first one that is a regular file.
 */
#include "ui/help/help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velkaro {

QString installedHelpFile(const QString& programDir) {
  const QDir dir(programDir);
  const QString candidates[] = {
      dir.filePath(QStringLiteral("help/index.html")),
      QDir::cleanPath(dir.filePath(QStringLiteral("../share/velkaro/help/index.html"))),
  };
  for (const QString& candidate : candidates) {
    // isFile() is false for a folder or a missing path, so a folder named index.html does not
    // count as the page.
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return candidates[0];
}

QString installedHelpFile() {
  return installedHelpFile(QCoreApplication::applicationDirPath());
}

}  // namespace velkaro
