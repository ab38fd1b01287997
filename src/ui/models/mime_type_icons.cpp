/*
 * Resolves a name, or a folder, to a QMimeType by extension only, and keeps one QIcon per MIME
 * type name in iconsByType_, so later names of the same type skip the theme lookups. The icon
 * tried first is the type's own, then its generic icon, then a plain folder or file icon.
 */
#include "ui/models/mime_type_icons.h"

namespace velkaro {

QMimeType MimeTypeIcons::typeOf(const QString& name, bool folder) const {
  return folder ? types_.mimeTypeForName(QStringLiteral("inode/directory"))
                : types_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
}

QIcon MimeTypeIcons::iconFor(const QString& name, bool folder) const {
  const QMimeType type = typeOf(name, folder);
  auto cached = iconsByType_.constFind(type.name());
  if (cached != iconsByType_.constEnd()) return *cached;
  QIcon found = QIcon::fromTheme(type.iconName());
  if (found.isNull()) found = QIcon::fromTheme(type.genericIconName());
  if (found.isNull()) {
    found = QIcon::fromTheme(folder ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
  }
  iconsByType_.insert(type.name(), found);
  return found;
}

}  // namespace velkaro
