#pragma once
// The text of one ITEM of a folder-cache file, written straight as UTF-8 in
// exactly the layout the markup document gives it when the ITEM is built
// element by element (PATH, then FOLDER, NAME, SIZE, DATE, ATTR per row, one
// element per line, "\r\n" after each, "<", "&", ">" escaped):
//
//   <ITEM>\r\n<PATH>/pub</PATH>\r\n<FOLDER>0</FOLDER>\r\n<NAME>a.txt</NAME>\r\n
//   <SIZE>1,024</SIZE>\r\n<DATE>2024-01-02</DATE>\r\n<ATTR/>\r\n</ITEM>\r\n
//
// PATH, NAME and DATE are always written with start and end tag; an empty
// SIZE or ATTR is written as an empty element.
//
// While writing, the writer notes where each row's texts are, so the cache
// reads a listing back by decoding those byte ranges, without parsing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// A byte range inside one ITEM's text, relative to the ITEM's "<".
struct CacheTextRange {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct CacheEntryRef {
  CacheTextRange name, size, date, attr;
  bool folder = false;
};

class CacheItemWriter {
 public:
  // Starts the ITEM at the end of `out` and writes its PATH.
  CacheItemWriter(std::string& out, std::u16string_view path);
  // One row: FOLDER ("1" or "0"), NAME, SIZE, DATE, ATTR.
  void add(bool folder, std::u16string_view name, std::u16string_view size,
           std::u16string_view date, std::u16string_view attr);
  // Writes the end tag and its line break; returns where the rows' texts are.
  std::vector<CacheEntryRef> finish();

  // An element's start tag, its end tag with the line break, and its empty form.
  struct Tag {
    std::string_view open, close, empty;
  };

 private:
  CacheTextRange element(const Tag& tag, std::u16string_view text, bool emptyForm);

  std::string& out_;
  size_t start_;
  std::vector<CacheEntryRef> refs_;
};

// Escapes "<", "&" and ">" and appends the text as UTF-8 (an unpaired
// surrogate becomes U+FFFD, as in every document save).
void appendEscapedUtf8(std::string& out, std::u16string_view text);

// The inverse for text the writer produced: UTF-8 to UTF-16 with "&lt;",
// "&amp;" and "&gt;" replaced.
std::u16string decodeCacheText(std::string_view escapedUtf8);

}  // namespace velkaro
