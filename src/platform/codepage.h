#pragma once
// Text conversion between UI text (UTF-16) and the narrow bytes that go on the
// wire or into files. Narrow bytes are always std::string and UI text always
// std::u16string, so the two cannot be mixed up silently.
//
// The "ANSI code page" is the Korean Windows code page by default (CP949); it is
// configurable because servers and old files may use another one.
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

enum class CodePage { Utf8, Ansi };

// The code page a server session speaks: UTF-8 where its UseUtf8 setting is
// on, the ANSI code page otherwise.
inline CodePage serverCodePage(bool useUtf8) {
  return useUtf8 ? CodePage::Utf8 : CodePage::Ansi;
}

// Name of the iconv encoding used for CodePage::Ansi ("CP949" unless changed).
std::string ansiCodePageName();
// Sets the ANSI code page; returns false (and keeps the old one) when iconv
// does not know the name.
bool setAnsiCodePage(const std::string& name);

// Converts UTF-16 to narrow bytes. Characters the target cannot hold become
// '?' and *lost (when given) is set to true.
std::string toNarrow(std::u16string_view text, CodePage page, bool* lost = nullptr);
// Converts narrow bytes to UTF-16. Invalid sequences become U+FFFD and *lost
// (when given) is set to true.
std::u16string toWide(std::string_view bytes, CodePage page, bool* lost = nullptr);

// The text of `bytes` in `page`, only when nothing is lost: every byte
// converts and the text converts back to exactly the same bytes. Used to tell
// whether text of unknown encoding may be read in the ANSI code page.
std::optional<std::u16string> toWideExact(std::string_view bytes, CodePage page);

inline std::string toUtf8(std::u16string_view text) {
  return toNarrow(text, CodePage::Utf8);
}
inline std::u16string fromUtf8(std::string_view bytes) {
  return toWide(bytes, CodePage::Utf8);
}

}  // namespace velkaro
