#pragma once
// Icons of remote rows: the theme icon of the row's type (MimeFileTypeInfo's
// candidates, or folder / generic file for other type sources), with a link
// emblem drawn over it for symbolic links, so that folders, files and links
// can be told apart. Made once per type and kind, on the UI thread.
#include <QHash>
#include <QIcon>

#include "store/remote_row.h"

namespace velkaro {

class MimeFileTypeInfo;

class RemoteRowIcons {
 public:
  // mime: where icon numbers are looked up; null when the rows are typed by
  // another FileTypeInfo (then only folder and file are told apart).
  explicit RemoteRowIcons(const MimeFileTypeInfo* mime) : mime_(mime) {}
  QIcon iconFor(const RemoteRow& row);

 private:
  QIcon baseIcon(const RemoteRow& row);

  const MimeFileTypeInfo* mime_;
  QHash<qint64, QIcon> cache_;
};

}  // namespace velkaro
