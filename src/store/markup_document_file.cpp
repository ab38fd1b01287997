// Reading and writing a MarkupDocument as a file.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "store/markup_document.h"
#include "store/markup_tokenizer.h"
#include "store/markup_utf8.h"

namespace velkaro {
namespace {

// How much of a file is looked at for an XML declaration.
constexpr size_t kDeclarationWindow = 100;

std::u16string Widen(std::string_view ascii) {
  std::u16string out;
  out.reserve(ascii.size());
  for (char c : ascii) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

// The system's text for an error number, cut at the first line break.
std::u16string SystemMessage(int error) {
  std::string text = std::strerror(error);
  const size_t cut = text.find_first_of("\r\n");
  if (cut != std::string::npos) text.resize(cut);
  return fromUtf8(text);
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

enum class FileEncoding { Utf8, Ansi, Utf16Le, Utf16Be };

// The encoding a declared name stands for.
FileEncoding FromDeclaration(std::u16string_view declared) {
  if (declared.empty() || StartsWithIgnoringCase(declared, u"UTF-8")) return FileEncoding::Utf8;
  if (StartsWithIgnoringCase(declared, u"UTF-16")) return FileEncoding::Utf16Le;
  return FileEncoding::Ansi;
}

}  // namespace

// The encoding named by an XML declaration at the start of `head`: the first
// "<" must open a processing instruction, whose "encoding" attribute is taken.
std::u16string MarkupDocument::DeclaredEncoding(std::u16string_view head) {
  const size_t lt = head.find(u'<');
  if (lt == std::u16string_view::npos || lt + 1 >= head.size() || head[lt + 1] != u'?') return {};
  const size_t end = head.find(u"?>", lt + 2);
  if (end == std::u16string_view::npos) return {};
  const std::u16string_view declaration = head.substr(lt, end + 2 - lt);
  MarkupTokenizer tokenizer(declaration.data(), static_cast<int>(declaration.size()));
  MarkupToken token;
  if (tokenizer.Next(token) != kNodeProcessingInstruction) return {};
  const auto value =
      FindAttribute(declaration.substr(token.start, token.length), u"encoding", false);
  return value ? UnescapeText(*value) : std::u16string();
}

bool MarkupDocument::LoadFromFile(const std::filesystem::path& path) {
  std::string bytes;
  if (readWholeFile(path.string(), &bytes) != ReadStatus::Ok) {
    result_ = SystemMessage(errno);
    return false;
  }
  return LoadFromBytes(bytes);
}

bool MarkupDocument::LoadFromBytes(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX) / 2) {
    result_ = SystemMessage(EFBIG);
    return false;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();

  // A UTF-16 file is recognised by its byte order mark, or by a first "<"
  // taking two bytes; anything else goes by its declaration.
  FileEncoding encoding = FileEncoding::Utf8;
  bool guessed = false;
  size_t skip = 0;
  std::u16string declared;
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    encoding = FileEncoding::Utf16Le;
    skip = 2;
  } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    encoding = FileEncoding::Utf16Be;
    skip = 2;
  } else if (n >= 2 && b[0] == '<' && b[1] == 0) {
    encoding = FileEncoding::Utf16Le;
  } else if (n >= 2 && b[0] == 0 && b[1] == '<') {
    encoding = FileEncoding::Utf16Be;
  } else {
    std::string_view head = bytes.substr(0, kDeclarationWindow);
    head = head.substr(0, head.find('\0'));
    std::u16string decoded(head.size(), u'\0');
    decoded.resize(DecodeUtf8(head, decoded.data()));
    for (char16_t& c : decoded) {
      if (c == 0xFFFD) c = u'?';
    }
    declared = DeclaredEncoding(decoded);
    encoding =
        FromDeclaration(declared) == FileEncoding::Utf8 ? FileEncoding::Utf8 : FileEncoding::Ansi;
  }

  switch (encoding) {
    case FileEncoding::Utf8: {
      bool invalid = false;
      char16_t* out = text_.prepare(static_cast<int>(n));
      text_.commit(static_cast<int>(DecodeUtf8(bytes, out, &invalid)));
      // A file with no declaration that is not UTF-8 may be in the legacy
      // code page (an old or hand-edited file). Taking it as such is right
      // only when nothing is lost; a UTF-8 file with one stray byte would
      // otherwise turn into mojibake as a whole.
      if (invalid && declared.empty()) {
        guessed = true;
        if (auto legacy = toWideExact(bytes, CodePage::Ansi)) text_.assign(*legacy);
      }
      break;
    }
    case FileEncoding::Ansi: text_.assign(toWide(bytes, CodePage::Ansi)); break;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
      text_.assign(DecodeUtf16(bytes.substr(skip), encoding == FileEncoding::Utf16Be));
      break;
  }

  guessedEncoding_ = guessed;
  result_ = Widen(std::to_string(n) + " bytes to " + std::to_string(text_.size()) + " wide chars");
  Parse();
  return CheckWellFormed();
}

bool MarkupDocument::SaveToFile(const std::filesystem::path& path) {
  const std::u16string_view text = text_.view();
  const std::u16string declared =
      DeclaredEncoding(text.substr(0, std::min(text.size(), kDeclarationWindow)));
  std::string bytes;
  bool lost = false;
  switch (FromDeclaration(declared)) {
    case FileEncoding::Utf8: bytes = EncodeUtf8(text); break;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
      // Written as declared, so that the file reads back as it was.
      bytes = EncodeUtf16WithBom(text);
      break;
    case FileEncoding::Ansi: bytes = toNarrow(text, CodePage::Ansi, &lost); break;
  }
  if (!writeFileAtomically(path.string(), bytes)) {
    result_ = SystemMessage(errno);
    return false;
  }
  result_ = Widen(std::to_string(text.size()) + " wide chars to " + std::to_string(bytes.size()) +
                  " bytes" + (lost ? " (chars lost in conversion!)" : ""));
  return true;
}

}  // namespace velkaro
