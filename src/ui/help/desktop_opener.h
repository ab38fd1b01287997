#pragma once
// Opening a web address or a file with the desktop's default application.
// Everything that hands something to the desktop goes through this, so
// tests can see what would have been opened without starting a browser.
#include <QString>
#include <QUrl>

namespace velkaro {

class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // False when the desktop could not open it.
  virtual bool openUrl(const QUrl& address) = 0;
  virtual bool openFile(const QString& path) = 0;
};

// The desktop's default application (QDesktopServices).
class QtDesktopOpener final : public DesktopOpener {
 public:
  bool openUrl(const QUrl& address) override;
  bool openFile(const QString& path) override;
};

}  // namespace velkaro
