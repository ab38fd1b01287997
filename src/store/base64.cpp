/*
 * Standard Base64 encoder and a tolerant decoder. The encoder packs three bytes into a 24-bit
 * group and emits four 6-bit indexes into kAlphabet; a final one- or two-byte rest is padded with
 * '='. The decoder maps each character back through kDecode, a reverse table built at compile
 * time. It gathers 6 bits per character, puts out three bytes for every four characters, tracks
 * '=' to reject misplaced padding, and handles the last partial group after the loop.
 */
#include "store/base64.h"

#include <array>
#include <cstdint>

namespace velkaro {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  // -1 marks every byte value outside the alphabet, and the loop below overwrites only the 64
  // alphabet characters.
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr auto kDecode = makeDecodeTable();

bool isSkippable(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // Five bytes reserve (5 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group =
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
        static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2)
      group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    // A rest of one byte gives two data characters and "==": 'M' (0x4D) gives indexes 19 and 16,
    // so the output is "TQ==".
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int filled = 0;   // characters in the current group
  int padding = 0;  // "=" seen so far
  for (const char c : text) {
    if (isSkippable(c)) continue;
    if (c == '=') {
      // Padding only completes a group of two or three characters.
      if (filled + padding < 2) return std::nullopt;
      // A third '=', or any '=' after a full group, is rejected: "QQ===" fails here on its third
      // '='.
      if (filled + padding >= 4) return std::nullopt;
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after padding
    const std::int8_t value = kDecode[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (++filled == 4) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>((group >> 8) & 0xFF);
      out += static_cast<char>(group & 0xFF);
      group = 0;
      filled = 0;
    }
  }
  // Padding must complete exactly four characters: "QQ==" and "QQ" pass, "QQ=" fails.
  if (padding > 0 && filled + padding != 4) return std::nullopt;
  switch (filled) {
    case 0: break;
    case 1: return std::nullopt;
    // Two characters hold 12 bits; the top 8 form one byte and the low 4 are dropped. "QQ" gives
    // 16 << 6 | 16 = 1040, and 1040 >> 4 = 65, which is 'A'.
    case 2: out += static_cast<char>(group >> 4); break;
    case 3:
      // Three characters hold 18 bits, giving two bytes; the low 2 bits are dropped.
      out += static_cast<char>(group >> 10);
      out += static_cast<char>((group >> 2) & 0xFF);
      break;
  }
  return out;
}

}  // namespace velkaro
