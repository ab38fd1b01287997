// MarkupDocument on file bytes in each encoding it reads: UTF-8 with or
// without declaration, a declared legacy code page, UTF-16 in both byte
// orders with and without byte order mark. The first input byte picks the
// encoding and the edits; the rest is the document (turned into that
// encoding) followed by the edit arguments.
//
// Properties: saving and loading again gives the same text and the same
// well-formedness; in a well-formed document every edit (a child, a sibling,
// new child text, a deletion) keeps it well-formed, and a fresh parse of the
// edited text sees exactly the tree the edited document holds, new texts
// included.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/codepage.h"
#include "store/markup_document.h"
#include "store/markup_utf8.h"

namespace {

using velkaro::MarkupDocument;
using velkaro::fuzz::shown;

struct Node {
  int depth;
  std::u16string name;
  std::u16string text;
  bool operator==(const Node&) const = default;
};

// The tree as the document's own navigation shows it, depth first.
std::vector<Node> treeOf(MarkupDocument& doc) {
  std::vector<Node> nodes;
  doc.Rewind();
  int depth = 0;
  for (int guard = 0; guard < 1'000'000; ++guard) {
    if (doc.SeekElement()) {
      nodes.push_back({depth, doc.ElementName(), doc.ElementText()});
      doc.Descend();
      ++depth;
    } else if (doc.Ascend()) {
      --depth;
    } else {
      return nodes;
    }
  }
  FUZZ_CHECK(false, "navigation does not end");
}

// Makes the `index`-th element (depth first) current; returns its depth, or
// -1 when there are fewer elements.
int seekElement(MarkupDocument& doc, std::size_t index) {
  doc.Rewind();
  int depth = 0;
  std::size_t seen = 0;
  for (int guard = 0; guard < 1'000'000; ++guard) {
    if (doc.SeekElement()) {
      if (seen++ == index) return depth;
      doc.Descend();
      ++depth;
    } else if (doc.Ascend()) {
      --depth;
    } else {
      return -1;
    }
  }
  return -1;
}

std::string treeText(const std::vector<Node>& nodes) {
  std::string out;
  for (const Node& n : nodes) {
    out += "\n    " + std::string(static_cast<std::size_t>(n.depth) * 2, ' ') + shown(n.name) +
           " = \"" + shown(n.text) + "\"";
  }
  return out;
}

// The edited document against a fresh parse of its text.
void checkAgainstFreshParse(MarkupDocument& doc, const char* edit) {
  const std::u16string text(doc.Text());
  MarkupDocument fresh;
  const bool freshWellFormed = fresh.ReplaceText(text);
  const std::string context = std::string("after ") + edit + ": " + shown(text);
  FUZZ_CHECK(doc.CheckWellFormed(), context);
  FUZZ_CHECK(freshWellFormed, context + "\n  " + shown(fresh.ResultText()));
  const std::vector<Node> edited = treeOf(doc);
  const std::vector<Node> parsed = treeOf(fresh);
  FUZZ_CHECK(edited == parsed,
             context + "\n  edited:" + treeText(edited) + "\n  parsed:" + treeText(parsed));
}

std::string utf16Bytes(std::u16string_view text, bool bigEndian, bool bom) {
  std::string out;
  if (bom) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// The file bytes for the chosen encoding.
std::string encodeFile(int encoding, const std::string& raw) {
  std::u16string text(raw.size(), u'\0');
  text.resize(velkaro::DecodeUtf8(raw, text.data()));
  switch (encoding) {
    case 0: return raw;  // as it is: declaration or sniffing decides
    case 1: return utf16Bytes(text, false, true);
    case 2: return utf16Bytes(text, true, true);
    case 3: return utf16Bytes(u"<" + text, false, false);  // sniffed by the first "<"
    case 4: return utf16Bytes(u"<" + text, true, false);
    case 5:
      return "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>\r\n" +
             velkaro::toNarrow(text, velkaro::CodePage::Ansi);
    default: return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + raw;
  }
}

void checkSaveAndLoad(MarkupDocument& doc, const velkaro::fuzz::ScratchFolder& scratch) {
  const std::filesystem::path file = scratch.path() / "doc.xml";
  const std::u16string before(doc.Text());
  const bool wellFormed = doc.CheckWellFormed();
  FUZZ_CHECK(doc.SaveToFile(file), shown(doc.ResultText()));
  // A legacy code page cannot hold every character; such a save says so.
  if (doc.ResultText().find(u"chars lost") != std::u16string::npos) return;
  // U+0000 is no XML character: after a "<" it makes the saved bytes look
  // like UTF-16, which is how they are then read.
  if (before.find(u'\0') != std::u16string::npos) return;
  MarkupDocument again;
  const bool againWellFormed = again.LoadFromFile(file);
  const std::u16string after(again.Text());
  const std::u16string expected = velkaro::fuzz::withPairedSurrogates(before);
  FUZZ_CHECK(after == expected, "saved " + shown(before) + "\n  loaded " + shown(after));
  if (expected == before) FUZZ_CHECK(againWellFormed == wellFormed, shown(before));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velkaro::fuzz::ScratchFolder scratch("markup");
  FuzzedDataProvider input(data, size);
  const int encoding = input.ConsumeIntegralInRange(0, 6);
  const std::string file = encodeFile(encoding, input.ConsumeRandomLengthString(16 * 1024));

  MarkupDocument doc;
  doc.LoadFromBytes(file);
  checkSaveAndLoad(doc, scratch);
  if (!doc.CheckWellFormed()) return 0;
  {
    MarkupDocument fresh;
    FUZZ_CHECK(fresh.ReplaceText(doc.Text()), shown(doc.Text()));
    FUZZ_CHECK(treeOf(doc) == treeOf(fresh), shown(doc.Text()));
  }

  static constexpr int kFlagChoices[] = {0,
                                         velkaro::kMarkupCdata,
                                         velkaro::kMarkupNoLineBreak,
                                         velkaro::kMarkupSpaceBeforeSlash,
                                         velkaro::kMarkupEscapeQuotes,
                                         velkaro::kMarkupKeepReferences};
  for (int round = 0; round < 4 && input.remaining_bytes() > 0; ++round) {
    const int op = input.ConsumeIntegralInRange(0, 3);
    const std::size_t target = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    const int flags = kFlagChoices[input.ConsumeIntegralInRange<std::size_t>(0, 5)];
    std::u16string name = velkaro::fromUtf8(input.ConsumeRandomLengthString(8));
    if (input.ConsumeBool()) name = u"ITEM";
    const std::u16string text = velkaro::fromUtf8(input.ConsumeRandomLengthString(64));
    // References are copied as they stand with this flag, so they read back
    // as their characters, not as the text given.
    const bool textReadsBack = (flags & velkaro::kMarkupKeepReferences) == 0;

    const int depth = seekElement(doc, target);
    if (depth < 0) continue;
    // What the edit reports is read before the tree walk moves the positions.
    switch (op) {
      case 0: {
        if (!doc.AppendChild(name, text, flags)) continue;
        const std::u16string childText = doc.ChildText(), childName = doc.ChildName();
        checkAgainstFreshParse(doc, "AppendChild");
        if (textReadsBack) FUZZ_CHECK(childText == text, shown(childText));
        FUZZ_CHECK(childName == name, shown(childName));
        break;
      }
      case 1: {
        if (depth == 0 || !doc.AppendElement(name, text, flags)) continue;  // one root only
        const std::u16string elementText = doc.ElementText();
        checkAgainstFreshParse(doc, "AppendElement");
        if (textReadsBack) FUZZ_CHECK(elementText == text, shown(elementText));
        break;
      }
      case 2: {
        if (!doc.SeekChild() || !doc.ReplaceChildText(text, flags)) continue;
        const std::u16string childText = doc.ChildText();
        checkAgainstFreshParse(doc, "ReplaceChildText");
        if (textReadsBack) FUZZ_CHECK(childText == text, shown(childText));
        break;
      }
      default:
        if (depth == 0 || !doc.DeleteElement()) continue;
        checkAgainstFreshParse(doc, "DeleteElement");
        break;
    }
  }
  checkSaveAndLoad(doc, scratch);
  return 0;
}
