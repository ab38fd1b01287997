/*
 * Writes directory-listing entries as the XML-like text of a cache file and decodes escaped text
 * back. CacheItemWriter appends to a caller-owned string: the constructor opens an ITEM element
 * and writes its PATH, each add writes a FOLDER flag and the NAME, SIZE, DATE and ATTR elements,
 * and finish closes the item. Each add records where its texts landed, as offsets from the item's
 * start, so a reader can find a field without parsing. The calls go constructor, any number of
 * adds, then finish once. appendEscapedUtf8 and decodeCacheText convert between UTF-16 and UTF-8,
 * escaping only '<', '&' and '>'.
 */
#include "store/cache_item_text.h"

#include <cstring>

namespace velkaro {
namespace {

constexpr CacheItemWriter::Tag kPathTag{"<PATH>", "</PATH>\r\n", "<PATH/>\r\n"};
constexpr CacheItemWriter::Tag kNameTag{"<NAME>", "</NAME>\r\n", "<NAME/>\r\n"};
constexpr CacheItemWriter::Tag kSizeTag{"<SIZE>", "</SIZE>\r\n", "<SIZE/>\r\n"};
constexpr CacheItemWriter::Tag kDateTag{"<DATE>", "</DATE>\r\n", "<DATE/>\r\n"};
constexpr CacheItemWriter::Tag kAttrTag{"<ATTR>", "</ATTR>\r\n", "<ATTR/>\r\n"};

}  // namespace

void appendEscapedUtf8(std::string& out, std::u16string_view text) {
  const size_t n = text.size();
  const size_t old = out.size();
  // Room for the worst case ("&amp;" for one unit), written through a pointer
  // and cut back afterwards: much cheaper than growing byte by byte.
  out.resize(old + 5 * n);
  char* o = out.data() + old;
  for (size_t i = 0; i < n; ++i) {
    // A char32_t holds the surrogate arithmetic below without overflow.
    char32_t c = text[i];
    if (c < 0x80) {
      switch (c) {
        case u'<': std::memcpy(o, "&lt;", 4), o += 4; break;
        case u'&': std::memcpy(o, "&amp;", 5), o += 5; break;
        case u'>': std::memcpy(o, "&gt;", 4), o += 4; break;
        default: *o++ = static_cast<char>(c);
      }
      continue;
    }
    if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
        *o++ = static_cast<char>(0xF0 | (c >> 18));
        *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
        continue;
      }
      // A lone surrogate of either kind is written as U+FFFD in three bytes.
      c = 0xFFFD;
    }
    *o++ = static_cast<char>(0xE0 | (c >> 12));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  // Shrinks back to the bytes actually written.
  out.resize(static_cast<size_t>(o - out.data()));
}

std::u16string decodeCacheText(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = b[i];
    if (c == '&') {
      const std::string_view rest = bytes.substr(i);
      // Only these three entities are known; any other '&' is kept as is, so "&quot;" decodes to
      // "&quot;".
      if (rest.starts_with("&lt;")) {
        out.push_back(u'<');
        i += 4;
      } else if (rest.starts_with("&gt;")) {
        out.push_back(u'>');
        i += 4;
      } else if (rest.starts_with("&amp;")) {
        out.push_back(u'&');
        i += 5;
      } else {
        out.push_back(u'&');
        ++i;
      }
      continue;
    }
    if (c < 0x80) {
      out.push_back(c);
      ++i;
    } else if (c < 0xE0 && i + 1 < n) {
      out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (b[i + 1] & 0x3F)));
      i += 2;
    } else if (c < 0xF0 && i + 2 < n) {
      out.push_back(
          static_cast<char16_t>(((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F)));
      i += 3;
    } else if (i + 3 < n) {
      const char32_t cp = (((c & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) |
                           ((b[i + 2] & 0x3F) << 6) | (b[i + 3] & 0x3F)) -
                          0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      i += 4;
    } else {
      // Cut off: the writer never produces this.
      out.push_back(u'\uFFFD');
      break;
    }
  }
  return out;
}

CacheItemWriter::CacheItemWriter(std::string& out, std::u16string_view path)
    : out_(out), start_(out.size()) {
  out_.append("<ITEM>\r\n");
  element(kPathTag, path, false);
}

CacheTextRange CacheItemWriter::element(const Tag& tag, std::u16string_view text, bool emptyForm) {
  // Only SIZE and ATTR ask for the empty form. An empty NAME or DATE still gets open and close
  // tags and a zero-length range.
  if (text.empty() && emptyForm) {
    out_.append(tag.empty);
    // The offset of an empty element points just past its empty tag, with length 0.
    return {static_cast<std::uint32_t>(out_.size() - start_), 0};
  }
  out_.append(tag.open);
  const size_t begin = out_.size();
  appendEscapedUtf8(out_, text);
  const size_t end = out_.size();
  out_.append(tag.close);
  // For an item starting at offset 0, "<ITEM>\r\n" takes 8 bytes and "<PATH>" 6 more, so the path
  // text begins at offset 14.
  return {static_cast<std::uint32_t>(begin - start_), static_cast<std::uint32_t>(end - begin)};
}

void CacheItemWriter::add(bool folder, std::u16string_view name, std::u16string_view size,
                          std::u16string_view date, std::u16string_view attr) {
  CacheEntryRef ref;
  ref.folder = folder;
  out_.append(folder ? "<FOLDER>1</FOLDER>\r\n" : "<FOLDER>0</FOLDER>\r\n");
  ref.name = element(kNameTag, name, false);
  ref.size = element(kSizeTag, size, true);
  ref.date = element(kDateTag, date, false);
  ref.attr = element(kAttrTag, attr, true);
  refs_.push_back(ref);
}

std::vector<CacheEntryRef> CacheItemWriter::finish() {
  out_.append("</ITEM>\r\n");
  // refs_ is moved out, so each item's ranges are handed over once.
  return std::move(refs_);
}

}  // namespace velkaro
