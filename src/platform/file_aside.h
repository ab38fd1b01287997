#pragma once
// Keeping a file aside instead of losing it: a damaged file is moved out of
// the way, and a file about to be rewritten in another form is copied first.
//
// A file kept aside gets the name "<path>.<tag>-<n>", n one above the highest
// number already beside it, so the newest always has the highest number. Only
// the newest few of one tag are kept (older ones are deleted), so a file that
// keeps being damaged does not fill its folder. Folders of that name are
// counted for the numbering but never deleted.
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

inline constexpr int kKeptAsideFiles = 3;

enum class AsideMode {
  Move,  // rename the file (or folder) itself
  Copy,  // leave it where it is; the copy is a hard link where the file
         // system allows, else a copy with the same permission bits
};

// Keeps `path` aside as described above and then deletes all but the newest
// `keep` files of the tag. Returns the name it got, or nothing when it could
// not be kept aside: `path` is then where and as it was.
std::optional<std::string> keepFileAside(const std::string& path, std::string_view tag,
                                         AsideMode mode, int keep = kKeptAsideFiles);

// Before a file is written over in a form that loses its original bytes (one
// that was read with a guessed encoding, see MarkupDocument): copies it to
// "<path>.orig-<n>". True when that worked or there is no file at `path`;
// false when a file is there that could not be copied, which must then not be
// written over.
bool keepOriginalBeforeRewrite(const std::string& path);

}  // namespace velkaro
