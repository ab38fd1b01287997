#pragma once
// The desktop's icon for a file name's type (by its extension, as the name
// need not be a local file) or for a folder: the theme icon of the MIME type,
// else its generic icon, else a plain file or folder. One lookup per type.
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

namespace velkaro {

class MimeTypeIcons {
 public:
  QIcon iconFor(const QString& name, bool folder) const;
  // The type a name stands for (a folder's is "inode/directory").
  QMimeType typeOf(const QString& name, bool folder) const;

 private:
  QMimeDatabase types_;
  mutable QHash<QString, QIcon> iconsByType_;
};

}  // namespace velkaro
