#include "cli/cli_paths.h"

namespace velkaro::cli {

namespace {

char16_t separatorOf(std::u16string_view path) {
  return path.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
}

}  // namespace

std::u16string joinRemote(std::u16string_view folder, std::u16string_view name) {
  const char16_t sep = separatorOf(folder);
  std::u16string joined(folder);
  joined += sep;
  joined += name;
  std::u16string out;
  out.reserve(joined.size());
  for (char16_t c : joined) {
    if (c == sep && !out.empty() && out.back() == sep) continue;
    out += c;
  }
  return out;
}

std::u16string resolveRemote(std::u16string_view current, std::u16string_view argument) {
  const bool absolute = !argument.empty() && (argument[0] == u'/' || argument[0] == u'\\' ||
                                              (argument.size() >= 2 && argument[1] == u':'));
  if (absolute || current.empty()) return std::u16string(argument);
  return joinRemote(current, argument);
}

RemoteSplit splitRemote(std::u16string_view path) {
  const char16_t sep = separatorOf(path);
  std::size_t last = path.rfind(sep);
  RemoteSplit split;
  if (last == std::u16string_view::npos) {
    split.name.assign(path);
    return split;
  }
  split.folder.assign(path.substr(0, last));
  split.name.assign(path.substr(last + 1));
  if (split.folder.empty() || split.folder.back() == u':') split.folder += sep;
  return split;
}

std::string localBaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isPlainName(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." &&
         name.find(u'/') == std::u16string_view::npos &&
         name.find(u'\0') == std::u16string_view::npos;
}

}  // namespace velkaro::cli

namespace velkaro::cli {

namespace {

char16_t lowerAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

bool equalNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

char autoTransferType(std::u16string_view path, std::u16string_view asciiFile) {
  std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || dot == 0 || asciiFile.empty()) return 'I';
  std::u16string_view extension = path.substr(dot + 1);
  while (true) {
    std::size_t comma = asciiFile.find(u',');
    std::u16string_view entry = asciiFile.substr(0, comma);
    if (entry.empty()) return 'I';
    if (equalNoCase(entry, extension)) return 'A';
    if (comma == std::u16string_view::npos) return 'I';
    asciiFile.remove_prefix(comma + 1);
  }
}

}  // namespace velkaro::cli

namespace velkaro::cli {

std::u16string folderFromPwdReply(std::u16string_view reply) {
  std::u16string_view folder = reply;
  if (std::size_t open = reply.find(u'"'); open != std::u16string_view::npos) {
    folder = reply.substr(open + 1);
    if (std::size_t close = folder.find(u'"'); close != std::u16string_view::npos) {
      folder = folder.substr(0, close);
    }
  }
  while (!folder.empty() && (folder.back() == u'\n' || folder.back() == u'\r')) {
    folder.remove_suffix(1);
  }
  return std::u16string(folder);
}

}  // namespace velkaro::cli
