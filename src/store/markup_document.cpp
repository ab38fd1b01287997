/*
 * Implements navigation and editing of the record tree over the document text. Each record holds a
 * start offset, a length and tag lengths, plus parent, first-child, next and prev links. Siblings
 * form a list whose first member's prev names the last one and whose last member's next is 0.
 * Record 0 stands for the document itself, so 0 can mean "none" in positions and return values.
 * Edits build their markup, splice the text, then call AdjustAfter so that every offset behind the
 * change stays true.
 */
#include "store/markup_document.h"

#include <vector>

#include "store/markup_tokenizer.h"

namespace velkaro {
namespace {

// Added after each inserted element unless kMarkupNoLineBreak is set; the record's own length
// leaves it out.
constexpr std::u16string_view kLineBreak = u"\r\n";

// A name the document can hold as a tag name without breaking its markup.
bool IsValidName(std::u16string_view name) {
  if (name.empty() || !StartsTagName(name[0])) return false;
  // The end tag "</name>" is the name plus 3 characters and must fit the record, so a 4-character
  // name needs a limit of at least 7.
  if (static_cast<int>(name.size()) + 3 > ElementRecord::kMaxEndTagLength) return false;
  for (char16_t c : name) {
    // A delimiter would cut the name short when TagName reads it back; ampersands and quotes are
    // refused as well.
    if (IsNameDelimiter(c) || c == u'&' || c == u'"' || c == u'\'') return false;
  }
  return true;
}

}  // namespace

MarkupDocument::MarkupDocument() {
  records_.reset(8);
}

bool MarkupDocument::CheckWellFormed() const {
  if (records_.empty()) return false;
  const ElementRecord& document = records_[0];
  // Record 0 is the document; its first child is the root, which must have no sibling after it.
  if (document.has(ElementRecord::kIllFormed) || document.firstChild == 0) return false;
  return records_[document.firstChild].next == 0;
}

void MarkupDocument::Rewind() {
  parentPos_ = 0;
  pos_ = 0;
  childPos_ = 0;
}

std::u16string_view MarkupDocument::TagName(int index) const {
  if (index == 0) return {};
  const ElementRecord& record = records_[index];
  const char16_t* t = text_.data();
  const int end = record.start + record.startTagLength();
  // Starts after the "<" and stops at the first delimiter or at the end of the start tag,
  // whichever comes first.
  int i = record.start + 1;
  while (i < end && !IsNameDelimiter(t[i])) ++i;
  return text_.view(record.start + 1, i - record.start - 1);
}

// The element's own name must equal the searched name; the searched name may
// go on only with one of " =/[]", so NAME never matches an element NAMES.
bool MarkupDocument::NameMatches(int index, std::u16string_view name) const {
  if (name.empty()) return true;
  const std::u16string_view own = TagName(index);
  // A searched name shorter than the element's own never matches: "NAME" fails here against NAMES,
  // while "NAMES" against NAME fails at the character check below.
  if (own.empty() || name.size() < own.size()) return false;
  if (!NamesEqual(own.data(), name.data(), static_cast<int>(own.size()), IgnoreCase()))
    return false;
  if (name.size() == own.size()) return true;
  const char16_t next = name[own.size()];
  return next == u' ' || next == u'=' || next == u'/' || next == u'[' || next == u']';
}

int MarkupDocument::FindSibling(int first, std::u16string_view name) const {
  for (int i = first; i != 0; i = records_[i].next) {
    if (NameMatches(i, name)) return i;
  }
  return 0;
}

bool MarkupDocument::SeekElement(std::u16string_view name) {
  // Without a current element the walk starts at the parent position's first child, otherwise just
  // after the current one, so repeated calls step through the siblings.
  const int first = pos_ != 0 ? records_[pos_].next : records_[parentPos_].firstChild;
  const int found = FindSibling(first, name);
  if (found == 0) return false;
  pos_ = found;
  parentPos_ = records_[found].parent;
  childPos_ = 0;
  return true;
}

bool MarkupDocument::SeekChild(std::u16string_view name) {
  if (pos_ == 0 && !SeekElement()) return false;
  const int first = childPos_ != 0 ? records_[childPos_].next : records_[pos_].firstChild;
  const int found = FindSibling(first, name);
  if (found == 0) return false;
  childPos_ = found;
  return true;
}

bool MarkupDocument::Descend() {
  if (pos_ == 0) return false;
  parentPos_ = pos_;
  // The child position becomes current under the new parent; when it is 0, the next SeekElement
  // starts at the first child and AppendElement appends last.
  pos_ = childPos_;
  childPos_ = 0;
  return true;
}

bool MarkupDocument::Ascend() {
  if (parentPos_ == 0) return false;
  // The element left becomes the child position, so a following SeekChild or AppendChild continues
  // after it.
  childPos_ = pos_;
  pos_ = parentPos_;
  parentPos_ = records_[pos_].parent;
  return true;
}

std::u16string MarkupDocument::ContentText(int index) const {
  if (index == 0) return {};
  const ElementRecord& record = records_[index];
  // An element with child elements has no text here; an empty content span gives empty text too.
  if (record.firstChild != 0) return {};
  const int start = record.contentStart();
  const int end = record.contentEnd();
  if (end <= start) return {};
  const std::u16string_view content = text_.view(start, end - start);
  if (content.find(u'<') == std::u16string_view::npos) return UnescapeText(content);

  // Mixed with comments, CDATA sections or processing instructions: join the
  // text pieces that hold more than white space and the CDATA contents.
  std::u16string out;
  MarkupTokenizer tokenizer(content.data(), static_cast<int>(content.size()));
  MarkupToken token;
  for (;;) {
    const int kind = tokenizer.Next(token);
    if (kind == kNodeEndOfDocument || (kind == kNodeError && token.unterminated)) break;
    const std::u16string_view piece = content.substr(token.start, token.length);
    if (kind == kNodeText) {
      AppendUnescaped(out, piece);
    } else if (kind == kNodeCdata && piece.size() >= 12 && piece.substr(0, 9) == u"<![CDATA[") {
      out.append(piece.substr(9, piece.size() - 12));
    }
  }
  return out;
}

std::u16string MarkupDocument::AttributeValue(std::u16string_view name) const {
  if (pos_ == 0) return {};
  const ElementRecord& record = records_[pos_];
  const auto value =
      FindAttribute(text_.view(record.start, record.startTagLength()), name, IgnoreCase());
  return value ? UnescapeText(*value) : std::u16string();
}

// Links record `index` as a child of `parent`, after sibling `after`, or as
// the last child when `after` is 0.
void MarkupDocument::Link(int index, int parent, int after) {
  ElementRecord& record = records_[index];
  ElementRecord& parentRecord = records_[parent];
  record.parent = parent;
  record.firstChild = 0;
  if (parentRecord.firstChild == 0) {
    parentRecord.firstChild = index;
    // A lone first child is its own prev, which keeps the rule that the first child's prev names
    // the last sibling.
    record.prev = index;
    record.next = 0;
    record.levelFlags |= ElementRecord::kFirstChild;
    return;
  }
  const int first = parentRecord.firstChild;
  // Without `after` the new record follows the last sibling, found through the first child's prev.
  const int prev = after != 0 ? after : records_[first].prev;
  record.prev = prev;
  record.next = records_[prev].next;
  records_[prev].next = index;
  if (record.next != 0) {
    records_[record.next].prev = index;
  } else {
    records_[first].prev = index;
  }
}

// After the text of element `index` changed length by `delta`: every later
// sibling of it and of its ancestors moves, and every ancestor grows.
void MarkupDocument::AdjustAfter(int index, int delta) {
  int node = index;
  for (;;) {
    // Shifts the later siblings at this level, then grows the parent and repeats one level up,
    // ending after record 0 has grown. The record at `index` is neither moved nor resized.
    // Inserting 17 characters under B under root A moves the later siblings of the new element and
    // of B by 17, and adds 17 to B, A and record 0.
    for (int s = records_[node].next; s != 0; s = records_[s].next) ShiftSubtree(s, delta);
    if (node == 0) break;
    const int parent = records_[node].parent;
    records_[parent].length += delta;
    node = parent;
  }
}

void MarkupDocument::ShiftSubtree(int index, int delta) {
  records_[index].start += delta;
  int node = records_[index].firstChild;
  while (node != 0) {
    records_[node].start += delta;
    if (records_[node].firstChild != 0) {
      node = records_[node].firstChild;
      continue;
    }
    while (node != index && records_[node].next == 0) node = records_[node].parent;
    if (node == index) break;
    node = records_[node].next;
  }
}

int MarkupDocument::InsertElement(int parent, int after, std::u16string_view name,
                                  std::u16string_view text, int flags) {
  // Each refusal comes before any record is allocated or text spliced, so a 0 return leaves the
  // document unchanged.
  if (!IsValidName(name)) return 0;
  const bool startTagOnly = (flags & kMarkupStartTagOnly) != 0;
  if (startTagOnly && !text.empty()) return 0;
  const int nameLength = static_cast<int>(name.size());

  std::u16string element;
  element.reserve(text.size() + 2 * name.size() + 16);
  int startTagLength;
  int endTagLength = 0;
  uint32_t flagBits = 0;
  element.append(u"<").append(name);
  // For name "PORT" and text "21" this builds "<PORT>21</PORT>": start tag 6, end tag 7, element
  // length 15, plus 2 for the line break.
  if (!text.empty()) {
    element.append(u">");
    startTagLength = nameLength + 2;
    if (flags & kMarkupCdata) {
      AppendCdata(element, text);
    } else {
      AppendEscaped(element, text, flags);
    }
    element.append(u"</").append(name).append(u">");
    endTagLength = nameLength + 3;
  } else if (startTagOnly) {
    element.append(u">");
    startTagLength = nameLength + 2;
  } else {
    // A self-closing element is all start tag: "<N/>" has start tag length 4, and "<N />" has 5.
    element.append((flags & kMarkupSpaceBeforeSlash) ? u" />" : u"/>");
    startTagLength = static_cast<int>(element.size());
    flagBits = ElementRecord::kEmptyElement;
  }
  const int elementLength = static_cast<int>(element.size());
  const std::u16string_view lineBreak = (flags & kMarkupNoLineBreak) ? u"" : kLineBreak;
  element.append(lineBreak);

  const int next = after != 0 ? records_[after].next : 0;
  // Only an element appended last under a self-closing parent needs the parent opened first.
  const bool openParent =
      next == 0 && parent != 0 && records_[parent].has(ElementRecord::kEmptyElement);
  if (openParent) {
    // "<P/>" becomes "<P>", a line break, the new element, then "</P>".
    const std::u16string_view parentName = TagName(parent);
    const int parentEndTag = static_cast<int>(parentName.size()) + 3;
    if (parentEndTag > ElementRecord::kMaxEndTagLength) return 0;
    const ElementRecord& p = records_[parent];
    const int slash = p.start + p.startTagLength() - 2;
    if (slash <= p.start || text_.data()[slash] != u'/') return 0;
    std::u16string replacement;
    replacement.reserve(element.size() + parentName.size() + 8);
    replacement.append(u">").append(lineBreak).append(element);
    replacement.append(u"</").append(parentName).append(u">");
    // For "<P/>" and a new "<C/>" with a CRLF, the 13 characters ">\r\n<C/>\r\n</P>" replace 2, so
    // delta is 11 and the parent grows from 4 to 15.
    const int delta = static_cast<int>(replacement.size()) - 2;

    const int index = records_.allocate();
    ElementRecord& parentRecord = records_[parent];
    text_.splice(slash, 2, replacement);
    parentRecord.setTagLengths(parentRecord.startTagLength() - 1, parentEndTag);
    parentRecord.length += delta;
    parentRecord.levelFlags &= ~ElementRecord::kEmptyElement;

    ElementRecord& record = records_[index];
    record.start = slash + 1 + static_cast<int>(lineBreak.size());
    record.length = elementLength;
    record.setTagLengths(startTagLength, endTagLength);
    record.levelFlags = flagBits;
    record.setLevel(parentRecord.level() + 1);
    Link(index, parent, 0);
    AdjustAfter(parent, delta);
    return index;
  }

  // Otherwise the element goes just before the next sibling, at the end of the text for a
  // top-level append, or at the parent's content end.
  int at;
  if (next != 0) {
    at = records_[next].start;
  } else if (parent == 0) {
    at = text_.size();
  } else {
    at = records_[parent].contentEnd();
  }
  const int index = records_.allocate();
  text_.splice(at, 0, element);
  ElementRecord& record = records_[index];
  record.start = at;
  record.length = elementLength;
  record.setTagLengths(startTagLength, endTagLength);
  record.levelFlags = flagBits;
  record.setLevel(records_[parent].level() + 1);
  Link(index, parent, after);
  // Everything after the insertion point moves by the full inserted size, line break included.
  AdjustAfter(index, static_cast<int>(element.size()));
  return index;
}

bool MarkupDocument::AppendElement(std::u16string_view name, std::u16string_view text, int flags) {
  // The new element's parent is the current element's parent, or the parent position when nothing
  // is current.
  const int parent = pos_ != 0 ? records_[pos_].parent : parentPos_;
  const int index = InsertElement(parent, pos_, name, text, flags);
  if (index == 0) return false;
  parentPos_ = parent;
  pos_ = index;
  childPos_ = 0;
  return true;
}

bool MarkupDocument::AppendChild(std::u16string_view name, std::u16string_view text, int flags) {
  if (pos_ == 0) return false;
  const int index = InsertElement(pos_, childPos_, name, text, flags);
  if (index == 0) return false;
  childPos_ = index;
  return true;
}

bool MarkupDocument::ReplaceChildText(std::u16string_view text, int flags) {
  if (childPos_ == 0) return false;
  ElementRecord& record = records_[childPos_];
  if (record.firstChild != 0) return false;
  const bool selfClosing = record.has(ElementRecord::kEmptyElement);
  // An element left without end tag (start tag only, or not ended in an
  // ill-formed file) has no place for text.
  if (!selfClosing && record.endTagLength() == 0) return false;

  std::u16string content;
  if (flags & kMarkupCdata) {
    AppendCdata(content, text);
  } else {
    AppendEscaped(content, text, flags);
  }
  int delta;
  // Empty text still opens the element; "<C/>" with "x" puts ">x</C>" in place of "/>", a delta of
  // 4 giving 8 characters.
  if (selfClosing) {
    // "<C/>" becomes "<C>", the text and "</C>" on one line.
    const std::u16string_view name = TagName(childPos_);
    const int endTag = static_cast<int>(name.size()) + 3;
    const int slash = record.start + record.startTagLength() - 2;
    if (endTag > ElementRecord::kMaxEndTagLength || slash <= record.start ||
        text_.data()[slash] != u'/') {
      return false;
    }
    std::u16string replacement;
    replacement.reserve(content.size() + name.size() + 4);
    replacement.append(u">").append(content).append(u"</").append(name).append(u">");
    delta = static_cast<int>(replacement.size()) - 2;
    text_.splice(slash, 2, replacement);
    record.setTagLengths(record.startTagLength() - 1, endTag);
    record.levelFlags &= ~ElementRecord::kEmptyElement;
  } else {
    const int start = record.contentStart();
    const int oldLength = record.contentEnd() - start;
    delta = static_cast<int>(content.size()) - oldLength;
    text_.splice(start, oldLength, content);
  }
  record.length += delta;
  AdjustAfter(childPos_, delta);
  return true;
}

bool MarkupDocument::DeleteElement() {
  if (pos_ == 0) return false;
  const int index = pos_;
  const ElementRecord record = records_[index];
  // Later offsets and ancestor lengths are adjusted while the old start and length are known, then
  // the element's characters are cut.
  AdjustAfter(index, -record.length);
  text_.splice(record.start, record.length, {});

  // Unlink from the circular sibling list.
  ElementRecord& parent = records_[record.parent];
  const int first = parent.firstChild;
  int newCurrent = 0;
  // Removing the first child hands the first-child flag and the link to the last sibling to the
  // next one; with no next the parent is left childless and nothing becomes current.
  if (index == first) {
    parent.firstChild = record.next;
    if (record.next != 0) {
      records_[record.next].prev = record.prev;
      records_[record.next].levelFlags |= ElementRecord::kFirstChild;
    }
  } else {
    // If the removed element was last, the first child's prev must name the new last one.
    newCurrent = record.prev;
    records_[record.prev].next = record.next;
    if (record.next != 0) {
      records_[record.next].prev = record.prev;
    } else {
      records_[first].prev = record.prev;
    }
  }

  // The whole subtree goes to the free list.
  std::vector<int> pending{index};
  while (!pending.empty()) {
    const int node = pending.back();
    pending.pop_back();
    for (int c = records_[node].firstChild; c != 0; c = records_[c].next) pending.push_back(c);
    records_.release(node);
  }
  // The parent position is kept, so the next SeekElement continues after the new current element,
  // or at the first child when none is current.
  pos_ = newCurrent;
  childPos_ = 0;
  return true;
}

}  // namespace velkaro
