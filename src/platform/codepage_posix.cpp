/*
 * Implements the code page conversions with POSIX iconv: each call opens a converter between
 * UTF-16LE and either UTF-8 or the configured ANSI encoding, runs it over the whole input and
 * closes it. The ANSI name is shared state behind a mutex, read when a conversion starts, so
 * setAnsiCodePage only affects conversions begun afterwards. toWideExact combines toWide and
 * toNarrow into a round trip.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace velkaro {
namespace {

std::mutex g_nameMutex;
std::string g_ansiName = "CP949";

std::string encodingName(CodePage page) {
  if (page == CodePage::Utf8) return "UTF-8";
  std::lock_guard lock(g_nameMutex);
  return g_ansiName;
}

// Runs iconv over the whole input. On an unconvertible or invalid input unit,
// writes `replacement` (already in the target encoding), skips `skipUnit`
// bytes of input and marks the result lossy.
std::string convert(const char* from, const char* to, const char* in, size_t inLen, size_t skipUnit,
                    std::string_view replacement, bool* lost) {
  std::string out;
  if (inLen == 0) return out;
  iconv_t cd = iconv_open(to, from);
  // An encoding iconv cannot open gives an empty result, marked lossy.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (lost) *lost = true;
    return out;
  }
  // Twice the input plus slack is only a first guess; E2BIG doubles the buffer until the output
  // fits.
  out.resize(inLen * 2 + 16);
  char* inPtr = const_cast<char*>(in);
  size_t inLeft = inLen;
  size_t used = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // The output pointer is rebuilt from data() each pass because a resize may move the buffer;
    // used is counted from outLeft, which iconv lowers as it writes.
    used = out.size() - outLeft;
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL (truncated sequence at the end): replace one unit.
    if (lost) *lost = true;
    if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
    out.replace(used, replacement.size(), replacement);
    used += replacement.size();
    // Clamped so a truncated sequence at the end ends the loop instead of skipping past the input.
    size_t skip = skipUnit < inLeft ? skipUnit : inLeft;
    inPtr += skip;
    inLeft -= skip;
    // Resets the converter's shift state, so the unit after a skipped one starts from the initial
    // state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  out.resize(used);
  return out;
}

}  // namespace

std::string ansiCodePageName() {
  std::lock_guard lock(g_nameMutex);
  return g_ansiName;
}

bool setAnsiCodePage(const std::string& name) {
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  std::lock_guard lock(g_nameMutex);
  g_ansiName = name;
  return true;
}

std::string toNarrow(std::u16string_view text, CodePage page, bool* lost) {
  const std::string target = encodingName(page);
  return convert("UTF-16LE", target.c_str(), reinterpret_cast<const char*>(text.data()),
                 text.size() * sizeof(char16_t), sizeof(char16_t), "?", lost);
}

std::u16string toWide(std::string_view bytes, CodePage page, bool* lost) {
  const std::string source = encodingName(page);
  static const char kReplacement[] = {'\xFD', '\xFF'};  // U+FFFD, little endian
  std::string raw = convert(source.c_str(), "UTF-16LE", bytes.data(), bytes.size(), 1,
                            std::string_view(kReplacement, 2), lost);
  // Each byte pair is joined low byte first, e.g. 0x41 0x00 gives u'A'.
  std::u16string result(raw.size() / 2, u'\0');
  for (size_t i = 0; i < result.size(); ++i) {
    result[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                      (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  }
  return result;
}

std::optional<std::u16string> toWideExact(std::string_view bytes, CodePage page) {
  bool lost = false;
  std::u16string text = toWide(bytes, page, &lost);
  if (lost) return std::nullopt;
  // The reverse conversion catches bytes that decode without error but would not be written back
  // the same.
  if (toNarrow(text, page, &lost) != bytes || lost) return std::nullopt;
  return text;
}

}  // namespace velkaro
