#pragma once
// Path rules of the command line's arguments. Remote paths follow the
// engine's (remote_path.h): joined with "/" unless the folder already uses
// "\". Pure.
#include <string>
#include <string_view>

namespace velkaro::cli {

// An argument taken from the current folder: absolute arguments ("/x", "\x",
// "C:\x") stay, others are joined to the folder.
std::u16string resolveRemote(std::u16string_view current, std::u16string_view argument);

struct RemoteSplit {
  std::u16string folder;  // the separator alone for an entry of the root
  std::u16string name;    // empty when the path ends in a separator
};

// Splits at the last separator of the path (remoteSeparator: "/" for a path
// that starts with "/", where "\" belongs to names). A folder ending in ":"
// keeps its separator ("C:\x" gives "C:\"); a bare name has no folder.
RemoteSplit splitRemote(std::u16string_view path);

// The last element of a local path ("a/b.txt" -> "b.txt"); trailing "/" are
// ignored.
std::string localBaseName(std::string_view path);

// Whether a name can be one element of a local path (not empty, ".", ".." and
// without "/"), so that a download cannot write outside the chosen folder.
bool isPlainName(std::u16string_view name);

}  // namespace velkaro::cli
