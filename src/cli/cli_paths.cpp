/*
 * Small path helpers: resolving a typed remote path against the current folder, splitting one into
 * folder and name through the engine's splitRemoteFile, taking the last element of a local path,
 * and checking that a name can be one.
 */
#include "cli/cli_paths.h"

#include <utility>

#include "engine/remote/remote_path.h"

namespace velkaro::cli {

std::u16string resolveRemote(std::u16string_view current, std::u16string_view argument) {
  // A leading "/" or "\", or a colon at index 1, counts as absolute; an empty current folder also
  // leaves the argument unchanged.
  const bool absolute = !argument.empty() && (argument[0] == u'/' || argument[0] == u'\\' ||
                                              (argument.size() >= 2 && argument[1] == u':'));
  if (absolute || current.empty()) return std::u16string(argument);
  return joinRemotePath(current, argument);
}

RemoteSplit splitRemote(std::u16string_view path) {
  RemoteParent split = splitRemoteFile(path);
  return {std::move(split.parent), std::move(split.child)};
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
