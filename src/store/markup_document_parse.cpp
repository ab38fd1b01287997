// Building the element records from the document text.
#include <climits>
#include <string>
#include <vector>

#include "store/markup_document.h"
#include "store/markup_tokenizer.h"

namespace velkaro {
namespace {

// One entry of the stack of elements whose end tag has not been read yet: the record index and
// where the name lies in the text.
struct OpenElement {
  int index;
  int nameStart;
  int nameLength;
};

void AppendAscii(std::u16string& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

void AppendNumber(std::u16string& out, int value) {
  AppendAscii(out, std::to_string(value));
}

// Collects the parse errors; only the first message is kept.
class ParseErrors {
 public:
  explicit ParseErrors(ElementTable& records) : records_(records) {}

  // Stays true until the first message text is written, so later errors still mark records but add
  // no text.
  bool wanted() const { return message_.empty(); }
  std::u16string& message() { return message_; }

  // Marks the document ill-formed and `element` (0 = none) as holding an error.
  void mark(int element) {
    // Record 0 stands for the whole document.
    records_[0].levelFlags |= ElementRecord::kIllFormed;
    if (element != 0) records_[element].levelFlags |= ElementRecord::kHasError;
  }

 private:
  ElementTable& records_;
  std::u16string message_;
};

// Reads the tokens once and links each start tag in as the last child of the innermost open
// element. Unclosed elements stay on open_, and end tags are matched against it.
class Parser {
 public:
  Parser(const char16_t* text, int length, bool ignoreCase, ElementTable& records)
      : text_(text), length_(length), ignoreCase_(ignoreCase), records_(records), errors_(records) {
    open_.reserve(6);
  }

  std::u16string Run();

 private:
  void StartTag(const MarkupToken& token);
  void EndTag(const MarkupToken& token);
  int MatchOpen(const MarkupToken& token) const;
  void CloseNotEnded(size_t from);
  void Push(const OpenElement& element) {
    if (open_.size() == open_.capacity()) open_.reserve(open_.capacity() * 2 + 6);
    open_.push_back(element);
  }
  // This returns 0 when nothing is open, so a top-level element becomes a child of the document
  // record.
  int Innermost() const { return open_.empty() ? 0 : open_.back().index; }
  std::u16string_view Name(int start, int length) const {
    return {text_ + start, static_cast<size_t>(length)};
  }
  void AppendName(std::u16string& out, int start, int length) const {
    out.append(Name(start, length < 50 ? length : 50));
  }

  const char16_t* text_;
  int length_;
  bool ignoreCase_;
  ElementTable& records_;
  ParseErrors errors_;
  std::vector<OpenElement> open_;
  bool moved_ = false;  // elements were re-parented, so levels must be recomputed
};

std::u16string Parser::Run() {
  MarkupTokenizer tokenizer(text_, length_);
  MarkupToken token;
  for (;;) {
    const int kind = tokenizer.Next(token, false);
    if (kind == kNodeElement) {
      StartTag(token);
    } else if (kind == kNodeEndTag) {
      EndTag(token);
    } else if (kind == kNodeError) {
      // A tokenizer error is marked on the innermost open element, or only on the document when
      // none is open.
      if (errors_.wanted()) AppendAscii(errors_.message(), MarkupTokenizer::ErrorMessage(token));
      errors_.mark(Innermost());
    } else if (kind == kNodeEndOfDocument) {
      break;
    }
  }

  // Only the innermost unclosed element is named. Closing all of them outermost first leaves every
  // element they held as a child of the document record.
  if (!open_.empty()) {
    const OpenElement& innermost = open_.back();
    if (errors_.wanted()) {
      std::u16string& m = errors_.message();
      m.append(u"Element '");
      AppendName(m, innermost.nameStart, innermost.nameLength);
      m.append(u"' at offset ");
      AppendNumber(m, records_[innermost.index].start);
      m.append(u" not ended");
    }
    errors_.mark(0);
    CloseNotEnded(0);
  }

  if (moved_) {
    // Parents were allocated before their children, so one pass in index order
    // sees every parent's level before its children need it.
    for (int i = 1; i < records_.used(); ++i) {
      ElementRecord& record = records_[i];
      record.setLevel(records_[record.parent].level() + 1);
    }
  }

  // These checks run only when no earlier error left a message. For example, "<a/><b/>" gives root
  // a with next b, so it reports a sibling.
  const int root = records_[0].firstChild;
  if (errors_.wanted()) {
    if (length_ == 0) {
      errors_.message() = u"Empty document";
    } else if (root == 0) {
      errors_.message() = u"No root element";
    } else if (records_[root].next != 0) {
      errors_.message() = u"Root element has sibling";
    }
  }
  return std::move(errors_.message());
}

void Parser::StartTag(const MarkupToken& token) {
  const int parent = Innermost();
  const int index = records_.allocate();
  // The references are taken only after allocate(), because growing the table can replace the last
  // page.
  ElementRecord& record = records_[index];
  ElementRecord& parentRecord = records_[parent];
  record.start = token.start;
  record.length = token.length;
  // The whole token counts as start tag, and the end tag length stays 0 until an end tag matches.
  record.setTagLengths(token.length, 0);
  record.parent = parent;
  record.firstChild = 0;
  record.next = 0;
  uint32_t flags = static_cast<uint32_t>(parentRecord.level() + 1) & ElementRecord::kLevelMask;
  // A first child points prev at itself. With children 5 and 7 and new index 9, record 9 gets prev
  // 7, record 7 gets next 9, and record 5's prev becomes 9.
  if (parentRecord.firstChild == 0) {
    parentRecord.firstChild = index;
    record.prev = index;
    flags |= ElementRecord::kFirstChild;
  } else {
    ElementRecord& first = records_[parentRecord.firstChild];
    record.prev = first.prev;
    records_[first.prev].next = index;
    first.prev = index;
  }
  // A self-closing element is never pushed, so no end tag can match it.
  if (token.emptyElement) {
    flags |= ElementRecord::kEmptyElement;
  } else {
    Push({index, token.nameStart, token.nameLength});
  }
  // The flags are assigned whole because allocate() does not clear an unused record.
  record.levelFlags = flags;
}

// Index into open_ of the element the end tag closes, innermost first; -1
// when no open element has its name.
int Parser::MatchOpen(const MarkupToken& token) const {
  // An end tag too long for the 10-bit end tag field is reported as unmatched.
  if (token.length > ElementRecord::kMaxEndTagLength) return -1;  // cannot be recorded
  // Because the search starts at the top, "<a><a></a>" closes the inner a.
  for (int i = static_cast<int>(open_.size()) - 1; i >= 0; --i) {
    const OpenElement& element = open_[i];
    if (element.nameLength == token.nameLength &&
        NamesEqual(text_ + element.nameStart, text_ + token.nameStart, token.nameLength,
                   ignoreCase_)) {
      return i;
    }
  }
  return -1;
}

void Parser::EndTag(const MarkupToken& token) {
  const int match = MatchOpen(token);
  // An unmatched end tag is reported and skipped, and the open elements stay open.
  if (match < 0) {
    if (errors_.wanted()) {
      std::u16string& m = errors_.message();
      m.append(u"No start tag for end tag '");
      AppendName(m, token.nameStart, token.nameLength);
      m.append(u"' at offset ");
      AppendNumber(m, token.start);
    }
    errors_.mark(Innermost());
    return;
  }
  const OpenElement matched = open_[match];
  // Open elements inside the matched one, such as b in "<a><b></a>", are closed as not ended, and
  // the error is marked on a.
  if (match + 1 < static_cast<int>(open_.size())) {
    const OpenElement& innermost = open_.back();
    if (errors_.wanted()) {
      std::u16string& m = errors_.message();
      m.append(u"End tag '");
      AppendName(m, token.nameStart, token.nameLength);
      m.append(u"' at offset ");
      AppendNumber(m, token.start);
      // The start tag's name is written as this program always has: after a
      // literal ".50" and not shortened.
      m.append(u" does not match start tag '.50");
      m.append(Name(innermost.nameStart, innermost.nameLength));
      m.append(u"' at offset ");
      AppendNumber(m, records_[innermost.index].start);
    }
    errors_.mark(matched.index);
    CloseNotEnded(match + 1);
  }
  ElementRecord& record = records_[matched.index];
  record.length = token.start + token.length - record.start;
  record.setTagLengths(record.startTagLength(), token.length);
  open_.resize(match);
}

// Closes open_[from..] as not ended: each record shrinks to its start tag and
// its children move up to its parent, right after it. Working outermost first
// moves every child once, however deep the unclosed nesting.
void Parser::CloseNotEnded(size_t from) {
  // For "<a><b><c/></a>", b shrinks to its start tag and c follows it as a's child. The level of c
  // is fixed in Run because moved_ is set.
  for (size_t i = from; i < open_.size(); ++i) {
    const int index = open_[i].index;
    ElementRecord& record = records_[index];
    record.length = record.startTagLength();
    record.setTagLengths(record.startTagLength(), 0);
    record.levelFlags |= ElementRecord::kHasError;
    const int first = record.firstChild;
    if (first == 0) continue;
    const int parent = record.parent;
    const int last = records_[first].prev;
    for (int c = first; c != 0; c = records_[c].next) records_[c].parent = parent;
    // The first child now follows the closed element, so it loses the first-child flag.
    records_[first].levelFlags &= ~ElementRecord::kFirstChild;
    // The element is its parent's last child, so its children become the last ones.
    record.next = first;
    records_[first].prev = index;
    // When the closed element is itself the first child, this line rewrites its own prev.
    records_[records_[parent].firstChild].prev = last;
    record.firstChild = 0;
    moved_ = true;
  }
  open_.resize(from);
}

}  // namespace

bool MarkupDocument::ReplaceText(std::u16string_view text) {
  // result_ is cleared first so that only a parse error, which Parse appends, can be left in it.
  result_.clear();
  if (text.size() > static_cast<size_t>(INT_MAX) / 2) {
    result_ = u"Document too large";
    return false;
  }
  text_.assign(text);
  guessedEncoding_ = false;
  Parse();
  return CheckWellFormed();
}

void MarkupDocument::Parse() {
  const int length = text_.size();
  // There is room for one record per 64 units plus 8, so 6400 units start with 108 records.
  records_.reset(length / 64 + 8);
  records_[0].length = length;
  Rewind();
  Parser parser(text_.data(), length, IgnoreCase(), records_);
  const std::u16string message = parser.Run();
  if (!message.empty()) {
    // A parse error is joined with ", " to any earlier result, such as the byte count written by
    // LoadFromBytes.
    if (!result_.empty()) result_.append(u", ");
    result_.append(message);
  }
}

}  // namespace velkaro
