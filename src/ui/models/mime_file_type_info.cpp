/*
 * Maps file-name patterns to type descriptions from the MIME database, keeping each answer in
 * byPattern_ under mutex_. folderType and fileType take the lock, then call describe. describe
 * takes the type's comment and registers a newline-joined list of theme icon names through
 * iconIndex. iconCandidates later splits that list back apart for the UI thread. Icon numbers are
 * positions in iconNames_, which only grows, so a number once given out stays valid.
 */
#include "ui/models/mime_file_type_info.h"

#include <QMimeDatabase>

#include "ui/qt_text.h"

namespace velkaro {

FileTypeDesc MimeFileTypeInfo::folderType() {
  std::lock_guard lock(mutex_);
  auto it = byPattern_.find(u"/");
  if (it != byPattern_.end()) return it->second;
  FileTypeDesc desc = describe(QStringLiteral("inode/directory"), QStringLiteral("folder"), {});
  byPattern_.emplace(u"/", desc);
  return desc;
}

FileTypeDesc MimeFileTypeInfo::fileType(std::u16string_view pattern) {
  std::lock_guard lock(mutex_);
  const std::u16string key(pattern);
  auto it = byPattern_.find(key);
  if (it != byPattern_.end()) return it->second;
  QString mimeName = QStringLiteral("application/octet-stream");
  // Only "*.ext" patterns are looked up; "*.*" and anything else stay application/octet-stream.
  // For example, "*.pdf" is asked about as the file name "x.pdf".
  if (key.size() > 2 && key.compare(0, 2, u"*.") == 0 && key != u"*.*") {
    const QList<QMimeType> types =
        QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + toQString(key).mid(2));
    if (!types.isEmpty()) mimeName = types.first().name();
  }
  FileTypeDesc desc = describe(mimeName, QStringLiteral("text-x-generic"),
                               QStringLiteral("application-x-executable"));
  byPattern_.emplace(key, desc);
  return desc;
}

// Runs with mutex_ already held by its caller. A type with no comment is named by its MIME name
// instead.
FileTypeDesc MimeFileTypeInfo::describe(const QString& mimeName, const QString& fallbackIcon,
                                        const QString& fallbackIconAlt) {
  const QMimeType type = QMimeDatabase().mimeTypeForName(mimeName);
  FileTypeDesc desc;
  QString comment = type.isValid() ? type.comment() : QString();
  if (comment.isEmpty()) comment = mimeName;
  desc.typeName = toU16(comment);
  // The theme is asked on the UI thread only (iconCandidates), in this order.
  QStringList candidates;
  if (type.isValid()) candidates << type.iconName() << type.genericIconName();
  candidates << fallbackIcon;
  if (!fallbackIconAlt.isEmpty()) candidates << fallbackIconAlt;
  desc.icon = iconIndex(candidates.join(QLatin1Char('\n')));
  return desc;
}

int MimeFileTypeInfo::iconIndex(const QString& name) {
  // Identical candidate lists share one number; the lookup is a linear search.
  const qsizetype at = iconNames_.indexOf(name);
  if (at >= 0) return static_cast<int>(at);
  iconNames_.append(name);
  return static_cast<int>(iconNames_.size() - 1);
}

QStringList MimeFileTypeInfo::iconCandidates(int icon) const {
  std::lock_guard lock(mutex_);
  // An unknown icon number falls back to the plain file icon name.
  if (icon < 0 || icon >= iconNames_.size()) return {QStringLiteral("text-x-generic")};
  return iconNames_.at(icon).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace velkaro
