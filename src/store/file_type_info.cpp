/*
 * Maps a folder to a fixed type name and folder icon, and a file pattern to its upper-cased
 * extension plus a suffix, or to the generic file name.
 */
#include "store/file_type_info.h"

#include "res/strings_listing.h"

namespace velkaro {

FileTypeDesc PlainFileTypeInfo::folderType() {
  return {std::u16string(str::kFolderTypeName), kFolderIcon};
}

FileTypeDesc PlainFileTypeInfo::fileType(std::u16string_view pattern) {
  std::u16string_view ext = pattern;
  if (ext.starts_with(u"*.")) ext.remove_prefix(2);
  if (ext.empty() || ext == u"*") return {std::u16string(str::kFileTypeName), kFileIcon};
  std::u16string name(ext);
  for (char16_t& c : name) {
    // Only ASCII a to z change; other characters stay as they are.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  name += str::kFileTypeSuffix;
  return {std::move(name), kFileIcon};
}

}  // namespace velkaro
