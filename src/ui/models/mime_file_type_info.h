#pragma once
// Type names of remote rows from the desktop's MIME database: the comment of
// the type the name's extension stands for ("PDF document"), folders as
// inode/directory. The icon number indexes iconCandidates(), the theme names
// of the type's icon. Answers are kept per pattern; a lock guards them, since the
// session worker asks while it reads a listing and the UI thread while the
// cache serves a folder.
#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <unordered_map>

#include "store/file_type_info.h"

namespace velkaro {

class MimeFileTypeInfo : public FileTypeInfo {
 public:
  FileTypeDesc folderType() override;
  FileTypeDesc fileType(std::u16string_view pattern) override;
  // The theme icon names to try, best first, for an icon number.
  QStringList iconCandidates(int icon) const;

 private:
  FileTypeDesc describe(const QString& mimeName, const QString& fallbackIcon,
                        const QString& fallbackIconAlt);
  int iconIndex(const QString& name);

  mutable std::mutex mutex_;
  std::unordered_map<std::u16string, FileTypeDesc> byPattern_;
  QStringList iconNames_;
};

}  // namespace velkaro
