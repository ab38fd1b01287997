/*
 * String helpers for moving between local folders: doubled slashes are collapsed, a path is split
 * into its parent and last name, and typed text becomes an absolute path. Only typedFolderPath
 * reads anything from the system, the home folder.
 */
#include "ui/local/local_paths.h"

#include <QDir>

namespace velkaro {

namespace {

QString collapseSlashes(QString path) {
  while (path.contains(QLatin1String("//"))) path.replace(QLatin1String("//"), QLatin1String("/"));
  return path;
}

}  // namespace

std::optional<ParentStep> parentStep(const QString& folder) {
  QString path = collapseSlashes(folder);
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (path.size() <= 1 || slash < 0) return std::nullopt;
  ParentStep step;
  // Example: "/usr/lib/" gives "/usr" and "lib"; "/usr" gives "/" and "usr".
  step.parent = slash == 0 ? QStringLiteral("/") : path.left(slash);
  step.child = path.mid(slash + 1);
  return step;
}

QString typedFolderPath(const QString& text, const QString& current) {
  QString path = text.trimmed();
  if (path.isEmpty()) return {};
  if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
    path = QDir::homePath() + path.mid(1);
  } else if (!path.startsWith(QLatin1Char('/'))) {
    // Example: "docs" typed while "/home/a" is shown gives "/home/a/docs", and "../b" becomes
    // "/home/b" after cleanPath.
    path = current + QLatin1Char('/') + path;
  }
  path = collapseSlashes(path);
  // "." and ".." steps are resolved by name, without following links.
  path = QDir::cleanPath(path);
  return path;
}

bool isPlainEntryName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

}  // namespace velkaro
