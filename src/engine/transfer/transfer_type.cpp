/*
 * Picks the TYPE letter for a file from its extension and the transfer mode.
 */
#include "engine/transfer/transfer_type.h"

#include "store/transfer_queue.h"

namespace velkaro {

char autoTypeForPath(std::u16string_view path, std::u16string_view asciiFile) {
  // For example, ".txt" or "x" give 'I', since no dot follows the first character.
  if (asciiFile.empty() || path.size() < 2 || path.find(u'.', 1) == std::u16string_view::npos) {
    return 'I';
  }
  const std::u16string_view extension = path.substr(path.rfind(u'.') + 1);
  std::size_t start = 0;
  // With path "notes.TXT" and asciiFile "txt,htm", the first entry matches ignoring case and gives
  // 'A'. With "htm,,txt", the walk stops at the empty entry and gives 'I'.
  while (start <= asciiFile.size()) {
    std::size_t comma = asciiFile.find(u',', start);
    std::size_t end = comma == std::u16string_view::npos ? asciiFile.size() : comma;
    std::u16string_view entry = asciiFile.substr(start, end - start);
    if (entry.empty()) break;  // the list ends at its first empty entry
    if (queuePathsEqualIgnoringCase(entry, extension)) return 'A';
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
  }
  return 'I';
}

char transferTypeLetter(TransferMode mode, char autoType) {
  switch (mode) {
    case TransferMode::Binary: return 'I';
    case TransferMode::Ascii: return 'A';
    case TransferMode::Automatic:
    // Any other mode value counts as Automatic, and any autoType other than 'A' becomes 'I'.
    default: return autoType == 'A' ? 'A' : 'I';
  }
}

}  // namespace velkaro
