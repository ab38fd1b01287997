#pragma once
// One-pass conversion between the UTF-8 bytes of a markup file and the UTF-16
// text of the document. Written for large folder-cache files: plain ASCII runs
// are widened a block at a time.
#include <cstddef>
#include <string>
#include <string_view>

namespace velkaro {

// Decodes `bytes` into `out`, which must have room for bytes.size() units (a
// byte never yields more than one unit). Returns the number of units written.
// Each byte of an invalid or truncated sequence becomes U+FFFD and sets
// *invalid (when given).
size_t DecodeUtf8(std::string_view bytes, char16_t* out, bool* invalid = nullptr);

// Encodes UTF-16 text as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

// Decodes UTF-16 bytes of the given byte order; an odd last byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian);
// Encodes as UTF-16 little endian with a byte order mark.
std::string EncodeUtf16WithBom(std::u16string_view text);

}  // namespace velkaro
