#pragma once
// Path rules of the remote file tree, all on UTF-16 text, and the few of
// local paths: the one place paths are split and joined. Remote paths are
// joined with "/" unless the folder already uses "\" (servers that speak in
// drive paths), and folder changes by relative steps cut a path into
// components. Pure functions.
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// The separator of a remote path: "/" for a path that starts with "/" (a
// Unix server, where "\" is an ordinary character of a name), else "\" when
// the path holds one (drive paths such as "C:\data"), else "/".
char16_t remoteSeparator(std::u16string_view path);

// folder + separator + name, the separator being remoteSeparator(folder); every run of that
// separator in the result is made single ("/" + "a" gives "/a", "C:\" + "x" gives "C:\x").
std::u16string joinRemotePath(std::u16string_view folder, std::u16string_view name);

// folder + "/" + name with doubled "/" made single, whatever separator the
// folder uses (the search walk and link targets build paths this way).
std::u16string joinRemoteSlash(std::u16string_view folder, std::u16string_view name);

struct RemoteParent {
  std::u16string parent;  // the folder that holds the entry
  std::u16string child;   // the entry's own name; empty for a root
};

// Parent and child name, split at remoteSeparator(path). The parent of "/x" is "/", the parent of
// "/" is "/" itself; a parent ending in ":" keeps its separator ("C:\x" -> "C:\"). A path without
// any separator is its own parent, with an empty child.
RemoteParent splitRemoteParent(std::u16string_view path);
inline std::u16string parentPath(std::u16string_view path) {
  return splitRemoteParent(path).parent;
}

// A file's path cut into its folder and its name as splitRemoteParent cuts
// it, except that a path without any separator is a bare name: the whole path
// is the child and the parent is empty.
RemoteParent splitRemoteFile(std::u16string_view path);

// What a command names an entry by: the bare entry name when the session uses
// relative paths, else the full path unchanged.
std::u16string serverPath(std::u16string_view path, bool relative);

// The components a relative folder change walks: "/a/b" -> "/", "a", "b";
// "C:/x/y" -> "C:/", "x", "y"; "a" -> "a". Empty components (from "//") are
// left out: a CWD without a name would fail or mean something else.
std::vector<std::u16string> remotePathComponents(std::u16string_view path);

// The folder a PWD reply names: between the first double quote and the next
// (to the end without a second one); the whole reply, code included, without
// any quote. A line break left at the end is not part of the path.
std::u16string folderFromPwdReply(std::u16string_view reply);

// The last element of a remote path: after its last remoteSeparator.
std::u16string remoteLeafName(std::u16string_view path);

// Local paths use "/" only.
// folder + "/" + name with doubled "/" made single.
std::u16string joinLocalPath(std::u16string_view folder, std::u16string_view name);
// The last element of a local path: after its last "/", the whole path
// without one.
std::u16string localLeafName(std::u16string_view path);

// Whether a name that came from a server may become one element of a local
// path. Not ".", "..", empty, and no "/" or NUL: a listing that names an
// entry "../x" must not make a download write outside the chosen folder. A
// backslash is an ordinary character of a local name here.
bool isSafeLocalName(std::u16string_view name);

// Whether a name read from a listing stands for the server's bytes exactly.
// Bytes that were not valid in the session's code page were read as U+FFFD:
// such a name, sent back, names another file or none, and several of them
// would land on one local file.
bool isExactRemoteName(std::u16string_view name);

}  // namespace velkaro
