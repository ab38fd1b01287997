#include "platform/ini_file.h"

#include <climits>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/case_fold.h"
#include "platform/codepage.h"
#include "platform/file_aside.h"

namespace velkaro {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Reads and writes in this process are serialised, so that two writers of the
// same file cannot lose each other's keys between read and rename.
std::mutex g_iniMutex;

// '\n' only ever ends a line; counting it lets a whole raw line be tested for blankness.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool isBlank16(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::u16string_view trim16(std::u16string_view s) {
  while (!s.empty() && isBlank16(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank16(s.back())) s.remove_suffix(1);
  return s;
}

bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

bool hasLineBreakOrNul(std::u16string_view s) {
  return s.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

// The file as a list of lines, each kept with its own line end so that the
// lines a write does not touch come out byte for byte as they went in.
class IniDocument {
 public:
  explicit IniDocument(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
      size_t end = bytes.find('\n', pos);
      end = (end == std::string_view::npos) ? bytes.size() : end + 1;
      addParsedLine(std::string(bytes.substr(pos, end - pos)));
      pos = end;
    }
    if (!lines_.empty() && lines_.front().raw.size() >= 2 &&
        lines_.front().raw.compare(lines_.front().raw.size() - 2, 2, "\r\n") == 0) {
      newline_ = "\r\n";
    }
  }

  std::optional<std::u16string> get(std::u16string_view section, std::u16string_view key) const {
    const auto range = findSection(section);
    if (!range) return std::nullopt;
    const auto index = findKey(*range, key);
    if (!index) return std::nullopt;
    return fromUtf8(lines_[*index].value);
  }

  // `section` and `key` are already trimmed and checked.
  void set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    auto range = findSection(section);
    if (!range) {
      terminateLastLine();
      if (!lines_.empty() && !trim(lines_.back().raw).empty()) addParsedLine(newline_);
      addParsedLine("[" + toUtf8(section) + "]" + newline_);
      range = SectionRange{lines_.size(), lines_.size()};
    }
    if (const auto index = findKey(*range, key)) {
      Line& line = lines_[*index];
      const bool hasEnd = !line.raw.empty() && line.raw.back() == '\n';
      line = parseLine(line.name + "=" + toUtf8(value) + (hasEnd ? newline_ : ""));
      return;
    }
    // After the last non-blank line of the section, so a blank line that
    // separates it from the next section stays where it is.
    size_t insertAt = range->first;
    for (size_t i = range->first; i < range->last; ++i) {
      if (!trim(lines_[i].raw).empty()) insertAt = i + 1;
    }
    if (insertAt == lines_.size()) terminateLastLine();
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  parseLine(toUtf8(key) + "=" + toUtf8(value) + newline_));
  }

  std::string bytes() const {
    std::string out;
    for (const Line& line : lines_) out += line.raw;
    return out;
  }

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string raw;  // as in the file, line end included
    Kind kind = Kind::Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
  };
  // Lines [first, last) after a section header, up to the next header.
  struct SectionRange {
    size_t first;
    size_t last;
  };

  Line parseLine(std::string raw) const {
    Line line;
    line.raw = std::move(raw);
    std::string_view text = line.raw;
    if (lines_.empty() && text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
      text.remove_prefix(kUtf8Bom.size());
    }
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    text = trim(text);
    if (text.empty() || text.front() == ';') return line;
    if (text.front() == '[') {
      const size_t close = text.find(']');
      line.kind = Kind::Section;
      line.name =
          std::string(trim(text.substr(1, close == std::string_view::npos ? close : close - 1)));
      return line;
    }
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return line;
    const std::string_view name = trim(text.substr(0, eq));
    if (name.empty()) return line;
    line.kind = Kind::Key;
    line.name = std::string(name);
    line.value = std::string(trim(text.substr(eq + 1)));
    return line;
  }

  void addParsedLine(std::string raw) { lines_.push_back(parseLine(std::move(raw))); }

  void terminateLastLine() {
    if (!lines_.empty() && (lines_.back().raw.empty() || lines_.back().raw.back() != '\n')) {
      lines_.back().raw += newline_;
    }
  }

  std::optional<SectionRange> findSection(std::u16string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].kind != Kind::Section || !sameName(fromUtf8(lines_[i].name), section)) continue;
      size_t end = i + 1;
      while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
      return SectionRange{i + 1, end};
    }
    return std::nullopt;
  }

  std::optional<size_t> findKey(SectionRange range, std::u16string_view key) const {
    for (size_t i = range.first; i < range.last; ++i) {
      if (lines_[i].kind == Kind::Key && sameName(fromUtf8(lines_[i].name), key)) return i;
    }
    return std::nullopt;
  }

  std::vector<Line> lines_;
  std::string newline_ = "\n";
};

