#include "ui/local/local_desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace velkaro {

namespace {

// The desktop entry of the default text/plain application, as xdg-mime says.
QString textEditorEntry() {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return {};
  QProcess process;
  process.start(query,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
  // The query may take at most three seconds. A query that hangs is killed and yields no entry.
  if (!process.waitForFinished(3000)) {
    process.kill();
    process.waitForFinished(1000);
    return {};
  }
  QString entry = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  // gtk-launch wants the entry name without its suffix, and chop(8) removes the eight characters
  // of ".desktop".
  if (entry.endsWith(QLatin1String(".desktop"))) entry.chop(8);
  return entry;
}

}  // namespace

bool QtLocalDesktop::openFile(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtLocalDesktop::openInTextEditor(const QString& path) {
  const QString launcher = QStandardPaths::findExecutable(QStringLiteral("gtk-launch"));
  const QString entry = textEditorEntry();
  // Started detached, so the editor is not tied to a QProcess object of this program.
  if (!launcher.isEmpty() && !entry.isEmpty() && QProcess::startDetached(launcher, {entry, path})) {
    return true;
  }
  // No way to name the text editor: the file's own default application.
  return openFile(path);
}

bool QtLocalDesktop::openFolder(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace velkaro
