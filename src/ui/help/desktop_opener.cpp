/*
 * Forwards both requests to QDesktopServices, turning a local path into a file URL first.
 */
#include "ui/help/desktop_opener.h"

#include <QDesktopServices>

namespace velkaro {

bool QtDesktopOpener::openUrl(const QUrl& address) {
  return QDesktopServices::openUrl(address);
}

bool QtDesktopOpener::openFile(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace velkaro
