/*
 * Splits markup into tokens one call at a time, with pos_ as the only state carried between calls.
 * Next returns the text up to the next "<", or dispatches on the unit after it to StartTag,
 * EndTag, Bang or the processing-instruction search. Every path ends in Closed, Incorrect or
 * Unterminated, which fill the token and move pos_. Incorrect moves one unit past the "<", and
 * Unterminated moves to the end, so the next call reports the end of the document. FindAttribute
 * separately reads one value out of a single tag's text.
 */
#include "store/markup_tokenizer.h"

#include <cstdio>

#include "store/markup_element_table.h"

namespace velkaro {

int FindSequence(const char16_t* t, int from, int to, std::u16string_view what) {
  const int n = static_cast<int>(what.size());
  int i = from;
  while (i + n <= to) {
    // Candidates are sought only where the whole sequence still fits. When none is left, FindUnit
    // returns to - n + 1 and the next check ends the loop.
    i = FindUnit(t, i, to - n + 1, what[0]);
    if (i + n > to) break;
    if (std::memcmp(t + i, what.data(), sizeof(char16_t) * n) == 0) return i;
    ++i;
  }
  // Returning to lets callers add the delimiter length and land past the text, which Closed
  // reports as unterminated.
  return to;
}

std::string MarkupTokenizer::ErrorMessage(const MarkupToken& token) {
  char buffer[160];
  if (token.unterminated) {
    std::snprintf(buffer, sizeof buffer, "%s at offset %d unterminated", token.what, token.start);
  } else {
    std::snprintf(buffer, sizeof buffer, "Incorrect %s at offset %d", token.what, token.start);
  }
  return buffer;
}

int MarkupTokenizer::Next(MarkupToken& token, bool textNodes) {
  const char16_t* t = text_;
  for (;;) {
    if (pos_ >= length_) {
      token.kind = kNodeEndOfDocument;
      token.start = length_;
      token.length = 0;
      return token.kind;
    }
    if (t[pos_] == u'<') break;
    const int start = pos_;
    pos_ = FindUnit(t, pos_, length_, u'<');
    // Without text nodes, the loop comes back to handle the "<" at pos_ or the end of the text.
    if (!textNodes) continue;
    bool spaceOnly = true;
    for (int i = start; i < pos_ && spaceOnly; ++i) spaceOnly = IsMarkupSpace(t[i]);
    token.kind = spaceOnly ? kNodeWhitespace : kNodeText;
    token.start = start;
    token.length = pos_ - start;
    return token.kind;
  }

  token.start = pos_;
  token.nameLength = 0;
  token.emptyElement = false;
  // A "<" that is the last unit of the text.
  if (pos_ + 1 >= length_) return Unterminated(token, "tag");
  const char16_t c = t[pos_ + 1];
  if (StartsTagName(c)) return StartTag(token);
  if (c == u'/') return EndTag(token);
  if (c == u'?') {
    const int end = FindSequence(t, pos_ + 2, length_, u"?>");
    return Closed(token, kNodeProcessingInstruction, end + 2, "Processing instruction");
  }
  if (c == u'!') return Bang(token);
  // For example "< " or "<1": neither a space nor a digit can start a tag name.
  return Incorrect(token, "tag name character");
}

int MarkupTokenizer::StartTag(MarkupToken& token) {
  const char16_t* t = text_;
  const int start = pos_;
  int i = start + 1;
  while (i < length_ && !IsNameDelimiter(t[i])) ++i;
  token.nameStart = start + 1;
  token.nameLength = i - token.nameStart;
  if (i >= length_ || t[i] != u'>') {
    // Attributes: a quoted value may hold ">". Outside quotes a "<" means the
    // tag never ended, and a "/" may only close an empty element: a tag taken
    // with either would not survive being edited ("<A//>" opened for a child
    // is still self-closing).
    char16_t quote = 0;
    for (; i < length_; ++i) {
      const char16_t ch = t[i];
      if (quote != 0) {
        if (ch == quote) quote = 0;
      } else if (ch == u'"' || ch == u'\'') {
        quote = ch;
      } else if (ch == u'>') {
        break;
      } else if (ch == u'<' || (ch == u'/' && i + 1 < length_ && t[i + 1] != u'>')) {
        return Incorrect(token, "tag");
      }
    }
    if (i >= length_) return Unterminated(token, "Element tag");
  }
  // A start tag longer than ElementRecord::kMaxStartTagLength is rejected even when it is well
  // formed.
  if (i + 1 - start > ElementRecord::kMaxStartTagLength) return Incorrect(token, "tag");
  token.kind = kNodeElement;
  token.length = i + 1 - start;
  // The name scan stops at "/", so in "<br/>" i is at ">" and t[i - 1] is "/".
  token.emptyElement = t[i - 1] == u'/';
  pos_ = i + 1;
  return kNodeElement;
}

int MarkupTokenizer::EndTag(MarkupToken& token) {
  const char16_t* t = text_;
  int i = pos_ + 2;
  token.nameStart = i;
  while (i < length_ && !IsNameDelimiter(t[i])) ++i;
  token.nameLength = i - token.nameStart;
  // Without a ">", gt is length_, and Closed then reports the end tag as unterminated.
  const int gt = FindUnit(t, i, length_, u'>');
  // An end tag that runs into the next tag would swallow it.
  if (FindUnit(t, i, gt, u'<') < gt) return Incorrect(token, "tag");
  return Closed(token, kNodeEndTag, gt + 1, "Element end tag");
}

int MarkupTokenizer::Bang(MarkupToken& token) {
  const char16_t* t = text_;
  const int start = pos_;
  if (start + 2 >= length_) return Unterminated(token, "tag");
  const char16_t c = t[start + 2];
  if (c == u'-') {
    if (start + 3 >= length_) return Unterminated(token, "tag");
    if (t[start + 3] != u'-') return Incorrect(token, "comment tag");
    // In "<!---->" the search starts at offset 4 and finds "-->" there, which gives length 7.
    const int end = FindSequence(t, start + 4, length_, u"-->");
    return Closed(token, kNodeComment, end + 3, "Comment");
  }
  if (c == u'[') {
    if (start + 3 >= length_) return Unterminated(token, "tag");
    if (t[start + 3] != u'C') return Incorrect(token, "tag");
    // Only the "C" after "<![" is checked. The nine units of "<![CDATA[" are skipped, clamped to
    // the end of the text.
    const int from = start + 9 < length_ ? start + 9 : length_;
    const int end = FindSequence(t, from, length_, u"]]>");
    return Closed(token, kNodeCdata, end + 3, "CDATA Section");
  }
  if (c == u'D' || c == u'E' || c == u'A' || c == u'N') {
    // A DOCTYPE may carry an internal subset in brackets; markup declarations
    // (ELEMENT, ATTLIST, ENTITY, NOTATION) end at the first ">" outside quotes.
    const bool doctype = c == u'D';
    char16_t quote = 0;
    int depth = 0;
    int i = start + 2;
    for (; i < length_; ++i) {
      const char16_t ch = t[i];
      if (quote != 0) {
        if (ch == quote) quote = 0;
      } else if (ch == u'"' || ch == u'\'') {
        quote = ch;
      } else if (doctype && ch == u'[') {
        ++depth;
      } else if (doctype && ch == u']') {
        // depth never goes below zero, so a stray "]" cannot hide a later ">".
        if (depth > 0) --depth;
      } else if (ch == u'>' && depth == 0) {
        break;
      }
    }
    // When no ">" was found, i is length_, and length_ + 1 makes Closed report the construct as
    // unterminated.
    return Closed(token, kNodeDoctype, i + 1, "Doctype");
  }
  return Incorrect(token, "! tag");
}

// `end` is one past the construct's last unit, or beyond the text when the
// closing delimiter was not found.
int MarkupTokenizer::Closed(MarkupToken& token, int kind, int end, const char* what) {
  if (end > length_) return Unterminated(token, what);
  token.kind = kind;
  token.length = end - token.start;
  pos_ = end;
  return kind;
}

int MarkupTokenizer::Incorrect(MarkupToken& token, const char* what) {
  token.kind = kNodeError;
  token.what = what;
  token.unterminated = false;
  token.length = 1;
  // Resuming one unit after the "<" lets the next call scan what follows it again.
  pos_ = token.start + 1;
  return kNodeError;
}

int MarkupTokenizer::Unterminated(MarkupToken& token, const char* what) {
  token.kind = kNodeError;
  token.what = what;
  token.unterminated = true;
  token.length = length_ - token.start;
  // Jumping to the end makes the next call return kNodeEndOfDocument.
  pos_ = length_;
  return kNodeError;
}

std::optional<std::u16string_view> FindAttribute(std::u16string_view tag, std::u16string_view name,
                                                 bool ignoreCase) {
  const int n = static_cast<int>(tag.size());
  const char16_t* t = tag.data();
  int i = 0;
  // A leading "<" or "<?" and then the tag name are skipped before attributes are read.
  if (i < n && t[i] == u'<') ++i;
  if (i < n && t[i] == u'?') ++i;
  while (i < n && !IsNameDelimiter(t[i])) ++i;  // the tag's own name
  while (i < n) {
    while (i < n && IsMarkupSpace(t[i])) ++i;
    const int nameStart = i;
    while (i < n && !IsMarkupSpace(t[i]) && t[i] != u'=' && t[i] != u'>' && t[i] != u'/' &&
           t[i] != u'?') {
      ++i;
    }
    const int nameEnd = i;
    while (i < n && IsMarkupSpace(t[i])) ++i;
    // An attribute without "=" keeps this empty range, so a match yields an empty view rather than
    // nullopt.
    int valueStart = i;
    int valueEnd = i;
    if (i < n && t[i] == u'=') {
      ++i;
      while (i < n && IsMarkupSpace(t[i])) ++i;
      if (i < n && (t[i] == u'"' || t[i] == u'\'')) {
        const char16_t quote = t[i++];
        valueStart = i;
        while (i < n && t[i] != quote) ++i;
        valueEnd = i;
        // An unclosed quote lets the value run to the end of the tag.
        if (i < n) ++i;
      } else {
        valueStart = i;
        while (i < n && !IsMarkupSpace(t[i]) && t[i] != u'>') ++i;
        valueEnd = i;
      }
    }
    const int nameLength = nameEnd - nameStart;
    // The first attribute whose name matches wins. The lengths are compared before the units.
    if (nameLength == static_cast<int>(name.size()) && nameLength > 0 &&
        NamesEqual(t + nameStart, name.data(), nameLength, ignoreCase)) {
      return tag.substr(valueStart, valueEnd - valueStart);
    }
    // Without this step, an empty name at a stray character would keep the loop from advancing.
    if (i == nameStart) ++i;  // a stray "/", "?" or ">": step over it
  }
  return std::nullopt;
}

}  // namespace velkaro
