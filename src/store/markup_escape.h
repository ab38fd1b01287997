#pragma once
// Escaping of text written into markup and unescaping of text read out of it.
#include <string>
#include <string_view>

namespace velkaro {

// How a text is written into the document (combinable bits).
enum MarkupTextFlag : int {
  kMarkupCdata = 1,             // as a CDATA section
  kMarkupNoLineBreak = 2,       // no line break after an inserted element
  kMarkupSpaceBeforeSlash = 4,  // an empty element ends in " />" instead of "/>"
  kMarkupKeepReferences = 8,    // well-formed "&name;" references are copied unchanged
  kMarkupStartTagOnly = 16,     // a start tag without end tag (no text allowed)
  kMarkupEscapeQuotes = 0x100,  // also escape "'" and '"'
};

// Appends `text` with "<", "&" and ">" (and with kMarkupEscapeQuotes the
// quotes) replaced by their references.
void AppendEscaped(std::u16string& out, std::u16string_view text, int flags);
std::u16string EscapeText(std::u16string_view text, int flags = 0);

// Appends `text` as a CDATA section. Every "]]>" inside is split across two
// sections so that the section cannot end early.
void AppendCdata(std::u16string& out, std::u16string_view text);

// Appends `text` with character references and the named references of the
// entity table replaced by their characters. A reference that cannot be read
// leaves its "&" as a literal character.
void AppendUnescaped(std::u16string& out, std::u16string_view text);
std::u16string UnescapeText(std::u16string_view text);

}  // namespace velkaro
