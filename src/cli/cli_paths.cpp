#include "cli/cli_paths.h"

#include "engine/remote_path.h"

namespace velkaro::cli {

namespace {

char16_t separatorOf(std::u16string_view path) {
  return path.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
}

}  // namespace

std::u16string resolveRemote(std::u16string_view current, std::u16string_view argument) {
  const bool absolute = !argument.empty() && (argument[0] == u'/' || argument[0] == u'\\' ||
                                              (argument.size() >= 2 && argument[1] == u':'));
  if (absolute || current.empty()) return std::u16string(argument);
  return joinRemotePath(current, argument);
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
