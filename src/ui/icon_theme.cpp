#include "ui/icon_theme.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>

namespace velkaro {

void useDesktopIconTheme() {
  // A platform without a desktop theme (offscreen, a bare X server) gives Qt
  // no place to look for themes: the system's icon folders are added.
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString icons = QDir(data).filePath(QStringLiteral("icons"));
    if (!paths.contains(icons) && QDir(icons).exists()) paths << icons;
  }
  QIcon::setThemeSearchPaths(paths);

  const QString fallback = QStringLiteral("Tango");
  QIcon::setFallbackThemeName(fallback);
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor")) {
    QIcon::setThemeName(fallback);
  }
}

}  // namespace velkaro
