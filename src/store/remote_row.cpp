/*
 * Reads and fills the fields of remote rows: column texts, the type name and icon found from the
 * name's extension pattern, and the search-match bit. applySearchMatch only ever sets that bit, so
 * clearing it on a new search is the caller's task.
 */
#include "store/remote_row.h"

#include <algorithm>

#include "platform/case_fold.h"

namespace velkaro {
const std::u16string& RemoteRow::column(RemoteColumn c) const {
  switch (c) {
    case RemoteColumn::Name: return name;
    case RemoteColumn::Size: return sizeText;
    case RemoteColumn::Date: return dateText;
    case RemoteColumn::Attributes: return attrText;
    case RemoteColumn::Type: return typeName;
  }
  // Reached only for a value outside the five enumerators.
  return name;
}

std::u16string fileTypePattern(std::u16string_view name, TypePatternRule rule) {
  const std::size_t dot = name.rfind(u'.');
  if (rule == TypePatternRule::Listing) {
    if (dot == std::u16string_view::npos || dot == 0) return u"*.txt";
  } else if (dot == std::u16string_view::npos) {
    return u"*.*";
  }
  // Example: "a.tar.gz" gives "*.gz", and "a." gives "*." under either rule.
  std::u16string pattern = u"*.";
  pattern.append(name.substr(dot + 1));
  return pattern;
}

void applyFileType(RemoteRow& row, FileTypeInfo& types, TypePatternRule rule) {
  FileTypeDesc desc =
      row.mayEnter() ? types.folderType() : types.fileType(fileTypePattern(row.name, rule));
  row.typeName = std::move(desc.typeName);
  // A negative icon from the type lookup becomes icon 0.
  row.icon = desc.icon < 0 ? 0 : desc.icon;
}

bool nameMatchesSearch(std::u16string_view name, std::u16string_view word) {
  // Without this check, std::search would find an empty word at the start of every name.
  if (word.empty() || word.size() > name.size()) return false;
  auto it = std::search(name.begin(), name.end(), word.begin(), word.end(),
                        [](char16_t a, char16_t b) { return asciiLower(a) == asciiLower(b); });
  return it != name.end();
}

bool applySearchMatch(RemoteRow& row, std::u16string_view word) {
  if (!nameMatchesSearch(row.name, word)) return false;
  row.flags |= RemoteItemFlags::kSearchMatch;
  return true;
}

}  // namespace velkaro
