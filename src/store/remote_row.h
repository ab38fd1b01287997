#pragma once
// One row of the remote list: the texts of its five columns, its icon and its
// RemoteItemFlags word. Rows are built from fresh listings by the engine and
// from cached listings by the directory cache; the pane only shows them.
//
// Size column: "1,234,567" for a file; empty for a folder, and empty for a
// file whose size the server did not tell (VMS lines, unreadable size tokens).
// An unknown size is not shown as "0" because a real empty file shows "0";
// readers (sorting, byte totals, resume) read the empty text as 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "store/file_type_info.h"
#include "store/remote_item_flags.h"
#include "store/size_text.h"

namespace velkaro {

enum class RemoteColumn : int { Name = 0, Size = 1, Date = 2, Attributes = 3, Type = 4 };
inline constexpr int kRemoteColumnCount = 5;

struct RemoteRow {
  std::u16string name;
  std::u16string sizeText;
  std::u16string dateText;
  std::u16string attrText;
  std::u16string typeName;
  int icon = 0;
  std::uint32_t flags = RemoteItemFlags::kRow;

  bool mayEnter() const { return (flags & RemoteItemFlags::kMayEnter) != 0; }
  bool searchMatch() const { return (flags & RemoteItemFlags::kSearchMatch) != 0; }
  // Symbolic links are told apart by their attribute text ("lrwxrwxrwx").
  bool isLink() const { return !attrText.empty() && attrText[0] == u'l'; }
  // Size in bytes as sorting and totals read it (0 for an empty size text).
  std::uint64_t sizeValue() const { return readSizeText(sizeText); }
  const std::u16string& column(RemoteColumn c) const;

  bool operator==(const RemoteRow&) const = default;
};

// Which file pattern a row without the folder bit is typed by. A fresh listing
// types a name without extension as "*.txt"; a row read back from the cache
// types it as "*.*".
enum class TypePatternRule { Listing, Cache };

// Listing: "*." + text after the last "." of the name, or "*.txt" when there
// is no "." or the only candidate is the first character (".profile").
// Cache: "*." + text after the last ".", or "*.*" when the name has no ".".
std::u16string fileTypePattern(std::u16string_view name, TypePatternRule rule);

// Fills typeName and icon from the folder bit and the name.
void applyFileType(RemoteRow& row, FileTypeInfo& types, TypePatternRule rule);

// True when the name, with ASCII A-Z folded to lower case, contains the word
// folded the same way; other characters compare as they are. An empty word
// matches nothing.
bool nameMatchesSearch(std::u16string_view name, std::u16string_view word);

// Sets the search-match bit when the row's name matches; returns whether it did.
bool applySearchMatch(RemoteRow& row, std::u16string_view word);

}  // namespace velkaro
