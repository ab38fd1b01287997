/*
 * Path helpers shared by the remote operations: choosing a separator, joining, splitting off the
 * parent or leaf, breaking a path into components for relative folder changes, and taking the
 * folder out of a PWD reply. Remote paths use '/' unless they hold a backslash and do not begin
 * with '/'. Local paths always use '/'.
 */
#include "engine/remote/remote_path.h"

namespace velkaro {
namespace {

constexpr auto npos = std::u16string_view::npos;

// Every run of `sep` made a single one.
std::u16string collapseRuns(std::u16string_view text, char16_t sep) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == sep && !out.empty() && out.back() == sep) continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace

// A leading '/' decides '/' even when backslashes follow. Otherwise any backslash picks '\\', so
// "C:\\pub" gives '\\', and an empty path gives '/'.
char16_t remoteSeparator(std::u16string_view path) {
  if (!path.empty() && path.front() == u'/') return u'/';
  return path.find(u'\\') != npos ? u'\\' : u'/';
}

std::u16string joinRemotePath(std::u16string_view folder, std::u16string_view name) {
  const char16_t sep = remoteSeparator(folder);
  std::u16string joined(folder);
  joined.push_back(sep);
  joined.append(name);
  // Collapsing runs keeps a root or trailing separator from doubling, so "/" and "pub" give
  // "/pub". It also merges runs already inside folder or name.
  return collapseRuns(joined, sep);
}

std::u16string joinRemoteSlash(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  joined.push_back(u'/');
  joined.append(name);
  return collapseRuns(joined, u'/');
}

std::u16string joinLocalPath(std::u16string_view folder, std::u16string_view name) {
  return joinRemoteSlash(folder, name);
}

std::u16string localLeafName(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'/');
  return std::u16string(slash == npos ? path : path.substr(slash + 1));
}

RemoteParent splitRemoteParent(std::u16string_view path) {
  const char16_t sep = remoteSeparator(path);
  const std::size_t last = path.rfind(sep);
  if (last == npos) return {std::u16string(path), {}};
  RemoteParent out;
  out.child.assign(path.substr(last + 1));
  // When the only separator is at index 0, the parent is the root itself, so "/pub" splits into
  // "/" and "pub".
  if (last == 0) {
    out.parent.assign(1, sep);
  } else {
    out.parent.assign(path.substr(0, last));
    // A drive-like parent such as "C:" gets its separator back, so "C:\\x" splits into "C:\\" and
    // "x".
    if (out.parent.back() == u':') out.parent.push_back(sep);
  }
  return out;
}

RemoteParent splitRemoteFile(std::u16string_view path) {
  // Unlike splitRemoteParent, a bare name becomes the child with an empty parent.
  if (path.find(remoteSeparator(path)) == npos) return {{}, std::u16string(path)};
  return splitRemoteParent(path);
}

std::u16string serverPath(std::u16string_view path, bool relative) {
  if (!relative) return std::u16string(path);
  // With relative paths the server is addressed by the leaf alone.
  return splitRemoteParent(path).child;
}

std::vector<std::u16string> remotePathComponents(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::size_t firstEnd = npos;  // one past the first component
  const std::size_t colon = path.find(u':');
  if (colon != npos) {
    const std::size_t slash = path.find(u'/', colon);
    firstEnd = slash == npos ? path.size() : slash + 1;
  } else {
    const std::size_t slash = path.find(u'/');
    firstEnd = slash == npos ? path.size() : slash + 1;
  }
  // The first component keeps its trailing slash, so "/pub/x" gives "/", "pub", "x" and "C:/a/b"
  // gives "C:/", "a", "b". Empty parts from doubled slashes are dropped.
  if (firstEnd > 0) parts.emplace_back(path.substr(0, firstEnd));
  std::u16string_view rest = path.substr(firstEnd);
  while (!rest.empty()) {
    const std::size_t slash = rest.find(u'/');
    std::u16string_view part = rest.substr(0, slash);
    if (!part.empty()) parts.emplace_back(part);
    if (slash == npos) break;
    rest.remove_prefix(slash + 1);
  }
  return parts;
}

std::u16string folderFromPwdReply(std::u16string_view reply) {
  std::u16string_view folder = reply;
  // A reply with a quoted folder yields the text between the first two quotes. Without quotes, the
  // whole reply is kept minus trailing CR and LF.
  const std::size_t open = reply.find(u'"');
  if (open != npos) {
    folder = reply.substr(open + 1);
    const std::size_t close = folder.find(u'"');
    if (close != npos) folder = folder.substr(0, close);
  }
  while (!folder.empty() && (folder.back() == u'\n' || folder.back() == u'\r')) {
    folder.remove_suffix(1);
  }
  return std::u16string(folder);
}

std::u16string remoteLeafName(std::u16string_view path) {
  const std::size_t cut = path.rfind(remoteSeparator(path));
  return std::u16string(cut == npos ? path : path.substr(cut + 1));
}

bool isExactRemoteName(std::u16string_view name) {
  // A name holding U+FFFD, the replacement character, is not exact.
  return name.find(u'\uFFFD') == npos;
}

bool isSafeLocalName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  // The explicit length of 2 keeps the NUL inside the set, so names with '/' or NUL are refused.
  return name.find_first_of(std::u16string_view(u"/\0", 2)) == npos;
}

}  // namespace velkaro
