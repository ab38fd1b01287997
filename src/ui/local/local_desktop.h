#pragma once
// What the local pane hands to the desktop: a file to its default
// application, a file to the text editor, a folder to the file manager.
// Tests put a recorder in its place.
#include <QString>

namespace velkaro {

class LocalDesktop {
 public:
  virtual ~LocalDesktop() = default;
  // False when the desktop could not open it.
  virtual bool openFile(const QString& path) = 0;
  virtual bool openInTextEditor(const QString& path) = 0;
  virtual bool openFolder(const QString& path) = 0;
};

// The desktop's defaults (QDesktopServices); the text editor is the default
// application for text/plain.
class QtLocalDesktop final : public LocalDesktop {
 public:
  bool openFile(const QString& path) override;
  bool openInTextEditor(const QString& path) override;
  bool openFolder(const QString& path) override;
};

}  // namespace velkaro
