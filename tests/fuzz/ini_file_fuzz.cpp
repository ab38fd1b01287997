// The INI file. The input is a settings file followed by a key to write and
// another key to watch. Properties: a written value reads back (trimmed of
// outer blanks, as documented); writing the same value again leaves the file
// as it is (up to the line end of that line); a refused write leaves the file
// untouched; a key of another name keeps its value; integer reads match a
// plain reference.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace {

using velkaro::fuzz::shown;

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

std::u16string trimmed(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return std::u16string(s);
}

// Names are compared ignoring case; the written names are ASCII, and no
// other character folds onto an ASCII letter, so ASCII folding decides.
std::u16string folded(std::u16string_view s) {
  std::u16string out(trimmed(s));
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return out;
}

// An ASCII name from the input, possibly with blanks around it.
std::u16string asciiName(FuzzedDataProvider& input) {
  std::u16string out;
  for (char c : input.ConsumeRandomLengthString(10)) out += static_cast<char16_t>(c & 0x7F);
  return out;
}

std::string fileBytes(const std::string& path) {
  std::string bytes;
  velkaro::readWholeFile(path, &bytes);
  return bytes;
}

std::string withLineFeeds(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

long long referenceInt(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min<long long>(value * 10 + (text[i] - u'0'), 1LL << 40);
  }
  value = negative ? -value : value;
  return std::clamp<long long>(value, INT_MIN, INT_MAX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velkaro::fuzz::ScratchFolder scratch("ini");
  FuzzedDataProvider input(data, size);
  const std::string original = input.ConsumeRandomLengthString(8 * 1024);
  const std::u16string section = asciiName(input);
  const std::u16string key = asciiName(input);
  const std::u16string value = velkaro::fromUtf8(input.ConsumeRandomLengthString(40));
  const std::u16string otherSection = velkaro::fromUtf8(input.ConsumeRandomLengthString(10));
  const std::u16string otherKey = velkaro::fromUtf8(input.ConsumeRandomLengthString(10));

  const std::string path = (scratch.path() / "Velkaro.ini").string();
  if (!velkaro::fuzz::writeBytes(path, original)) std::abort();

  const std::u16string otherBefore = velkaro::iniGetString(path, otherSection, otherKey, u"\1");
  const bool otherMissing =
      otherBefore == u"\1" && velkaro::iniGetString(path, otherSection, otherKey, u"\2") == u"\2";
  FUZZ_CHECK(velkaro::iniGetInt(path, otherSection, otherKey, 7) ==
                 (otherMissing || otherBefore.empty() ? 7 : referenceInt(otherBefore)),
             shown(otherBefore));

  if (!velkaro::iniWriteString(path, section, key, value)) {
    FUZZ_CHECK(fileBytes(path) == original, "a refused write changed the file");
    return 0;
  }
  const std::string written = fileBytes(path);
  const std::u16string readBack = velkaro::iniGetString(path, section, key, u"\1");
  FUZZ_CHECK(readBack == trimmed(value), "[" + shown(section) + "] " + shown(key) + " = " +
                                             shown(value) + " read back as " + shown(readBack) +
                                             "\n  file: " + shown(written));

  // A rewritten line takes the line end of the file's first line, which a
  // file of mixed line ends may not have given it before.
  FUZZ_CHECK(velkaro::iniWriteString(path, section, key, value), "second write");
  const std::string rewritten = fileBytes(path);
  FUZZ_CHECK(withLineFeeds(rewritten) == withLineFeeds(written),
             "writing the same value again changed the file\n  from " + shown(written) +
                 "\n  to   " + shown(rewritten));

  if (folded(otherSection) != folded(section) || folded(otherKey) != folded(key)) {
    const std::u16string otherAfter = velkaro::iniGetString(path, otherSection, otherKey, u"\1");
    FUZZ_CHECK(otherAfter == otherBefore, "[" + shown(otherSection) + "] " + shown(otherKey) +
                                              " was " + shown(otherBefore) + ", now " +
                                              shown(otherAfter) + "\n  file: " + shown(written));
  }
  return 0;
}
