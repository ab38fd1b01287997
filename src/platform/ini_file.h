#pragma once
// Settings files in the classic INI form ("[Section]" lines and "Key=Value"
// lines), with the rules of the Windows private-profile calls:
//
// - section and key names match without regard to letter case (ASCII, Latin-1,
//   Greek, Cyrillic and full-width Latin letters are folded);
// - the first matching section and, inside it, the first matching key count;
// - names and values are trimmed of surrounding blanks (space, tab, CR, VT, FF),
//   so a value written with outer blanks reads back without them;
// - lines starting with ';' are comments; comments, blank lines, lines that
//   are not understood and all other keys survive every write byte for byte;
// - a missing file, section or key reads as the caller's default.
//
// The file is UTF-8 text (a leading byte order mark is accepted and kept).
// A file carried over from Windows is read too: UTF-16 with a byte order mark
// (either byte order), or text in the ANSI code page (a file that is not valid
// UTF-8 but converts from the code page and back without a change). The first
// write converts such a file as a whole to UTF-8, in the one atomic rewrite;
// when the conversion could not keep everything (an unpaired UTF-16
// surrogate), the original is first copied to "<file>.orig-<n>". Bytes that
// are neither read as U+FFFD and are kept on lines that are not written. Line
// ends may be LF or CRLF; added lines follow the style of the file's first
// line. Quotes around values are kept as part of the value.
//
// Every write rewrites the file atomically; a file created by a write is
// readable by its owner only, because settings files may hold passwords.
#include <span>
#include <string>
#include <string_view>

namespace velkaro {

struct IniEntry {
  std::u16string key;
  std::u16string value;
};

// The value of `key` in `section`, or `def` when the file, the section or the
// key is missing or the file cannot be read.
std::u16string iniGetString(const std::string& path, std::u16string_view section,
                            std::u16string_view key, std::u16string_view def);

// The integer value of `key`: its leading decimal digits with an optional sign
// (see iniParseInt). `def` when the key is missing or its value is empty.
int iniGetInt(const std::string& path, std::u16string_view section, std::u16string_view key,
              int def);

// Sets `key` in `section` to `value`. A missing section is added at the end of
// the file, a missing key at the end of its section. Returns false, leaving the
// file as it was, when the file exists but cannot be read, cannot be replaced,
// or the names or the value cannot be stored (empty names, line breaks or NUL,
// ']' in a section name, '=' in a key name, a key starting with '[' or ';').
bool iniWriteString(const std::string& path, std::u16string_view section, std::u16string_view key,
                    std::u16string_view value);

// Writes the value as decimal text.
bool iniWriteInt(const std::string& path, std::u16string_view section, std::u16string_view key,
                 int value);

// Sets several keys of one section with a single rewrite of the file, in the
// given order (new keys are added in that order). Either all of them are
// written or, on failure, none.
bool iniWriteStrings(const std::string& path, std::u16string_view section,
                     std::span<const IniEntry> entries);

// The integer rule of the INI reads: leading blanks skipped, an optional '-' or
// '+', then the decimal digits up to the first other character. Text without
// leading digits gives 0 ("12abc" -> 12, "abc" -> 0, "-5" -> -5). Values
// beyond the int range are clamped to it.
int iniParseInt(std::u16string_view text);

}  // namespace velkaro
