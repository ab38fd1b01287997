#pragma once
// Splits markup text into nodes: tags, text, CDATA sections, processing
// instructions, comments and DOCTYPE declarations. Works on UTF-16 text and
// reports offsets in UTF-16 units.
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/case_fold.h"

namespace velkaro {

enum MarkupNodeKind : int {
  kNodeEndTag = 0,
  kNodeElement = 1,
  kNodeText = 2,
  kNodeWhitespace = 4,
  kNodeCdata = 8,
  kNodeProcessingInstruction = 16,
  kNodeComment = 32,
  kNodeDoctype = 64,
  kNodeEndOfDocument = -2,
  kNodeError = -1,
};

struct MarkupToken {
  int kind = kNodeEndOfDocument;
  int start = 0;   // offset of the node's first unit
  int length = 0;  // whole node, delimiters included
  int nameStart = 0;
  int nameLength = 0;          // tag name of a start or end tag
  bool emptyElement = false;   // start tag ending in "/>"
  const char* what = nullptr;  // error: what was wrong or unterminated
  bool unterminated = false;   // error: text ended inside the construct
};

inline bool IsMarkupSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A tag name ends at white space or one of these.
inline bool IsNameDelimiter(char16_t c) {
  switch (c) {
    case u' ':
    case u'\t':
    case u'\r':
    case u'\n':
    case u'<':
    case u'>':
    case u'=':
    case u'\\':
    case u'/':
    case u'?':
    case u'!': return true;
    default: return false;
  }
}

// Characters that may follow "<" to open an element tag.
inline bool StartsTagName(char16_t c) {
  return (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c > u'`';
}

// Offset of the first `c` in t[from, to), or `to`.
inline int FindUnit(const char16_t* t, int from, int to, char16_t c) {
  int i = from;
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi16(static_cast<short>(c));
  for (; i + 8 <= to; i += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, pattern)));
    if (mask != 0) return i + (std::countr_zero(mask) >> 1);
  }
#endif
  for (; i < to; ++i) {
    if (t[i] == c) return i;
  }
  return to;
}

// Offset of the first occurrence of `what` in t[from, to), or `to`.
int FindSequence(const char16_t* t, int from, int to, std::u16string_view what);

class MarkupTokenizer {
 public:
  MarkupTokenizer(const char16_t* text, int length, int position = 0)
      : text_(text), length_(length), pos_(position) {}

  // Reads the next node into `token` and returns its kind. With `textNodes`
  // false, text between tags is skipped instead of returned (the parser has
  // no use for it). After an error the scan resumes right behind the "<".
  int Next(MarkupToken& token, bool textNodes = true);
  int position() const { return pos_; }

  // "Incorrect %s at offset %d" or "%s at offset %d unterminated".
  static std::string ErrorMessage(const MarkupToken& token);

 private:
  int StartTag(MarkupToken& token);
  int EndTag(MarkupToken& token);
  int Bang(MarkupToken& token);
  int Closed(MarkupToken& token, int kind, int end, const char* what);
  int Incorrect(MarkupToken& token, const char* what);
  int Unterminated(MarkupToken& token, const char* what);

  const char16_t* text_;
  int length_;
  int pos_;
};

// The raw (still escaped) value of attribute `name` in a start tag or
// processing instruction; nullopt when it is absent.
std::optional<std::u16string_view> FindAttribute(std::u16string_view tag, std::u16string_view name,
                                                 bool ignoreCase);

// Equality of two names, optionally ignoring ASCII case. Names are short, so a
// plain loop beats a library call.
inline bool NamesEqual(const char16_t* a, const char16_t* b, int length, bool ignoreCase) {
  for (int i = 0; i < length; ++i) {
    if (a[i] == b[i]) continue;
    if (!ignoreCase || asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace velkaro
