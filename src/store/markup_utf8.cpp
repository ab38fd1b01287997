/*
 * Converts the bytes of a markup file to UTF-16 text and back. DecodeUtf8 alternates between an
 * SSE2 path that widens 16 pure-ASCII bytes at a time and a scalar loop that handles the next 16
 * bytes. The scalar loop validates each multi-byte sequence and writes U+FFFD for every byte it
 * cannot use. EncodeUtf8 sizes its output in a first pass and fills it in a second, so both passes
 * must classify units the same way. The UTF-16 functions are plain byte-order loops.
 */
#include "store/markup_utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkaro {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

inline bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

size_t DecodeUtf8(std::string_view bytes, char16_t* out, bool* invalid) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  char16_t* o = out;
  while (i < n) {
#if defined(__SSE2__)
    // Whole blocks of ASCII: widen 16 bytes at once.
    while (i + 16 <= n) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      // A set top bit in any byte means non-ASCII input, which is left to the scalar loop.
      if (_mm_movemask_epi8(block) != 0) break;
      const __m128i zero = _mm_setzero_si128();
      // Interleaving with zero bytes zero-extends each byte into one UTF-16 unit.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(block, zero));
      i += 16;
      o += 16;
    }
#endif
    // Then one character at a time until the next ASCII block.
    const size_t stop = i + 16 < n ? i + 16 : n;
    while (i < stop) {
      const unsigned char b0 = in[i];
      if (b0 < 0x80) {
        *o++ = b0;
        ++i;
        continue;
      }
      const size_t left = n - i;
      // Starting at 0xC2 excludes overlong two-byte forms. Example: C3 A9 gives (3 << 6) | 0x29 =
      // 0xE9.
      if (b0 >= 0xC2 && b0 <= 0xDF && left >= 2 && IsContinuation(in[i + 1])) {
        *o++ = static_cast<char16_t>(((b0 & 0x1F) << 6) | (in[i + 1] & 0x3F));
        i += 2;
        continue;
      }
      if (b0 >= 0xE0 && b0 <= 0xEF && left >= 3 && IsContinuation(in[i + 1]) &&
          IsContinuation(in[i + 2])) {
        const unsigned b1 = in[i + 1];
        // No overlong forms and no encoded surrogates.
        if ((b0 != 0xE0 || b1 >= 0xA0) && (b0 != 0xED || b1 < 0xA0)) {
          *o++ =
              static_cast<char16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (in[i + 2] & 0x3F));
          i += 3;
          continue;
        }
      }
      if (b0 >= 0xF0 && b0 <= 0xF4 && left >= 4 && IsContinuation(in[i + 1]) &&
          IsContinuation(in[i + 2]) && IsContinuation(in[i + 3])) {
        const unsigned b1 = in[i + 1];
        // 0xF0 with b1 below 0x90 is overlong, and 0xF4 with b1 from 0x90 up lies beyond U+10FFFF.
        // Four bytes yield a surrogate pair, which is two units.
        if ((b0 != 0xF0 || b1 >= 0x90) && (b0 != 0xF4 || b1 < 0x90)) {
          const uint32_t cp = ((b0 & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) |
                              ((in[i + 2] & 0x3Fu) << 6) | (in[i + 3] & 0x3Fu);
          *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
          *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
          i += 4;
          continue;
        }
      }
      *o++ = kReplacement;
      // Only one byte is consumed, so each following continuation byte gets its own U+FFFD: E2 82
      // followed by "A" yields two U+FFFD and then "A".
      ++i;
      if (invalid) *invalid = true;
    }
  }
  return static_cast<size_t>(o - out);
}

std::string EncodeUtf8(std::u16string_view text) {
  const char16_t* t = text.data();
  const size_t n = text.size();
  // First pass: the exact size, so that the output is allocated once.
  size_t bytes = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = t[i];
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && t[i + 1] >= 0xDC00 &&
               t[i + 1] <= 0xDFFF) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;  // other BMP characters, and U+FFFD for an unpaired surrogate
    }
  }
  // The string is allocated at the exact size found by the first pass, and the second pass fills
  // it.
  std::string out(bytes, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = t[i];
    if (c < 0x80) {
      *o++ = static_cast<unsigned char>(c);
      continue;
    }
    if (c < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
        // Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        const uint32_t cp = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
        ++i;
        *o++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
        *o++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        continue;
      }
      // A lone surrogate takes the three-byte path as U+FFFD, which matches the three bytes
      // counted for it in the first pass.
      c = kReplacement;
    }
    *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
    *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  // Halving the size drops an odd last byte.
  std::u16string out(bytes.size() / 2, u'\0');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned a = in[2 * i];
    const unsigned b = in[2 * i + 1];
    out[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : a | (b << 8));
  }
  return out;
}

std::string EncodeUtf16WithBom(std::u16string_view text) {
  std::string out;
  out.reserve(2 + text.size() * 2);
  // FF FE is the little-endian byte order mark. Each unit then follows with its low byte first.
  out.push_back(static_cast<char>(0xFF));
  out.push_back(static_cast<char>(0xFE));
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

}  // namespace velkaro
