/*
 * Converts text to and from its markup form. AppendEscaped copies runs of ordinary units with one
 * append each and replaces each "<", "&", ">" (and the quotes, with kMarkupEscapeQuotes) by the
 * kEscapeStrings entry at its index. With kMarkupKeepReferences, a reference that ReferenceLength
 * accepts passes through unchanged. AppendUnescaped jumps from "&" to "&" with FindUnit, resolves
 * numbers through CharacterReference and names through LookupEntity, and writes the result with
 * AppendCodePoint.
 */
#include "store/markup_escape.h"

#include "store/markup_entities.h"
#include "store/markup_tokenizer.h"

namespace velkaro {
namespace {

bool IsAsciiAlnum(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Length of a well-formed reference "&name;" starting at text[i], or 0.
size_t ReferenceLength(std::u16string_view text, size_t i) {
  // text[i] is taken to be the "&". The length counts it and the ";", so "&amp;" gives 5 and
  // "&#x26;" gives 6.
  size_t j = i + 1;
  if (j >= text.size()) return 0;
  const char16_t first = text[j];
  const bool startsName = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z') ||
                          first == u'#' || first == u'_' || first == u':' || first >= 0x80;
  if (!startsName) return 0;
  for (++j; j < text.size(); ++j) {
    const char16_t c = text[j];
    if (c == u';') return j + 1 - i;
    // Any unit of 0x80 or above passes as a name unit. Another ASCII non-name character, or the
    // end of the text before a ";", rejects the reference.
    if (!IsAsciiAlnum(c) && c != u'_' && c != u':' && c != u'-' && c != u'.' && c < 0x80) return 0;
  }
  return 0;
}

void AppendCodePoint(std::u16string& out, uint32_t value) {
  // Above the Basic Multilingual Plane a surrogate pair is written: 0x1F600 - 0x10000 = 0xF600
  // gives 0xD83D and 0xDE00.
  if (value > 0xFFFF) {
    value -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(value));
  }
}

// Value of a character reference name ("#38", "#x26"), 0 when malformed or
// beyond Unicode.
uint32_t CharacterReference(const char16_t* name, int length) {
  uint32_t value = 0;
  int i = 1;
  const bool hex = length > 1 && (name[1] == u'x' || name[1] == u'X');
  if (hex) ++i;
  if (i >= length) return 0;
  for (; i < length; ++i) {
    const char16_t c = name[i];
    uint32_t digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (hex && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (hex && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return 0;
    }
    value = value * (hex ? 16 : 10) + digit;
    // Checking after every digit keeps value below 0x10FFFF * 16 + 15, so it cannot wrap. "&#0;"
    // also yields 0 and is handled like a malformed reference.
    if (value > 0x10FFFF) return 0;
  }
  return value;
}

}  // namespace

void AppendEscaped(std::u16string& out, std::u16string_view text, int flags) {
  out.reserve(out.size() + text.size() + text.size() / 10 + 7);
  const bool quotes = (flags & kMarkupEscapeQuotes) != 0;
  const bool keepReferences = (flags & kMarkupKeepReferences) != 0;
  size_t run = 0;  // start of the pending run of plain characters
  for (size_t i = 0; i < text.size(); ++i) {
    int escape;
    switch (text[i]) {
      case u'<': escape = 0; break;
      case u'&': escape = 1; break;
      case u'>': escape = 2; break;
      case u'\'': escape = quotes ? 3 : -1; break;
      case u'"': escape = quotes ? 4 : -1; break;
      default: escape = -1; break;
    }
    if (escape < 0) continue;
    if (escape == 1 && keepReferences) {
      const size_t reference = ReferenceLength(text, i);
      if (reference > 0) {
        // run is left alone, so the reference stays in the pending plain run and is copied
        // unchanged later.
        i += reference - 1;
        continue;
      }
    }
    // Example: "a<b" appends "a" and then "&lt;", moves run to 2, and the final append adds "b".
    out.append(text.substr(run, i - run));
    out.append(kEscapeStrings[escape]);
    run = i + 1;
  }
  out.append(text.substr(run));
}

std::u16string EscapeText(std::u16string_view text, int flags) {
  std::u16string out;
  AppendEscaped(out, text, flags);
  return out;
}

void AppendCdata(std::u16string& out, std::u16string_view text) {
  out.append(u"<![CDATA[");
  size_t from = 0;
  for (size_t end = text.find(u"]]>"); end != std::u16string_view::npos;
       end = text.find(u"]]>", from)) {
    out.append(text.substr(from, end - from));
    // The section is closed after "]]" and a new one opens with ">", so "x]]>y" becomes
    // "<![CDATA[x]]]]><![CDATA[>y]]>".
    out.append(u"]]]]><![CDATA[>");
    from = end + 3;
  }
  out.append(text.substr(from));
  out.append(u"]]>");
}

void AppendUnescaped(std::u16string& out, std::u16string_view text) {
  const int length = static_cast<int>(text.size());
  const char16_t* t = text.data();
  int run = 0;
  int i = FindUnit(t, 0, length, u'&');
  while (i < length) {
    // Up to 9 ASCII characters until ";".
    char16_t name[9];
    int n = 0;
    int j = i + 1;
    bool closed = false;
    for (; j < length; ++j) {
      const char16_t c = t[j];
      if (c == u';') {
        closed = true;
        break;
      }
      // A non-ASCII unit or a tenth unit stops the scan with closed still false, so longer names
      // are never looked up.
      if (c >= 0x80 || n == 9) break;
      name[n++] = c;
    }
    uint32_t value = 0;
    if (closed && n > 0) {
      value = name[0] == u'#' ? CharacterReference(name, n)
                              : static_cast<uint32_t>(LookupEntity({name, static_cast<size_t>(n)}));
    }
    if (value == 0) {
      // Not a reference: the "&" stays a literal character.
      i = FindUnit(t, i + 1, length, u'&');
      continue;
    }
    out.append(t + run, static_cast<size_t>(i - run));
    AppendCodePoint(out, value);
    // Scanning resumes behind the ";". For "a&amp;b" this appends "a" and the character for "amp",
    // and the last append adds "b".
    run = j + 1;
    i = FindUnit(t, run, length, u'&');
  }
  out.append(t + run, static_cast<size_t>(length - run));
}

std::u16string UnescapeText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  AppendUnescaped(out, text);
  return out;
}

}  // namespace velkaro