// The file's text as the UTF-8 the document works on. A settings file carried
// over from Windows may be UTF-16 (with a byte order mark) or in the ANSI code
// page; either is converted here, and the first write stores the whole file
// as UTF-8. Text that is neither (UTF-8 with a stray byte) reads its bad
// bytes as U+FFFD, and the first write stores it so, keeping the original
// beside it: a file left with its odd bytes could, after an edit, happen to be
// exact ANSI text, and then every line, the one just written included, would
// read in the ANSI code page.
struct IniText {
  std::string utf8;
  bool converted = false;  // not the file's own bytes
  bool lossy = false;      // the conversion could not keep every unit
};

IniText decodeIniBytes(std::string bytes) {
  IniText text;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const bool littleEndian = bytes.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE;
  const bool bigEndian = bytes.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF;
  if (littleEndian || bigEndian) {
    std::u16string wide((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
      const unsigned first = b[2 + 2 * i];
      const unsigned second = b[3 + 2 * i];
      wide[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : first | (second << 8));
    }
    text.utf8 = toNarrow(wide, CodePage::Utf8, &text.lossy);
    text.lossy = text.lossy || bytes.size() % 2 != 0;
    text.converted = true;
    return text;
  }
  bool invalid = false;
  toWide(bytes, CodePage::Utf8, &invalid);
  if (invalid) {
    // The ANSI code page only when it reads every byte and gives them back.
    if (const auto ansi = toWideExact(bytes, CodePage::Ansi)) {
      text.utf8 = toUtf8(*ansi);
      text.converted = true;
      return text;
    }
  }
  if (invalid) {
    text.utf8 = toUtf8(toWide(bytes, CodePage::Utf8));
    text.converted = true;
    text.lossy = true;
    return text;
  }
  text.utf8 = std::move(bytes);
  return text;
}

bool validSection(std::u16string_view section) {
  return !section.empty() && !hasLineBreakOrNul(section) &&
         section.find(u']') == std::u16string_view::npos;
}

bool validKey(std::u16string_view key) {
  return !key.empty() && !hasLineBreakOrNul(key) && key.find(u'=') == std::u16string_view::npos &&
         key.front() != u'[' && key.front() != u';';
}

std::optional<std::u16string> lookUp(const std::string& path, std::u16string_view section,
                                     std::u16string_view key) {
  std::string bytes;
  {
    std::lock_guard lock(g_iniMutex);
    if (readWholeFile(path, &bytes) != ReadStatus::Ok) return std::nullopt;
  }
  return IniDocument(decodeIniBytes(std::move(bytes)).utf8).get(trim16(section), trim16(key));
}

}  // namespace

int iniParseInt(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank16(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - u'0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1)
      magnitude = static_cast<long long>(INT_MAX) + 1;
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

std::u16string iniGetString(const std::string& path, std::u16string_view section,
                            std::u16string_view key, std::u16string_view def) {
  if (auto value = lookUp(path, section, key)) return std::move(*value);
  return std::u16string(def);
}

int iniGetInt(const std::string& path, std::u16string_view section, std::u16string_view key,
              int def) {
  const auto value = lookUp(path, section, key);
  if (!value || value->empty()) return def;
  return iniParseInt(*value);
}

bool iniWriteStrings(const std::string& path, std::u16string_view section,
                     std::span<const IniEntry> entries) {
  section = trim16(section);
  if (!validSection(section)) return false;
  for (const IniEntry& entry : entries) {
    if (!validKey(trim16(entry.key)) || hasLineBreakOrNul(entry.value)) return false;
  }
  std::lock_guard lock(g_iniMutex);
  std::string before;
  const ReadStatus status = readWholeFile(path, &before);
  // An unreadable file must not be replaced by one that holds only our keys.
  if (status == ReadStatus::Failed) return false;
  const IniText text = decodeIniBytes(before);
  IniDocument document(text.utf8);
  for (const IniEntry& entry : entries) document.set(section, trim16(entry.key), entry.value);
  const std::string after = document.bytes();
  if (status == ReadStatus::Ok && !text.converted && after == before) return true;
  // A conversion that could not keep everything leaves the original beside it.
  if (text.lossy && !keepOriginalBeforeRewrite(path)) return false;
  return writeFileAtomically(path, after, kOwnerOnlyFileMode);
}

bool iniWriteString(const std::string& path, std::u16string_view section, std::u16string_view key,
                    std::u16string_view value) {
  const IniEntry entry{std::u16string(key), std::u16string(value)};
  return iniWriteStrings(path, section, std::span<const IniEntry>(&entry, 1));
}

bool iniWriteInt(const std::string& path, std::u16string_view section, std::u16string_view key,
                 int value) {
  const std::string digits = std::to_string(value);
  return iniWriteString(path, section, key, std::u16string(digits.begin(), digits.end()));
}

}  // namespace velkaro
